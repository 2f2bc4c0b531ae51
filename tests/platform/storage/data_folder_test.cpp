/*
 * Checks how PersistentDataPath picks its folder: an override first, then an absolute
 * XDG_DATA_HOME, then .local/share under HOME. The variables and the override belong to the whole
 * process, so the fixture puts them back after each test. The path is worked out anew on each
 * call, which lets a test change a variable between two checks.
 */
#include "storage/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Restores an environment variable when the test ends.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        // Copied, as a later setenv may invalidate the pointer. A variable that was unset leaves
        // old_ empty and is unset again.
        if (const char* v = std::getenv(name)) old_ = v;
    }
    ~EnvGuard() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class DataFolderTest : public ::testing::Test {
protected:
    ~DataFolderTest() override { kiln::SetPersistentDataPath(""); }
    EnvGuard xdg{"XDG_DATA_HOME"};
    EnvGuard home{"HOME"};
};

TEST_F(DataFolderTest, XdgFolderThenHomeFallback) {
    ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(kiln::PersistentDataPath(), "/xdg/data/sandglide");

    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(kiln::PersistentDataPath(), "/home/player/.local/share/sandglide");

    // A relative XDG path is not valid and is ignored.
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(kiln::PersistentDataPath(), "/home/player/.local/share/sandglide");
}

TEST_F(DataFolderTest, OverrideWinsUntilCleared) {
    ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
    kiln::SetPersistentDataPath("/tmp/sg");
    EXPECT_EQ(kiln::PersistentDataPath(), "/tmp/sg");
    kiln::SetPersistentDataPath("");
    EXPECT_EQ(kiln::PersistentDataPath(), "/xdg/data/sandglide");
}

}  // namespace
