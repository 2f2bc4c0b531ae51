#pragma once
#include <memory>

#include "core/frame_service.h"
#include "services/ad_network.h"

namespace kiln {
class HttpClient;
class UiService;
class World;
}  // namespace kiln

// Registers the kit's templates: the consent dialogs and the analytics
// service's object.
void RegisterKitTemplates();

// What the ads, consent and analytics need in a running world: the ad
// network stand-in, an HTTP client (unless one is already running) and the
// kit's templates. In the window the screen's size and orientation follow
// the UI's output. Start() starts the mediation wrapper once; the mediated
// banner shows at the bottom once consent is settled and it has loaded.
//
// Headless runs have nobody to answer the consent dialog: there it is
// closed as by its Close button, in the frame it opens, so no answer is
// recorded and the clock it would slow never is.
class AdServices : public kiln::FrameService {
public:
    // ui: the window's UI (null: headless).
    AdServices(kiln::World& world, const kiln::UiService* ui = nullptr);
    ~AdServices() override;
    AdServices(const AdServices&) = delete;
    AdServices& operator=(const AdServices&) = delete;

    // The kits take the shipped project record (their log switch, keys and
    // server), as Start() does first; for a run that starts the wrapper
    // only later.
    void TakeShippedSettings();
    // Once: with a project server and the splash scene up, the bootstrap
    // starts the wrapper with the fetched keys; otherwise
    // Vantor::Instance->Initialize() with the shipped ones.
    void Start();
    kiln::AdNetwork& network() { return network_; }

    void PollInput(kiln::World& world) override;
    void Render(kiln::World& world) override;

private:
    void CloseUnansweredConsent();

    kiln::World& world_;
    const kiln::UiService* ui_;
    std::unique_ptr<kiln::HttpClient> http_;
    kiln::AdNetwork network_;
    bool settingsTaken_ = false;
    bool started_ = false;
    bool bannerShown_ = false;
};
