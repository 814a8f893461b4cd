// Checks cmake/web/LibcxxBackfill.h where it is used: compiled by em++ and run under node
// (ctest --test-dir build/web-cmake -L web). Natively it checks the standard library's own.
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace {

struct Case {
    const char* text;
    std::errc error;
    double value;   // when parsed
    int consumed;   // characters read
};

// The rules the command line relies on: a whole number or nothing, the value untouched on error.
constexpr Case kCases[] = {
    {"1.5", std::errc(), 1.5, 3},
    {"300", std::errc(), 300.0, 3},
    {"-0.25", std::errc(), -0.25, 5},
    {"2e3", std::errc(), 2000.0, 3},
    {"2x", std::errc(), 2.0, 1},
    {"", std::errc::invalid_argument, 0.0, 0},
    {"abc", std::errc::invalid_argument, 0.0, 0},
    {"+1", std::errc::invalid_argument, 0.0, 0},
    {" 1", std::errc::invalid_argument, 0.0, 0},
    {"1e999", std::errc::result_out_of_range, 0.0, 5},
};

}  // namespace

int main() {
    int passed = 0, failed = 0;
    for (const Case& c : kCases) {
        constexpr double kUntouched = 42.0;
        double value = kUntouched;
        const char* end = c.text + std::strlen(c.text);
        const auto [ptr, ec] = std::from_chars(c.text, end, value);
        const double expected = c.error == std::errc() ? c.value : kUntouched;
        const bool ok = ec == c.error && value == expected && ptr - c.text == c.consumed;
        if (!ok) std::printf("from_chars(\"%s\"): errc %d, value %g, read %d\n", c.text, static_cast<int>(ec), value,
                             static_cast<int>(ptr - c.text));
        ok ? ++passed : ++failed;
    }
    float single = 0.0f;
    const char* text = "0.5";
    const bool floatOk = std::from_chars(text, text + 3, single).ec == std::errc() && single == 0.5f;
    if (!floatOk) std::printf("from_chars(float \"0.5\") gave %g\n", single);
    floatOk ? ++passed : ++failed;

    const bool bitsOk = std::bit_cast<std::uint32_t>(1.0f) == 0x3f800000u &&
                        std::bit_cast<double>(std::bit_cast<std::uint64_t>(-2.5)) == -2.5;
    if (!bitsOk) std::printf("bit_cast does not keep the bits\n");
    bitsOk ? ++passed : ++failed;

    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
