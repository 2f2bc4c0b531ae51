#include "game/window_content.h"

#include "framework/game_manager.h"
#include "game/game_route.h"
#include "game/race_session.h"
#include "game/window_touch_source.h"
#include "storage/data_folder.h"

namespace {

class WindowRace : public WindowContent {
public:
    explicit WindowRace(const ProgramOptions& options) : session_(options.seed) {
        GameManager::Instance().InitializeGame();
        if (options.autoplay) {
            session_.EnableAutoplay();
        } else {
            session_.SetTouchSource(&pointer_);
        }
    }
    kiln::World& world() override { return session_.world(); }
    void Start() override { session_.StartPlayer(); }
    // The restart key loads the scene again: its new racer starts once its
    // track has been laid out, a frame after it was built.
    void AfterFrame() override {
        if (startPending_) {
            startPending_ = false;
            session_.StartPlayer();
        }
        if (session_.AdoptReloadedPlayer()) startPending_ = true;
    }

private:
    PointerTouchSource pointer_;
    RaceSession session_;
    bool startPending_ = false;
};

// The shipped route: splash, menus, races. With --autoplay the policy
// touches in races; without a script it also clicks through the menus.
// With --loading-screen it opens on the loading screen instead of the
// splash, which then loads "GamePlay".
class WindowRoute : public WindowContent {
public:
    explicit WindowRoute(const ProgramOptions& options) : route_(options.seed) {
        if (options.autoplay) {
            route_.EnableRaceAutoplay();
            if (options.script.empty()) route_.EnableMenuAutoplay();
        } else {
            route_.SetTouchSource(&pointer_);
        }
        if (options.loadingScreen) {
            GameManager::Instance().NextSceneToLoad = Ostrel::Lumo::Scenes::GamePlay;
            route_.world().LoadSceneNow("LoadingScreen");
        }
    }
    kiln::World& world() override { return route_.world(); }
    void Start() override {}
    void AfterFrame() override { route_.AfterFrame(); }

private:
    PointerTouchSource pointer_;
    GameRoute route_;
};

}  // namespace

std::unique_ptr<WindowContent> MakeWindowContent(const ProgramOptions& options) {
    if (!options.dataDir.empty()) kiln::SetPersistentDataPath(options.dataDir);
    if (options.race) return std::make_unique<WindowRace>(options);
    return std::make_unique<WindowRoute>(options);
}
