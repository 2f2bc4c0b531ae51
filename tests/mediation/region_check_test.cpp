// The region check over a real HTTP server on 127.0.0.1: every kind of
// answer and failure, against every stored consent value.
#include "mediation/mediation_fixture.h"

#include <chrono>
#include <memory>

#include "support/local_http_server.h"

namespace {

// Refused means that no server listens at all. The other values are answers of a running server.
enum class Serve { InArea, Outside, NoFlag, Refused, Error500, Garbage, Empty, Slow };

struct RegionCase {
    // Becomes part of the test name, so it may hold only letters, digits and underscores.
    const char* name;
    Serve serve;
    EEARegionStatus region;
};

// A stored answer: none yet, refused, given.
enum class Stored { Never, Refused, Given };

struct Combination {
    RegionCase check;
    Stored stored;
};

class RegionCheck : public MediationTest, public ::testing::WithParamInterface<Combination> {
protected:
    void Serve(::Serve serve) {
        // Before "::" the lookup skips functions, so Serve still names the enum inside this method
        // of the same name. The parameter's type needs the leading "::".
        if (serve == Serve::Refused) {
            // No server is created for this case, so the pointer stays null and the later port
            // check is skipped.
            VantorSettings::Instance().RegionServiceURL = "http://127.0.0.1:1";
            return;
        }
        server = std::make_unique<LocalHttpServer>();
        ASSERT_TRUE(server->bound());
        // One request a connection, so that stopping the server never waits
        // for an idle connection of the client.
        server->server().set_keep_alive_max_count(1);
        // The handler takes a plain pointer. It is stored in the server it points to, so it does
        // not need to share ownership.
        LocalHttpServer* s = server.get();
        server->server().Get(Vantor_PrivacyConsent::kRegionPath,
                             [serve, s](const httplib::Request&, httplib::Response& res) {
                                 switch (serve) {
                                     case Serve::InArea:
                                         res.set_content(R"({"is_request_in_eea_or_unknown":true})", "application/json");
                                         break;
                                     case Serve::Outside:
                                         res.set_content(R"({"is_request_in_eea_or_unknown":false})", "application/json");
                                         break;
                                     case Serve::NoFlag: res.set_content(R"({"other":1})", "application/json"); break;
                                     case Serve::Error500:
                                         res.status = 500;
                                         res.set_content("server error", "text/plain");
                                         break;
                                     case Serve::Garbage: res.set_content("<html>not json", "text/html"); break;
                                     case Serve::Empty: res.set_content("", "application/json"); break;
                                     case Serve::Slow:
                                         // The delay of 1.5 seconds is well past the test's limit
                                         // of 0.4. The late body says "outside", so a check that
                                         // ignored its limit would give NotInEEA and fail the
                                         // test.
                                         s->SlowDown(std::chrono::milliseconds(1500));
                                         res.set_content(R"({"is_request_in_eea_or_unknown":false})", "application/json");
                                         break;
                                     // Not reached, as this case returned before the server was
                                     // made. It keeps the switch complete.
                                     case Serve::Refused: break;
                                 }
                             });
        // Started after the route is set, so no request can arrive before its handler exists.
        server->Start();
        VantorSettings::Instance().RegionServiceURL = "http://127.0.0.1:" + std::to_string(server->port());
    }
    // A member of the derived class is destroyed before the fixture's HTTP client, so the server
    // stops while that client still exists.
    std::unique_ptr<LocalHttpServer> server;
};

TEST_P(RegionCheck, RecordsOnlyAnswersThePlayerGaveAndShowsTheDialogToTheUnanswered) {
    const Combination& c = GetParam();
    // Set before Initialize(), which starts the check.
    VantorSettings::Instance().RegionCheckTimeoutSeconds = 0.4f;
    // For Never the key is left out altogether, which is a different state from a stored 0.
    if (c.stored != Stored::Never) prefs().SetInt("ConsentGiven", c.stored == Stored::Given ? 1 : 0);
    Serve(c.check.serve);
    vantor->Initialize();
    ASSERT_TRUE(RunUntil([this] { return vantor->_Privacy && vantor->_Privacy->regionChecked(); }, 10.0));
    Run(0.05);
    Vantor_PrivacyConsent& privacy = *vantor->_Privacy;
    EXPECT_EQ(privacy.Region, c.check.region);
    EXPECT_TRUE(Has("Glimmet: Region Status : " + std::string(EnumName(c.check.region))));

    // A region that cannot be told is treated like one inside the area: the player is asked.
    const bool answerable = c.check.region != EEARegionStatus::NotInEEA;
    // A stored answer wins over any region. With none, a player outside the area gets 1 without
    // being asked, and the others get 2: Given with InEEA stays 1, Never with Unknown gives 2,
    // Never with NotInEEA gives 1.
    int expected = c.stored == Stored::Given ? 1 : c.stored == Stored::Refused ? 0 : answerable ? 2 : 1;
    EXPECT_EQ(prefs().GetInt("ConsentGiven", -1), expected);
    const bool dialog = c.stored == Stored::Never && answerable;
    // The dialog object exists in every combination; whether it is active is what differs.
    ASSERT_NE(privacy.ConsentDialogue.get(), nullptr);
    EXPECT_EQ(privacy.ConsentDialogue->activeSelf(), dialog);
    EXPECT_EQ(vantor->IsInitialized, !dialog) << "the network starts once consent is settled";
    EXPECT_FLOAT_EQ(world.time().timeScale, dialog ? 0.001f : 1.0f);
    if (!dialog) {
        EXPECT_EQ(vantor->ConsentGiven, expected == 1);
    }

    // The service's address is a setting: no line shows it.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << line;
        if (server) {
            // The colon is part of the search, so that the same digits inside some other number do
            // not count as a match.
            EXPECT_EQ(line.find(":" + std::to_string(server->port())), std::string::npos) << line;
        }
    }
    const bool failed = c.check.region == EEARegionStatus::Unknown;
    bool errorLine = false;
    for (const std::string& line : lines)
        errorLine |= line.rfind("Glimmet: Region Status : Validate EEA region status via Google service error: ", 0) == 0;
    // Checked both ways: a failed check must log its error, and a check that got a usable answer
    // must not.
    EXPECT_EQ(errorLine, failed);
}

