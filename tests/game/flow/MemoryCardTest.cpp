/*
 * Saves object graphs as files in a temporary data folder, loads them back, and checks both the
 * graphs and the files left on disk. The data folder is a process-wide setting in Paths, so the
 * fixture redirects it before each test and puts the old one back afterwards. Loading has three
 * outcomes here: a graph, success with nothing in it when no such save exists, or an error. Saving
 * and deleting return an empty optional on success and a filled one on failure.
 */
#include "game/flow/MemoryCard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/Paths.h"
#include "tests/support/LogCapture.h"

namespace {

using Quillbrook::MemoryCard;

// Each test gets an empty data folder of its own, one level below a scratch folder, so a name
// that escaped the data folder would show up next to it.
class MemoryCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = Paths::DataDir();
        scratch_ = std::filesystem::temp_directory_path() /
                   ("memorycard-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short may have left this folder behind, and the tests compare the
        // complete list of files.
        std::filesystem::remove_all(scratch_);
        dataDir_ = scratch_ / "data";
        std::filesystem::create_directories(dataDir_);
        Paths::SetDataDir(dataDir_);
    }
    void TearDown() override {
        Paths::SetDataDir(previous_);
        std::filesystem::remove_all(scratch_);
    }

    // Every file below the scratch folder, relative to it.
    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(scratch_))
            if (e.is_regular_file()) files.push_back(std::filesystem::relative(e.path(), scratch_).string());
        std::sort(files.begin(), files.end());
        return files;
    }

    std::filesystem::path previous_;
    std::filesystem::path scratch_;
    std::filesystem::path dataDir_;
};

// One string node serves as both name and alias, so a save has to cope with an object that is
// referred to twice. The nodes come from g, which the tests keep in scope while they use the root.
NrbfClass* Progress(NrbfGraph& g, int level) {
    NrbfString* name = g.NewString("rider");
    return g.NewClass("Game.Progress", "Game", {{"level", level}, {"name", name}, {"alias", name}});
}

TEST_F(MemoryCardTest, SaveLoadAndDelete) {
    MemoryCard::Initiate();
    int changes = 0;  // what a platform that flushes its files would be told
    Paths::SetOnFileChanged([&] { ++changes; });
    // A name without a save is a success holding an empty optional, which keeps a first run apart
    // from a damaged file.
    const auto missing = MemoryCard::Load("slot");
    ASSERT_TRUE(missing.Ok()) << missing.Error();
    EXPECT_FALSE(missing.Value().has_value());

    NrbfGraph first;
    ASSERT_EQ(MemoryCard::Save(Progress(first, 3), "slot"), std::nullopt);
    EXPECT_EQ(Files(), (std::vector<std::string>{"data/slot.dat"}));
    EXPECT_EQ(changes, 1);
    auto loaded = MemoryCard::Load("slot");
    ASSERT_TRUE(loaded.Ok()) << loaded.Error();
    ASSERT_TRUE(loaded.Value().has_value());
    // Built in a separate graph, so its nodes have other addresses than the loaded ones and the
    // comparison has to go by content.
    NrbfGraph expected;
    EXPECT_TRUE(NrbfGraph::Equivalent(Progress(expected, 3), loaded.Value()->Root()));

    NrbfGraph second;
    ASSERT_EQ(MemoryCard::Save(Progress(second, 4), "slot"), std::nullopt);
    loaded = MemoryCard::Load("slot");
    ASSERT_TRUE(loaded.Ok() && loaded.Value().has_value());
    EXPECT_TRUE(NrbfGraph::Equivalent(Progress(expected, 4), loaded.Value()->Root()));
    EXPECT_EQ(Files(), (std::vector<std::string>{"data/slot.dat"}));

    EXPECT_EQ(MemoryCard::DeleteSaveFile("slot"), std::nullopt);
    EXPECT_TRUE(Files().empty());
    // Two saves and one delete make 3; the loads in between report nothing.
    EXPECT_EQ(changes, 3);
    loaded = MemoryCard::Load("slot");
    ASSERT_TRUE(loaded.Ok());
    EXPECT_FALSE(loaded.Value().has_value());
    EXPECT_EQ(MemoryCard::DeleteSaveFile("slot"), std::nullopt);
    EXPECT_EQ(changes, 3);  // nothing was there to remove
    Paths::SetOnFileChanged(nullptr);
}

