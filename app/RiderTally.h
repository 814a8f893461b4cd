#pragma once
// What the race log tells about every rider of a race, not just the player: how many frames it
// rode, how many of them it spent more than a unit above the floor, its longest such flight,
// and when it crossed the finish line. Riders are numbered as in the log's lines: 0 is the
// player, 1 and up the racing bots in the order of the level's pool.
#include <optional>
#include <vector>

class Avatar;
class LevelManager;

class RiderTally {
public:
    struct Rider {
        int frames = 0;          // frames ridden up to the finish line, or so far
        int airborneFrames = 0;  // of those, more than kFlightHeight above the floor
        float flightSeconds = 0.0f;  // the flight going on now
        float longestFlightSeconds = 0.0f;
        float flightFromX = 0.0f;          // where the flight going on now left the floor
        float floorX = 0.0f;               // where it was last within a unit of the floor
        float longestFlightFromX = 0.0f;
        std::optional<float> crossedSeconds;  // race seconds at the finish line
        float x = 0.0f;                       // where it was last seen
    };

    // Height above the floor, of the rider's lowest point, from which a frame counts as a flight.
    static constexpr float kFlightHeight = 1.0f;

    void Clear() { riders_.clear(); }
    // After a racing frame of `seconds` since the start: counts the frame for every rider still
    // racing (none while the game is frozen) and returns the riders that crossed in it.
    std::vector<int> Step(const LevelManager& level, float seconds);

    const std::vector<Rider>& riders() const { return riders_; }

private:
    std::vector<Rider> riders_;
};

// The riders of a level in the tally's numbering; an empty slot stays nullptr.
std::vector<const Avatar*> TalliedRiders(const LevelManager& level);
