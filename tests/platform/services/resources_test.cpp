/*
 * Checks that LoadResourceText finds a JSON file under the resources folder of AppInfo::dataPath
 * from its name without extension, and gives nullopt when the file is missing or too big.
 */
#include "services/resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/log.h"
#include "services/app_info.h"
#include "storage/files.h"
#include "support/temp_folder.h"

namespace {

// Shipped settings are read from the asset folder, and never in full when a
// file there is far bigger than any settings file.
TEST(Resources, AreReadFromTheAssetFolderWithinTheirSizeLimit) {
    TempFolder folder;
    // dataPath is shared by the whole program, so the old value is kept and put back at the end.
    const std::string shipped = kiln::AppInfo::dataPath;
    kiln::AppInfo::dataPath = folder.path();
    std::vector<std::string> lines;
    kiln::SetLogSink([&lines](kiln::LogLevel, std::string_view line) { lines.emplace_back(line); }, true);

    ASSERT_TRUE(kiln::files::CreateFolder(folder / "resources/Kit"));
    ASSERT_TRUE(kiln::files::WriteText(folder / "resources/Kit/Small.json", "{\"a\": 1}"));
    // One byte over the limit, the smallest size that must be refused.
    ASSERT_TRUE(kiln::files::WriteText(folder / "resources/Kit/Huge.json", std::string(kiln::MaxResourceBytes + 1, ' ')));
    EXPECT_EQ(kiln::LoadResourceText("Kit/Small"), std::optional<std::string>("{\"a\": 1}"));
    EXPECT_EQ(kiln::LoadResourceText("Kit/Huge"), std::nullopt);
    EXPECT_EQ(kiln::LoadResourceText("Kit/Missing"), std::nullopt);
    // Only the oversized file is logged; a missing one just gives nullopt.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(folder / "resources/Kit/Huge.json"), std::string::npos);

    kiln::SetLogSink({});
    kiln::AppInfo::dataPath = shipped;
}

}  // namespace
