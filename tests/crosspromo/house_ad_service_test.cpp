// The house-ad exchange with the bundled server: what is fetched and cached,
// what a second start asks for, the rotation, cache cleaning, refused links
// and every fault the server can play.
#include <fstream>
#include <map>

#include "crosspromo/file_link.h"
#include "crosspromo/ostrel_ads_icon.h"
#include "crosspromo/ostrel_ads_interstitial.h"
#include "crosspromo/ostrel_ads_video.h"
#include "house_ads_fixture.h"
#include "storage/files.h"

namespace {

using Ostrel::OstrelAds::OstrelAds;
namespace fs = std::filesystem;

// The nine files served for three games, each game in the order icon, interstitial, clip. The same
// relative path names the source under server.adsFolder() and the copy under the data folder, so
// comparing the two tells a complete download.
const char* kLinks[] = {"5301/icon.png", "5301/interstitial.png", "5301/clip.mp4",
                        "5302/icon.png", "5302/interstitial.png", "5302/clip.mp4",
                        "5303/icon.png", "5303/interstitial.png", "5303/clip.mp4"};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file under a folder with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    // The error code keeps the constructor from throwing: a root that does not exist gives the end
    // iterator and an empty map. Folders are not recorded, so two snapshots differ by files and
    // their bytes alone.
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_regular_file()) files[it->path().string()] = ReadAll(it->path().string());
    }
    return files;
}

TEST_F(HouseAdsTest, FetchesTheProjectsAndCachesEveryFile) {
    OstrelAds& ads = StartAds();
    Settle(ads);
    // Settle drops the result of its timed wait, so this check is what tells a finished fetch from
    // one that ran out of time.
    ASSERT_TRUE(ads.FetchCompleted);
    ASSERT_EQ(ads.crossPromoData.size(), 3u);
    EXPECT_EQ(ads.crossPromoData[0].Project, 5301);
    EXPECT_EQ(ads.crossPromoData[0].PromoMessage.size(), 3u);
    ASSERT_EQ(ads.crossPromoURLs.size(), 9u);
    for (const char* link : kLinks) {
        EXPECT_EQ(ReadAll(Cached(link)), ReadAll(server.adsFolder() + "/" + link)) << link;
    }
    EXPECT_EQ(server.CountRequests("POST", "/ostrelads/scripts/fetchcpproject.php"), 1);
    EXPECT_EQ(server.CountRequests("POST", "/ostrelads/scripts/fetchcpadurl.php"), 1);
    EXPECT_EQ(server.CountRequests("GET", "/ostrelads/ads/"), 9);
    // No temporary file is left beside the cached ones.
    for (const auto& [path, bytes] : Snapshot(data.path())) EXPECT_EQ(path.find(".tmp-"), std::string::npos) << path;
    // The signature is never in the game's log.
    for (const auto& line : log) EXPECT_EQ(line.find(BundledProjectServer::kSignature), std::string::npos) << line;
}

TEST_F(HouseAdsTest, ASecondStartWithEverythingCachedDownloadsNothing) {
    Settle(StartAds());
    // The server's file changes under the same link: the cached one stays.
    const std::string before = ReadAll(Cached("5301/icon.png"));
    // Appending makes the served bytes differ from the cached ones, so a renewed download would
    // show in the comparison with before.
    std::ofstream(server.adsFolder() + "/5301/icon.png", std::ios::binary | std::ios::app) << "changed";
    server.ClearLog();
    world.Destroy(*world.FindByName("Vantor"));
    world.Step(1.0 / 60.0);

    OstrelAds& again = StartAds();
    Settle(again);
    EXPECT_TRUE(again.FetchCompleted);
    const auto lines = server.LogLines();
    ASSERT_EQ(lines.size(), 2u);
    // Searching backwards from position 0 tests a prefix: method, path and status must match, and
    // the rest of the line is left open.
    EXPECT_EQ(lines[0].rfind("POST /ostrelads/scripts/fetchcpproject.php 200", 0), 0u);
    EXPECT_EQ(lines[1].rfind("POST /ostrelads/scripts/fetchcpadurl.php 200", 0), 0u);
    EXPECT_EQ(ReadAll(Cached("5301/icon.png")), before);
}

