/*
 * Runs the analytics manager and its two static services against a scratch data folder and reads
 * back the lines that end up in the log file. The fixture points Paths at a folder named after the
 * running test and shuts both services down before and after, because their state is static and
 * would carry over into the next test. A test either creates the manager, which initialises both
 * services on that folder, or hands AnalyticsService a path of its own. Events then go in through
 * static calls, and the file is read and parsed line by line. The failure tests capture the log as
 * well, since the number of messages matters as much as their text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/Paths.h"
#include "engine/scene/SceneObject.h"
#include "game/flow/AnalyticsManager.h"
#include "game/flow/AnalyticsService.h"
#include "game/flow/AnalyticsSocialSdk.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

// A data folder of its own per test; the services start uninitialised.
class AnalyticsTest : public EngineTest {
protected:
    void SetUp() override {
        // The data folder is process-wide, so the old one is kept and put back in TearDown.
        previousDataDir = Paths::DataDir();
        dataDir = fs::temp_directory_path() /
                  ("tubeslide-analytics-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An aborted run may have left its folder behind: an old log could upset the line counts,
        // and mkfifo fails on a name that already exists.
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        Paths::SetDataDir(dataDir);
        AnalyticsService::Shutdown();
        AnalyticsSocialSdk::Shutdown();
    }
    void TearDown() override {
        // The services let go of their state before the folder they write into is removed.
        AnalyticsService::Shutdown();
        AnalyticsSocialSdk::Shutdown();
        Paths::SetDataDir(previousDataDir);
        fs::remove_all(dataDir);
    }

    // Both services are up when this returns; the tests need no frame in between.
    void CreateManager() {
        engine.BeginConstruction();
        SceneObject::Create("Analytics").AddComponent<AnalyticsManager>();
        engine.EndConstruction();
    }

    // A file that is missing or cannot be opened gives an empty list, so a test fails on its count
    // instead of reading nonsense.
    static std::vector<std::string> Lines(const fs::path& file) {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path previousDataDir;
    fs::path dataDir;
};

TEST_F(AnalyticsTest, CreatingTheManagerInitialisesBothServicesOnTheDataFolder) {
    EXPECT_FALSE(AnalyticsService::IsInitialized());
    EXPECT_FALSE(AnalyticsSocialSdk::IsInitialized());
    CreateManager();
    EXPECT_TRUE(AnalyticsService::IsInitialized());
    EXPECT_TRUE(AnalyticsSocialSdk::IsInitialized());
    EXPECT_EQ(AnalyticsService::File(), dataDir / "analytics.jsonl");
}

TEST_F(AnalyticsTest, LevelEventsAreProgressionLinesOfValidJson) {
    CreateManager();
    // Level 7 is started twice in a row on purpose: a retry is an event of its own and must give a
    // second line.
    const struct {
        bool start;
        int level;
        const char* status;
        const char* name;
    } calls[] = {
        {true, 0, "start", "level 0"},      {false, 0, "complete", "level 0"}, {true, 7, "start", "level 7"},
        {true, 7, "start", "level 7"},      {false, 7, "complete", "level 7"}, {true, 120, "start", "level 120"},
    };
    for (const auto& c : calls) c.start ? AnalyticsManager::OnLevelStarted(c.level) : AnalyticsManager::OnLevelCompleted(c.level);

    const std::vector<std::string> lines = Lines(dataDir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), std::size(calls));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // This has to stop the test on a bad line, because parse throws on text that is not JSON.
        ASSERT_TRUE(nlohmann::json::accept(lines[i])) << lines[i];
        const nlohmann::json event = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(event["event"], "progression") << lines[i];
        EXPECT_EQ(event["status"], calls[i].status) << lines[i];
        EXPECT_EQ(event["name"], calls[i].name) << lines[i];
        const std::string time = event["time"];
        // Ten characters of date, the T, twelve of time with milliseconds and the Z make 24.
        EXPECT_EQ(time.size(), 24u) << time;  // 2024-05-01T12:34:56.789Z
        EXPECT_EQ(time.back(), 'Z') << time;
        // The four keys are event, status, name and time; a field added to the log must be added
        // here knowingly.
        EXPECT_EQ(event.size(), 4u) << "nothing else leaves the device: " << lines[i];
    }
}

TEST_F(AnalyticsTest, EveryNameStaysOneValidJsonLine) {
    AnalyticsService::Initialize(dataDir / "events.jsonl");
    // The space after \x01 ends the hex escape. Without it the c of "ctl" would be taken as one
    // more hex digit, and the same goes for \xff and the b of "byte" below.
    const std::string awkward = "quote \" back\\slash\nnew line\ttab \x01 ctl";
    const std::string badUtf8 = "bad \xff byte";
    AnalyticsService::NewProgressionEvent(ProgressionStatus::Start, awkward);
    AnalyticsService::NewProgressionEvent(ProgressionStatus::Complete, badUtf8);

    const std::vector<std::string> lines = Lines(dataDir / "events.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(nlohmann::json::accept(lines[0])) << lines[0];
    ASSERT_TRUE(nlohmann::json::accept(lines[1])) << lines[1];
    EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], awkward);
    // The byte 0xFF cannot occur in UTF-8, so it comes back as U+FFFD, which is the three bytes EF
    // BF BD.
    EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "bad \xef\xbf\xbd byte") << "replaced, never thrown";
}

TEST_F(AnalyticsTest, UnwritableFileGivesOneClearMessageAndPlayGoesOn) {
    LogCapture log;
    AnalyticsManager::OnLevelStarted(1);  // before any initialisation
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("initialised"), std::string::npos) << log.errors[0];

    // The parent folder does not exist, so the file cannot be opened; the service must not create
    // the folder itself.
    const fs::path blocked = dataDir / "missing-folder" / "analytics.jsonl";
    AnalyticsService::Initialize(blocked);
    for (int i = 0; i < 3; ++i) AnalyticsManager::OnLevelStarted(i);
    // The count runs on from the message above: one for the missing initialisation, one for three
    // failed writes.
    ASSERT_EQ(log.errors.size(), 2u) << "one message for a run of failures";
    EXPECT_NE(log.errors[1].find(blocked.string()), std::string::npos) << log.errors[1];
    EXPECT_NE(log.errors[1].find("the game goes on"), std::string::npos) << log.errors[1];
    EXPECT_FALSE(fs::exists(blocked));

    // The folder appears: events flow again, and a later failure is reported afresh.
    fs::create_directories(blocked.parent_path());
    // A write that succeeds ends the run of failures, which is why the next failure below logs
    // again and brings the count to three.
    AnalyticsManager::OnLevelCompleted(2);
    EXPECT_EQ(Lines(blocked).size(), 1u);
    fs::remove_all(blocked.parent_path());
    AnalyticsManager::OnLevelCompleted(3);
    EXPECT_EQ(log.errors.size(), 3u);
}

// Opening a FIFO for writing waits for a reader: the game must not.
TEST_F(AnalyticsTest, AFifoOrDeviceInTheLogsPlaceIsLeftAloneWithOneLine) {
    const fs::path fifo = dataDir / "analytics.jsonl";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening /dev/null for writing would succeed and swallow the events, so it has to be refused
    // by its file type, not by a failed open.
    const fs::path targets[] = {fifo, "/dev/null"};
    for (const fs::path& target : targets) {
        SCOPED_TRACE(target);
        LogCapture log;
        // No write succeeds between the two targets, so initialising again must itself allow a new
        // message for the second one.
        AnalyticsService::Initialize(target);
        AnalyticsManager::OnLevelStarted(1);
        AnalyticsManager::OnLevelCompleted(1);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(target.string()), std::string::npos) << log.errors[0];
    }
    // The FIFO must not have been replaced by an ordinary file either.
    EXPECT_TRUE(fs::is_fifo(fifo));
}

}  // namespace
