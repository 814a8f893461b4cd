#pragma once
// The robot player of --autoplay. It plays like a person, through the pointer and the screens
// only: it accepts the consent panel, presses the canvas to start each race, holds and releases
// with random timing (like a bot) and keeps its rider moving, presses OK on tutorial messages and
// the continue button once the results screen offers it. It never calls the game's handlers.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Avatar;
class Engine;
class SceneObject;

// What one completed race looked like, for the --report line.
struct RaceResult {
    int level = 0;
    std::string scene;
    std::string description;
    int riders = 0;
    int place = 0;
    int paintScore = 0;
    float multiplier = 1.0f;
    int points = 0;
    int bank = 0;
    int colorsUnlocked = 0;
    int selectedColor = 0;
    double seconds = 0.0;
    std::vector<std::optional<double>> times;  // by place; none where no line was written
    std::vector<int> colors;  // palette index each rider wears at the start, the player first; -1 off the palette

    std::string ToJson() const;
};

class RobotPlayer {
public:
    // `waitSeconds`: how long it leaves the main menu up over each new level before pressing.
    explicit RobotPlayer(std::uint64_t seed, double waitSeconds = 0.0)
        : rng_(static_cast<std::mt19937::result_type>(seed)), wait_(waitSeconds) {}

    // Looks at the screens and pushes this frame's pointer events. Call before each frame.
    void Step(Engine& engine);

    // Races whose results the robot has read, in order.
    const std::vector<RaceResult>& results() const { return results_; }
    // Simulated seconds spent in the current race (0 between races).
    double SecondsInRace() const { return inRace_ ? now_ - raceStart_ : 0.0; }

private:
    struct Found {
        Ref<SceneObject> object;  // none when no object of the name was there
        ObjectId id;              // the object's id when one was found
    };
    SceneObject* FindActive(Engine& engine, const std::string& name);
    void Tap(Engine& engine, Vec2 screenPoint);
    void Press(Engine& engine, Vec2 screenPoint);
    void Release(Engine& engine);
    bool TapIfShown(Engine& engine, const char* buttonName);
    void Ride(Engine& engine);
    void ReadResults(Engine& engine);
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

    std::mt19937 rng_;
    double wait_ = 0.0;
    double now_ = 0.0;
    double menuSince_ = -1.0;  // when the menu came up over the level waiting for its first press
    bool holding_ = false;
    std::optional<Vec2> releaseTapAt_;  // a tap's release, sent one frame after its press
    double toggleAt_ = 0.0;
    double stillSince_ = -1.0;
    bool inRace_ = false;
    bool resultsRead_ = false;
    double raceStart_ = 0.0;
    RaceResult current_;
    Ref<Avatar> player_;
    std::vector<RaceResult> results_;
    std::unordered_map<std::string, Found> found_;
    int searchedLoad_ = -1;
};
