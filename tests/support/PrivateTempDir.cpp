#include <cstdlib>
#include <filesystem>
#include <system_error>

// Tests make scratch folders under the temp folder, some under fixed names, and the games they
// start inherit it. Each build tree gets a temp folder of its own, so that two checkouts testing
// on one machine at once never share those folders.
namespace {

const bool privateTempDir = [] {
    std::error_code ec;
    std::filesystem::create_directories(TUBESLIDE_TEST_TMPDIR, ec);
    return !ec && ::setenv("TMPDIR", TUBESLIDE_TEST_TMPDIR, 1) == 0;
}();

}  // namespace
