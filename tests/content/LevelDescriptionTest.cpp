/*
 * Checks the level descriptions against the track pieces they name and against the length ranges
 * in the content README. One test parses the raw JSON itself, so that it can compare the result
 * with its source; the other two load finished levels through Resources. Lengths are added up from
 * the segments' end positions, while lanes, jumps and tutorial items come from the piece data.
 */
#include "TrackCatalogue.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "engine/scene/Resources.h"
#include "game/level/LevelData.h"
#include "game/level/LevelSegment.h"

namespace {

// Bounds on a level's length along x, both ends included.
struct Range {
    float min = 0.0f;
    float max = 0.0f;
};

// The intended lengths are stated once, in the content README's level table.
std::map<std::string, Range> ReadmeLengths() {
    // If the README cannot be opened, no line is read and the map stays empty, which the size
    // check in the length test reports.
    std::ifstream in(std::filesystem::path(TUBESLIDE_CONTENT_DIR).parent_path() / "README.md");
    // Matches a row such as "| Level_3 | 450 - 550 |" and captures the name and two whole numbers.
    // The en dash takes several bytes in UTF-8, so it is an alternative of its own rather than
    // part of a bracket.
    const std::regex row(R"(^\|\s*(Level_\w+)\s*\|\s*(\d+)\s*(?:–|-)\s*(\d+)\s*\|)");
    std::map<std::string, Range> lengths;
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, row)) lengths[m[1]] = {std::stof(m[2]), std::stof(m[3])};
    return lengths;
}

// The tutorial, then 1 to 20 in rising order, which the growth check in the length test relies on.
std::vector<std::string> DescriptionNames() {
    std::vector<std::string> names{"Level_Tutorial"};
    for (int i = 1; i <= 20; ++i) names.push_back("Level_" + std::to_string(i));
    return names;
}

class LevelDescriptionTest : public TrackCatalogueTest {
protected:
    // Length of a description along x: the sum of its pieces' ends, as the loader joins them.
    float LengthAlongX(const LevelData& level) {
        float length = 0.0f;
        for (const SegmentData& entry : level.Segments) length += LevelSegment::CalculateEndPosition(*entry.segment).x;
        return length;
    }
    const TrackPieceData& DataOf(const SegmentData& entry) const { return Data(entry.segment->name); }
};

TEST_F(LevelDescriptionTest, EveryDescriptionNamesKnownPiecesWithTheirLaneCount) {
    for (const std::string& name : DescriptionNames()) {
        SCOPED_TRACE(name);
        const auto json = Resources::LoadJson("LevelData/" + name);
        ASSERT_TRUE(json);
        // A new capture for each description, so an error is reported under the level that caused
        // it.
        LogCapture log;
        const auto level = LevelData::FromJson(*json, "LevelData/" + name);
        ASSERT_TRUE(level);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        // A segment dropped in parsing would make the parsed count smaller than the JSON array's.
        ASSERT_EQ(level->Segments.size(), (*json)["Segments"].size());
        ASSERT_FALSE(level->Segments.empty());
        EXPECT_FALSE(level->Segments.front().singleLane) << "riders start in their own lanes";
        for (std::size_t i = 0; i < level->Segments.size(); ++i) {
            const SegmentData& entry = level->Segments[i];
            const TrackPieceData& piece = DataOf(entry);
            EXPECT_EQ(entry.singleLane, piece.lanes == TrackLanes::Single) << entry.segment->name;
            if (piece.jump == TrackJump::Launch) {
                // Fatal, because the next check reads entry i + 1, which does not exist for a ramp
                // in last place.
                ASSERT_LT(i + 1, level->Segments.size()) << "a ramp needs somewhere to land";
                EXPECT_EQ(DataOf(level->Segments[i + 1]).jump, TrackJump::Landing) << "after " << entry.segment->name;
            }
        }
    }
}

TEST_F(LevelDescriptionTest, LengthsAlongXLieInTheRangesTheReadmeStates) {
    const std::map<std::string, Range> ranges = ReadmeLengths();
    ASSERT_EQ(ranges.size(), 21u) << "the README's table has a row per description";
    float previousMin = 0.0f;
    for (const std::string& name : DescriptionNames()) {
        SCOPED_TRACE(name);
        const auto level = Resources::Load<LevelData>("LevelData/" + name);
        ASSERT_TRUE(level);
        ASSERT_EQ(ranges.count(name), 1u);
        const Range range = ranges.at(name);
        const float length = LengthAlongX(*level);
        EXPECT_GE(length, range.min);
        EXPECT_LE(length, range.max);
        if (name != "Level_Tutorial") {
            // Only the lower bounds are compared, and equal ones pass: 400, 400, 450 is accepted,
            // 400, 380 is not.
            EXPECT_GE(range.min, previousMin) << "levels grow";
            previousMin = range.min;
        }
    }
    // Each pair of checks keeps a length inside a range: for Level_1, 380 to 420 contains 400 and
    // passes, 410 to 450 fails.
    EXPECT_LE(ranges.at("Level_1").min, 400.0f);
    EXPECT_GE(ranges.at("Level_1").max, 400.0f);
    EXPECT_LE(ranges.at("Level_20").min, 1200.0f);
    EXPECT_GE(ranges.at("Level_20").max, 1200.0f);
}

TEST_F(LevelDescriptionTest, SingleLaneStretchesCoinsAndTheTutorial) {
    int withCoins = 0;
    for (int i = 1; i <= 20; ++i) {
        const std::string name = "Level_" + std::to_string(i);
        SCOPED_TRACE(name);
        const auto level = Resources::Load<LevelData>("LevelData/" + name);
        ASSERT_TRUE(level);
        withCoins += level->AllowCoins;
        int stretches = 0;
        float longest = 0.0f, current = 0.0f;
        bool previous = false;
        for (const SegmentData& entry : level->Segments) {
            // Counts the first piece of each run: single, single, separate, single makes 2
            // stretches.
            if (entry.singleLane && !previous) ++stretches;
            // The running length falls back to 0 at a piece with separate lanes: single pieces of
            // 100 and 150, a break, then one of 80 leave longest at 250.
            current = entry.singleLane ? current + LevelSegment::CalculateEndPosition(*entry.segment).x : 0.0f;
            longest = std::max(longest, current);
            previous = entry.singleLane;
        }
        EXPECT_GE(stretches, 1);
        EXPECT_LE(stretches, 3);
        // The twenty-rider crowd races need room to mix.
        if (i % 6 == 0) {
            // Applies to levels 6, 12 and 18, and to one unbroken stretch; shorter ones do not add
            // up.
            EXPECT_GE(longest, 350.0f);
        }
    }
    EXPECT_GE(withCoins, 15);

    const auto tutorial = Resources::Load<LevelData>("LevelData/Level_Tutorial");
    ASSERT_TRUE(tutorial);
    std::vector<std::string> messages;
    for (const SegmentData& entry : tutorial->Segments)
        for (const TrackItemData& item : DataOf(entry).items)
            if (item.kind == TrackItemKind::Tutorial) messages.push_back(item.text);
    // Only the number of messages is checked, and a piece used twice counts twice.
    EXPECT_GE(messages.size(), 3u) << "hold, release and jump";
}

}  // namespace