TEST_F(HouseAdsTest, EachKindRotatesOverItsOwnFiles) {
    OstrelAds& ads = StartAds();
    Settle(ads);
    ASSERT_TRUE(ads.FetchCompleted);
    // Entries: per game icon, interstitial, clip.
    const std::vector<int> icons = {0, 3, 6, 0};
    const std::vector<int> pictures = {1, 4, 7, 1};
    const std::vector<int> clips = {2, 5, 8, 2};
    for (size_t i = 0; i < icons.size(); ++i) {
        // The call moves the index it is given on to the next entry of that kind and returns it.
        // No icon follows entry 6, so the fourth call wraps round to 0.
        EXPECT_EQ(ads.SelectNextAd(AdTypes::ICON, ads.currentIcon), icons[i]);
        EXPECT_EQ(ads.SelectNextAd(AdTypes::INTERSTITIAL, ads.currentInterstitial), pictures[i]);
        EXPECT_EQ(ads.SelectNextAd(AdTypes::VIDEO, ads.currentVideo), clips[i]);
    }
    // Banners and natives keep indexes of their own.
    EXPECT_EQ(ads.SelectNextAd(AdTypes::BANNER, ads.currentBanner), 0);
    EXPECT_EQ(ads.currentBannerProject, 5301);
    EXPECT_EQ(ads.SelectNextAd(AdTypes::NATIVE, ads.currentNative), 1);
    EXPECT_EQ(ads.SelectNextAd(AdTypes::NATIVE, ads.currentNative), 4);
    EXPECT_EQ(ads.currentNativeProject, 5302);
    EXPECT_EQ(ads.currentIcon, 0);

    // Shown icons follow the rotation and name their game.
    displayed.clear();
    // currentIcon is still 0, so the next two icons are entries 3 and 6, from the second and third
    // game.
    EXPECT_TRUE(ads.ShowIcon());
    EXPECT_TRUE(ads.ShowIcon());
    ASSERT_EQ(displayed.size(), 2u);
    EXPECT_EQ(displayed[0].second, "Lantern Loop");
    EXPECT_EQ(displayed[1].second, "Moss Climber");
}

TEST_F(HouseAdsTest, PromoTextsAreDrawnFromTheProjectsOwnMessages) {
    OstrelAds& ads = StartAds();
    Settle(ads);
    std::map<std::string, int> seen;
    // Three messages drawn 300 times come up about 100 times each. With an even draw the standard
    // deviation is about 8, so the bound of 60 lies nearly five deviations below the mean.
    for (int i = 0; i < 300; ++i) ++seen[ads.GetPromoText(5301)];
    EXPECT_EQ(seen.size(), 3u);
    for (const auto& [text, n] : seen) EXPECT_GT(n, 60) << text;
    EXPECT_EQ(ads.GetPromoText(4242), "");
}

TEST_F(HouseAdsTest, ProjectsWithoutAnIconOrAPictureAreSkippedAndTheirCacheCleaned) {
    // 5302 loses its interstitial on the server.
    auto table = nlohmann::ordered_json::parse(ReadAll(server.dataFolder() + "/projects.json"));
    auto& files = table["Games"][1]["Files"];
    files.erase(files.begin() + 1);
    // The stream is a temporary that closes at the end of this statement, so the whole table is on
    // disk before the server starts again.
    std::ofstream(server.dataFolder() + "/projects.json") << table.dump();
    ASSERT_TRUE(server.Start());
    SharedUtils::ServerURL = server.url();
    // Left from earlier runs: a folder of 5302, of a project no longer served, a
    // folder that is no project, a file named like one and the save.
    for (const char* folder : {"5302", "9", "Screens"}) fs::create_directories(data / folder);
    std::ofstream(data / "5302/old.png") << "x";
    std::ofstream(data / "9/icon.png") << "x";
    std::ofstream(data / "Screens/keep.png") << "x";
    std::ofstream(data / "77") << "a file, not a folder";
    std::ofstream(data / "SavedGame.json") << "{}";

    OstrelAds& ads = StartAds();
    Settle(ads);
    ASSERT_TRUE(ads.FetchCompleted);
    EXPECT_EQ(ads.crossPromoURLs.size(), 6u);
    for (const auto& e : ads.crossPromoURLs) EXPECT_NE(e.Project, 5302);
    // Once per element of the project: icon and clip.
    EXPECT_EQ(CountLogged("Glimmet: Interstitial Ad Hasn't Been Synced"), 2);
    // 5302 is still in the server's table, but with its files no longer used its folder goes, just
    // like that of 9.
    EXPECT_FALSE(fs::exists(data / "5302"));
    EXPECT_FALSE(fs::exists(data / "9"));
    EXPECT_TRUE(fs::exists(data / "Screens/keep.png"));
    EXPECT_TRUE(fs::exists(data / "77"));
    EXPECT_TRUE(fs::exists(data / "SavedGame.json"));
}

