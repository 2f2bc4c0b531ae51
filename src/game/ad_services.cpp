#include "game/ad_services.h"

#include "core/world.h"
#include "device/log.h"
#include "framework/lumo_initializer.h"
#include "framework/lumo_settings.h"
#include "mediation/vantor.h"
#include "mediation/vantor_privacy_consent.h"
#include "net/http_client.h"
#include "services/screen.h"
#include "ui/ui_service.h"

AdServices::AdServices(kiln::World& world, const kiln::UiService* ui) : world_(world), ui_(ui) {
    RegisterKitTemplates();
    if (!kiln::HttpClient::Current()) {
        http_ = std::make_unique<kiln::HttpClient>();
        world_.AddService(*http_);
    }
    world_.AddService(*this);
    world_.AddService(network_);
}

AdServices::~AdServices() {
    world_.RemoveService(network_);
    world_.RemoveService(*this);
    if (http_) world_.RemoveService(*http_);
}

void AdServices::TakeShippedSettings() {
    if (settingsTaken_) return;
    settingsTaken_ = true;
    // The kits log by the shipped switch until the project record says otherwise.
    LumoSettings::OverrideSharedData();
}

void AdServices::Start() {
    if (started_) return;
    started_ = true;
    TakeShippedSettings();
    if (!LumoSettings::GetProjectServerURL().empty() && !Lumo_Initializer::HasRun() &&
        world_.activeScene() == "SplashScreen") {
        // The bootstrap asks the project server and starts the wrapper with
        // the keys it brings; it belongs to the splash scene only, so a run
        // that starts elsewhere (a bare race) keeps the shipped settings.
        world_.Create("Lumo_Initializer").Add<Lumo_Initializer>();
        return;
    }
    if (Vantor::Instance) Vantor::Instance->Initialize();
    CloseUnansweredConsent();
}

void AdServices::Render(kiln::World&) { CloseUnansweredConsent(); }

void AdServices::CloseUnansweredConsent() {
    // The dialog slows the clock while it is up. Closed before the next
    // frame measures its time, it slows none, so a headless race plays the
    // same however late the region answer comes, or whether one is asked.
    Vantor* vantor = Vantor::Instance;
    if (ui_ || !vantor) return;
    if (const Vantor_PrivacyConsent* p = vantor->_Privacy.get(); p && p->regionChecked() && p->flowRunning()) {
        kiln::LogInfo("headless: the consent dialog is closed unanswered");
        vantor->HideConsentDialogue();
    }
}

void AdServices::PollInput(kiln::World&) {
    if (ui_) {
        const glm::vec2 size = ui_->screenSize();
        kiln::Screen::width = static_cast<int>(size.x);
        kiln::Screen::height = static_cast<int>(size.y);
        kiln::Screen::orientation =
            size.x > size.y ? kiln::ScreenOrientation::LandscapeLeft : kiln::ScreenOrientation::Portrait;
    }
    // Until the screens place their own banners, the race shows the
    // mediated one at the bottom as soon as it is ready.
    Vantor* vantor = Vantor::Instance;
    if (!bannerShown_ && vantor && vantor->IsInitialized && vantor->isBannerLoaded) {
        bannerShown_ = true;
        vantor->ShowBanner();
    }
}
