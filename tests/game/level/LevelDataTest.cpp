/*
 * Turns JSON level descriptions into LevelData and checks which pieces survive and what is logged
 * about the rest. Faults inside a description are tolerated: the bad entry is reported and a level
 * still comes back. A document that cannot be parsed, or whose top level is not an object, gives
 * no level at all. Piece names are looked up in TemplateRegistry, so the fixture registers
 * templates before anything is parsed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/scene/Resources.h"
#include "engine/scene/TemplateRegistry.h"
#include "game/level/LevelData.h"
#include "support/LogCapture.h"

namespace {

class LevelDataTest : public ::testing::Test {
protected:
    // Straight and Funnel are registered here with empty builders; the tests use Loop as a name
    // that is not registered.
    void SetUp() override {
        TemplateRegistry::Register(Template{"Straight", [](SceneObject&) {}});
        TemplateRegistry::Register(Template{"Funnel", [](SceneObject&) {}});
    }
};

TEST_F(LevelDataTest, ReadsPiecesInOrderWithTheirLaneFlags) {
    const auto json = nlohmann::json::parse(R"({"AllowCoins": false, "Segments": [
        {"segment": "Straight", "singleLane": false},
        {"segment": "Funnel", "singleLane": true},
        {"segment": "Straight"}]})");
    const auto data = LevelData::FromJson(json, "LevelData/Level_1");
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->AllowCoins);
    ASSERT_EQ(data->Segments.size(), 3u);
    // The segment points at the registry's own template, so the comparison is by address.
    EXPECT_EQ(data->Segments[1].segment, TemplateRegistry::Find("Funnel"));
    EXPECT_TRUE(data->Segments[1].singleLane);
    EXPECT_FALSE(data->Segments[2].singleLane);
    EXPECT_EQ(data->source, "LevelData/Level_1") << "reports name what was built";
}

TEST_F(LevelDataTest, UnknownOrMalformedEntriesAreReportedAndSkipped) {
    const auto json = nlohmann::json::parse(R"({"Segments": [
        {"segment": "Straight"}, {"segment": "Loop"}, {"singleLane": true}, 7]})");
    LogCapture log;
    const auto data = LevelData::FromJson(json, "LevelData/Level_2");
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->AllowCoins);  // missing means allowed
    EXPECT_EQ(data->Segments.size(), 1u);
    // Of the four entries only Straight is kept; Loop, the entry without a name and the bare 7
    // give one error each, in list order, so errors[0] is about Loop.
    ASSERT_EQ(log.errors.size(), 3u);
    EXPECT_NE(log.errors[0].find("LevelData/Level_2"), std::string::npos);
    EXPECT_NE(log.errors[0].find("Loop"), std::string::npos);
}

// A level comes back in all six cases, even with no pieces in it, and the fault shows in the log.
// An AllowCoins of "yes" is reported and then read as true, the same as a missing one.
TEST_F(LevelDataTest, DescriptionsWithoutUsablePiecesSayWhy) {
    const struct {
        const char* json;
        const char* fault;
    } cases[] = {
        {"{}", "no Segments list"},
        {R"({"Segments": {"segment": "Straight"}})", "no Segments list"},
        {R"({"Segments": []})", "no usable track pieces"},
        {R"({"Segments": [{"segment": "Loop"}, {"segment": 3}]})", "no usable track pieces"},
        {R"({"AllowCoins": "yes", "Segments": [{"segment": "Straight"}]})", "AllowCoins"},
        {R"({"Segments": [{"segment": "Straight", "singleLane": 1}]})", "singleLane"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        LogCapture log;
        const auto data = LevelData::FromJson(nlohmann::json::parse(c.json), "LevelData/Level_4");
        ASSERT_TRUE(data);
        EXPECT_TRUE(data->AllowCoins);
        bool said = false;
        // Several lines may be logged for one description, so the reason is looked for in all of
        // them, but it must share a line with the source name.
        for (const std::string& e : log.errors)
            said = said || (e.find(c.fault) != std::string::npos && e.find("LevelData/Level_4") != std::string::npos);
        EXPECT_TRUE(said) << (log.errors.empty() ? "nothing said" : log.errors.back());
    }
}

// Files the game cannot read at all: one line naming the file, and no level.
TEST_F(LevelDataTest, MissingEmptyOrMalformedFilesYieldNoLevel) {
    const auto root = std::filesystem::temp_directory_path() /
                      ("tubeslide-leveldata-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(root / "LevelData");
    const std::filesystem::path previous = Resources::Root();
    Resources::SetRoot(root);
    // "Trailing" is a complete object followed by a stray bracket, so a parser that stopped at the
    // first closing brace would wrongly accept it. "List" is valid JSON and is refused because its
    // top level is an array.
    const struct {
        const char* name;
        const char* text;  // nullptr: no file
    } cases[] = {
        {"Missing", nullptr},
        {"Empty", ""},
        {"Blank", " \n\t\n"},
        {"Cut", R"({"Segments": [{"segment": "Stra)"},
        {"Trailing", R"({"Segments": []} ])"},
        {"NotJson", "\x89PNG\r\n"},
        {"List", R"([{"segment": "Straight"}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text) std::ofstream(root / "LevelData" / (std::string(c.name) + ".json"), std::ios::binary) << c.text;
        LogCapture log;
        EXPECT_FALSE(Resources::Load<LevelData>(std::string("LevelData/") + c.name));
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(std::string("LevelData/") + c.name), std::string::npos) << log.errors[0];
    }
    // Resources is shared by the whole process, so the old root goes back before this folder is
    // deleted.
    Resources::SetRoot(previous);
    std::filesystem::remove_all(root);
}

TEST_F(LevelDataTest, ADocumentThatIsNotAnObjectYieldsNothing) {
    LogCapture log;
    EXPECT_FALSE(LevelData::FromJson(nlohmann::json::array(), "LevelData/Level_3"));
    EXPECT_EQ(log.errors.size(), 1u);
}

}  // namespace
