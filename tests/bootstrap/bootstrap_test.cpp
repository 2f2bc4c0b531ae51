// The start-up bootstrap against the bundled project server: what it asks,
// what the answers overwrite, and every way an answer can go wrong.
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "../mediation/mediation_fixture.h"
#include "framework/enum_names.h"
#include "framework/lumo_initializer.h"
#include "support/bundled_project_server.h"

namespace {

using Ostrel::Shared::PlacementNames;
using Ostrel::Shared::PlacementTypes;

// Runs the real bootstrap over HTTP against a local server, on top of the mediation fixture's
// world and wrapper. The constructor plants recognisable shipped settings, so a test can tell
// whether an answer replaced them. A test starts the server, calls Bootstrap and then reads the
// settings, the request log and the log lines.
class BootstrapTest : public MediationTest {
protected:
    BootstrapTest() {
        // The bootstrap runs once per process, so without this reset an earlier test would keep it
        // from running here.
        Lumo_Initializer::ResetForTests();
        LumoSettings& s = LumoSettings::Instance();
        s.ProjectID = BundledProjectServer::kProjectId;
        s.UserSignature = BundledProjectServer::kSignature;
        s.EnableLogs = true;
        s.EnableAdvertisements = true;
        s.EnableCrossPromo = false;
        s.EnableTestAds = false;
        // A single shipped placement serves as the marker: the server's table holds five, so a
        // size of 1 means that no list was applied.
        s.AdPlacement = {{true, PlacementNames::MainMenu, PlacementTypes::Network}};
        VantorSettings::Instance().MEDKEY_Google = "shipped-key";
        // Kept short so that the delayed answer of 1500 ms runs into the timeout without slowing
        // the tests much.
        s.ServerRequestTimeoutSeconds = 0.5f;
        // The base fixture's client is taken out so that requests go through the client that
        // Bootstrap watches for pending work.
        world.RemoveService(http);
        world.AddService(client);
    }
    ~BootstrapTest() override {
        // The world belongs to the base class and outlives client, so the client is taken out of
        // it before being destroyed.
        world.RemoveService(client);
        Lumo_Initializer::ResetForTests();
        if (HasFailure()) {
            for (const auto& l : lines) std::printf("log: %s\n", l.c_str());
        }
    }
    // May be called again within a test, after the table has been edited. The URL is copied after
    // the start, so the settings point at the running server.
    void StartServer() {
        ASSERT_TRUE(server.Start()) << server.loadError();
        LumoSettings::Instance().ProjectServerURL = server.url();
    }
    // The splash scene's bootstrap object, run until nothing is pending.
    void Bootstrap(double seconds = 5.0) {
        world.Create("Lumo_Initializer").Add<Lumo_Initializer>();
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // Counts frames in a row with nothing in flight. Any pending request sets it back to 0,
        // and 20 quiet frames are needed, which gives an answer time to trigger the next request
        // before the loop gives up.
        int quiet = 0;
        // The limit is wall-clock time, not game time, because the answers arrive over a real
        // socket. The short sleep in the loop lets them come in.
        while (std::chrono::steady_clock::now() < end && quiet < 20) {
            world.Step(kFrame);
            quiet = client.inFlight() == 0 ? quiet + 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The wrapper's privacy object serves as the sign that it was started.
    bool WrapperStarted() const { return vantor->_Privacy.get() != nullptr; }
    // Rewrites the first project in the server's table on disk. Callers start the server after an
    // edit so that the new table is the one served. Edits add up within a test, since the file is
    // read back each time.
    void EditTable(const std::function<void(nlohmann::ordered_json&)>& edit) {
        std::ifstream in(server.dataFolder() + "/projects.json");
        std::stringstream text;
        text << in.rdbuf();
        auto table = nlohmann::ordered_json::parse(text.str());
        edit(table["Projects"][0]);
        std::ofstream(server.dataFolder() + "/projects.json") << table.dump();
    }
    std::string Suffix() const { return "1207 - Platform: Google"; }

    BundledProjectServer server;
    // The client the bootstrap finds (the newest), closed before the
    // server so that the server's end waits for no kept-alive connection.
    kiln::HttpClient client;
};

TEST_F(BootstrapTest, TheThreeAnswersOverrideTheShippedSettingsAndStartTheWrapper) {
    StartServer();
    Bootstrap();
    const auto requests = server.LogLines();
    ASSERT_GE(requests.size(), 3u);
    // The record must be asked for first. The other two requests are just counted, so their order
    // is left open.
    EXPECT_EQ(requests[0], "POST /lumo/fetchproject.php 200 ProjectId=1207 Signature=*** Version=1.0 Platform=Google");
    EXPECT_EQ(server.CountRequests("POST", "/lumo/fetchadplacements.php 200 ProjectId=1207 Signature=*** Platform=Google"), 1);
    EXPECT_EQ(server.CountRequests("POST", "/vantor/fetchMediationData.php 200 ProjectId=1207 Signature=*** Platform=Google"), 1);
    const LumoSettings& s = LumoSettings::Instance();
    EXPECT_TRUE(s.EnableCrossPromo);
    EXPECT_TRUE(s.EnableTestAds);
    // Five entries in place of the one shipped show that the list is replaced, not added to.
    ASSERT_EQ(s.AdPlacement.size(), 5u);
    EXPECT_EQ(s.AdPlacement[1].PlacementName, PlacementNames::LevelComplete);
    EXPECT_EQ(s.AdPlacement[1].PlacementType, PlacementTypes::Both);
    EXPECT_FALSE(s.AdPlacement[4].Use);
    EXPECT_EQ(VantorSettings::GetMediationKey_Google(), "sgfake-google-6d1e0b77a2");
    EXPECT_EQ(VantorSettings::GetMediationKey_Apple(), "sgfake-apple-31c9f04e8d");
    EXPECT_TRUE(WrapperStarted());
    EXPECT_TRUE(Has("Lumo: Project record fetched from server for Project ID: " + Suffix()));
    EXPECT_TRUE(Has("Lumo: Project ad placements fetched from server for Project ID: " + Suffix()));
    EXPECT_TRUE(Has("Lumo: Project mediation keys fetched from server for Project ID: " + Suffix()));
    // Neither the signature nor a key reaches the log.
    for (const auto& l : lines) {
        EXPECT_EQ(l.find(BundledProjectServer::kSignature), std::string::npos) << l;
        EXPECT_EQ(l.find("sgfake-"), std::string::npos) << l;
    }
}

TEST_F(BootstrapTest, ItRunsOncePerProcess) {
    StartServer();
    Bootstrap();
    // Emptied so that any request made by the second bootstrap stands out.
    server.ClearLog();
    world.LoadSceneNow("again");
    Bootstrap(0.3);
    EXPECT_TRUE(server.LogLines().empty());
}

TEST_F(BootstrapTest, WithoutAServerNothingIsAskedAndTheShippedSettingsStay) {
    LumoSettings::Instance().ProjectServerURL.clear();
    Bootstrap(0.2);
    EXPECT_EQ(LumoSettings::Instance().AdPlacement.size(), 1u);
    EXPECT_EQ(VantorSettings::GetMediationKey_Google(), "shipped-key");
    EXPECT_FALSE(WrapperStarted());

    // Now the server is running but the project has no id. The bootstrap must log the missing id
    // and send nothing, which the empty request log proves.
    LumoSettings::Instance().ProjectID = -1;
    StartServer();
    // Needed because the first half of the test has already used up the one run.
    Lumo_Initializer::ResetForTests();
    Bootstrap(0.2);
    EXPECT_TRUE(Has("Lumo: Project Id hasn't been assigned. Please sync this project !"));
    EXPECT_TRUE(server.LogLines().empty());
}

struct RecordFault {
    const char* fault;
    bool answered;  // an answer came (its text is the error), not a network failure
};

TEST_F(BootstrapTest, AFailedProjectRecordKeepsEverythingShipped) {
    StartServer();
    // Faults marked true deliver a body that is read as a failed record and logged as not synced.
    // Those marked false fail as requests, so that line must be absent; the delay of 1500 ms
    // belongs here because the timeout is half a second.
    const RecordFault faults[] = {{"refusal", true},  {"empty", true}, {"malformed", true}, {"status500", false},
                                  {"truncated", false}, {"drop", false}, {"oversized:400000", false},
                                  {"delay:1500", false}};
    for (const RecordFault& f : faults) {
        // Builds a one-entry object naming the request to spoil, for example {"fetchproject":
        // "refusal"}.
        server.SetFaults(std::string("{\"fetchproject\": \"") + f.fault + "\"}");
        server.ClearLog();
        lines.clear();
        Lumo_Initializer::ResetForTests();
        Bootstrap(4.0);
        // Placements and keys are asked for after a good record, so a failed one must leave both
        // counts at 0.
        EXPECT_EQ(server.CountRequests("POST", "/lumo/fetchadplacements.php"), 0) << f.fault;
        EXPECT_EQ(server.CountRequests("POST", "/vantor/fetchMediationData.php"), 0) << f.fault;
        // Checks both directions: the line must appear when an answer came and must be missing
        // when none did.
        EXPECT_EQ(Has("Lumo: Project record not synced to server for Project ID: " + Suffix()), f.answered) << f.fault;
        EXPECT_EQ(lines.empty(), false) << f.fault;
        EXPECT_FALSE(LumoSettings::Instance().EnableCrossPromo) << f.fault;
        EXPECT_EQ(LumoSettings::Instance().AdPlacement.size(), 1u) << f.fault;
        EXPECT_FALSE(WrapperStarted()) << f.fault;
    }
}

TEST_F(BootstrapTest, ANullRecordIsAnErrorAndMissingMembersKeepTheirShippedValues) {
    EditTable([](auto& p) { p["Record"] = nullptr; });
    StartServer();
    Bootstrap();
    EXPECT_TRUE(Has("Lumo: Project record not synced to server for Project ID: " + Suffix()));
    // One request means that the bootstrap stopped after the null record.
    EXPECT_EQ(server.LogLines().size(), 1u);

    // Leaves out the test-ads and log members, to check that absent members do not overwrite what
    // was shipped.
    EditTable([](auto& p) { p["Record"] = {{"ShowAds", false}, {"ShowCrossPromo", true}}; });
    StartServer();
    Lumo_Initializer::ResetForTests();
    // Set to true so that a missing member read as false would be noticed.
    LumoSettings::Instance().EnableTestAds = true;
    Bootstrap();
    EXPECT_FALSE(LumoSettings::Instance().EnableAdvertisements);
    EXPECT_TRUE(LumoSettings::Instance().EnableCrossPromo);
    EXPECT_TRUE(LumoSettings::Instance().EnableTestAds);  // shipped, not the record type's false
    EXPECT_TRUE(LumoSettings::Instance().EnableLogs);
}

TEST_F(BootstrapTest, PlacementAnswersThatAreNoListKeepTheShippedPlacements) {
    StartServer();
    for (const char* fault : {"refusal", "empty", "malformed"}) {
        server.SetFaults(std::string("{\"fetchadplacements\": \"") + fault + "\"}");
        lines.clear();
        Lumo_Initializer::ResetForTests();
        Bootstrap();
        EXPECT_TRUE(Has("Lumo: Project ad placements were not synced to server for Project ID: " + Suffix())) << fault;
        EXPECT_EQ(LumoSettings::Instance().AdPlacement.size(), 1u) << fault;
        // The keys still come, and start the wrapper.
        EXPECT_EQ(VantorSettings::GetMediationKey_Google(), "sgfake-google-6d1e0b77a2") << fault;
        EXPECT_TRUE(WrapperStarted()) << fault;
    }
}

TEST_F(BootstrapTest, APlacementNamingNoMemberStopsTheAnswerAndAnEmptyListClearsThem) {
    // The first entry is still valid, yet the shipped placement must stay: one unknown name
    // rejects the whole list, not just its own entry.
    EditTable([](auto& p) { p["Placements"][1]["Placement"] = "Lobby"; });
    StartServer();
    Bootstrap();
    EXPECT_EQ(LumoSettings::Instance().AdPlacement.size(), 1u);
    EXPECT_FALSE(Has("Lumo: Project ad placements fetched from server for Project ID: " + Suffix()));

    // An empty array is still a list, unlike the answers in the test above, so it is applied and
    // leaves no placements. It also replaces the entry spoiled before.
    EditTable([](auto& p) { p["Placements"] = nlohmann::ordered_json::array(); });
    StartServer();
    Lumo_Initializer::ResetForTests();
    Bootstrap();
    EXPECT_TRUE(LumoSettings::Instance().AdPlacement.empty());
}

TEST_F(BootstrapTest, MediationKeyAnswersStartTheWrapperUnlessTheRequestFailed) {
    StartServer();
    struct Case {
        const char* fault;
        const char* line;
        bool started;
    };
    // Any answer about the keys starts the wrapper, even a refusal, and the shipped key stays in
    // use. A status of 500 counts as a failed request and does not start it. The lines are matched
    // exactly, including the missing space after ID in the first two.
    const Case cases[] = {
        {"refusal", "Lumo: Failed to fetch project mediation keys from server for Project ID1207 - Platform: Google", true},
        {"malformed", "Lumo: Failed to fetch project mediation keys from server for Project ID1207 - Platform: Google", true},
        {"empty", "Lumo: Project mediation keys are not present on server for Project ID: 1207 - Platform: Google", true},
        {"status500", "Lumo: Internal Server Error", false},
    };
    for (const Case& c : cases) {
        server.SetFaults(std::string("{\"fetchMediationData\": \"") + c.fault + "\"}");
        lines.clear();
        Lumo_Initializer::ResetForTests();
        // The wrapper is replaced for each case, because one started by an earlier case would
        // still hold its privacy object and make the status500 case look started. The step lets
        // the removal finish, and the instance pointer is cleared before the new wrapper is added.
        world.Destroy(vantor->entity());
        world.Step(kFrame);
        Vantor::Instance = nullptr;
        vantor = &world.Create("Vantor").Add<Vantor>();
        Bootstrap();
        EXPECT_EQ(VantorSettings::GetMediationKey_Google(), "shipped-key") << c.fault;
        EXPECT_EQ(WrapperStarted(), c.started) << c.fault;
        if (c.started) {
            EXPECT_TRUE(Has(c.line)) << c.fault;
        }
    }
}

}  // namespace
