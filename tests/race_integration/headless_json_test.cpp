// The headless race's JSON report: the wall time comes with its two parts,
// the set-up before the race starts and the race loop, which add up to it.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "data/json_text.h"
#include "framework/game_manager.h"
#include "framework/save_data.h"
#include "game/program_options.h"
#include "storage/preference_store.h"

namespace {

TEST(HeadlessJson, WallTimeIsSetUpPlusRaceLoop) {
    // The process id in the folder name keeps two test processes that run at once out of each
    // other's data.
    const auto dir = std::filesystem::temp_directory_path() / ("sg_headless_json_" + std::to_string(::getpid()));
    ProgramOptions options;
    options.headless = true;
    options.race = true;
    options.autoplay = true;
    options.seed = 11;
    options.json = true;
    options.dataDir = dir.string();
    // The report goes to standard output, so the capture opens before the run and closes before
    // any check reads the text.
    testing::internal::CaptureStdout();
    const int code = RunHeadlessRace(options);
    const std::string text = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0);
    kiln::json::Json report;
    std::string error;
    ASSERT_TRUE(kiln::json::Parse(text, report, &error)) << error << "\n" << text;
    // contains() comes first because operator[] on a mutable Json would add a missing key as null,
    // and get<double>() throws on a value that is not a number.
    for (const char* key : {"gameSeconds", "wallMilliseconds", "setupMilliseconds", "raceMilliseconds"}) {
        ASSERT_TRUE(report.contains(key) && report[key].is_number()) << key;
        EXPECT_GE(report[key].get<double>(), 0.0) << key;
    }
    // The parts are added in floating point, so the sum is compared within a millionth of a
    // millisecond, not exactly.
    EXPECT_NEAR(report["setupMilliseconds"].get<double>() + report["raceMilliseconds"].get<double>(),
                report["wallMilliseconds"].get<double>(), 1e-6);
    EXPECT_GT(report["gameSeconds"].get<double>(), 10.0);
    std::filesystem::remove_all(dir);
}

// The outcome: "win" in the landing zone, "loss" after a crash, where the
// racer has not landed and has no distance.
TEST(HeadlessJson, ReportsTheOutcomeOfTheRace) {
    struct Case {
        bool autoplay;
        bool randomTouch;
        uint64_t seed;
        const char* outcome;
    };
    // The two seeds are picked for how their races end: autoplay on seed 11 lands, random touch on
    // seed 4 crashes.
    for (const Case c : {Case{true, false, 11, "win"}, Case{false, true, 4, "loss"}}) {
        SCOPED_TRACE(c.outcome);
        // Each case as a run of its own.
        GameManager::ResetForTests();
        // The save data and the current preference store are shared by the whole process, and the
        // first case would otherwise leave its state to the second.
        SaveData::Instance.reset();
        kiln::PreferenceStore::ResetCurrent();
        const auto dir = std::filesystem::temp_directory_path() /
                         ("sg_headless_outcome_" + std::to_string(::getpid()) + "_" + c.outcome);
        ProgramOptions options;
        options.headless = true;
        options.race = true;
        options.autoplay = c.autoplay;
        options.randomTouch = c.randomTouch;
        options.seed = c.seed;
        options.json = true;
        options.dataDir = dir.string();
        testing::internal::CaptureStdout();
        const int code = RunHeadlessRace(options);
        const std::string text = testing::internal::GetCapturedStdout();
        // The folder goes before the first assertion, since a failed ASSERT leaves the test at
        // once.
        std::filesystem::remove_all(dir);
        ASSERT_EQ(code, 0);
        kiln::json::Json report;
        std::string error;
        ASSERT_TRUE(kiln::json::Parse(text, report, &error)) << error << "\n" << text;
        EXPECT_EQ(report.value("outcome", ""), c.outcome);
        const bool lost = std::string(c.outcome) == "loss";
        // The fallback is the wrong answer in each case, so a report without "landed" fails both
        // times.
        EXPECT_EQ(report.value("landed", lost), !lost);
        // A missing distance reads as -1, which is not 0, and so fails the loss case.
        EXPECT_EQ(report.value("distanceFeet", -1) == 0, lost);
        EXPECT_EQ(report.value("hardestHit", 0.0) >= 16.0, lost) << report.value("hardestHit", 0.0);
    }
}

}  // namespace
