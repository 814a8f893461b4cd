/*
 * Tests how track pieces are read, first from JSON held in strings and then from files on disk.
 * Strings go straight to TrackPieceData::FromJson, which returns a piece or logs errors and
 * returns nothing. The file tests go through TrackPieces::RegisterAll, which must keep good pieces
 * when others are broken. Both routes report faults through the log, so a LogCapture has to exist
 * before the call under test. The resource root, the templates and the pieces are shared by the
 * whole process, so the file fixture resets them around each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "content/track/TrackPieceData.h"
#include "content/track/TrackPieces.h"
#include "engine/scene/Resources.h"
#include "engine/scene/TemplateRegistry.h"
#include "support/LogCapture.h"

namespace {

// Used by the reader test and the file test. The tube stands on the piece and not on the rail, and
// several tunables are left out, so inheritance and defaults can be checked. The rail is about
// 20.1 units long, which puts the items at 5, 2 and 12 on it.
constexpr const char* kGoodPiece = R"({
  "lanes": "four", "jump": "launch", "tube": {"radius": 0.85, "arcAngle": 180},
  "rails": [{"points": [[0, 0, 0], [10, -1, 0], [20, -2, 0]]}],
  "items": [
    {"kind": "turbo", "at": 5, "boost": 15, "setSpeed": true, "ride": [[5, 0, -1], [9, 1, -1]]},
    {"kind": "tutorial", "at": 2, "text": "Hold!"},
    {"kind": "box", "at": 12, "height": 1.5}
  ]})";

TEST(TrackPieceData, ReadsAPieceWithItsRailsAndItems) {
    // The document has no name of its own; it comes from the last part of the path, here "Kicker".
    const auto piece = TrackPieceData::FromJson(nlohmann::json::parse(kGoodPiece), "Segments/Kicker");
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->name, "Kicker");
    EXPECT_EQ(piece->lanes, TrackLanes::Four);
    EXPECT_EQ(piece->jump, TrackJump::Launch);
    ASSERT_EQ(piece->rails.size(), 1u);
    // The rail is unnamed in the document and gets this default.
    EXPECT_EQ(piece->rails[0].name, "Rail");
    EXPECT_EQ(piece->rails[0].points.size(), 3u);
    EXPECT_FLOAT_EQ(piece->rails[0].tube.radius, 0.85f);  // the piece's tube, taken by the rail
    ASSERT_EQ(piece->items.size(), 3u);
    EXPECT_EQ(piece->items[0].kind, TrackItemKind::Turbo);
    EXPECT_FLOAT_EQ(piece->items[0].boost, 15.0f);
    EXPECT_TRUE(piece->items[0].setSpeed);
    EXPECT_FLOAT_EQ(piece->items[0].lockRotationTimer, 0.2f);  // not given: the pad's own default
    EXPECT_EQ(piece->items[0].ride.size(), 2u);
    EXPECT_EQ(piece->items[1].text, "Hold!");
    EXPECT_FLOAT_EQ(piece->items[2].height, 1.5f);
    // Not given in the document either, so this is the default mass.
    EXPECT_FLOAT_EQ(piece->items[2].mass, 1.0f);
}

// Runs a table of documents that are valid JSON but wrong as pieces. Each must be refused, with an
// error naming the file and one containing the `fault` text.
TEST(TrackPieceData, MalformedPiecesAreRefusedWithTheFileAndTheFault) {
    // This rail is about 10.05 units long, so an item at 1 lies on it and one at 50 lies beyond
    // its end.
    const char* rail = R"("rails": [{"points": [[0, 0, 0], [10, -1, 0]]}])";
    const char* tube = R"("tube": {"radius": 1, "arcAngle": 180})";
    // Builds a valid document and adds `extra` to it. A case that brings its own rails turns the
    // standard ones off, or the key would appear twice. With no extra and no rail it gives lanes
    // and tube only.
    auto doc = [&](const std::string& extra, bool withRail = true, bool withTube = true) {
        std::string text = "{\"lanes\": \"four\"";
        if (withTube) text += std::string(", ") + tube;
        if (withRail) text += std::string(", ") + rail;
        if (!extra.empty()) text += ", " + extra;
        return text + "}";
    };
    // `fault` is a piece of the expected message, not all of it. Among the numeric cases, 1e39
    // exceeds the largest float, about 3.4e38, while 3e38 fits but the distance from 3e38 to -3e38
    // does not.
    const struct {
        const char* name;
        std::string json;
        const char* fault;
    } cases[] = {
        {"not an object", "[1, 2]", "expected an object"},
        {"no rails", doc("", false), "rails"},
        {"empty rails", doc(R"("rails": [])", false), "rails"},
        {"no lanes", R"({"tube": {"radius": 1, "arcAngle": 90}, "rails": [{"points": [[0,0,0],[5,0,0]]}]})", "lanes"},
        {"unknown lanes", R"({"lanes": "two", "tube": {"radius": 1, "arcAngle": 90}, "rails": [{"points": [[0,0,0],[5,0,0]]}]})", "lanes"},
        {"no tube anywhere", doc("", true, false), "tube"},
        {"arc beyond a half-pipe", R"({"lanes": "four", "tube": {"radius": 1, "arcAngle": 200}, "rails": [{"points": [[0,0,0],[5,0,0]]}]})", "arcAngle"},
        {"negative radius", R"({"lanes": "four", "tube": {"radius": -1, "arcAngle": 90}, "rails": [{"points": [[0,0,0],[5,0,0]]}]})", "radius"},
        {"rail away from the origin", doc(R"("rails": [{"points": [[1, 0, 0], [10, -1, 0]]}])", false), "origin"},
        {"point of two numbers", doc(R"("rails": [{"points": [[0, 0, 0], [10, -1]]}])", false), "points[1]"},
        {"one point", doc(R"("rails": [{"points": [[0, 0, 0]]}])", false), "at least two points"},
        {"rail without length", doc(R"("rails": [{"points": [[0, 0, 0], [0, 0, 0]]}])", false), "no length"},
        {"misspelt field", doc(R"("itmes": [])"), "unknown field \"itmes\""},
        {"unknown item kind", doc(R"("items": [{"kind": "rocket", "at": 1}])"), "kind"},
        {"item beyond its rail", doc(R"("items": [{"kind": "coil", "at": 50}])"), "outside the rail"},
        {"item on a missing rail", doc(R"("items": [{"kind": "coil", "rail": 3, "at": 1}])"), "rail"},
        {"item without a place", doc(R"("items": [{"kind": "coil"}])"), "\"at\""},
        {"tunable of another kind", doc(R"("items": [{"kind": "coil", "at": 1, "boost": 5}])"), "unknown field \"boost\""},
        {"tutorial without text", doc(R"("items": [{"kind": "tutorial", "at": 1}])"), "text"},
        {"boost as text", doc(R"("items": [{"kind": "turbo", "at": 1, "boost": "fast"}])"), "boost"},
        {"ride of one point", doc(R"("items": [{"kind": "turbo", "at": 1, "ride": [[1, 0, 0]]}])"), "ride"},
        {"name of another file", doc(R"("name": "Other")"), "name"},
        {"rail with an empty point list", doc(R"("rails": [{"points": []}])", false), "at least two points"},
        {"rail without points", doc(R"("rails": [{}])", false), "needs \"points\""},
        {"rail that is not an object", doc(R"("rails": [7])", false), "rails[0]: is not an object"},
        {"radius beyond a float", R"({"lanes": "four", "tube": {"radius": 1e39, "arcAngle": 90}, "rails": [{"points": [[0,0,0],[5,0,0]]}]})", "radius"},
        {"point beyond a float", doc(R"("rails": [{"points": [[0, 0, 0], [1e39, 0, 0]]}])", false), "points[1]"},
        {"rail too long to measure", doc(R"("rails": [{"points": [[0, 0, 0], [3e38, 0, 0], [-3e38, 0, 0], [3e38, 0, 0]]}])", false), "too long"},
        {"item place beyond a float", doc(R"("items": [{"kind": "coil", "at": -1e300}])"), "\"at\""},
        // Finite but far past anything a level needs: millions of triangles for the collision tree.
        {"rail of a million units", doc(R"("rails": [{"points": [[0, 0, 0], [1000000, -1, 0]]}])", false),
         "units long"},
        {"tube wider than a valley", R"({"lanes": "four", "tube": {"radius": 1e6, "arcAngle": 180}, "rails": [{"points": [[0,0,0],[5,0,0]]}]})", "wider"},
        {"rails that would build too many triangles",
         R"({"lanes": "single", "tube": {"radius": 25, "arcAngle": 180},)"
         R"( "rails": [{"points": [[0,0,0],[900,-1,0]]}, {"points": [[0,0,0],[900,-2,0]]}]})",
         "triangles"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so one case's errors can't satisfy the next.
        LogCapture log;
        EXPECT_FALSE(TrackPieceData::FromJson(nlohmann::json::parse(c.json), "Segments/Test"));
        // Has to stop here when nothing was logged, because errors[0] is read next.
        ASSERT_FALSE(log.errors.empty());
        // The path was passed without an extension, yet the message must show the real file name
        // with ".json".
        EXPECT_NE(log.errors[0].find("Segments/Test.json"), std::string::npos) << log.errors[0];
        bool named = false;
        // The fault may be in any of the logged errors, since one mistake can cause several; the
        // file name is required in the first.
        for (const std::string& e : log.errors) named = named || e.find(c.fault) != std::string::npos;
        EXPECT_TRUE(named) << log.errors[0];
    }
}

// A resource root of its own, so broken files never touch the real catalogue.
class TrackPieceFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Named for the process: ctest runs this fixture's tests side by side, and two started in
        // the same moment share gtest's time-based random seed.
        dir = std::filesystem::temp_directory_path() / ("tubeslide-pieces-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Segments");
        // Must be read before SetRoot replaces it, or TearDown would restore the temporary folder.
        previous = Resources::Root();
        Resources::SetRoot(dir);
        TemplateRegistry::Clear();
        TrackPieces::Clear();
    }
    // The old root goes back before the folder is deleted, so the root never points at a folder
    // that is gone. Clearing both registries keeps these pieces out of later tests in the same
    // process.
    void TearDown() override {
        Resources::SetRoot(previous);
        std::filesystem::remove_all(dir);
        TemplateRegistry::Clear();
        TrackPieces::Clear();
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before RegisterAll reads it.
        std::ofstream(dir / "Segments" / (name + ".json")) << text;
    }

    std::filesystem::path dir;
    std::filesystem::path previous;
};

// Covers three kinds of bad file: JSON cut short, valid JSON without rails, and no content at all.
// None of them may stop the good piece from registering.
TEST_F(TrackPieceFilesTest, AMalformedFileIsReportedAndGetsNoTemplate) {
    Write("Good", kGoodPiece);
    Write("Broken", "{ \"lanes\": \"four\", ");
    Write("NoRails", R"({"lanes": "four", "tube": {"radius": 1, "arcAngle": 90}})");
    Write("Empty", "");
    LogCapture log;
    const std::vector<std::string> names = TrackPieces::RegisterAll();
    EXPECT_EQ(names, std::vector<std::string>{"Good"});
    EXPECT_NE(TemplateRegistry::Find("Good"), nullptr);
    for (const char* name : {"Broken", "NoRails", "Empty"}) {
        // A refused piece must be absent from both places, or a level could find a template
        // without data or data without a template.
        EXPECT_EQ(TemplateRegistry::Find(name), nullptr) << name;
        EXPECT_EQ(TrackPieces::Find(name), nullptr) << name;
    }
    // One error per bad file, in order of file name and not in the order written above: Broken,
    // Empty, NoRails. The count is asserted because the next lines index into the list.
    ASSERT_EQ(log.errors.size(), 3u);
    EXPECT_NE(log.errors[0].find("Broken.json"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[1].find("Empty.json"), std::string::npos) << log.errors[1];
    EXPECT_NE(log.errors[2].find("NoRails.json"), std::string::npos) << log.errors[2];
}

TEST_F(TrackPieceFilesTest, AMissingFolderIsReported) {
    // SetUp created this folder, so it has to be removed again; the root itself stays.
    std::filesystem::remove_all(dir / "Segments");
    LogCapture log;
    // A missing folder gives an empty list and one logged error, not an exception.
    EXPECT_TRUE(TrackPieces::RegisterAll().empty());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Segments"), std::string::npos);
}

}  // namespace
