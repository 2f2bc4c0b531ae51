// The program as a player or a script runs it: what it refuses, what it
// writes, and the exit code and the line on standard error of a run that
// cannot do its job.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "storage/files.h"
#include "support/temp_folder.h"

namespace {
namespace files = kiln::files;

// Makes one shell word out of any text. Inside single quotes the shell takes everything literally
// except the single quote itself, so each one closes the quotes, adds an escaped quote and opens
// them again: it's becomes 'it'\''s'. An empty text still gives '', which keeps the empty
// --data-dir argument in place.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct Result {
    int code = -1;
    std::string out;
    std::string err;
    // The program's own lines (the log's lines start with '[').
    std::vector<std::string> ownErrorLines() const {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < err.size()) {
            size_t end = err.find('\n', start);
            // A last line without a line break runs to the end of the text; start then moves past
            // the end and the loop stops.
            if (end == std::string::npos) end = err.size();
            const std::string line = err.substr(start, end - start);
            // Searching backwards from position 0 can match just there, so this is a test for the
            // beginning of the line.
            if (line.rfind("sandglide: ", 0) == 0) lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }
};

// Runs a command through the shell with both output streams sent to files in the folder, then
// loads them into the result. A later run in the same folder overwrites the files, but results
// already returned keep their own copies.
Result RunCommand(const std::string& command, const TempFolder& folder) {
    const std::string outPath = folder / "stdout.txt";
    const std::string errPath = folder / "stderr.txt";
    // The redirections are appended to the text, so they cover the whole run just when the command
    // is a single one; a chain joined by && must first be wrapped in sh -c. Reading from /dev/null
    // gives end of file at once, so a program that reads input cannot wait for the terminal.
    const std::string full = command + " >" + Quote(outPath) + " 2>" + Quote(errPath) + " </dev/null";
    const int status = std::system(full.c_str());
    Result r;
    // Death by a signal is reported the way shells do it, as 128 plus the signal number: signal 11
    // gives 139. A crash therefore cannot pass for one of the expected codes 0, 1 and 2.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    files::ReadText(outPath, r.out);
    files::ReadText(errPath, r.err);
    return r;
}

Result RunProgram(const std::vector<std::string>& args, const TempFolder& folder, const std::string& program = SANDGLIDE_PROGRAM) {
    // Without the two display variables the program finds no desktop to open a window on, and the
    // dummy driver stands in for a sound device, so the tests behave alike on a desktop and on a
    // build machine.
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy " + Quote(program);
    for (const std::string& a : args) command += " " + Quote(a);
    return RunCommand(command, folder);
}

