#include "game/window_content.h"

#include "framework/game_manager.h"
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

}  // namespace

std::unique_ptr<WindowContent> MakeWindowContent(const ProgramOptions& options) {
    if (!options.dataDir.empty()) kiln::SetPersistentDataPath(options.dataDir);
    return std::make_unique<WindowRace>(options);
}
