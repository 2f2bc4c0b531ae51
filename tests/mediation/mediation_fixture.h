#pragma once
// A world with the services the wrapper talks to: the ad network stand-in,
// the HTTP client, a headless UI of a 1080 x 1920 portrait screen and
// scripted input. The kit logs are on and every line is kept. The region
// service address is empty (a failed check) until a test sets one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <string>
#include <string_view>
#include <vector>

#include "core/entity.h"
#include "core/world.h"
#include "device/log.h"
#include "framework/lumo_settings.h"
#include "framework/shared_utils.h"
#include "game/ad_services.h"
#include "input/input.h"
#include "input/scripted_input.h"
#include "mediation/vantor.h"
#include "mediation/vantor_privacy_consent.h"
#include "mediation/vantor_settings.h"
#include "net/http_client.h"
#include "services/ad_network.h"
#include "services/analytics.h"
#include "services/install_attribution.h"
#include "services/screen.h"
#include "storage/data_folder.h"
#include "storage/preference_store.h"
#include "support/temp_folder.h"
#include "ui/rect_transform.h"
#include "ui/ui_service.h"

class MediationTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    MediationTest() {
        kiln::SetPersistentDataPath(folder.path());
        kiln::PreferenceStore::ResetCurrent();
        LumoSettings::ResetForTests();
        VantorSettings::ResetForTests();
        VantorSettings& v = VantorSettings::Instance();
        v.RegionServiceURL.clear();
        v.RegionCheckTimeoutSeconds = 1.0f;
        v.Validation = false;
        v.Platform = Ostrel::Shared::Platforms::Google;
        v.Brand = Ostrel::Shared::Brands::Wendlow;
        v.MEDKEY_Google = "test-mediation-key";
        Ostrel::Shared::SharedUtils::EnableLogs = true;
        Ostrel::Shared::SharedUtils::Platform = Ostrel::Shared::Platforms::Google;
        kiln::SetLogSink([this](kiln::LogLevel, std::string_view text) { lines.emplace_back(text); }, true);
        Vantor::Instance = nullptr;
        kiln::Analytics::Reset();
        kiln::InstallAttribution::Reset();
        Vantor::OnBannerAdLoaded.Clear();
        Vantor::OnRewardedVideoCompleted.Clear();
        RegisterKitTemplates();
        kiln::Input::Reset();
        kiln::Screen::width = 1080;
        kiln::Screen::height = 1920;
        kiln::Screen::orientation = kiln::ScreenOrientation::Portrait;
        ui.SetScreenSize({1080, 1920});
        network.settings().fillDelaySeconds = 0.1f;
        network.settings().rewardedVideoSeconds = 1.0f;
        world.AddService(script);
        world.AddService(ui);
        world.AddService(http);
        world.AddService(network);
        vantor = &world.Create("Vantor").Add<Vantor>();
    }
    ~MediationTest() override {
        kiln::SetLogSink({});
        Ostrel::Shared::SharedUtils::EnableLogs = false;
        Vantor::OnBannerAdLoaded.Clear();
        Vantor::OnRewardedVideoCompleted.Clear();
        kiln::Input::Reset();
        kiln::Analytics::Reset();
        kiln::InstallAttribution::Reset();
        kiln::PreferenceStore::ResetCurrent();
        kiln::SetPersistentDataPath("");
        VantorSettings::ResetForTests();
        LumoSettings::ResetForTests();
    }

    kiln::PreferenceStore& prefs() { return kiln::PreferenceStore::Current(); }
    void Run(double seconds) { world.RunFor(seconds, kFrame); }
    // Frames of the manual clock; while an HTTP request is out, each frame
    // also waits a millisecond of real time for the server's answer.
    bool RunUntil(const std::function<bool()>& done, double seconds = 5.0) {
        for (double t = 0.0; !done(); t += kFrame) {
            if (t >= seconds) return false;
            if (http.inFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            world.Step(kFrame);
        }
        return true;
    }
    // Initialize() and the consent flow up to the started wrapper, for a
    // player who once consented unless the test stored another answer.
    void StartWrapper() {
        if (!prefs().HasKey("ConsentGiven")) prefs().SetInt("ConsentGiven", 1);
        vantor->Initialize();
        ASSERT_TRUE(RunUntil([this] { return vantor->IsInitialized; })) << "the wrapper did not start";
    }
    int Count(std::string_view line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    bool Has(std::string_view line) const { return Count(line) > 0; }
    // The kit lines since the last call, in order.
    std::vector<std::string> TakeKitLines() {
        std::vector<std::string> out;
        for (size_t i = taken_; i < lines.size(); ++i) {
            if (lines[i].rfind("Glimmet: ", 0) == 0) out.push_back(lines[i].substr(9));
        }
        taken_ = lines.size();
        return out;
    }
    // Presses and releases the pointer over the centre of a UI element.
    void Tap(kiln::Entity& e) {
        const glm::vec4 r = e.Get<kiln::RectTransform>()->screenRect;
        script.Press({r.x + r.z / 2, r.y + r.w / 2});
        world.Step(kFrame);
        script.Release();
        world.Step(kFrame);
    }

    TempFolder folder;
    std::vector<std::string> lines;
    kiln::World world;
    kiln::ScriptedInput script;
    kiln::UiService ui;
    kiln::HttpClient http;
    kiln::AdNetwork network;
    Vantor* vantor = nullptr;

private:
    size_t taken_ = 0;
};