TEST(ProgramCommandLine, RefusesWhatItCannotDoWithTheReason) {
    TempFolder folder;
    const std::string data = folder / "data";
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    // Several values are readable numbers that still have to be refused. A nan compares false with
    // both bounds, so a check for too small or too large alone would let it through. The seed
    // 18446744073709551616 is 2^64, one more than 64 bits can hold, and must not wrap round to 0,
    // just as -1 must not become the largest seed.
    const Case cases[] = {
        {{"--race", "--screenshot", folder / "a.png", "--screenshot-at", "nan"}, "--screenshot-at takes seconds from 0 to 3600"},
        {{"--race", "--screenshot", folder / "a.png", "--screenshot-at", "inf"}, "--screenshot-at takes seconds from 0 to 3600"},
        {{"--race", "--screenshot", folder / "a.png", "--screenshot-at", "1e300"}, "--screenshot-at takes seconds from 0 to 3600"},
        {{"--race", "--screenshot", folder / "a.png", "--screenshot-at", "-1"}, "--screenshot-at takes seconds from 0 to 3600"},
        {{"--headless", "--race", "--data-dir", ""}, "--data-dir needs a non-empty path"},
        {{"--headless", "--race", "--data-dir", data, "--screenshot", folder / "a.png"},
         "--screenshot is not taken by a --headless run; leave out --headless to render offscreen"},
        {{"--headless", "--frames", "3", "--data-dir", data, "--screenshot", folder / "a.png"},
         "--screenshot is not taken by a --headless run; leave out --headless to render offscreen"},
        {{"--headless", "--race", "--seed", "-1"}, "--seed takes a whole number from 0 to 18446744073709551615"},
        {{"--headless", "--race", "--seed", "18446744073709551616"}, "--seed takes a whole number from 0 to 18446744073709551615"},
        {{"--race", "--loading-screen"},
         "--loading-screen starts the route: it takes neither --race nor --headless without --script"},
        {{"--headless", "--loading-screen"},
         "--loading-screen starts the route: it takes neither --race nor --headless without --script"},
        {{"--frobnicate"}, "unknown argument: --frobnicate"},
        // A scripted careless player is the headless race's, and only one plays.
        {{"--headless", "--race", "--autoplay", "--hold-touch"},
         "--hold-touch and --random-touch are for a --headless --race, one of them, without --autoplay"},
        {{"--headless", "--race", "--hold-touch", "--random-touch"},
         "--hold-touch and --random-touch are for a --headless --race, one of them, without --autoplay"},
        {{"--race", "--random-touch"},
         "--hold-touch and --random-touch are for a --headless --race, one of them, without --autoplay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const Result r = RunProgram(c.args, folder);
        EXPECT_EQ(r.code, 2);
        // The whole list is compared, so a second message from the program fails the case as well
        // as a wrong one.
        EXPECT_EQ(r.ownErrorLines(), std::vector<std::string>{std::string("sandglide: ") + c.reason});
        EXPECT_NE(r.err.find("usage: sandglide"), std::string::npos);
        EXPECT_TRUE(r.out.empty());
    }
    // The refusals come before any work: neither the picture nor the data folder named in the
    // arguments has been created.
    EXPECT_FALSE(files::Exists(folder / "a.png"));
    EXPECT_FALSE(files::Exists(data));

    // Help that was asked for is a success and goes to standard output, while the usage text after
    // a refusal goes to standard error.
    const Result help = RunProgram({"--help"}, folder);
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind("usage: sandglide", 0), 0u);
    EXPECT_NE(help.out.find("exit codes:"), std::string::npos);
}

TEST(ProgramCommandLine, TheWholeSeedRangeRaces) {
    TempFolder folder;
    // This seed is 2^64 - 1, the upper end of the accepted range.
    const Result r = RunProgram({"--headless", "--race", "--autoplay", "--json", "--seed", "18446744073709551615",
                          "--data-dir", folder / "data"},
                         folder);
    EXPECT_EQ(r.code, 0) << r.err;
    // With exceptions turned off, broken JSON gives a discarded value, so the next check fails and
    // shows the output instead of the test ending in a throw.
    const auto result = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(result.is_object()) << r.out;
    EXPECT_TRUE(result["landed"].get<bool>());
}

