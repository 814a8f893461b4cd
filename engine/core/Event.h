#pragma once
// Multicast events with the delivery rules of C#-style delegates:
// - subscribing appends; handlers run synchronously in subscription order;
// - a handler added or removed during a delivery does not change that delivery (it runs over the
//   list as it was when raised);
// - unsubscribing removes the last equal occurrence; removing an absent handler does nothing;
// - raising with no subscriber calls nothing.
// The handler list is copy-on-write, so raising never allocates; subscribing does, and so does
// unsubscribing during a delivery.
// Handlers are identified by owner and member function so they can be removed again. A handler
// whose owner is an engine object that has been destroyed is skipped rather than called.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

template <class... Args>
class Event {
public:
    // Identity of a handler: the owner and the bytes of the member function pointer (or the
    // function pointer for free functions).
    struct Key {
        const void* owner = nullptr;
        std::array<unsigned char, 2 * sizeof(void*)> method{};
        friend bool operator==(const Key&, const Key&) = default;
    };

    template <class C>
    void Subscribe(C* owner, void (C::*method)(Args...)) {
        Add(MakeKey(owner, method), OwnerId(owner), [owner, method](Args... args) { (owner->*method)(args...); });
    }
    template <class C>
    void Unsubscribe(C* owner, void (C::*method)(Args...)) {
        Remove(MakeKey(owner, method));
    }

    void Subscribe(void (*function)(Args...)) {
        Add(MakeKey<void>(nullptr, function), ObjectId{}, function);
    }
    void Unsubscribe(void (*function)(Args...)) { Remove(MakeKey<void>(nullptr, function)); }

    // A handler identified by an explicit key (e.g. a lambda with a token), for tests and glue.
    void Subscribe(const void* token, std::function<void(Args...)> fn) {
        Key k;
        k.owner = token;
        Add(k, ObjectId{}, std::move(fn));
    }
    void Unsubscribe(const void* token) {
        Key k;
        k.owner = token;
        Remove(k);
    }

    void operator+=(void (*function)(Args...)) { Subscribe(function); }
    void operator-=(void (*function)(Args...)) { Unsubscribe(function); }

    void Invoke(Args... args) const {
        if (!handlers_) return;
        const std::shared_ptr<const List> snapshot = handlers_;  // survives edits during delivery
        for (const Handler& h : *snapshot) {
            if (h.ownerId.IsValid() && !ObjectId::IsAlive(h.ownerId)) continue;
            h.fn(args...);
        }
    }

    bool HasSubscribers() const { return handlers_ && !handlers_->empty(); }
    int Count() const { return handlers_ ? static_cast<int>(handlers_->size()) : 0; }
    void Clear() { handlers_.reset(); }

private:
    struct Handler {
        Key key;
        ObjectId ownerId;
        std::function<void(Args...)> fn;
    };
    using List = std::vector<Handler>;

    template <class C, class M>
    static Key MakeKey(const C* owner, M method) {
        static_assert(sizeof(M) <= sizeof(Key::method), "method pointer too large");
        Key k;
        k.owner = owner;
        std::memcpy(k.method.data(), &method, sizeof(M));
        return k;
    }

    template <class C>
    static ObjectId OwnerId(C* owner) {
        if constexpr (std::is_base_of_v<Object, C>) return owner->Id();
        else return ObjectId{};
    }

    void Add(const Key& key, ObjectId ownerId, std::function<void(Args...)> fn) {
        auto next = handlers_ ? std::make_shared<List>(*handlers_) : std::make_shared<List>();
        next->push_back(Handler{key, ownerId, std::move(fn)});
        handlers_ = std::move(next);
    }

    void Remove(const Key& key) {
        if (!handlers_) return;
        for (auto i = handlers_->size(); i-- > 0;) {
            if ((*handlers_)[i].key == key) {
                // No delivery holds the list: it is edited where it is, without a copy (a rider
                // crossing the finish unsubscribes in the middle of a race).
                const bool delivering = handlers_.use_count() > 1;
                auto next = delivering ? std::make_shared<List>(*handlers_) : handlers_;
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                if (next->empty()) handlers_.reset();
                else handlers_ = std::move(next);
                return;
            }
        }
    }

    std::shared_ptr<List> handlers_;
};
