/*
 * Turns the argument list into an Options value or a one-line error, and holds the help text.
 * ParseCommandLine walks the arguments once; a helper takes the value after an option, ParseNumber
 * converts the numeric ones, and the branches check their ranges before storing. The first bad
 * argument ends the walk. Only a walk that reaches the end goes on to the rules about which
 * options fit together, since those may come in any order on the line.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace {
// Accepts the text only if the number fills it: "12x" stops at the x, so ptr is short of end and
// the result is false. from_chars skips no leading spaces, takes no plus sign and ignores the
// locale, and a value too big for T comes back as an error. In the "12x" case out already holds
// 12, so callers must not use it after false.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}
}  // namespace

// The defaults quoted here (1 race, 300 seconds, 0 seconds of wait) are copies of the initial
// values in Options, and the 0 to 20 of the level picture repeats the parser's check, so change
// them together.
const char* UsageText() {
    return "usage: tubeslide [--headless] [--data-dir DIR] [--content-dir DIR] [--seed N] [--frames N]\n"
           "                 [--screenshot FILE] [--stats]\n"
           "                 [--autoplay [--races N] [--max-seconds S] [--autoplay-wait S] [--report FILE|-]]\n"
           "                 [--start-level N] [--race-log FILE|-] [--audio-out FILE.wav]\n"
           "                 [--level-picture N --screenshot FILE] [--lab]\n"
           "  --headless         run without a window, frames of 1/60 s as fast as possible\n"
           "  --data-dir DIR     keep the store, save files and screenshots in DIR\n"
           "  --content-dir DIR  read the level descriptions, track pieces and settings from DIR\n"
           "                     (default: the installed content next to the executable, else the build's)\n"
           "  --seed N           seed every random draw (same seed, same inputs: same run)\n"
           "  --frames N         stop after N frames\n"
           "  --screenshot FILE  write the last frame to FILE as a PNG (headless: rendered at 540x960)\n"
           "  --stats            print draw calls, triangles and frame times at exit\n"
           "  --autoplay         a robot player plays, through the pointer and the screens only\n"
           "  --races N          with --autoplay: stop after N completed races (default 1)\n"
           "  --max-seconds S    with --autoplay: fail after S simulated seconds in one race (default 300)\n"
           "  --autoplay-wait S  with --autoplay: wait S seconds of game time on the main menu before\n"
           "                     pressing to start each race (default 0)\n"
           "  --report FILE      with --autoplay: one JSON line per completed race; - for stdout\n"
           "  --start-level N    make N the current level before the main scene starts\n"
           "  --race-log FILE    a JSON line when a level waits for its first press, when its race starts,\n"
           "                     every second of the race, at each tutorial lesson and when the player\n"
           "                     finishes; - for stdout\n"
           "  --audio-out FILE   write what the player would hear to FILE as a WAV (16-bit stereo, 44.1 kHz),\n"
           "                     mixed in steps of the game's clock; in a window the sound goes there instead\n"
           "                     of the speakers\n"
           "  --level-picture N  with --screenshot: a side picture of level description N's whole track\n"
           "                     (0 the tutorial, 1 to 20), start and finish marked; nothing is raced\n"
           "                     and the stored progress is left as it is\n"
           "  --lab              open the paint lab instead of the game: four tubes to look around by dragging\n"
           "                     and to paint red by pressing them; nothing stored is read or changed\n";
}

// On an error the options read so far stay in the result, so check error before using them. An
// option given twice keeps its last value: "--frames 5 --frames 9" leaves frames at 9.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    bool waitGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop does not go on to read it as an option. The next
        // argument is taken whatever it looks like: "--frames -5" passes here and is refused by
        // the range check, and a lone - can reach --report.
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
            // Parsing goes on after this, so "--help --bogus" gives both the help flag and an
            // error.
            r.options.help = true;
        } else if (a == "--data-dir") {
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = "--data-dir needs a folder";
                return r;
            }
            r.options.dataDir = v;
        } else if (a == "--content-dir") {
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = "--content-dir needs a folder";
                return r;
            }
            r.options.contentDir = v;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            unsigned long long seed = 0;
            // from_chars takes no minus sign for an unsigned type, so "-1" fails here without a
            // range check.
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
        } else if (a == "--autoplay") {
            r.options.autoplay = true;
        } else if (a == "--races") {
            if (!value(v)) return r;
            int races = 0;
            if (!ParseNumber(v, races) || races < 1) {
                r.error = "--races needs a whole number of at least 1, not '" + v + "'";
                return r;
            }
            r.options.races = races;
        } else if (a == "--max-seconds") {
            if (!value(v)) return r;
            double seconds = 0.0;
            // from_chars reads "inf" and "nan" as valid doubles, and infinity would pass the test
            // for above zero, so finiteness is tested too. An infinite limit could never be
            // exceeded by a stuck race.
            if (!ParseNumber(v, seconds) || !std::isfinite(seconds) || !(seconds > 0.0)) {
                r.error = "--max-seconds needs a finite positive number of seconds, not '" + v + "'";
                return r;
            }
            r.options.maxSeconds = seconds;
        } else if (a == "--autoplay-wait") {
            if (!value(v)) return r;
            double seconds = 0.0;
            // Zero is allowed here, unlike for --max-seconds, and equals the default.
            if (!ParseNumber(v, seconds) || !std::isfinite(seconds) || seconds < 0.0) {
                r.error = "--autoplay-wait needs a number of seconds of at least 0, not '" + v + "'";
                return r;
            }
            r.options.autoplayWait = seconds;
            // autoplayWait is a plain number whose default is 0, so its value cannot show whether
            // the option was given. With this flag "--autoplay-wait 0" without --autoplay is still
            // refused.
            waitGiven = true;
        } else if (a == "--report") {
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = "--report needs a file name, or - for standard output";
                return r;
            }
            r.options.report = v;
        } else if (a == "--race-log") {
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = "--race-log needs a file name, or - for standard output";
                return r;
            }
            r.options.raceLog = v;
        } else if (a == "--audio-out") {
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = "--audio-out needs a file name";
                return r;
            }
            r.options.audioOut = v;
        } else if (a == "--start-level") {
            if (!value(v)) return r;
            int level = 0;
            if (!ParseNumber(v, level) || level < 0) {
                r.error = "--start-level needs a non-negative whole number, not '" + v + "'";
                return r;
            }
            r.options.startLevel = level;
        } else if (a == "--level-picture") {
            if (!value(v)) return r;
            int description = 0;
            if (!ParseNumber(v, description) || description < 0 || description > 20) {
                r.error = "--level-picture needs a level description number from 0 to 20, not '" + v + "'";
                return r;
            }
            r.options.levelPicture = description;
        } else if (a == "--lab") {
            r.options.lab = true;
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    // Each check overwrites the error of the one before, so the last rule broken is the one
    // reported. "--lab --autoplay --level-picture 3" breaks the screenshot rule and three more,
    // and the message is about --lab with --level-picture.
    if (!r.options.autoplay && r.options.report) r.error = "--report needs --autoplay";
    if (!r.options.autoplay && waitGiven) r.error = "--autoplay-wait needs --autoplay";
    // Description 0 is a valid choice, and these tests ask whether the optional is set, not
    // whether it is nonzero.
    if (r.options.levelPicture && !r.options.screenshot) r.error = "--level-picture needs --screenshot FILE";
    if (r.options.levelPicture && r.options.autoplay) r.error = "--level-picture cannot be used with --autoplay";
    if (r.options.lab && r.options.autoplay) r.error = "--lab cannot be used with --autoplay: the lab has no race";
    if (r.options.lab && r.options.levelPicture) r.error = "--lab cannot be used with --level-picture";
    if (r.options.lab && r.options.startLevel) r.error = "--lab cannot be used with --start-level: the lab has no level";
    return r;
}
