#pragma once
// The --race-log output: a JSON line for each step of a race as it happens, for a person
// watching a run or a test driving the window from outside:
//   {"event":"waiting","scene":"Level_1","level":1,"riders":4}
//       the level is built under the main menu and the first press will start its race
//   {"event":"started","scene":"Level_1","level":1,"x":7.0,"paintScore":0}
//   {"event":"racing","seconds":1,"x":17.5,"speed":20.1,"paintScore":51,"place":2}
//       every whole second of the race (unscaled seconds since the start)
//   {"event":"tutorial","message":"Lift your finger to hop. ..."}
//       a lesson of the tutorial track has frozen the race and shows its message
//   {"event":"finished","seconds":38.2,"place":1,"paintScore":3120}
//       the player's rider crossed the finish line
//   {"event":"sound","sound":"coin","time":61.25}
//       a moment's sound was played ("race_start", "jump", "land", "coin", "turbo", "coil",
//       "knock_out", "power_up", "overtake", "finish_line", "pillow", "star", "confetti",
//       "points_tick", "purchase", ...); time is the end of the frame it played in, in unscaled
//       seconds since the run began: the clock --audio-out records on
//   {"event":"respawn","rider":2,"x":312.5}
//       a rider that left the track was put back on it at x; rider 0 is the player, 1 and up
//       the racing bots in the order of the level's pool
//   {"event":"crossed","rider":2,"seconds":39.1,"place":3,"frames":2340,"airborneFrames":410,
//    "longestFlightSeconds":1.2,"longestFlightFromX":77.5}
//       a rider crossed the finish line: its race seconds, frames ridden, frames spent more than
//       a unit above the floor and its longest such flight, with where that flight took off;
//       rider 0 is the player, 1 and up the racing bots in the order of the level's pool
//   {"event":"unfinished","rider":3,"x":210.4,"knockedOut":false,"frames":...}
//       when the race is left (the next level loads, or the run ends): a rider that had not
//       crossed, where it was, and its frames so far
// Otherwise x, speed, paint score and place are the player's rider's.
#include <optional>
#include <string>
#include <vector>

#include "app/LineFile.h"
#include "app/RiderTally.h"

class Engine;
class LevelManager;

class RaceLog {
public:
    RaceLog() = default;
    ~RaceLog();
    RaceLog(const RaceLog&) = delete;
    RaceLog& operator=(const RaceLog&) = delete;

    // "-" is standard output. Returns an error text when the file cannot be opened.
    std::optional<std::string> Open(const std::string& target);
    // Looks at the race after a frame and writes what is new. Nothing happens until Open.
    void Step(Engine& engine);
    // The race is left for good (the run ends): writes the riders that never crossed.
    void Close();

    // Why a line could not be written, once one could not.
    const std::optional<std::string>& Error() const { return file_.Error(); }

private:
    void OnSound(const char* sound);

    enum class Stage { Loading, Waiting, Racing, Finished };

    void WriteRespawns(const LevelManager& level);
    void WriteCrossed(const LevelManager& level, int rider);
    void WriteUnfinished();

    LineFile file_;
    int sceneLoad_ = -1;  // the scene load the stage belongs to
    Stage stage_ = Stage::Loading;
    float startTime_ = 0.0f;
    int secondsWritten_ = 0;
    bool lessonUp_ = false;  // the lesson on the tutorial screen has been written
    double seconds_ = 0.0;  // unscaled seconds of the frames stepped so far
    std::vector<int> respawnsWritten_;  // per rider of the level, in the order of the lines' index
    RiderTally tally_;
    std::vector<bool> knockedOut_;  // per tallied rider, as last seen
};
