#include <chrono>
#include <cstdio>
#include <thread>

#include "core/world.h"
#include "crosspromo/ostrel_ads.h"
#include "framework/callback_list.h"
#include "framework/game_manager.h"
#include "framework/lumo_enums.h"
#include "framework/lumo_save_system.h"
#include "game/ad_services.h"
#include "game/preference_autosave.h"
#include "game/program_options.h"
#include "net/http_client.h"
#include "storage/data_folder.h"
#include "storage/preference_store.h"

namespace {

// The splash scene's start-up: waits for the save record, once.
class SplashStart : public kiln::Component {
public:
    static inline bool initialized = false;

    void OnCreate() override {
        GameManager& session = GameManager::Instance();
        subscription_ = session.OnGameInitialized.Add([this] { OnGameInitialized(); });
        session.InitializeGame();
    }

private:
    void OnGameInitialized() {
        GameManager::Instance().OnGameInitialized.Remove(subscription_);
        initialized = true;
    }

    CallbackList::Handle subscription_ = 0;
};

void BuildSplashScene(kiln::World& world) {
    world.Create("SplashScreen").Add<SplashStart>();
}

// Requests on their way, or house-ad files being fetched or checked.
bool NetworkBusy(kiln::World& world, const kiln::HttpClient& http) {
    if (http.inFlight() > 0) return true;
    for (const auto* ads : world.FindAll<Ostrel::OstrelAds::OstrelAds>(true)) {
        if (ads->fetching()) return true;
    }
    return false;
}

// Frames here are not paced: thousands of them pass while one answer is on
// its way, or while the HTTP library opens on its own thread. So a run of
// a given number of frames that leaves requests or downloads under way goes
// on until they have ended (and stayed quiet for a tenth of a second, so
// that a request sent right after another's answer is waited for too), for
// 30 s at most.
long FinishNetworkWork(kiln::World& world, const kiln::HttpClient& http, double frameSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + std::chrono::seconds(30);
    auto quietSince = Clock::now();
    bool waited = false;
    long frames = 0;
    while (!world.quitRequested()) {
        const auto now = Clock::now();
        if (NetworkBusy(world, http)) {
            quietSince = now;
            waited = true;
        } else if (!waited || now - quietSince >= std::chrono::milliseconds(100)) {
            break;
        }
        if (now >= giveUp) break;
        world.Step(frameSeconds);
        ++frames;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return frames;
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
    if (options.frames >= 0) {
        for (; frames < options.frames && !world.quitRequested(); ++frames) world.Step(kFrameSeconds);
        frames += FinishNetworkWork(world, http, kFrameSeconds);
    } else {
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
