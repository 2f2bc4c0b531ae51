/*
 * Turns the command line into one run and its exit code: parse the options, prepare, then pick a
 * runner for them.
 */
#include <cstdio>
#include <string>

#include "game/program_options.h"

int main(int argc, char** argv) {
    ProgramOptions options;
    std::string error;
    if (!ParseProgramOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "sandglide: %s\n%s", error.c_str(), ProgramUsage());
        return kExitUsage;
    }
    // Answered before PrepareRun, so the usage text appears even where preparation would fail.
    if (options.help) {
        std::fputs(ProgramUsage(), stdout);
        return kExitOk;
    }
    if (!PrepareRun(options, error)) {
        std::fprintf(stderr, "sandglide: %s\n", error.c_str());
        return kExitFailed;
    }
    if (options.headless) {
        // With several options set, race wins over script, and script over autoplay.
        if (options.race) return RunHeadlessRace(options);
        // A script always draws: headless, it renders offscreen.
        if (!options.script.empty()) return RunWindow(options);
        return options.autoplay ? RunHeadlessRoute(options) : RunSplashFrames(options);
    }
    return RunWindow(options);
}
