#include <cstdio>
#include <string>

#include "game/program_options.h"

int main(int argc, char** argv) {
    ProgramOptions options;
    std::string error;
    if (!ParseProgramOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "sandglide: %s\n", error.c_str());
        std::fprintf(stderr,
                     "usage: sandglide [--headless] [--race] [--autoplay] [--seed S] [--json] [--frames N]\n"
                     "                 [--data-dir DIR] [--screenshot FILE [--screenshot-at S]] [--server URL]\n");
        return 2;
    }
    if (options.headless) return options.race ? RunHeadlessRace(options) : RunSplashFrames(options);
    return RunWindow(options);
}
