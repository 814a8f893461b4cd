// The paint lab from the command line: it opens headless without a word of trouble, and neither
// reads nor makes the player's store. (Its picture is checked by the render tests.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunCommand.h"
#include "tests/engine/platform/TempDir.h"

namespace {
namespace fs = std::filesystem;

TEST(PaintLab, OpensHeadlessAndLeavesTheStoreAlone) {
    TempDir dir;
    const CommandResult run =
        RunCommand(std::string(TUBESLIDE_EXECUTABLE) + " --headless --lab --frames 5 --data-dir " + dir.path.string() + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dir.path / "prefs.db")) << "no store opened";
}

}  // namespace
