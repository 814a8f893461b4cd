/*
 * Loads JSON resources from a temporary folder and checks both the converted value and the single
 * error line that each fault leaves. SetUp points the resource root at a folder of the test's own,
 * Write puts files there, and TearDown restores the former root. A LogCapture is created before
 * the load it watches, because the tests judge failures by what was logged as well as by the empty
 * result.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/Resources.h"
#include "support/LogCapture.h"

namespace {

struct Speeds {
    float top = 0.0f;
    static std::optional<Speeds> FromJson(const nlohmann::json& j, const std::string&) {
        // A missing "top" gives 0, but one of the wrong type makes value() throw. The WrongType
        // case relies on that exception.
        return Speeds{j.value("top", 0.0f)};
    }
};

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder name, so tests of this class do not share files.
        dir = std::filesystem::temp_directory_path() /
              ("tubeslide-resources-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "Data");
        previous = Resources::Root();
        Resources::SetRoot(dir);
    }
    void TearDown() override {
        Resources::SetRoot(previous);
        std::filesystem::remove_all(dir);
    }
    // Adds ".json" itself, so tests pass the same path to Write and to Load. The temporary stream
    // closes at the end of the statement, so the text is on disk before anything reads it.
    void Write(const std::string& path, const std::string& text) { std::ofstream(dir / (path + ".json")) << text; }

    std::filesystem::path dir;
    std::filesystem::path previous;
};

TEST_F(ResourcesTest, LoadsAndConverts) {
    Write("Data/Speeds", R"({"top": 25})");
    const auto s = Resources::Load<Speeds>("Data/Speeds");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->top, 25.0f);
}

TEST_F(ResourcesTest, MissingFileYieldsNoneWithOneLineNamingThePath) {
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Speeds>("Data/Nothing"));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Data/Nothing"), std::string::npos);
}

TEST_F(ResourcesTest, MalformedFileNamesTheFileAndLine) {
    Write("Data/Broken", "{\n  \"top\": 25,\n  oops\n}");
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Speeds>("Data/Broken"));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Broken.json"), std::string::npos);
    // The stray word stands on the third line of the text, after the opening brace and the "top"
    // entry.
    EXPECT_NE(log.errors[0].find("line 3"), std::string::npos);
}

// Faults the reader throws for, not only syntax: each one line naming the file, never a crash.
TEST_F(ResourcesTest, EveryKindOfJsonFaultIsOneLineNamingTheFile) {
    const struct {
        const char* name;
        const char* text;
        // Part of the JSON library's exception name. The second text is valid JSON whose number
        // exceeds a double's range, and the third parses but fails in FromJson.
        const char* says;
    } cases[] = {
        {"Syntax", "{\"top\": }", "parse_error"},
        {"BeyondDouble", "{\"top\": 1e400}", "out_of_range"},
        {"WrongType", "{\"top\": \"fast\"}", "type_error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(std::string("Data/") + c.name, c.text);
        LogCapture log;
        EXPECT_FALSE(Resources::Load<Speeds>(std::string("Data/") + c.name));
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(std::string(c.name) + ".json"), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find(c.says), std::string::npos) << log.errors[0];
        EXPECT_EQ(log.errors[0].find('\n'), std::string::npos) << log.errors[0];
    }
}

TEST_F(ResourcesTest, AFifoInPlaceOfAFileIsRefusedWithoutWaiting) {
    // Opening a pipe for reading normally waits for a writer. None exists here, so a plain open
    // would hang the test.
    ASSERT_EQ(mkfifo((dir / "Data/Pipe.json").c_str(), 0600), 0);
    LogCapture log;
    EXPECT_FALSE(Resources::LoadJson("Data/Pipe"));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Pipe.json"), std::string::npos) << log.errors[0];
}

TEST_F(ResourcesTest, PathsCannotLeaveTheResourceFolder) {
    LogCapture log;
    EXPECT_FALSE(Resources::LoadJson("../secret"));
    // Joining an absolute path to a folder with std::filesystem drops the folder, so this form has
    // to be refused as well as "..".
    EXPECT_FALSE(Resources::LoadJson("/etc/passwd"));
    EXPECT_EQ(log.errors.size(), 2u);
}

}  // namespace
