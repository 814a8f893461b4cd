/*
 * Turns a scene name or build index into a pending request and carries it out later. Both
 * LoadScene forms check the request and store its index; ProcessPendingLoad then tears down the
 * old roots and runs the new scene's builder. A second request before that replaces the first.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

int SceneManager::IndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool SceneManager::LoadScene(const std::string& name) {
    const int index = IndexOf(name);
    if (index < 0) {
        Log::Error("scene not in the build list: " + name);
        return false;
    }
    pending_ = index;
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        Log::Error("scene build index out of range: " + std::to_string(buildIndex));
        return false;
    }
    pending_ = buildIndex;
    return true;
}

void SceneManager::ProcessPendingLoad() {
    if (!pending_) return;
    const int index = *pending_;
    // Cleared before the build, so a LoadScene made by the new scene's builder stays pending for
    // the next call.
    pending_.reset();

    std::vector<SceneObject*> roots;
    for (SceneObject* o : engine_.objects())
        if (o && !o->transform().parent() && !o->SurvivesSceneLoads()) roots.push_back(o);
    // Tearing down one root may destroy another, so each is checked by id first.
    for (SceneObject* o : roots)
        if (ObjectId::IsAlive(o->Id())) engine_.DestroyNow(*o);
    engine_.FlushDestroyed();

    activeIndex_ = index;
    activeName_ = buildList_[static_cast<std::size_t>(index)].name;
    ++loadCount_;
    engine_.BeginConstruction();
    if (buildList_[static_cast<std::size_t>(index)].build) buildList_[static_cast<std::size_t>(index)].build();
    engine_.EndConstruction();
}
