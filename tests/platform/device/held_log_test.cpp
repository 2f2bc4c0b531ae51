// Held log lines reach standard error together, in order; a warning or an
// error does not wait, and sinks hear every line at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/log.h"

namespace {

// Two captures split the output: the first ends while "four" is still held, so only the release
// can put it into the second.
TEST(HeldLog, InfoLinesWaitAWarningTakesThemAlongAndReleasingWritesTheRest) {
    std::vector<std::string> heard;
    // The sink refers to the local vector, so it has to be removed before the test returns.
    kiln::SetLogSink([&](kiln::LogLevel, std::string_view line) { heard.emplace_back(line); });
    testing::internal::CaptureStderr();
    kiln::HoldLogOutput(true);
    kiln::LogInfo("one");
    kiln::LogInfo("two");
    EXPECT_EQ(heard.size(), 2u);
    kiln::LogWarning("three");
    kiln::LogInfo("four");
    const std::string untilWarning = testing::internal::GetCapturedStderr();
    EXPECT_EQ(untilWarning, "[info] one\n[info] two\n[warning] three\n");

    testing::internal::CaptureStderr();
    kiln::HoldLogOutput(false);
    kiln::LogError("five");
    const std::string rest = testing::internal::GetCapturedStderr();
    kiln::SetLogSink({});
    EXPECT_EQ(rest, "[info] four\n[error] five\n");
    EXPECT_EQ(heard.size(), 5u);
}

// Each line takes 1008 bytes: "[info] ", 1000 characters and a newline. Reaching 32768 bytes takes
// 33 whole lines (33264).
TEST(HeldLog, AFullHoldIsWrittenWithoutWaitingForTheRelease) {
    testing::internal::CaptureStderr();
    kiln::HoldLogOutput(true);
    const std::string line(1000, 'x');
    for (int i = 0; i < 40; ++i) kiln::LogInfo(line);
    const std::string written = testing::internal::GetCapturedStderr();
    // The second capture opens before the release so that it receives the remainder.
    testing::internal::CaptureStderr();
    kiln::HoldLogOutput(false);
    const std::string rest = testing::internal::GetCapturedStderr();
    EXPECT_GE(written.size(), 32u * 1024u);
    // Both parts must add up to 40 * 1008 = 40320 bytes, so no line is lost or written twice.
    EXPECT_EQ(written.size() + rest.size(), 40u * (line.size() + 8u));
}

}  // namespace
