/*
 * Runs the game frame by frame, in a real window when a display is found and offscreen when a
 * screenshot or a script still needs pictures; with neither, it hands over to the headless race or
 * route. A script is loaded before any renderer exists, so a bad one ends the run early. After
 * that the services join the world, one step lays out the first frame, the content starts, and
 * each full pass of the loop steps the world once. Preferences are saved after the loop, whichever
 * way it ended.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "audio/audio_system.h"
#include "core/world.h"
#include "device/log.h"
#include "game/ad_services.h"
#include "game/baked/shipped_art.h"
#include "game/preference_autosave.h"
#include "game/program_options.h"
#include "game/script_runner.h"
#include "storage/files.h"
#include "game/race_scenery.h"
#include "game/window_content.h"
#include "input/input.h"
#include "input/scripted_input.h"
#include "input/sdl_event_pump.h"
#include "render/render_service.h"
#include "render/texture_registry.h"
#include "storage/preference_store.h"
#include "time/real_clock.h"
#include "ui/ui_service.h"

namespace {

// An empty variable counts as unset, so DISPLAY="" with WAYLAND_DISPLAY="wayland-0" still gives
// true. Only the environment is read; whether a window really opens is settled later by the
// renderer's ok().
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

int RunWindow(const ProgramOptions& options) {
    const bool wantShot = !options.screenshot.empty();
    std::unique_ptr<kiln::RenderService> render;
    ScriptRunner script;
    if (!options.script.empty()) {
        std::string text, error;
        if (!kiln::files::ReadText(options.script, text)) {
            std::fprintf(stderr, "sandglide: cannot read the script %s\n", options.script.c_str());
            return kExitFailed;
        }
        if (!script.Load(text, options.script, error)) {
            std::fprintf(stderr, "sandglide: %s\n", error.c_str());
            return kExitScriptStep;
        }
        script.SetScreenshotDir(options.screenshotDir);
    }
    const bool scripted = !options.script.empty();
    if (HasDisplay() && !options.headless) {
        // The only text fields (the developer panel's) take digits.
        render = std::make_unique<kiln::RenderService>(
            kiln::RenderConfig{.title = "Sandglide", .composedText = false});
        // A window that fails to open is dropped here, and the run goes on as if there were no
        // display.
        if (!render->ok()) render.reset();
    }
    const bool windowed = render != nullptr;
    if (!windowed) {
        // No one would see the pictures of a plain run, so it needs no renderer. The options are
        // const, hence the copy that switches autoplay on.
        if (!wantShot && !scripted) {
            if (options.race) {
                kiln::LogInfo("sandglide: no display, running the headless race");
                return RunHeadlessRace(options);
            }
            kiln::LogInfo("sandglide: no display, playing one round by itself");
            ProgramOptions headless = options;
            headless.autoplay = true;
            return RunHeadlessRoute(headless);
        }
        render = std::make_unique<kiln::RenderService>(kiln::RenderConfig{.offscreen = true});
        if (!render->ok()) {
            std::fprintf(stderr, "sandglide: cannot render offscreen: %s\n", render->error().c_str());
            return 1;
        }
    }

    RegisterShippedArt(kiln::TextureRegistry::Shared());
    kiln::Input::Reset();
    SetDeveloperPanelsEnabled(options.developer);
    // Music and effects reach the speakers only in a real window, from the
    // frame after the first; offscreen frames play their sources silently
    // on the clock.
    kiln::AudioSystem audio(windowed, /*afterFirstFrame=*/true);
    std::unique_ptr<WindowContent> content = MakeWindowContent(options);
    kiln::World& world = content->world();
    kiln::SdlEventPump pump;
    kiln::ScriptedInput autoplay;
    // True exactly when the pump is left out of the world below.
    autoplay.beginsFrame = !windowed;
    kiln::UiService ui(render.get());
    if (windowed) world.AddService(pump);
    world.AddService(autoplay);
    world.AddService(ui);
    world.AddService(*render);
    world.AddService(audio);
    InstallPreferenceAutosave(world);
    // A screenshot at 0 s is of the very first frame.
    bool requested = false;
    // Asked for before the first step, because a request made after it could only catch a later
    // frame.
    if (wantShot && options.screenshotAt <= 0.0) {
        render->RequestScreenshot(options.screenshot);
        requested = true;
    }
    AdServices ads(world, &ui);
    world.Step(1.0 / 60.0);
    content->Start();

    kiln::RealClock clock;
    int result = 0;
    while (!world.quitRequested()) {
        // A finished screenshot ends the run, even with a script still going. The request stays
        // pending until the renderer has dealt with it, so success and failure are told apart only
        // after that.
        if (requested && !render->screenshotPending()) {
            if (render->screenshotFailed()) {
                std::fprintf(stderr, "sandglide: cannot write the screenshot %s\n",
                             options.screenshot.c_str());
                result = 1;
            }
            break;
        }
        // The ad services start once the first frame is shown: their
        // region check loads the HTTP library, which that frame does not need.
        ads.Start();
        // The script acts before the step, so its input is in place for the frame that follows.
        // Done leaves the result as it stands.
        if (scripted) {
            const ScriptRunner::State state = script.Advance(world, autoplay, render.get(), ui.screenSize());
            if (state == ScriptRunner::State::Failed) {
                std::fprintf(stderr, "sandglide: %s\n", script.failure().c_str());
                result = kExitScriptStep;
                break;
            }
            if (state == ScriptRunner::State::Done) break;
        }
        // Offscreen frames are exact sixtieths: the picture does not depend
        // on how fast this machine draws.
        const double dt = windowed ? std::min(clock.Tick(), 0.1) : 1.0 / 60.0;
        // In a window a stall is cut to a tenth of a second: a gap of 2 s moves the world on by
        // 0.1 s, not by 2.
        world.Step(dt);
        content->AfterFrame();
        if (wantShot && !requested && world.time().unscaledTime >= options.screenshotAt) {
            render->RequestScreenshot(options.screenshot);
            requested = true;
        }
        // A rate of zero or less means no pacing, and offscreen runs go as fast as they can.
        if (windowed && world.time().targetFrameRate > 0) clock.Pace(world.time().targetFrameRate);
    }
    // Reached when a quit or the end of the script comes before the requested time.
    if (wantShot && !requested) {
        std::fprintf(stderr, "sandglide: the run ended before the screenshot %s was taken\n", options.screenshot.c_str());
        result = 1;
    }
    kiln::PreferenceStore::Current().Save();
    // Taken out while the world and these local objects are all still alive.
    world.RemoveService(audio);
    world.RemoveService(*render);
    world.RemoveService(ui);
    return result;
}
