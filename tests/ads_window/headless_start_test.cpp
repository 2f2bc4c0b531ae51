// Every mode of the program starts the wrapper once: the headless race and
// the headless splash run ask for the region, close the dialog nobody can
// answer, and start the ad network.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "device/log.h"
#include "framework/game_manager.h"
#include "framework/save_data.h"
#include "game/program_options.h"
#include "mediation/vantor_settings.h"
#include "services/analytics.h"
#include "storage/data_folder.h"
#include "storage/preference_store.h"
#include "support/temp_folder.h"

namespace {

// The bool parameter picks the mode: true runs the race, false the splash frames. Log lines are
// collected in the fixture, and the global state is reset before and after a run so that neither
// mode sees what the other left.
class HeadlessStart : public ::testing::TestWithParam<bool> {
protected:
    HeadlessStart() {
        kiln::SetLogSink([this](kiln::LogLevel, std::string_view line) { lines.emplace_back(line); }, true);
        VantorSettings::ResetForTests();
        // Loopback with port 1 keeps the region request on this machine; the test then expects the
        // region to be logged as Unknown.
        VantorSettings::Instance().RegionServiceURL = "http://127.0.0.1:1";
        GameManager::ResetForTests();
        SaveData::Instance.reset();
        kiln::Analytics::Reset();
    }
    ~HeadlessStart() override {
        // The sink captures this, so it is replaced before lines is destroyed.
        kiln::SetLogSink({});
        GameManager::ResetForTests();
        SaveData::Instance.reset();
        kiln::Analytics::Reset();
        kiln::PreferenceStore::ResetCurrent();
        // The path is cleared while the temporary folder still exists, because data is destroyed
        // after this body.
        kiln::SetPersistentDataPath("");
        VantorSettings::ResetForTests();
    }
    // Compares whole lines, so a line with extra text around the wanted one does not count.
    int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }

    TempFolder data;
    std::vector<std::string> lines;
};

TEST_P(HeadlessStart, StartsTheWrapperOnceAndLeavesTheConsentUnanswered) {
    ProgramOptions options;
    options.headless = true;
    options.race = GetParam();
    options.autoplay = true;
    options.seed = 7;
    options.frames = 240;
    options.dataDir = data.path();
    kiln::SetPersistentDataPath(data.path());
    kiln::PreferenceStore::ResetCurrent();
    const int status = options.race ? RunHeadlessRace(options) : RunSplashFrames(options);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Count("Glimmet: Region Status : Unknown"), 1);
    EXPECT_EQ(Count("headless: the consent dialog is closed unanswered"), 1);
    EXPECT_EQ(Count("Glimmet: Initializing Mediation!"), 1);
    EXPECT_EQ(Count("install attribution: connected"), 1);
    // The store is dropped again so that the value is looked up afresh. The default of -1 tells a
    // missing key from the stored 2.
    kiln::PreferenceStore::ResetCurrent();
    EXPECT_EQ(kiln::PreferenceStore::Current().GetInt("ConsentGiven", -1), 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, HeadlessStart, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Race" : "Splash"); });

}  // namespace
