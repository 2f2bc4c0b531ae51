#pragma once
// The house-ad component on a persistent object of a headless world, talking
// to the bundled project server on 127.0.0.1, its cache in a temporary data
// folder, the shipped unit templates, a UI service for clicks and a log
// capture.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/world.h"
#include "crosspromo/ostrel_ads.h"
#include "device/log.h"
#include "framework/shared_utils.h"
#include "game/house_ad_templates.h"
#include "input/input.h"
#include "input/scripted_input.h"
#include "net/http_client.h"
#include "services/open_url.h"
#include "services/screen.h"
#include "storage/data_folder.h"
#include "support/bundled_project_server.h"
#include "support/temp_folder.h"
#include "ui/rect_transform.h"
#include "ui/ui_service.h"

class HouseAdsTest : public ::testing::Test {
protected:
    using AdTypes = Ostrel::Shared::AdTypes;
    using SharedUtils = Ostrel::Shared::SharedUtils;

    void SetUp() override {
        ASSERT_TRUE(server.Start()) << server.loadError();
        kiln::Input::Reset();
        kiln::SetPersistentDataPath(data.path());
        kiln::Screen::orientation = kiln::ScreenOrientation::LandscapeLeft;
        SharedUtils::ProjectID = BundledProjectServer::kProjectId;
        SharedUtils::Signature = BundledProjectServer::kSignature;
        SharedUtils::Platform = Ostrel::Shared::Platforms::Google;
        SharedUtils::EnableLogs = true;
        SharedUtils::ServerURL = server.url();
        kiln::SetLogSink([this](kiln::LogLevel, std::string_view line) { log.emplace_back(line); }, true);
        kiln::SetUrlRecorder([this](const std::string& url) { opened.push_back(url); });
        RegisterHouseAdTemplates();
        ui.SetScreenSize({1920, 1080});
        world.AddService(http);
        world.AddService(script);
        world.AddService(ui);
    }
    void TearDown() override {
        if (HasFailure()) {
            for (const auto& line : log) std::printf("log: %s\n", line.c_str());
        }
        kiln::SetUrlRecorder({});
        kiln::SetLogSink({});
        kiln::SetPersistentDataPath("");
        SharedUtils::ServerURL.clear();
        kiln::Input::Reset();
    }

    // A fresh house-ad component, as the wrapper adds it at start-up.
    Ostrel::OstrelAds::OstrelAds& StartAds(
        const std::function<void(Ostrel::OstrelAds::OstrelAds&)>& configure = {}) {
        kiln::Entity& holder = world.Create("Vantor");
        world.KeepAcrossScenes(holder);
        auto& ads = holder.Add<Ostrel::OstrelAds::OstrelAds>();
        ads.onAdDisplayed = [this](AdTypes kind, const std::string& name) { displayed.emplace_back(kind, name); };
        ads.onAdClicked = [this](AdTypes kind, const std::string& name) { clicked.emplace_back(kind, name); };
        if (configure) configure(ads);
        ads.OstrelAdsInit();
        return ads;
    }
    // Runs until the component is ready or every request has been answered.
    void Settle(Ostrel::OstrelAds::OstrelAds& ads, double seconds = 10.0) {
        RunRealTime([&] { return !ads.fetching(); }, seconds);
    }
    // Frames of 1/60 s of game time, paced by the wall clock, so that
    // answers from the server have time to come in.
    template <class Done>
    bool RunRealTime(Done done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            world.Step(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool Logged(const std::string& text) const {
        for (const auto& l : log) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }
    int CountLogged(const std::string& text) const {
        int n = 0;
        for (const auto& l : log) n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    std::string Cached(const std::string& link) const { return data.path() + "/" + link; }
    // Clicks the middle of a UI element, as a finger would.
    void Click(kiln::Entity& element) {
        world.Step(1.0 / 60.0);  // lays the new unit out
        const glm::vec4 r = element.Get<kiln::RectTransform>()->screenRect;
        script.Press({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
        world.Step(1.0 / 60.0);
        script.Release();
        world.Step(1.0 / 60.0);
    }
    template <class T>
    std::vector<T*> Units() {
        return world.FindAll<T>();
    }

    BundledProjectServer server;
    TempFolder data;
    kiln::World world;
    kiln::HttpClient http;
    kiln::ScriptedInput script;
    kiln::UiService ui;
    std::vector<std::string> log;
    std::vector<std::string> opened;
    std::vector<std::pair<AdTypes, std::string>> displayed;
    std::vector<std::pair<AdTypes, std::string>> clicked;
};
