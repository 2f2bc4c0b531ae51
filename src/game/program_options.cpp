/*
 * Turns the command line into a ProgramOptions. ParseProgramOptions walks argv once from left to
 * right and writes values into the caller's struct as it reads them, so a repeated option's last
 * value wins and a refused command line can leave the struct partly filled. Only after the walk
 * does it check options against each other, since they may come in any order. The caller passes
 * error in empty: the number options write their range message only while nothing is in it.
 */
#include "game/program_options.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {
// The refusal text below and ProgramUsage spell this limit out as 3600; change them together.
constexpr double kMaxScreenshotAt = 3600.0;

// True only when the whole text is one number that fits T: "12x", "+5", " 7" and an empty text all
// fail. from_chars stores what it could read first, so after "12x" out already holds 12 and must
// not be used.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}
}  // namespace

bool ParseProgramOptions(int argc, char** argv, ProgramOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Takes the next argument whatever it looks like, so the -5 of "--frames -5" reaches the
        // range check instead of being read as an option. Moving i past it keeps the loop from
        // seeing it again.
        auto value = [&](std::string_view& v) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string_view v;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--race") {
            out.race = true;
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a == "--hold-touch") {
            out.holdTouch = true;
        } else if (a == "--random-touch") {
            out.randomTouch = true;
        } else if (a == "--json") {
            out.json = true;
        } else if (a == "--developer") {
            out.developer = true;
        } else if (a == "--loading-screen") {
            out.loadingScreen = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--frames") {
            // The default -1 means until done and can't be typed, as negatives are refused. A
            // missing value has already set error, which the range message must not replace.
            if (!value(v) || !ParseNumber(v, out.frames) || out.frames < 0) {
                if (error.empty()) error = "--frames takes a whole number of frames from 0 to " + std::to_string(LONG_MAX);
                return false;
            }
        } else if (a == "--seed") {
            // The seed is unsigned, for which from_chars accepts no minus sign: "-1" is refused,
            // not wrapped round.
            if (!value(v) || !ParseNumber(v, out.seed)) {
                if (error.empty()) error = "--seed takes a whole number from 0 to 18446744073709551615";
                return false;
            }
        } else if (a == "--data-dir" || a == "--assets" || a == "--screenshot") {
            if (!value(v)) return false;
            // An empty folder would silently mean the default one.
            if (v.empty()) {
                error = std::string(a) + " needs a non-empty path";
                return false;
            }
            (a == "--data-dir" ? out.dataDir : a == "--assets" ? out.assets : out.screenshot) = std::string(v);
        } else if (a == "--screenshot-at") {
            double at = 0.0;
            // from_chars reads "inf" and "nan" as numbers, and a NaN would slip through both
            // comparisons, hence isfinite. The local at keeps a refused value out of the struct.
            if (!value(v) || !ParseNumber(v, at) || !std::isfinite(at) || at < 0.0 || at > kMaxScreenshotAt) {
                if (error.empty()) error = "--screenshot-at takes seconds from 0 to 3600";
                return false;
            }
            out.screenshotAt = at;
        } else if (a == "--script") {
            if (!value(v)) return false;
            out.script = std::string(v);
        } else if (a == "--screenshot-dir") {
            if (!value(v)) return false;
            out.screenshotDir = std::string(v);
        } else if (a == "--races") {
            if (!value(v) || !ParseNumber(v, out.races) || out.races < 1) {
                if (error.empty()) error = "--races needs a whole number of at least 1";
                return false;
            }
        } else if (a == "--server") {
            if (!value(v)) return false;
            out.server = std::string(v);
        } else {
            error = "unknown argument: " + std::string(a);
            return false;
        }
    }
    // For example "--loading-screen --headless" is refused, adding "--script walk.txt" makes it
    // pass, and "--race" is refused with or without a script.
    if (out.loadingScreen && (out.race || (out.headless && out.script.empty()))) {
        // Only the route in a window (or a script's offscreen walk) passes through it.
        error = "--loading-screen starts the route: it takes neither --race nor --headless without --script";
        return false;
    }
    if ((out.holdTouch || out.randomTouch) &&
        (out.autoplay || (out.holdTouch && out.randomTouch) || !out.headless || !out.race)) {
        // One player at a time, and only the headless race takes a scripted touch.
        error = "--hold-touch and --random-touch are for a --headless --race, one of them, without --autoplay";
        return false;
    }
    if (out.headless && !out.screenshot.empty()) {
        // Headless runs draw nothing; the offscreen picture is the window run's.
        error = "--screenshot is not taken by a --headless run; leave out --headless to render offscreen";
        return false;
    }
    return true;
}

// One string literal, joined from its lines: the pointer stays valid for the whole run and is
// never freed. The defaults (seed 1, 3 seconds, 1 round) repeat those of ProgramOptions and the
// codes repeat the kExit constants, so they change together.
const char* ProgramUsage() {
    return "usage: sandglide [options]\n"
           "  --headless           no window: the splash frames; with --race a race; with --autoplay\n"
           "                       the whole loop (menu, race, dialogue, menu)\n"
           "  --race               go straight to a race\n"
           "  --autoplay           the autoplay policy plays the player's racer\n"
           "  --hold-touch         headless race: the player holds the touch the whole race\n"
           "  --random-touch       headless race: the player presses and lets go at random (by the seed)\n"
           "  --seed S             the race's random seed, 0 to 18446744073709551615 (default 1)\n"
           "  --json               the headless race's result as one line of JSON\n"
           "  --frames N           headless splash: run N frames, then finish the requests and downloads\n"
           "                       under way (default: until initialised)\n"
           "  --data-dir DIR       where the save and the preferences live\n"
           "  --assets DIR         the shipped assets (default: found next to the program)\n"
           "  --screenshot FILE    render offscreen and write the picture to FILE (PNG)\n"
           "  --screenshot-at S    seconds of game time before the picture, 0 to 3600 (default 3)\n"
           "  --server URL         the studio's project server\n"
           "  --script FILE        walk the game by the steps in FILE (offscreen without a display)\n"
           "  --screenshot-dir DIR where a script's shots go\n"
           "  --races N            rounds of the whole loop with --headless --autoplay (default 1)\n"
           "  --developer          the tuning panels (F1 to F3)\n"
           "  --loading-screen     start the route at the framework's loading screen, which loads GamePlay\n"
           "  --help               this text\n"
           "exit codes: 0 done, 1 the run could not do its job (see the line on standard error),\n"
           "            2 the command line was refused, 3 a script step could not be done\n";
}
