#include <cstdio>

#include "game/program_options.h"

int RunSplashFrames(const ProgramOptions&) {
    std::fprintf(stderr, "sandglide: this mode is not built yet\n");
    return 0;
}
