/*
 * Starts the analytics service with the build's keys and passes game events on to it.
 * InitializeAnalytics must succeed before an event is sent: it sets ready_, which each event
 * method tests. The log line is written either way, so the log shows events even while they are
 * being dropped. House-ad events share one helper that builds their event name.
 */
#include "mediation/vantor_game_analytics.h"

#include "core/entity.h"
#include "core/template_library.h"
#include "core/world.h"
#include "device/log.h"
#include "framework/shared_utils.h"
#include "mediation/vantor_settings.h"
#include "services/analytics.h"

using Ostrel::Shared::Platforms;
using Ostrel::Shared::SharedUtils;
using kiln::Analytics;
using kiln::ProgressionStatus;

namespace {
// Picks the key pair by the settings' Platform; a platform without a case of its own uses the
// Google pair. Null means the pair is not set. The pointer leads into the shared settings object,
// so use it at once and do not keep it.
const VantorSettings::GameAnalyticsIDs* KeysOfBuild() {
    const VantorSettings& s = VantorSettings::Instance();
    switch (s.Platform) {
        case Platforms::Google: return s.GameAnalyticsIDs_Google ? &*s.GameAnalyticsIDs_Google : nullptr;
        case Platforms::Amazon: return s.GameAnalyticsIDs_Amazon ? &*s.GameAnalyticsIDs_Amazon : nullptr;
        case Platforms::Apple: return s.GameAnalyticsIDs_Apple ? &*s.GameAnalyticsIDs_Apple : nullptr;
        default: return s.GameAnalyticsIDs_Google ? &*s.GameAnalyticsIDs_Google : nullptr;
    }
}
}  // namespace

bool Vantor_GameAnalytics::InitializeAnalytics() {
    SharedUtils::ShowMessage_Vantor("Setting up GameAnalytics !");
    // A repeated call must not spawn a second service object or start the service again.
    if (ready_) return true;
    const kiln::Template* tmpl = kiln::TemplateLibrary::Find(kTemplatePath);
    if (!tmpl) {
        kiln::LogWarning(std::string("Analytics template missing: ") + kTemplatePath + ", analytics skipped");
        // ready_ stays false here, so a later call looks for the template again.
        return false;
    }
    GAPrefab = world().Spawn(*tmpl, &transform()).weak();
    kiln::AnalyticsSettings settings;
    // Without a key pair the service still starts, with the default keys of the settings struct.
    if (const auto* keys = KeysOfBuild()) {
        settings.gameKey = keys->GameKey;
        settings.secretKey = keys->SecretKey;
    }
    settings.collectorUrl = VantorSettings::GetAnalyticsCollectorURL();
    Analytics::Initialize(settings);
    // Set only after the service has started, because from here on the event methods call it.
    ready_ = true;
    return true;
}

void Vantor_GameAnalytics::SceneLoadEvent(const std::string& LevelName) {
    if (ready_) Analytics::ProgressionEvent(ProgressionStatus::Start, LevelName);
    SharedUtils::ShowMessage_Vantor("GameAnalytics: Scene Started -> Scene Name : " + LevelName);
}

void Vantor_GameAnalytics::SceneLoadEvent(const std::string& LevelName, int LevelIndex) {
    // The service takes the level as text: index 7 is sent as "7", after the scene name.
    const std::string level = std::to_string(LevelIndex);
    if (ready_) Analytics::ProgressionEvent(ProgressionStatus::Start, LevelName, level);
    SharedUtils::ShowMessage_Vantor("GameAnalytics: Scene Started -> Scene Name : " + LevelName + " | Level : " + level);
}

void Vantor_GameAnalytics::LevelStartEvent(const std::string& LevelIndex) {
    if (ready_) Analytics::ProgressionEvent(ProgressionStatus::Start, LevelIndex);
    SharedUtils::ShowMessage_Vantor("GameAnalytics: Level Start -> Level : " + LevelIndex);
}

void Vantor_GameAnalytics::LevelWinEvent(const std::string& LevelIndex) {
    if (ready_) Analytics::ProgressionEvent(ProgressionStatus::Complete, LevelIndex);
    SharedUtils::ShowMessage_Vantor("GameAnalytics: Level Win -> Level : " + LevelIndex);
}

void Vantor_GameAnalytics::LevelFailedEvent(const std::string& LevelIndex) {
    if (ready_) Analytics::ProgressionEvent(ProgressionStatus::Fail, LevelIndex);
    SharedUtils::ShowMessage_Vantor("GameAnalytics: Level Fail -> Level : " + LevelIndex);
}

// Joins the parts with colons, giving "OstrelAds:Clicked:<platform>:<type>:<application>" for a
// click. The platform comes from SharedUtils, not from the settings' Platform that chose the keys.
void Vantor_GameAnalytics::CrossPromoEvent(const char* action, Ostrel::Shared::AdTypes adType,
                                           const std::string& ApplicationName) {
    const std::string platform(EnumName(SharedUtils::Platform));
    const std::string type(EnumName(adType));
    if (ready_) Analytics::DesignEvent("OstrelAds:" + std::string(action) + ":" + platform + ":" + type + ":" + ApplicationName);
    SharedUtils::ShowMessage_Vantor("GameAnalytics: OstrelAds [" + type + "] : " + action +
                                    " -> Application Name : " + ApplicationName + " Platform: " + platform);
}

void Vantor_GameAnalytics::CrossPromoAdDisplayed(Ostrel::Shared::AdTypes adType, const std::string& ApplicationName) {
    CrossPromoEvent("Displayed", adType, ApplicationName);
}

void Vantor_GameAnalytics::CrossPromoAdClicked(Ostrel::Shared::AdTypes adType, const std::string& ApplicationName) {
    CrossPromoEvent("Clicked", adType, ApplicationName);
}
