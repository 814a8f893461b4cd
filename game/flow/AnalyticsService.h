#pragma once
// The analytics service the game reports to: progression events, one JSON object per line in
// analytics.jsonl in the data folder (or a file of the caller's choice). Each line holds the
// UTC time, "progression", the status and the event's name; nothing else about the player.
//
// The game never waits for it nor checks it: a line that cannot be written is dropped with one
// clear message (one per run of failures, not one per event) and play goes on. Events sent
// before Initialize are dropped the same way.
#include <filesystem>
#include <string>

enum class ProgressionStatus { Start, Complete };

class AnalyticsService {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // Writes to the data folder's analytics.jsonl from now on.
    static void Initialize();
    static void Initialize(std::filesystem::path file);
    static bool IsInitialized();
    static const std::filesystem::path& File();

    static void NewProgressionEvent(ProgressionStatus status, const std::string& name);

    // Back to not initialised (between tests).
    static void Shutdown();

    static const char* StatusName(ProgressionStatus status);
};