TEST(HouseAdFileLinks, OnlyPlainLinksInsideTheirProjectsFolder) {
    using Ostrel::OstrelAds::IsSafeFileLink;
    EXPECT_TRUE(IsSafeFileLink("5301/icon.png", 5301));
    EXPECT_TRUE(IsSafeFileLink("5301/clips/a.mp4", 5301));
    // The first part must be the project's whole number, with a plain path after it. 53011 merely
    // shares the leading digits, 5301/../5302/x starts well but leaves its folder, a backslash or
    // colon can act as separator or drive mark on Windows, and a line break is a control
    // character.
    for (const char* bad : {"", "icon.png", "5301", "5301/", "/5301/icon.png", "../5301/icon.png", "5301/../5302/x",
                            "5301/./x", "5301//x", "5301\\x", "5301/C:x", "5302/icon.png", "53011/icon.png",
                            "5301/a\nb"}) {
        EXPECT_FALSE(IsSafeFileLink(bad, 5301)) << bad;
    }
}

TEST_F(HouseAdsTest, AHostileServerChangesNothingOutsideTheDataFolder) {
    // Links that climb out, are absolute, or point into another project.
    const fs::path outside = fs::path(data.path()).parent_path() / ("outside-" + fs::path(data.path()).filename().string());
    fs::create_directories(outside);
    std::ofstream(outside / "victim.txt") << "keep me";
    auto table = nlohmann::ordered_json::parse(ReadAll(server.dataFolder() + "/projects.json"));
    auto& files = table["Games"][0]["Files"];
    // Joined to the data folder the way Cached joins links, this path is the existing victim.txt,
    // so an unchecked write would replace its text.
    const std::string escape = "../" + outside.filename().string() + "/victim.txt";
    files.push_back({{"AdType", 1}, {"FileLink", escape}});
    files.push_back({{"AdType", 2}, {"FileLink", (outside / "abs.png").string()}});
    files.push_back({{"AdType", 4}, {"FileLink", "5302/clip.mp4"}});
    // Begins with the right project: from the data folder, 5301/.. leads back to it, the next ..
    // leads to its parent, and from there the rest reaches the outside folder.
    files.push_back({{"AdType", 1}, {"FileLink", "5301/../../" + outside.filename().string() + "/x.png"}});
    std::ofstream(server.dataFolder() + "/projects.json") << table.dump();
    // The server would even serve the victim under the escaping name.
    fs::create_directories(fs::path(server.adsFolder()).parent_path() / outside.filename());
    ASSERT_TRUE(server.Start());
    SharedUtils::ServerURL = server.url();
    // Outside the data folder: another project's folder name next to it.
    fs::create_directories(outside / "5303");
    std::ofstream(outside / "5303/keep.png") << "not ours";
    const auto before = Snapshot(outside.string());

    OstrelAds& ads = StartAds();
    Settle(ads);
    ASSERT_TRUE(ads.FetchCompleted);
    // The four added links are left out one by one; 5301 keeps its three good files and is not
    // dropped as a whole.
    EXPECT_EQ(ads.crossPromoURLs.size(), 9u);
    EXPECT_EQ(CountLogged("Glimmet: Refused ad file link of project 5301"), 4);
    EXPECT_EQ(Snapshot(outside.string()), before);
    EXPECT_EQ(server.CountRequests("GET", "/ostrelads/ads/"), 9);
    for (const auto& line : server.LogLines()) EXPECT_EQ(line.find(".."), std::string::npos) << line;
    // The folder lies beside the temporary data folder, not in it, so the test removes it itself.
    fs::remove_all(outside);
}

struct Fault {
    const char* endpoint;
    const char* fault;
};

