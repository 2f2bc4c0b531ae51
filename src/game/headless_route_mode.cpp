/*
 * Plays the game's full round, from menu through race and back, without anyone at the controls,
 * and prints one JSON summary to stdout for each settled race. GameRoute drives the menus and the
 * races, while the loop steps the world by a fixed 1/60 s and lets the route react after each
 * step. The run ends with 0 once enough races have settled and the menu is back, or when the world
 * asks to quit. A round that overruns its limit of game time ends it with 1. Preferences are saved
 * either way.
 */
#include <chrono>
#include <cstdio>

#include "framework/fade_system.h"
#include "framework/game_manager.h"
#include "game/ad_services.h"
#include "game/game_route.h"
#include "game/program_options.h"
#include "game/race_summary.h"
#include "menus/lumo_main_menu.h"
#include "storage/data_folder.h"
#include "storage/preference_store.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// A round (menu, race, dialogue, back) that takes longer is stuck.
constexpr double kMaxRoundSeconds = 400.0;

bool BackAtMenu() {
    const FadeSystem* fade = FadeSystem::Instance;
    return Lumo_MainMenu::instance && Lumo_MainMenu::instance->isActiveAndEnabled() && !(fade && fade->fading());
}

}  // namespace

int RunHeadlessRoute(const ProgramOptions& options) {
    if (!options.dataDir.empty()) kiln::SetPersistentDataPath(options.dataDir);
    GameRoute route(options.seed);
    route.EnableRaceAutoplay();
    route.EnableMenuAutoplay(options.races);
    auto wallStart = std::chrono::steady_clock::now();
    route.onRaceSettled = [&](GameRoute& r) {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
        std::printf("%s\n", kiln::json::Dump(RouteRaceSummary(r, ms), !options.json).c_str());
        std::fflush(stdout);
        // Restarting the clock here makes the next summary's milliseconds cover one round, not the
        // whole run.
        wallStart = std::chrono::steady_clock::now();
    };
    kiln::World& world = route.world();
    AdServices ads(world);
    ads.Start();
    double roundStart = 0.0;
    int lastSettled = 0;
    int result = 0;
    while (!world.quitRequested()) {
        world.Step(kFrameSeconds);
        route.AfterFrame();
        if (route.racesSettled() != lastSettled) {
            lastSettled = route.racesSettled();
            roundStart = world.time().unscaledTime;
        }
        // The last race settles before its round is over, so the loop goes on until the menu is
        // active and no fade is running.
        if (route.racesSettled() >= options.races && BackAtMenu()) break;
        if (world.time().unscaledTime - roundStart > kMaxRoundSeconds) {
            std::fprintf(stderr, "sandglide: round %d did not finish within %.0f s of game time\n",
                         route.racesSettled() + 1, kMaxRoundSeconds);
            result = 1;
            break;
        }
    }
    kiln::PreferenceStore::Current().Save();
    return result;
}