// Two rows give a region and the other six end as Unknown, whatever the way they fail.
constexpr RegionCase kChecks[] = {
    {"InArea", Serve::InArea, EEARegionStatus::InEEA},
    {"Outside", Serve::Outside, EEARegionStatus::NotInEEA},
    {"NoFlag", Serve::NoFlag, EEARegionStatus::Unknown},
    {"Refused", Serve::Refused, EEARegionStatus::Unknown},
    {"Http500", Serve::Error500, EEARegionStatus::Unknown},
    {"Garbage", Serve::Garbage, EEARegionStatus::Unknown},
    {"EmptyBody", Serve::Empty, EEARegionStatus::Unknown},
    {"SlowPastTimeOut", Serve::Slow, EEARegionStatus::Unknown},
};

// Pairs each check with each stored answer: 8 checks by 3 answers make 24 tests.
std::vector<Combination> AllCombinations() {
    std::vector<Combination> out;
    for (const RegionCase& c : kChecks) {
        for (Stored s : {Stored::Never, Stored::Refused, Stored::Given}) out.push_back({c, s});
    }
    return out;
}

std::string CombinationName(const ::testing::TestParamInfo<Combination>& info) {
    // Indexed by the value of Stored, so the names must keep the order of that enum. The case
    // Http500 with a refusal becomes "Http500_Refused".
    static const char* const kStored[] = {"NeverAnswered", "Refused", "Given"};
    return std::string(info.param.check.name) + "_" + kStored[static_cast<int>(info.param.stored)];
}

INSTANTIATE_TEST_SUITE_P(Consent, RegionCheck, ::testing::ValuesIn(AllCombinations()), CombinationName);

TEST(RegionAnswer, OnlyAnObjectWithABooleanFlagTellsTheRegion) {
    struct Case {
        const char* text;
        EEARegionStatus region;
    };
    // The flag must be a real boolean: the string "false" and null both give Unknown, while
    // further members beside a proper flag do no harm.
    for (const Case& c : {Case{R"({"is_request_in_eea_or_unknown":true})", EEARegionStatus::InEEA},
                          Case{R"({"is_request_in_eea_or_unknown":false,"x":[1]})", EEARegionStatus::NotInEEA},
                          Case{R"({"is_request_in_eea_or_unknown":"false"})", EEARegionStatus::Unknown},
                          Case{R"({"is_request_in_eea_or_unknown":null})", EEARegionStatus::Unknown},
                          Case{"null", EEARegionStatus::Unknown}, Case{"[true]", EEARegionStatus::Unknown},
                          Case{"{", EEARegionStatus::Unknown}, Case{"", EEARegionStatus::Unknown}}) {
        std::string error;
        EXPECT_EQ(Vantor_PrivacyConsent::RegionFromAnswer(c.text, error), c.region) << c.text;
        // The error text is filled exactly when the region is Unknown, so callers can tell a
        // failure by either one. It is declared inside the loop and starts empty for each case.
        EXPECT_EQ(error.empty(), c.region != EEARegionStatus::Unknown) << c.text;
    }
}

}  // namespace

// The shipped address is a placeholder under a reserved name: the check
// fails at once, as the lookup would, without loading the HTTP library.
class ReservedRegionName : public MediationTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ReservedRegionName, FailsTheRegionCheckWithoutAsking) {
    VantorSettings::Instance().RegionServiceURL = GetParam();
    vantor->Initialize();
    // The limit is no longer than the one-second timeout the fixture sets for the check, so this
    // is not meant to wait for an answer.
    ASSERT_TRUE(RunUntil([this] { return vantor->_Privacy && vantor->_Privacy->regionChecked(); }, 1.0));
    EXPECT_EQ(vantor->_Privacy->Region, EEARegionStatus::Unknown);
    EXPECT_TRUE(Has("Glimmet: Region Status : Validate EEA region status via Google service error: the region "
                    "service's name is reserved and never resolves"));
    // A reserved name ends like any other failed check: the player counts as unanswered.
    EXPECT_EQ(prefs().GetInt("ConsentGiven", -1), 2);
}

// The names vary what surrounds the reserved ending: a plain host, mixed case with a trailing dot,
// port and path, and a bare host behind a user part.
INSTANTIATE_TEST_SUITE_P(Names, ReservedRegionName,
                         ::testing::Values("https://consent.wendlow.example", "HTTP://Region.Invalid.:8080/x",
                                           "http://user@example"));
