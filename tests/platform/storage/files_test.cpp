/*
 * Tests the kiln::files helpers for paths, whole-file reads and writes, atomic replacement,
 * limited reads, setting files aside and folders. The path functions are checked on plain text;
 * the other tests work on real files, each in its own TempFolder, so they share no state. Failures
 * come back as a result value, and the tests check what is left on disk or in the output as well
 * as that value.
 */
#include "storage/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_folder.h"

namespace {
namespace files = kiln::files;

TEST(PathsTest, JoinAndParent) {
    struct Case {
        const char* first;
        const char* second;
        const char* joined;
    };
    // A trailing slash is not doubled, an empty side gives the other one alone, and an absolute
    // second path replaces the first.
    const Case cases[] = {
        {"/data/game", "SavedGame.json", "/data/game/SavedGame.json"},
        {"/data/game/", "SavedGame.json", "/data/game/SavedGame.json"},
        {"", "SavedGame.json", "SavedGame.json"},
        {"/data", "", "/data"},
        {"/data", "/etc/other", "/etc/other"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(files::JoinPath(c.first, c.second), c.joined) << c.first << " + " << c.second;

    EXPECT_EQ(files::ParentPath("/data/game/SavedGame.json"), "/data/game");
    // A file in the root keeps the slash as its parent, while a bare name has no parent and gives
    // an empty string.
    EXPECT_EQ(files::ParentPath("/SavedGame.json"), "/");
    EXPECT_EQ(files::ParentPath("SavedGame.json"), "");
}

TEST(FilesTest, TextAndBytesRoundTrip) {
    TempFolder folder;
    const std::string text = "line one\nline two\xC3\xA9\n";
    ASSERT_TRUE(files::WriteText(folder / "a.txt", text));
    std::string read;
    ASSERT_TRUE(files::ReadText(folder / "a.txt", read));
    EXPECT_EQ(read, text);

    // The zeros inside show that the length comes from the file and the data, and not from a
    // terminator.
    const std::vector<uint8_t> bytes = {0, 1, 0xff, 0, 42};
    ASSERT_TRUE(files::WriteBytes(folder / "b.bin", bytes));
    std::vector<uint8_t> readBytes;
    ASSERT_TRUE(files::ReadBytes(folder / "b.bin", readBytes));
    EXPECT_EQ(readBytes, bytes);
}

TEST(FilesTest, FailuresLeaveOutputUntouched) {
    TempFolder folder;
    std::string out = "kept";
    EXPECT_FALSE(files::ReadText(folder / "missing.txt", out));
    EXPECT_FALSE(files::ReadText(folder.path(), out));  // a folder is not a file
    EXPECT_EQ(out, "kept");
    EXPECT_FALSE(files::WriteText(folder / "no/such/folder/x.txt", "x"));
    // Replacing does not create missing parent folders either.
    EXPECT_FALSE(files::ReplaceAtomically(folder / "no/such/folder/x.txt", "x"));
}

TEST(FilesTest, ReplaceAtomicallyReplacesWholeFileAndLeavesNoTemporary) {
    TempFolder folder;
    const std::string path = folder / "SavedGame.json";
    // The old text is longer on purpose: if only the start were overwritten, its tail would still
    // follow "new".
    ASSERT_TRUE(files::WriteText(path, "a much longer old content than the new one"));
    ASSERT_TRUE(files::ReplaceAtomically(path, "new"));
    std::string read;
    ASSERT_TRUE(files::ReadText(path, read));
    EXPECT_EQ(read, "new");
    // The whole listing is compared, so a temporary left under any name would fail this.
    EXPECT_EQ(files::ListFolder(folder.path()), std::vector<std::string>{"SavedGame.json"});
}

// Leftovers of a crash, or anything else under the old fixed temporary
// name, must not block a replace.
TEST(FilesTest, ReplaceAtomicallyIsNotBlockedByLeftoversInTheFolder) {
    TempFolder folder;
    const std::string path = folder / "SavedGame.json";
    ASSERT_TRUE(files::WriteText(path, "old"));
    ASSERT_TRUE(files::CreateFolder(path + ".tmp"));
    // Uses the prefix that real temporaries for this path have, so it looks like a write that was
    // cut short.
    ASSERT_TRUE(files::WriteText(files::TemporaryPrefixFor(path) + "half", "half a fi"));
    ASSERT_TRUE(files::ReplaceAtomically(path, "complete"));
    std::string read;
    ASSERT_TRUE(files::ReadText(path, read));
    EXPECT_EQ(read, "complete");
    // The three are the saved file, the .tmp folder and the half-written file.
    EXPECT_EQ(files::ListFolder(folder.path()).size(), 3u);  // nothing of ours left beside the leftovers
}

TEST(FilesTest, ReadsStopAtTheLimitAndTellWhyTheyFailed) {
    TempFolder folder;
    ASSERT_TRUE(files::WriteText(folder / "small", "12345"));
    ASSERT_TRUE(files::CreateFolder(folder / "dir"));
    struct Case {
        std::string path;
        size_t limit;
        files::ReadStatus status;
    };
    // The limit is inclusive: 5 bytes pass with a limit of 5 and are too large for 4. A path below
    // a plain file counts as missing, while a folder gets a status of its own.
    const Case cases[] = {
        {folder / "small", 5, files::ReadStatus::Ok},
        {folder / "small", 4, files::ReadStatus::TooLarge},
        {folder / "missing", 5, files::ReadStatus::Missing},
        {folder / "small/below", 5, files::ReadStatus::Missing},
        {folder / "dir", 5, files::ReadStatus::NotAFile},
    };
    for (const Case& c : cases) {
        std::string out = "kept";
        EXPECT_EQ(files::ReadTextLimited(c.path, c.limit, out), c.status) << c.path << " " << c.limit;
        // A failed read leaves the output alone; even the file that is too large does not hand
        // over its first bytes.
        EXPECT_EQ(out, c.status == files::ReadStatus::Ok ? "12345" : "kept");
    }
    if (::geteuid() != 0) {  // root reads everything
        // Mode 0 takes away every permission, so the file exists but cannot be opened.
        ASSERT_EQ(::chmod((folder / "small").c_str(), 0), 0);
        std::string out;
        EXPECT_EQ(files::ReadTextLimited(folder / "small", 5, out), files::ReadStatus::Unreadable);
    }
}

TEST(FilesTest, SetAsideNeverReplacesAndPicksAFreeName) {
    TempFolder folder;
    const std::string path = folder / "SavedGame.json";
    ASSERT_TRUE(files::WriteText(path + ".corrupt", "older bad copy"));
    ASSERT_TRUE(files::CreateFolder(path + ".corrupt.2/full"));  // cannot be replaced at all
    ASSERT_TRUE(files::WriteText(path, "bad"));
    // The plain suffix is tried first and numbering starts at 2. Here .corrupt and .corrupt.2 are
    // taken, so the file goes to .corrupt.3.
    EXPECT_EQ(files::SetAside(path, ".corrupt"), path + ".corrupt.3");
    std::string read;
    ASSERT_TRUE(files::ReadText(path + ".corrupt", read));
    EXPECT_EQ(read, "older bad copy");
    ASSERT_TRUE(files::ReadText(path + ".corrupt.3", read));
    EXPECT_EQ(read, "bad");
    // The file is moved and not copied, which frees the path for a new one.
    EXPECT_FALSE(files::Exists(path));
    EXPECT_EQ(files::SetAside(path, ".corrupt"), "");  // nothing to move
}

TEST(FilesTest, FoldersCreateListAndDelete) {
    TempFolder folder;
    const std::string nested = folder / "a/b/c";
    // Creates the missing parents a and a/b too.
    ASSERT_TRUE(files::CreateFolder(nested));
    EXPECT_TRUE(files::IsFolder(nested));
    EXPECT_TRUE(files::CreateFolder(nested));  // already there
    ASSERT_TRUE(files::WriteText(folder / "a/z.txt", "z"));
    // Names only, files and folders alike, and not what lies deeper: c inside b is not listed.
    EXPECT_EQ(files::ListFolder(folder / "a"), (std::vector<std::string>{"b", "z.txt"}));
    // A missing folder lists like an empty one, so a caller has to use IsFolder to tell them
    // apart.
    EXPECT_TRUE(files::ListFolder(folder / "missing").empty());

    EXPECT_TRUE(files::Delete(folder / "a/z.txt"));
    EXPECT_FALSE(files::Exists(folder / "a/z.txt"));
    EXPECT_TRUE(files::Delete(folder / "a/z.txt"));  // nothing there: still nothing left
    EXPECT_FALSE(files::Delete(folder / "a/b"));     // not empty
}

}  // namespace