TEST_F(HouseAdsTest, AFailingListRequestMeansNoHouseAdsThisRun) {
    const Fault faults[] = {
        {"fetchcpproject", "status500"}, {"fetchcpproject", "refusal"},  {"fetchcpproject", "empty"},
        {"fetchcpproject", "malformed"}, {"fetchcpproject", "truncated"}, {"fetchcpproject", "drop"},
        {"fetchcpproject", "oversized:400000"}, {"fetchcpproject", "delay:1500"},
        {"fetchcpadurl", "status500"},   {"fetchcpadurl", "refusal"},    {"fetchcpadurl", "empty"},
        {"fetchcpadurl", "malformed"},   {"fetchcpadurl", "drop"},       {"fetchcpadurl", "delay:1500"},
    };
    for (const Fault& f : faults) {
        server.SetFaults(std::string("{\"") + f.endpoint + "\": \"" + f.fault + "\"}");
        server.ClearLog();
        log.clear();
        // The limit has to be in place before OstrelAdsInit, which StartAds calls right after
        // configure. 800 ms is shorter than the 1500 of the delay faults, so those end as
        // timeouts.
        OstrelAds& ads = StartAds([](OstrelAds& a) { a.requestLimits.totalTimeoutMs = 800; });
        Settle(ads);
        EXPECT_FALSE(ads.FetchCompleted) << f.endpoint << " " << f.fault;
        EXPECT_FALSE(ads.ShowIcon()) << f.endpoint << " " << f.fault;
        EXPECT_FALSE(ads.ShowInterstitial()) << f.endpoint << " " << f.fault;
        // The downloads depend on both lists, so a fault in either one means that no file is
        // requested.
        EXPECT_EQ(server.CountRequests("GET", "/ostrelads/ads/"), 0) << f.endpoint << " " << f.fault;
        // The next round's StartAds creates a holder of the same name, so this one has to be gone
        // for FindByName to find the right one.
        world.Destroy(*world.FindByName("Vantor"));
        world.Step(1.0 / 60.0);
    }
    EXPECT_TRUE(Units<Ostrel::OstrelAds::OstrelAdsIcon>().empty());
}

TEST_F(HouseAdsTest, BrokenDownloadsAreNeverCachedAndAreFetchedAgainNextTime) {
    for (const char* fault : {"status500", "empty", "malformed", "truncated", "drop", "oversized:9000000", "refusal"}) {
        server.SetFaults(std::string("{\"ads\": \"") + fault + "\"}");
        log.clear();
        OstrelAds& ads = StartAds();
        Settle(ads);
        // Failed downloads still complete the fetch; a failed list, as in the test before, does
        // not.
        EXPECT_TRUE(ads.FetchCompleted) << fault;
        for (const char* link : kLinks) EXPECT_FALSE(fs::exists(Cached(link))) << fault << " " << link;
        EXPECT_EQ(CountLogged("Glimmet: Ads download Failed."), 9) << fault;
        // Nothing to show: every show reports false so the caller can fall back.
        EXPECT_FALSE(ads.ShowIcon()) << fault;
        EXPECT_FALSE(ads.ShowBanner()) << fault;
        EXPECT_FALSE(ads.ShowInterstitial()) << fault;
        EXPECT_FALSE(ads.ShowNativeAd()) << fault;
        EXPECT_FALSE(ads.ShowVideo()) << fault;
        world.Destroy(*world.FindByName("Vantor"));
        world.Step(1.0 / 60.0);
    }
    // The loop above checks the final names; this catches a leftover under any other name, such as
    // a temporary one.
    for (const auto& [path, bytes] : Snapshot(data.path())) ADD_FAILURE() << "left in the cache: " << path;

    server.ClearFaults();
    server.ClearLog();
    OstrelAds& ads = StartAds();
    Settle(ads);
    EXPECT_EQ(server.CountRequests("GET", "/ostrelads/ads/"), 9);
    for (const char* link : kLinks) EXPECT_TRUE(fs::exists(Cached(link))) << link;
}

