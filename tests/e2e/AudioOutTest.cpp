// What a player hears, recorded with --audio-out from races the robot plays, measured as a
// listener would: every moment's sound starts when the race log says it happened, and the mix
// is as loud as a phone game should be without ever clipping.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/SqliteKeyValueStore.h"
#include "support/AudioMeasure.h"
#include "support/RunCommand.h"
#include "tests/engine/platform/TempDir.h"

namespace {

using namespace audio_measure;
namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;

struct Recording {
    int exitCode = -1;
    Wav wav;
    std::vector<nlohmann::json> sounds;  // the race log's sound lines
    int bestPlace = 99;                   // from the race reports
    std::string output;
};

// Two races from level 1 with the volumes given and a bank just short of a new colour, so the
// results screens show a medal, confetti, the count and an unlock.
Recording Record(const char* name, float effects, float music) {
    const auto dir = std::filesystem::temp_directory_path() / (std::string("tubeslide-audio-") + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        const auto store = SqliteKeyValueStore::Open(dir / "prefs.db");
        store->SetFloat("SFXVolume", effects);
        store->SetFloat("MusicVolume", music);
        store->SetInt("CurrentSkinPoints", 16500);
    }
    const auto wav = dir / "heard.wav";
    const auto log = dir / "race.jsonl";
    const std::string command = std::string(TUBESLIDE_EXECUTABLE) + " --headless --autoplay --races 2 --seed 7" +
                                " --start-level 1 --data-dir " + dir.string() + " --audio-out " + wav.string() +
                                " --race-log " + log.string() + " --report - 2>&1";
    Recording r;
    const CommandResult result = RunCommand(command);
    r.output = result.output;
    r.exitCode = result.exitCode;
    std::istringstream reports(r.output);
    for (std::string line; std::getline(reports, line);) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("place")) r.bestPlace = std::min(r.bestPlace, j["place"].get<int>());
    }
    r.wav = ReadWav(wav.string());
    std::ifstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.value("event", "") == "sound") r.sounds.push_back(j);
    }
    return r;
}

double Rms(const Wav& wav, double from, double seconds) {
    const long first = static_cast<long>(from * wav.rate);
    const long count = std::max(1L, static_cast<long>(seconds * wav.rate));
    double sum = 0.0;
    for (long i = first; i < first + count; ++i) {
        if (i < 0 || static_cast<std::size_t>(2 * i + 1) >= wav.samples.size()) continue;
        sum += wav.samples[2 * i] * wav.samples[2 * i] + wav.samples[2 * i + 1] * wav.samples[2 * i + 1];
    }
    return std::sqrt(sum / (2.0 * count));
}

// Where, from a frame before to two frames after the frame the log names, the sound starts: the
// first millisecond at which the next 5 ms carry at least twice the level (+6 dB) of the 5 ms
// before. A rise, not a level, so a sound still ringing from earlier does not count. -1 when
// there is none.
double OnsetNear(const Wav& wav, double loggedTime) {
    const double frameStart = loggedTime - kFrame;  // the log stamps the frame's end
    constexpr double kSpan = 0.005;
    for (double t = frameStart - kFrame; t < frameStart + 2 * kFrame; t += 0.001)
        if (Rms(wav, t, kSpan) > 2.0 * Rms(wav, t - kSpan, kSpan) + 0.003) return t;
    return -1.0;
}