TEST_F(MemoryCardTest, NamesThatLeaveTheDataFolderAreRefused) {
    LogCapture log;
    std::filesystem::create_directories(dataDir_ / "sub");
    NrbfGraph g;
    const NrbfValue progress = Progress(g, 1);
    // "a..b" would stay inside the folder and is refused all the same, as is the empty name. A
    // backslash is refused just like a slash.
    for (const char* name : {"", "../escape", "..", "sub/slot", "sub\\slot", "/tmp/slot", "a..b"}) {
        EXPECT_NE(MemoryCard::Save(progress, name), std::nullopt) << name;
        EXPECT_FALSE(MemoryCard::Load(name).Ok()) << name;
        EXPECT_NE(MemoryCard::DeleteSaveFile(name), std::nullopt) << name;
    }
    EXPECT_TRUE(Files().empty());
    // 7 names times 3 calls make 21, one logged error per refusal.
    EXPECT_EQ(log.errors.size(), 21u);
}

TEST_F(MemoryCardTest, DamagedAndUnwritableSavesAreErrors) {
    LogCapture log;
    std::ofstream(dataDir_ / "broken.dat", std::ios::binary) << "not a save";
    const auto broken = MemoryCard::Load("broken");
    ASSERT_FALSE(broken.Ok());
    EXPECT_NE(broken.Error().find("broken.dat"), std::string::npos) << broken.Error();
    EXPECT_NE(broken.Error().find("not an NRBF stream"), std::string::npos) << broken.Error();

    // A value the format cannot carry leaves no file behind, not even a temporary one.
    EXPECT_NE(MemoryCard::Save(NrbfValue(42), "number"), std::nullopt);
    EXPECT_EQ(Files(), (std::vector<std::string>{"data/broken.dat"}));

    // The save's place is taken by a folder: the rename fails and the temporary file goes.
    std::filesystem::create_directories(dataDir_ / "taken.dat" / "inside");
    NrbfGraph g;
    EXPECT_NE(MemoryCard::Save(Progress(g, 1), "taken"), std::nullopt);
    // Files() lists regular files only, so the folder taken.dat does not appear, while a leftover
    // temporary file would.
    EXPECT_EQ(Files(), (std::vector<std::string>{"data/broken.dat"}));
    EXPECT_EQ(log.errors.size(), 3u);
}

}  // namespace

namespace {

TEST_F(MemoryCardTest, ACyclicGraphRoundTripsAndDamagedCopiesOfItAreErrors) {
    // A rider who points at its board, which points back at the rider.
    NrbfGraph g;
    NrbfClass* rider = g.NewClass("Game.Rider", "Game", {{"level", 9}});
    NrbfClass* board = g.NewClass("Game.Board", "Game", {{"owner", rider}});
    rider->members.push_back({"board", board});
    ASSERT_EQ(MemoryCard::Save(rider, "cycle"), std::nullopt);
    const auto loaded = MemoryCard::Load("cycle");
    ASSERT_TRUE(loaded.Ok() && loaded.Value().has_value()) << loaded.Error();
    EXPECT_TRUE(NrbfGraph::Equivalent(rider, loaded.Value()->Root()));

    std::ifstream in(dataDir_ / "cycle.dat", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With an empty file substr(1) below would throw, and half of a tiny one would say little
    // about truncation.
    ASSERT_GT(bytes.size(), 20u);
    LogCapture log;
    // "truncated" keeps the first half, 50 of 100 bytes for instance; "wrong header" replaces the
    // first byte alone and keeps the length.
    const struct {
        const char* name;
        std::string content;
    } damaged[] = {
        {"truncated", bytes.substr(0, bytes.size() / 2)},
        {"wrong header", std::string("\x07") + bytes.substr(1)},
        {"empty", ""},
    };
    for (const auto& d : damaged) {
        std::ofstream(dataDir_ / "damaged.dat", std::ios::binary | std::ios::trunc) << d.content;
        const auto result = MemoryCard::Load("damaged");
        EXPECT_FALSE(result.Ok()) << d.name;
        EXPECT_NE(result.Error().find("damaged.dat"), std::string::npos) << d.name << ": " << result.Error();
    }
}

}  // namespace
