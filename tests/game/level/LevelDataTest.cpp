#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/scene/TemplateRegistry.h"
#include "game/level/LevelData.h"
#include "support/LogCapture.h"

namespace {

class LevelDataTest : public ::testing::Test {
protected:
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
    EXPECT_EQ(data->Segments[1].segment, TemplateRegistry::Find("Funnel"));
    EXPECT_TRUE(data->Segments[1].singleLane);
    EXPECT_FALSE(data->Segments[2].singleLane);
}

TEST_F(LevelDataTest, UnknownOrMalformedEntriesAreReportedAndSkipped) {
    const auto json = nlohmann::json::parse(R"({"Segments": [
        {"segment": "Straight"}, {"segment": "Loop"}, {"singleLane": true}, 7]})");
    LogCapture log;
    const auto data = LevelData::FromJson(json, "LevelData/Level_2");
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->AllowCoins);  // missing means allowed
    EXPECT_EQ(data->Segments.size(), 1u);
    ASSERT_EQ(log.errors.size(), 3u);
    EXPECT_NE(log.errors[0].find("LevelData/Level_2"), std::string::npos);
    EXPECT_NE(log.errors[0].find("Loop"), std::string::npos);
}

TEST_F(LevelDataTest, ADocumentThatIsNotAnObjectYieldsNothing) {
    LogCapture log;
    EXPECT_FALSE(LevelData::FromJson(nlohmann::json::array(), "LevelData/Level_3"));
    EXPECT_EQ(log.errors.size(), 1u);
}

}  // namespace
