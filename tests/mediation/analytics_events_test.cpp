// Every analytics operation of the wrapper: its event in the events file
// and its kit log line; a missing service template skips analytics.
#include "mediation/mediation_fixture.h"

#include "core/template_library.h"
#include "data/json_text.h"
#include "mediation/vantor_game_analytics.h"
#include "storage/files.h"

using Ostrel::Shared::AdTypes;

namespace {

class AnalyticsEvents : public MediationTest {
protected:
    // The events file's lines, each read back as JSON.
    std::vector<kiln::json::Json> Events() const {
        std::string text;
        // The result of the read is not checked: if text stays empty, the loop finds no line end
        // and the list comes back empty.
        kiln::files::ReadText(kiln::Analytics::EventsFilePath(), text);
        std::vector<kiln::json::Json> out;
        size_t at = 0;
        // Only lines closed by a newline are taken. For "a\nb\nc" the spans are "a" at 0 and "b"
        // at 2, and the unfinished "c" is left out.
        for (size_t end = text.find('\n'); end != std::string::npos; at = end + 1, end = text.find('\n', at)) {
            kiln::json::Json e;
            // A line that does not parse is dropped here and shows up as a wrong event count in
            // the test.
            if (kiln::json::Parse(std::string_view(text).substr(at, end - at), e)) out.push_back(e);
        }
        return out;
    }
};

TEST_F(AnalyticsEvents, EachOperationWritesItsEventLineAndThenItsLogLine) {
    StartWrapper();
    EXPECT_TRUE(Has("Glimmet: Setting up GameAnalytics !"));
    ASSERT_TRUE(kiln::Analytics::initialized());
    EXPECT_NE(world.FindByName("Analytics"), nullptr) << "the service's object lives under the wrapper";
    // Moves the read mark past the start-up lines, so the later call returns just the lines of the
    // operations below.
    TakeKitLines();

    // The order of these calls is the order of the expected tables: row i of the events and of the
    // log lines belongs to call i.
    EXPECT_TRUE(vantor->LevelStartEvent(4));
    EXPECT_TRUE(vantor->SceneLoadEvent("GamePlay", 4));
    // Without a level the id ends after the scene name, "Start:MainMenu", where the call above
    // gives "Start:GamePlay:4".
    EXPECT_TRUE(vantor->SceneLoadEvent("MainMenu"));
    EXPECT_TRUE(vantor->LevelWinEvent(4));
    EXPECT_TRUE(vantor->LevelFailedEvent(5));
    EXPECT_TRUE(vantor->CrossPromoAdDisplayed(AdTypes::ICON, "Dune Run"));
    EXPECT_TRUE(vantor->CrossPromoAdClicked(AdTypes::ICON, "Dune Run"));

    struct Expected {
        const char* category;
        const char* id;
    };
    // The "Google" part of the cross promotion ids agrees with the platform set by the fixture.
    const Expected expected[] = {{"progression", "Start:4"},
                                 {"progression", "Start:GamePlay:4"},
                                 {"progression", "Start:MainMenu"},
                                 {"progression", "Complete:4"},
                                 {"progression", "Fail:5"},
                                 {"design", "OstrelAds:Displayed:Google:ICON:Dune Run"},
                                 {"design", "OstrelAds:Clicked:Google:ICON:Dune Run"}};
    const auto events = Events();
    // Has to stop the test on a mismatch, because the loop indexes the expected array by the
    // number of events read.
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        // A missing key reads as an empty string, so it is reported as a mismatch with its index.
        EXPECT_EQ(events[i].value("category", ""), expected[i].category) << i;
        EXPECT_EQ(events[i].value("event_id", ""), expected[i].id) << i;
    }
    // The array holds the parts of the id after "Start", with the level as the string "4" and not
    // as a number.
    EXPECT_EQ(events[1]["progression"], kiln::json::Json::array({"GamePlay", "4"}));
    EXPECT_EQ(TakeKitLines(),
              (std::vector<std::string>{
                  "GameAnalytics: Level Start -> Level : 4",
                  "GameAnalytics: Scene Started -> Scene Name : GamePlay | Level : 4",
                  "GameAnalytics: Scene Started -> Scene Name : MainMenu",
                  "GameAnalytics: Level Win -> Level : 4",
                  "GameAnalytics: Level Fail -> Level : 5",
                  "GameAnalytics: OstrelAds [ICON] : Displayed -> Application Name : Dune Run Platform: Google",
                  "GameAnalytics: OstrelAds [ICON] : Clicked -> Application Name : Dune Run Platform: Google",
              }));
    // The keys are secrets of the build.
    const auto& keys = *VantorSettings::Instance().GameAnalyticsIDs_Google;
    // TakeKitLines moves an index and erases nothing, so this loop also covers the lines written
    // during start-up.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(keys.GameKey), std::string::npos) << line;
        EXPECT_EQ(line.find(keys.SecretKey), std::string::npos) << line;
    }
}

TEST_F(AnalyticsEvents, WithoutTheServiceTemplateAnalyticsIsSkippedAndAttributionStillConnects) {
    // Has to come before StartWrapper, which sets analytics up. The constructor of the next test's
    // fixture registers the kit templates again.
    kiln::TemplateLibrary::Unregister(Vantor_GameAnalytics::kTemplatePath);
    StartWrapper();
    EXPECT_FALSE(kiln::Analytics::initialized());
    EXPECT_EQ(kiln::InstallAttribution::GetInstance(VantorSettings::GetAttributionKey()).connectCount(), 1);
    EXPECT_TRUE(vantor->LevelStartEvent(1)) << "the component exists; its events are dropped";
    // The call above returns true and its log line is still written, so the events file is what
    // shows that nothing was recorded.
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(Has("Glimmet: GameAnalytics: Level Start -> Level : 1"));
}

TEST_F(AnalyticsEvents, AttributionConnectsAtStartAndAgainOnEveryResume) {
    StartWrapper();
    auto& attribution = kiln::InstallAttribution::GetInstance(VantorSettings::GetAttributionKey());
    // The fixture resets attribution before each test, so the count starts afresh: start-up makes
    // it 1, pausing leaves it there and resuming makes it 2.
    EXPECT_EQ(attribution.connectCount(), 1);
    world.SetAppPaused(true);
    EXPECT_EQ(attribution.connectCount(), 1);
    world.SetAppPaused(false);
    EXPECT_EQ(attribution.connectCount(), 2);
    for (const std::string& line : lines) EXPECT_EQ(line.find(VantorSettings::GetAttributionKey()), std::string::npos);
}

}  // namespace
