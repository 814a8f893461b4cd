#pragma once
// The build list of scenes and scene loading. Content registers a builder per scene (index 0 the
// splash scene, 1 "Main", then the level scenes). A load requested during a frame takes effect at
// the end of that frame: every object that does not survive loads is destroyed, then the new
// scene is built (its components' Awake run during the build, Start in the next frame).
#include <functional>
#include <optional>
#include <string>
#include <vector>

class Engine;

struct SceneEntry {
    std::string name;
    std::function<void()> build;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine) : engine_(engine) {}

    void SetBuildList(std::vector<SceneEntry> scenes) { buildList_ = std::move(scenes); }
    const std::vector<SceneEntry>& BuildList() const { return buildList_; }

    bool SceneExists(const std::string& name) const { return IndexOf(name) >= 0; }
    int IndexOf(const std::string& name) const;
    int SceneCount() const { return static_cast<int>(buildList_.size()); }

    // Returns false (and logs) when no such scene is in the build list; nothing changes then.
    bool LoadScene(const std::string& name);
    bool LoadScene(int buildIndex);

    const std::string& ActiveSceneName() const { return activeName_; }
    int ActiveSceneIndex() const { return activeIndex_; }
    bool IsLoadPending() const { return pending_.has_value(); }
    int LoadCount() const { return loadCount_; }

    // Called by the engine at the end of a frame.
    void ProcessPendingLoad();

private:
    Engine& engine_;
    std::vector<SceneEntry> buildList_;
    std::optional<int> pending_;
    std::string activeName_;
    int activeIndex_ = -1;
    int loadCount_ = 0;
};
