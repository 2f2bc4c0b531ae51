/*
 * Exercises InstallAttribution: which keys count as well formed, how connects are counted and what
 * gets logged. Instances are looked up by key in shared state, so the fixture resets them before
 * and after a test. It also diverts the log into a vector, which lets the tests count the lines
 * and search them for the key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/log.h"
#include "services/install_attribution.h"

namespace kiln {
namespace {

class InstallAttributionTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallAttribution::Reset();
        SetLogSink([this](LogLevel level, std::string_view line) { lines.push_back({level, std::string(line)}); },
                   true);
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to be removed before lines is destroyed.
        SetLogSink({});
        InstallAttribution::Reset();
    }
    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;
};

TEST_F(InstallAttributionTest, OneInstancePerKeyConnectsAndTheKeyIsNeverLogged) {
    const std::string key = "A1B2C3D4E5F6G7H8J9K0L1M2N3P4Q5R6";
    InstallAttribution& a = InstallAttribution::GetInstance(key);
    EXPECT_EQ(&a, &InstallAttribution::GetInstance(key));
    EXPECT_TRUE(a.keyWellFormed());
    a.Connect();
    a.Connect();  // the game connects again on every resume
    EXPECT_EQ(a.connectCount(), 2);
    // Two connects give two lines: the second is logged as well as counted.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "install attribution: connected");
    for (const auto& l : lines) EXPECT_EQ(l.text.find(key), std::string::npos);
}

TEST_F(InstallAttributionTest, AMalformedKeyDoesNotConnect) {
    // Empty, lower case, 31 and 33 characters, a sign inside.
    for (const std::string key : {"", "a1b2c3d4e5f6g7h8j9k0l1m2n3p4q5r6", "A1B2C3D4E5F6G7H8J9K0L1M2N3P4Q5R",
                                  "A1B2C3D4E5F6G7H8J9K0L1M2N3P4Q5R6X", "A1B2C3D4E5F6G7H8J9K0L1M2N3P4Q5R-"}) {
        lines.clear();
        InstallAttribution& a = InstallAttribution::GetInstance(key);
        EXPECT_FALSE(a.keyWellFormed()) << key;
        a.Connect();
        EXPECT_EQ(a.connectCount(), 0) << key;
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Warning);
        // Searching for an empty string matches at position 0, so the check below would fail for
        // the empty key.
        if (!key.empty()) {
            EXPECT_EQ(lines[0].text.find(key), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace kiln