// A downloaded file is checked off the game thread; stopped while it is,
// the sequence leaves no temporary file and no half-checked file behind.
TEST_F(HouseAdsTest, StoppedWhileAFileIsCheckedLeavesNothingHalfDone) {
    OstrelAds& ads = StartAds();
    auto temporaryLeft = [this] {
        for (const auto& [path, bytes] : Snapshot(data.path())) {
            if (path.find(".tmp-") != std::string::npos) return true;
        }
        return false;
    };
    // Stop at the first frame that finds a file under its temporary name
    // (the first clip's check opens the video libraries, which takes a while).
    EXPECT_TRUE(RunRealTime([&] { return temporaryLeft() || !ads.fetching(); }, 10.0));
    world.Destroy(*world.FindByName("Vantor"));
    world.Step(1.0 / 60.0);
    EXPECT_FALSE(temporaryLeft());
    // Stopping cuts the sequence short, so a missing file is fine here; one that has its final
    // name must be complete.
    for (const char* link : kLinks) {
        if (fs::exists(Cached(link))) EXPECT_EQ(ReadAll(Cached(link)), ReadAll(server.adsFolder() + "/" + link)) << link;
    }
}

TEST_F(HouseAdsTest, ASlowDownloadTimesOutAndCounts) {
    server.SetFaults(R"({"ads": "delay:2000"})");
    OstrelAds& ads = StartAds();
    // This can be set after OstrelAdsInit because downloads wait for the answers to both lists,
    // and no frame has run yet.
    ads.downloadLimits.totalTimeoutMs = 300;
    // Nine timeouts of 300 ms make 2.7 s even one after another, well within the 20 s.
    Settle(ads, 20.0);
    EXPECT_TRUE(ads.FetchCompleted);
    EXPECT_EQ(CountLogged("Glimmet: Ads download Failed."), 9);
    EXPECT_FALSE(fs::exists(Cached("5301/icon.png")));
}

TEST_F(HouseAdsTest, NoServerNoProjectNoRequest) {
    SharedUtils::ServerURL.clear();
    OstrelAds& ads = StartAds();
    // A fixed stretch of frames instead of Settle: no request is expected, so there is no answer
    // to wait for.
    world.RunFor(0.2);
    EXPECT_FALSE(ads.FetchCompleted);
    EXPECT_TRUE(server.LogLines().empty());
    EXPECT_FALSE(ads.ShowIcon());

    world.Destroy(*world.FindByName("Vantor"));
    world.Step(1.0 / 60.0);
    // The address comes back so that the project id is the one thing missing in the second half.
    SharedUtils::ServerURL = server.url();
    SharedUtils::ProjectID = -1;
    StartAds();
    world.RunFor(0.2);
    EXPECT_TRUE(Logged("Glimmet: Project Id Not Created. Sync Project First"));
    EXPECT_TRUE(server.LogLines().empty());
}

TEST_F(HouseAdsTest, NoPromoMessageMeansNoHouseAds) {
    auto table = nlohmann::ordered_json::parse(ReadAll(server.dataFolder() + "/projects.json"));
    // With this list empty the sequence ends after fetchcpproject: the files are not asked for and
    // FetchCompleted stays false. A game without a picture, by contrast, is skipped while the
    // others go on.
    table["Projects"][0]["Promotes"] = nlohmann::ordered_json::array();
    std::ofstream(server.dataFolder() + "/projects.json") << table.dump();
    ASSERT_TRUE(server.Start());
    SharedUtils::ServerURL = server.url();
    OstrelAds& ads = StartAds();
    Settle(ads);
    EXPECT_FALSE(ads.FetchCompleted);
    EXPECT_EQ(server.CountRequests("POST", "/ostrelads/scripts/fetchcpadurl.php"), 0);
}

}  // namespace

namespace {

TEST_F(HouseAdsTest, AFileThatCannotBeWrittenIsAFailedDownload) {
    // A file where the project's folder should be: nothing can be stored under it.
    std::ofstream(data / "5302") << "in the way";
    OstrelAds& ads = StartAds();
    Settle(ads);
    EXPECT_TRUE(ads.FetchCompleted);
    EXPECT_EQ(CountLogged("Glimmet: Ads download Failed.cannot create the folder"), 3);
    EXPECT_TRUE(std::filesystem::exists(Cached("5301/icon.png")));
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "5302"));
    // The other games still show; 5302's turn is passed over.
    EXPECT_TRUE(ads.ShowIcon());
    EXPECT_TRUE(ads.ShowIcon());
    // The first icon is entry 0. The second call finds no cached file for entry 3 and goes on to
    // entry 6.
    EXPECT_EQ(displayed.back().second, "Moss Climber");
}

}  // namespace
