// The headless race's JSON report: the wall time comes with its two parts,
// the set-up before the race starts and the race loop, which add up to it.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "data/json_text.h"
#include "game/program_options.h"

namespace {

TEST(HeadlessJson, WallTimeIsSetUpPlusRaceLoop) {
    const auto dir = std::filesystem::temp_directory_path() / ("sg_headless_json_" + std::to_string(::getpid()));
    ProgramOptions options;
    options.headless = true;
    options.race = true;
    options.autoplay = true;
    options.seed = 11;
    options.json = true;
    options.dataDir = dir.string();
    testing::internal::CaptureStdout();
    const int code = RunHeadlessRace(options);
    const std::string text = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0);
    kiln::json::Json report;
    std::string error;
    ASSERT_TRUE(kiln::json::Parse(text, report, &error)) << error << "\n" << text;
    for (const char* key : {"gameSeconds", "wallMilliseconds", "setupMilliseconds", "raceMilliseconds"}) {
        ASSERT_TRUE(report.contains(key) && report[key].is_number()) << key;
        EXPECT_GE(report[key].get<double>(), 0.0) << key;
    }
    EXPECT_NEAR(report["setupMilliseconds"].get<double>() + report["raceMilliseconds"].get<double>(),
                report["wallMilliseconds"].get<double>(), 1e-6);
    EXPECT_GT(report["gameSeconds"].get<double>(), 10.0);
    std::filesystem::remove_all(dir);
}

}  // namespace
