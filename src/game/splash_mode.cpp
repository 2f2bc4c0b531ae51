/*
 * Steps a world holding the splash scene at a fixed 1/60 s and reports whether the game was
 * initialised. RunSplashFrames loads the scene and starts the services before the first step. The
 * scene's component asks GameManager to initialise and raises a static flag when the callback
 * arrives. That flag ends an open-ended run and decides the exit code.
 */
#include <cstdio>

#include "core/world.h"
#include "framework/callback_list.h"
#include "framework/game_manager.h"
#include "framework/lumo_enums.h"
#include "framework/lumo_save_system.h"
#include "game/ad_services.h"
#include "game/network_work.h"
#include "game/preference_autosave.h"
#include "game/program_options.h"
#include "net/http_client.h"
#include "storage/data_folder.h"
#include "storage/preference_store.h"

namespace {

// The splash scene's start-up: waits for the save record, once.
class SplashStart : public kiln::Component {
public:
    // Static so that the frame loop can read it without finding the component; nothing here resets
    // it.
    static inline bool initialized = false;

    void OnCreate() override {
        GameManager& session = GameManager::Instance();
        // Subscribed before InitializeGame, so a callback raised during that call isn't missed.
        subscription_ = session.OnGameInitialized.Add([this] { OnGameInitialized(); });
        session.InitializeGame();
    }

private:
    void OnGameInitialized() {
        // The callback captures this, so it is removed once it has done its work.
        GameManager::Instance().OnGameInitialized.Remove(subscription_);
        initialized = true;
    }

    CallbackList::Handle subscription_ = 0;
};

void BuildSplashScene(kiln::World& world) {
    world.Create("SplashScreen").Add<SplashStart>();
}

}  // namespace

int RunSplashFrames(const ProgramOptions& options) {
    if (!options.dataDir.empty()) kiln::SetPersistentDataPath(options.dataDir);

    kiln::World world;
    kiln::HttpClient http;
    world.AddService(http);
    const char* splash = EnumName(Ostrel::Lumo::Scenes::SplashScreen).data();
    world.RegisterScene(splash, BuildSplashScene);
    world.LoadSceneNow(splash);
    InstallPreferenceAutosave(world);
    AdServices ads(world);
    ads.Start();

    constexpr double kFrameSeconds = 1.0 / 60.0;
    long frames = 0;
    // A count of zero or more is a limit that initialising doesn't cut short; only a quit request
    // does. The frames spent finishing network work are added to the printed total.
    if (options.frames >= 0) {
        for (; frames < options.frames && !world.quitRequested(); ++frames) world.Step(kFrameSeconds);
        frames += FinishNetworkWork(world, http, kFrameSeconds);
    } else {
        // A negative count runs until the game is initialised or a quit is requested, with no
        // other limit.
        while (!SplashStart::initialized && !world.quitRequested()) {
            world.Step(kFrameSeconds);
            ++frames;
        }
    }

    kiln::PreferenceStore::Current().Save();
    std::printf("splash: %ld frames, game initialised: %s, save file: %s\n", frames,
                SplashStart::initialized ? "yes" : "no", Lumo_SaveSystem::GetSavePath().c_str());
    return SplashStart::initialized ? 0 : 1;
}
