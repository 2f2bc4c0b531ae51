// The program a player runs, started twice against the bundled project
// server with one data folder: the first start bootstraps and fills the
// house-ad cache, the second asks exactly the three bootstrap questions and
// the two house-ad ones and downloads nothing. Without --server it asks
// nothing at all. A headless race plays the same with a server, a dead one
// or none, and starts its ads only once its result is out. A walk of the route shows a house ad from it.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/bundled_project_server.h"
#include "support/temp_folder.h"

namespace {

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Standard output to out.txt and the log to err.txt; merged, both to out.txt
// in the order they were written.
int RunGame(const std::vector<std::string>& args, const TempFolder& folder, bool merged = false) {
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy " + Quote(SANDGLIDE_PROGRAM);
    for (const std::string& a : args) command += " " + Quote(a);
    command += " >" + Quote(folder / "out.txt") + (merged ? std::string(" 2>&1") : " 2>" + Quote(folder / "err.txt")) +
               " </dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const auto& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// The headless splash run: after its frames it waits for every answer and
// download it started.
const std::vector<std::string> kSplashRun = {"--headless", "--frames", "600"};

TEST(ProgramWithServer, ASecondStartAsksFiveQuestionsAndDownloadsNothing) {
    BundledProjectServer server;
    ASSERT_TRUE(server.Start()) << server.loadError();
    TempFolder folder;
    const std::string data = folder / "data";
    std::vector<std::string> args = kSplashRun;
    args.insert(args.end(), {"--data-dir", data, "--server", server.url()});

    ASSERT_EQ(RunGame(args, folder), 0);
    auto first = server.LogLines();
    EXPECT_EQ(Count(first, "POST /lumo/fetchproject.php 200"), 1);
    EXPECT_EQ(Count(first, "POST /lumo/fetchadplacements.php 200"), 1);
    EXPECT_EQ(Count(first, "POST /vantor/fetchMediationData.php 200"), 1);
    EXPECT_EQ(Count(first, "POST /ostrelads/scripts/fetchcpproject.php 200"), 1);
    EXPECT_EQ(Count(first, "POST /ostrelads/scripts/fetchcpadurl.php 200"), 1);
    EXPECT_EQ(Count(first, "GET /ostrelads/ads/"), 9);
    for (const char* link : {"5301/icon.png", "5302/interstitial.png", "5303/clip.mp4"}) {
        EXPECT_TRUE(std::filesystem::exists(data + "/" + link)) << link;
    }

    server.ClearLog();
    ASSERT_EQ(RunGame(args, folder), 0);
    const auto second = server.LogLines();
    int asked = 0;
    for (const auto& line : second) {
        if (line.rfind("GET /getconfig/pubvendors", 0) == 0) continue;  // the consent region, not ours to count
        ++asked;
    }
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(Count(second, "POST /lumo/fetchproject.php 200"), 1);
    EXPECT_EQ(Count(second, "POST /lumo/fetchadplacements.php 200"), 1);
    EXPECT_EQ(Count(second, "POST /vantor/fetchMediationData.php 200"), 1);
    EXPECT_EQ(Count(second, "POST /ostrelads/scripts/fetchcpproject.php 200"), 1);
    EXPECT_EQ(Count(second, "POST /ostrelads/scripts/fetchcpadurl.php 200"), 1);
    EXPECT_EQ(Count(second, "GET /ostrelads/ads/"), 0);
}

TEST(ProgramWithServer, WithoutAServerNothingIsAsked) {
    BundledProjectServer server;
    ASSERT_TRUE(server.Start()) << server.loadError();
    TempFolder folder;
    ASSERT_EQ(RunGame({"--headless", "--frames", "600", "--data-dir", folder / "data"}, folder), 0);
    EXPECT_TRUE(server.LogLines().empty());
    // Only a web address names a server; anything else is refused before the run.
    EXPECT_EQ(RunGame({"--headless", "--frames", "10", "--server", "ftp://127.0.0.1:1"}, folder), 1);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The race's JSON without the figures that measure this machine.
nlohmann::json RaceResult(const TempFolder& folder) {
    nlohmann::json result = nlohmann::json::parse(ReadAll(folder / "out.txt"), nullptr, false);
    if (result.is_object()) {
        for (const char* timing : {"wallMilliseconds", "setupMilliseconds", "raceMilliseconds"}) result.erase(timing);
    }
    return result;
}

TEST(ProgramWithServer, AHeadlessRacePlaysTheSameWithAServerADeadOneOrNone) {
    // The region answer comes whenever the network brings it; the dialog it
    // opens must not slow a frame of the race, or the field comes out
    // differently (seed 11 did).
    BundledProjectServer server;
    ASSERT_TRUE(server.Start()) << server.loadError();
    const std::vector<std::string> race = {"--headless", "--race", "--autoplay", "--seed", "11", "--json"};
    auto play = [&race](std::vector<std::string> extra) {
        TempFolder folder;
        std::vector<std::string> args = race;
        args.insert(args.end(), {"--data-dir", folder / "data"});
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_EQ(RunGame(args, folder), 0) << ReadAll(folder / "err.txt");
        return RaceResult(folder);
    };
    const nlohmann::json alone = play({});
    ASSERT_TRUE(alone.is_object());
    ASSERT_TRUE(alone.contains("standings"));
    EXPECT_EQ(play({"--server", server.url()}), alone);
    EXPECT_EQ(play({"--server", "http://127.0.0.1:1"}), alone);
    EXPECT_FALSE(server.LogLines().empty());
}

TEST(ProgramWithServer, AHeadlessRaceStartsItsAdsOnceItsResultIsOut) {
    // The race needs nothing from the network, and the HTTP library opening
    // beside it slowed it: the ads start after the result, and still ask
    // the server everything a race's start asks.
    BundledProjectServer server;
    ASSERT_TRUE(server.Start()) << server.loadError();
    TempFolder folder;
    ASSERT_EQ(RunGame({"--headless", "--race", "--autoplay", "--seed", "11", "--json", "--data-dir", folder / "data",
                       "--server", server.url()},
                      folder, /*merged=*/true),
              0)
        << ReadAll(folder / "out.txt");
    std::istringstream output(ReadAll(folder / "out.txt"));
    int at = 0, result = -1, firstAdLine = -1;
    for (std::string line; std::getline(output, line); ++at) {
        if (result < 0 && line.rfind("{", 0) == 0) result = at;
        if (firstAdLine < 0 && line.find("Glimmet:") != std::string::npos) firstAdLine = at;
    }
    ASSERT_GE(result, 0) << "no result";
    ASSERT_GE(firstAdLine, 0) << "the ads never started";
    EXPECT_LT(result, firstAdLine);
    const auto asked = server.LogLines();
    EXPECT_EQ(Count(asked, "GET /getconfig/pubvendors 200"), 1);
    EXPECT_EQ(Count(asked, "POST /ostrelads/scripts/fetchcpproject.php 200"), 1);
    EXPECT_EQ(Count(asked, "POST /ostrelads/scripts/fetchcpadurl.php 200"), 1);
    EXPECT_EQ(Count(asked, "GET /ostrelads/ads/"), 9);
}

TEST(ProgramWithServer, BackFromARaceTheLevelCompletePlacementShowsAHouseAd) {
    BundledProjectServer server;
    ASSERT_TRUE(server.Start()) << server.loadError();
    TempFolder folder;
    const char* shotsEnv = std::getenv("SG_WALK_SHOTS");
    const std::string shots = shotsEnv ? shotsEnv : folder / "shots";
    std::filesystem::create_directories(shots);
    const int status = RunGame({"--script", SG_SOURCE_DIR "/tests/game_server/house_ad_route.script", "--autoplay",
                                "--screenshot-dir", shots, "--data-dir", folder / "data", "--server", server.url()},
                               folder);
    const std::string out = ReadAll(folder / "out.txt") + ReadAll(folder / "err.txt");
    ASSERT_EQ(status, 0) << out;
    // The splash's bootstrap ran once and started the wrapper with the fetched keys.
    const auto log = server.LogLines();
    EXPECT_EQ(Count(log, "POST /lumo/fetchproject.php 200"), 1);
    EXPECT_EQ(Count(log, "POST /vantor/fetchMediationData.php 200"), 1);
    EXPECT_NE(out.find("Project mediation keys fetched from server"), std::string::npos) << out;
    EXPECT_EQ(Occurrences(out, "Initializing Mediation!"), 1) << out;
    // The house interstitial came up, built in the menu and really displayed.
    EXPECT_NE(out.find("Show CrossPromo Called ----------> Placement Name : LevelComplete"), std::string::npos) << out;
    EXPECT_EQ(Occurrences(out, "OstrelAds [INTERSTITIAL] : Displayed"), 1) << out;
    EXPECT_TRUE(std::filesystem::exists(shots + "/house_ad_in_route.png"));
}

}  // namespace