TEST(AudioOut, EveryMomentIsHeardWhenTheRaceLogSaysItHappened) {
    const Recording r = Record("moments", 1.0f, 0.0f);  // the effects alone, so each onset shows
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_EQ(r.wav.rate, 44100);
    ASSERT_EQ(r.wav.channels, 2);
    ASSERT_FALSE(r.sounds.empty()) << r.output;

    // Sounds of the same frame (a medal and its confetti) start as one. A group that starts while
    // the one before has just begun (a landing on the heels of a jump, or anything within the
    // finish line's half-second rush of air) may hide under it and is not judged; every other
    // group must be heard on time.
    std::map<std::string, int> heard;
    std::vector<std::string> late;
    double previousStart = -1.0, previousMask = 0.0;
    for (std::size_t i = 0; i < r.sounds.size();) {
        const double time = r.sounds[i]["time"];
        std::size_t end = i;
        std::vector<std::string> group;
        double mask = 0.0;
        for (; end < r.sounds.size() && double(r.sounds[end]["time"]) - time < kFrame / 2; ++end) {
            const std::string name = r.sounds[end]["sound"];
            group.push_back(name);
            mask = std::max(mask, name == "points_tick" ? 0.05 : name == "finish_line" ? 0.5 : 0.2);
        }
        const bool hidden = previousStart >= 0.0 && time - previousStart < previousMask;
        previousStart = time;
        previousMask = mask;
        i = end;
        if (hidden) continue;
        if (OnsetNear(r.wav, time) < 0.0) late.push_back(group.front() + " at " + std::to_string(time));
        else
            for (const std::string& name : group) ++heard[name];
    }
    EXPECT_TRUE(late.empty()) << "not heard within a frame or two: " << ::testing::PrintToString(late);
    // The medal shows for the first three places; confetti also falls for the new colour.
    ASSERT_LT(r.bestPlace, 99) << r.output;
    std::vector<std::string> moments = {"race_start", "jump",     "land",     "finish_line",
                                        "pillow",     "confetti", "points_tick", "purchase", "level_complete"};
    if (r.bestPlace <= 3) moments.push_back("star");
    for (const std::string& m : moments) EXPECT_GT(heard[m], 0) << m << " never heard on its own";
    // Whatever else these races held (a turbo pad, a coil, a knock-out, a place gained) was
    // checked above; a run without any of them would say little.
    int others = 0;
    for (const char* m : {"turbo", "coil", "knock_out", "overtake", "coin", "power_up"}) others += heard[m];
    EXPECT_GT(others, 0);
}

TEST(AudioOut, TheMixAtFullVolumeIsAsLoudAsAPhoneGameAndNeverClips) {
    const Recording r = Record("loudness", 1.0f, 1.0f);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_GT(r.wav.samples.size(), 44100u * 2 * 20) << "at least twenty seconds of sound";
    const double lufs = IntegratedLufs(r.wav.samples, r.wav.rate);
    EXPECT_NEAR(lufs, -16.0, 1.0);
    EXPECT_LE(Dbfs(Peak(r.wav.samples)), -1.0);
    EXPECT_EQ(ClippedSamples(r.wav.samples), 0);
}

// A target that cannot hold a WAV file is named in one line at once and left as it was: a FIFO
// nobody reads must not hold the game up, a device gets no header written into it.
TEST(AudioOut, ABadTargetIsNamedAndLeftAlone) {
    const TempDir temp;
    const fs::path& dir = temp.path;
    fs::create_directories(dir / "folder");
    const fs::path fifo = dir / "fifo.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* name;
        std::string target;
        const char* says;
    } cases[] = {
        {"no such folder", "/no/such/folder/heard.wav", "No such file or directory"},
        {"a folder", (dir / "folder").string(), "Is a directory"},
        {"a FIFO nobody reads", fifo.string(), "it is not a regular file"},
        {"a device", "/dev/full", "it is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A game that waits on its target is stopped by timeout, whose exit code is 124.
        const std::string command = "timeout 20 " + std::string(TUBESLIDE_EXECUTABLE) +
                                    " --headless --frames 1 --data-dir " + (dir / "data").string() +
                                    " --audio-out " + c.target + " 2>&1; echo exit=$?";
        const std::string output = RunCommand(command).output;
        EXPECT_NE(output.find("exit=1"), std::string::npos) << output;
        EXPECT_NE(output.find(c.target + "': " + c.says), std::string::npos) << output;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
}

}  // namespace
