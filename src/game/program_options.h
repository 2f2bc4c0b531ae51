#pragma once
#include <cstdint>
#include <string>

// What the command line asked the program to do.
struct ProgramOptions {
    bool headless = false;
    long frames = -1;  // headless splash run: number of frames, -1 = until done
    bool race = false;
    bool autoplay = false;
    bool holdTouch = false;    // --hold-touch: the headless race's player never lets go
    bool randomTouch = false;  // --random-touch: presses and lets go at random moments
    uint64_t seed = 1;
    bool json = false;
    bool developer = false;
    std::string dataDir;  // empty: the XDG data folder of the game
    std::string screenshot;
    double screenshotAt = 3.0;
    std::string server;
    std::string assets;  // empty: found next to the executable
    bool help = false;
    std::string script;         // --script FILE: walk the game by the steps in FILE
    std::string screenshotDir;  // where a script's shots go
    int races = 1;              // --races N: rounds of the whole loop with --autoplay
    bool loadingScreen = false;  // --loading-screen: the route starts at the loading screen
};

// Parses argv; on a bad argument writes the reason to error and returns false.
bool ParseProgramOptions(int argc, char** argv, ProgramOptions& out, std::string& error);
// The usage text of --help and of a bad command line.
const char* ProgramUsage();

// Exit codes of the program: the run did its job; it could not (missing or
// refused content, unusable data folder, unwritable save or screenshot);
// the command line was refused.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// A step of a --script could not be done.
constexpr int kExitScriptStep = 3;

// Sets the asset and data folders from the options and checks what every
// run needs: the asset folder, the content table and a data folder that
// can be written. False with one line for standard error otherwise.
bool PrepareRun(const ProgramOptions& options, std::string& error);

// The program's modes, each in its own file.
int RunSplashFrames(const ProgramOptions& options);   // --headless without --race
int RunHeadlessRace(const ProgramOptions& options);   // --headless --race
int RunWindow(const ProgramOptions& options);         // a window (falls back to headless without a display)
int RunHeadlessRoute(const ProgramOptions& options);  // --headless --autoplay: menus, races and back, N times
