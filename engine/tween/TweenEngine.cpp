#include "engine/tween/TweenEngine.h"

#include <algorithm>

#include "engine/core/Time.h"

TweenEngine::TweenEngine() { tweens_.reserve(256); }

std::unique_ptr<Tween> TweenEngine::Adopt(Tween& tween) {
    for (auto& t : tweens_) {
        if (t.get() == &tween) {
            std::unique_ptr<Tween> taken = std::move(t);
            // The slot is swept at the next step; leave a null.
            return taken;
        }
    }
    return nullptr;
}

void TweenEngine::Step(float dt) {
    const long long frame = Time::frameCount();
    stepping_ = true;
    // Index loop: completion actions may create tweens; those wait for the next frame.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Tween* t = tweens_[i].get();
        // A tween plays from the moment it was made: the frame time that had already passed then
        // is not its own.
        if (!t || t->createdFrame_ == frame) continue;
        t->Advance(dt);
    }
    stepping_ = false;
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return !t || t->IsComplete() || t->IsKilled(); });
}

int TweenEngine::Kill(ObjectId target, bool complete) {
    if (!target.IsValid()) return 0;
    int killed = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Tween* t = tweens_[i].get();
        if (!t || t->Target() != target || t->IsComplete() || t->IsKilled()) continue;
        if (complete) t->Complete();
        t->killed_ = true;
        ++killed;
    }
    if (!stepping_)
        std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return !t || t->IsComplete() || t->IsKilled(); });
    return killed;
}

bool TweenEngine::IsTweening(ObjectId target) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const std::unique_ptr<Tween>& t) {
        return t && t->Target() == target && !t->IsComplete() && !t->IsKilled();
    });
}

int TweenEngine::Count() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const std::unique_ptr<Tween>& t) {
        return t && !t->IsComplete() && !t->IsKilled();
    }));
}

void TweenEngine::Clear() { tweens_.clear(); }
