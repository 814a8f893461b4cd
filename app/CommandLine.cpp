#include "app/CommandLine.h"

#include <charconv>

namespace {
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}
}  // namespace

const char* UsageText() {
    return "usage: tubeslide [--headless] [--data-dir DIR] [--seed N] [--frames N] [--screenshot FILE] [--stats]\n"
           "  --headless         run without a window, frames of 1/60 s as fast as possible\n"
           "  --data-dir DIR     keep the store, save files and screenshots in DIR\n"
           "  --seed N           seed every random draw (same seed, same inputs: same run)\n"
           "  --frames N         stop after N frames\n"
           "  --screenshot FILE  write the last frame to FILE as a PNG (headless: rendered at 540x960)\n"
           "  --stats            print draw calls, triangles and frame times at exit\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            r.options.headless = true;
        } else if (a == "--help" || a == "-h") {
            r.options.help = true;
        } else if (a == "--data-dir") {
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = "--data-dir needs a folder";
                return r;
            }
            r.options.dataDir = v;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            unsigned long long seed = 0;
            if (!ParseNumber(v, seed)) {
                r.error = "--seed needs a non-negative whole number, not '" + v + "'";
                return r;
            }
            r.options.seed = seed;
        } else if (a == "--frames") {
            if (!value(v)) return r;
            int frames = 0;
            if (!ParseNumber(v, frames) || frames < 0) {
                r.error = "--frames needs a non-negative whole number, not '" + v + "'";
                return r;
            }
            r.options.frames = frames;
        } else if (a == "--screenshot") {
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = "--screenshot needs a file name";
                return r;
            }
            r.options.screenshot = v;
        } else if (a == "--stats") {
            r.options.stats = true;
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    return r;
}