// A run that cannot do its job exits 1 with one line saying why, and never
// prints a result as if the race had run.
TEST(ProgramExitCodes, ARunThatCannotDoItsJobSaysWhyAndPrintsNoResult) {
    TempFolder folder;
    // A copy of the assets whose content table is out of range.
    const std::string badAssets = folder / "bad-assets";
    ASSERT_TRUE(files::CreateFolder(badAssets + "/race"));
    std::string table;
    ASSERT_TRUE(files::ReadText(std::string(SG_SOURCE_DIR) + "/assets/race/dunes.json", table));
    // The ordered type keeps the keys in file order, so the copy differs from the real table in
    // the height value and not in its layout.
    auto j = nlohmann::ordered_json::parse(table);
    j["height"] = 1e38;
    ASSERT_TRUE(files::WriteText(badAssets + "/race/dunes.json", j.dump()));
    // This folder exists but holds no table, which must be reported differently from an asset
    // folder that does not exist.
    ASSERT_TRUE(files::CreateFolder(folder / "no-table"));
    ASSERT_TRUE(files::WriteText(folder / "a-file", "not a folder"));
    // A save that cannot be read, and so must not be replaced.
    ASSERT_TRUE(files::CreateFolder(folder / "locked/SavedGame.json/inside"));

    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string line;
    };
    // Each case breaks one thing. Those that get as far as a usable data folder have their own, d1
    // to d3, so nothing written by one run can affect the next.
    const std::vector<Case> cases = {
        {"refused content table",
         {"--headless", "--race", "--json", "--assets", badAssets, "--data-dir", folder / "d1"},
         "sandglide: race content refused: " + badAssets + "/race/dunes.json: height: 1e+38 is outside 0.1 .. 10"},
        {"missing content table",
         {"--headless", "--race", "--json", "--assets", folder / "no-table", "--data-dir", folder / "d2"},
         "sandglide: race content refused: " + (folder / "no-table") + "/race/dunes.json: missing"},
        {"no asset folder", {"--headless", "--race", "--assets", folder / "nowhere"},
         "sandglide: --assets: not a folder: " + (folder / "nowhere")},
        {"unusable data folder", {"--headless", "--race", "--json", "--data-dir", folder / "a-file"},
         "sandglide: data folder unusable: " + (folder / "a-file") + " (not a folder)"},
        {"unwritable save", {"--headless", "--race", "--json", "--data-dir", folder / "locked"},
         "sandglide: the save file cannot be written: " + (folder / "locked") + "/SavedGame.json"},
        {"unwritable screenshot",
         {"--race", "--screenshot", folder / "no/such/folder/shot.png", "--screenshot-at", "0", "--data-dir", folder / "d3"},
         "sandglide: cannot write the screenshot " + (folder / "no/such/folder/shot.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = RunProgram(c.args, folder);
        // Code 1 stands for a run that failed; a refused command line gives 2.
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_EQ(r.ownErrorLines(), std::vector<std::string>{c.line}) << r.err;
        // Holds for the --json runs too: a failure leaves standard output empty, so a script never
        // finds half a result there.
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // A folder with something in it stands where the save file belongs. It can be neither read as
    // a file nor replaced by renaming a file over it, and it must still be there after the run.
    EXPECT_TRUE(files::IsFolder(folder / "locked/SavedGame.json/inside"));
}

// The installed game carries its assets: it runs from the prefix with the
// source and build trees out of sight.
TEST(ProgramInstall, TheInstalledGameRunsWithoutTheSourceTree) {
    TempFolder folder;
    const std::string prefix = folder / "prefix";
    const Result install = RunCommand(Quote(SG_CMAKE) + " --install " + Quote(SG_BUILD_DIR) + " --prefix " + Quote(prefix), folder);
    ASSERT_EQ(install.code, 0) << install.out << install.err;
    ASSERT_TRUE(files::IsFile(prefix + "/bin/sandglide"));
    ASSERT_TRUE(files::IsFile(prefix + "/share/sandglide/assets/race/dunes.json"));

    // A private mount namespace hides both trees from the installed program only.
    const Result probe = RunCommand("unshare -m --propagation private true", folder);
    // Making a mount namespace often needs rights that a build machine does not give. The rest is
    // then skipped, but the install step and its files have been checked already.
    if (probe.code != 0) GTEST_SKIP() << "no mount namespace here: " << probe.err;
    const std::string run = Quote(prefix + "/bin/sandglide") + " --headless --race --autoplay --json --seed 5 --data-dir " +
                            Quote(folder / "data");
    // Empty file systems are mounted over both trees. The build tree comes first: if it lies
    // inside the source tree, covering the source first would hide its mount point. The test for
    // assets proves that the tree is really gone, and && ends the chain at the first failure. The
    // paths are quoted twice because two shells read them.
    const std::string hidden = "unshare -m --propagation private sh -c " +
                               Quote("mount -t tmpfs none " + Quote(SG_BUILD_DIR) + " && mount -t tmpfs none " +
                                     Quote(SG_SOURCE_DIR) + " && test ! -e " + Quote(std::string(SG_SOURCE_DIR) + "/assets") +
                                     " && cd / && exec env -u DISPLAY -u WAYLAND_DISPLAY " + run);
    const Result r = RunCommand(hidden, folder);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto result = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(result.is_object()) << r.out;
    EXPECT_GE(result["hills"].get<int>(), 7);
    EXPECT_TRUE(result["landed"].get<bool>());
}

}  // namespace
