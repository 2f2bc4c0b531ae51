/*
 * Holds one settings object, loaded on first access, and answers the static accessors from it. The
 * Override methods change that object in memory, while SharedUtils has its own copies that follow
 * only when OverrideSharedData runs. The checks that take a message share one contract: false with
 * the problem described, or true with the message emptied. They look only at the strings and
 * numbers given and open no files.
 */
#include "framework/lumo_settings.h"

#include <algorithm>
#include <memory>

#include "data/json_record.h"
#include "framework/shared_utils.h"
#include "services/app_info.h"
#include "services/resources.h"

using Ostrel::Shared::EncodeUrlComponent;
using Ostrel::Shared::SharedUtils;

namespace {
// Built on first use, so it does not depend on the initialization order of other statics.
// ResetForTests destroys the object, and references obtained from Instance before that are then
// dangling.
std::unique_ptr<LumoSettings>& Held() {
    static std::unique_ptr<LumoSettings> held;
    return held;
}

std::string Lower(std::string text) {
    // The cast matters because tolower is undefined for negative values other than EOF, which a
    // plain char above 127 can be.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

LumoSettings& LumoSettings::Instance() {
    auto& held = Held();
    if (!held) {
        // The object starts with the defaults from the class, and the resource text is then laid
        // over them.
        held = std::make_unique<LumoSettings>();
        // A resource that is not a JSON object leaves every default in place.
        if (auto text = kiln::LoadResourceText(kResourcePath)) kiln::json::OverwriteRecord(*text, *held);
    }
    return *held;
}

void LumoSettings::ResetForTests() { Held().reset(); }

// A returned value is not proof of a usable link: the fields start as "Not Fetched" and are passed
// on as they stand. Nothing is returned only when Platform matches none of the cases.
std::optional<std::string> LumoSettings::GetRateUsURL() {
    const LumoSettings& s = Instance();
    switch (s.Platform) {
        case Platforms::Google: return s.RateUs_Google;
        case Platforms::Apple: return s.RateUs_Apple;
        case Platforms::Amazon: return s.RateUs_Amazon;
        case Platforms::UDP: return std::string("UPD RateUs");
    }
    return std::nullopt;
}

std::optional<std::string> LumoSettings::GetMoreGamesURL() {
    const LumoSettings& s = Instance();
    switch (s.Platform) {
        case Platforms::Google: return s.MoreGames_Google;
        case Platforms::Apple: return s.MoreGames_Apple;
        case Platforms::Amazon: return s.MoreGames_Amazon;
        default: return std::nullopt;
    }
}

// Hands out a copy, so changes made to it do not reach the settings, and it outlives a later
// OverridePlacements.
std::optional<Ostrel::Lumo::AdPlacements> LumoSettings::GetPlacementByName(PlacementNames name) {
    for (const AdPlacements& p : Instance().AdPlacement) {
        if (p.PlacementName == name) return p;
    }
    return std::nullopt;
}

// EnableLogs and EnableTestAds also have copies in SharedUtils; call OverrideSharedData
// afterwards, or those keep the earlier values.
void LumoSettings::OverrideProjectSettings(bool testAds, bool advertisements, bool crossPromo, bool logs,
                                           CampaignType campaignType, CampaignType campaignOverride) {
    LumoSettings& s = Instance();
    s.EnableTestAds = testAds;
    s.EnableAdvertisements = advertisements;
    s.EnableCrossPromo = crossPromo;
    s.EnableLogs = logs;
    s.CampaignType_ = campaignType;
    s.ReceiveUniversalAds = campaignOverride;
}

void LumoSettings::OverridePlacements(std::vector<AdPlacements> placements) {
    // Replaces the whole list rather than merging: a placement absent from the new one can no
    // longer be found by GetPlacementByName.
    Instance().AdPlacement = std::move(placements);
}

void LumoSettings::OverrideSharedData() {
    const LumoSettings& s = Instance();
    SharedUtils::ProjectID = s.ProjectID;
    SharedUtils::Signature = s.UserSignature;
    SharedUtils::EnableLogs = s.EnableLogs;
    SharedUtils::TestAds = s.EnableTestAds;
    SharedUtils::Brand = s.Brand;
    // Only the shared copy is mapped. GetPlatform still reports UDP, so the link getters keep
    // their own answer for it.
    SharedUtils::Platform = s.Platform == Platforms::UDP ? Platforms::Google : s.Platform;
    SharedUtils::Category = s.Category;
    SharedUtils::ServerURL = s.ProjectServerURL;
}

bool LumoSettings::ValidateSignature(const std::string& signature, std::string& message) {
    if (signature.empty()) {
        message = "Please provide your user signature !";
        return false;
    }
    // Both limits are accepted: 35 and 55 bytes pass, 34 and 56 do not. Only the length is judged,
    // not the content.
    if (signature.size() < 35 || signature.size() > 55) {
        message = "Please provide a valid user signature !";
        return false;
    }
    message.clear();
    return true;
}

bool LumoSettings::IsBundleIDValid() const {
    const std::string_view brand = EnumName(Brand);
    // A brand value without a name must stop here, because an empty string is found in every
    // identifier and would let them all pass.
    if (brand.empty()) return false;
    const std::string& id = kiln::AppInfo::bundleIdentifier;
    // Only the brand is lowered, not the identifier: for a brand Abc, com.abc.kart passes and
    // com.Abc.kart does not.
    return !id.empty() && id.find(Lower(std::string(brand))) != std::string::npos;
}

bool LumoSettings::ValidateBundleIdentifier(std::string& message) const {
    if (IsBundleIDValid()) {
        message.clear();
        return true;
    }
    message = "Please provide a valid bundle identifier in the Player Settings !";
    return false;
}

bool LumoSettings::ValidateAppleID(const std::string& appleID, std::string& message) {
    // Only presence is checked, so text that is not a number passes too.
    if (appleID.empty()) {
        message = "Please provide the Apple ID in the store identifier setting of the native services !";
        return false;
    }
    message.clear();
    return true;
}

bool LumoSettings::ValidateIcon(const std::string& icon, std::string& message) {
    if (icon.empty()) {
        message = "Please copy this game's Icon in Assets/_Meta/Icon";
        return false;
    }
    // Matches anywhere in the name and with this exact case: MyBlankIcon.png is refused, blank.png
    // is not.
    if (icon.find("Blank") != std::string::npos) {
        message = "Please delete Blank file and copy this game's Icon in Assets/_Meta/Icon";
        return false;
    }
    message.clear();
    return true;
}

bool LumoSettings::VerifyStatements(std::string& message) const {
    // Stops at the first empty text. One made only of spaces counts as filled.
    for (const std::string* text : {&PromoText_1, &PromoText_2, &PromoText_3}) {
        if (text->empty()) {
            message = "Promo text statement cannot be empty !";
            return false;
        }
    }
    message.clear();
    return true;
}

bool LumoSettings::ValidateInterstitial(const std::vector<std::string>& images, std::string& message) {
    if (images.empty()) {
        message = "Please copy this game's Interstitial Ads in Assets/_Meta/Interstitial";
        return false;
    }
    // A single placeholder name refuses the whole list, even when real images stand beside it.
    for (const std::string& image : images) {
        if (image.find("Blank") != std::string::npos) {
            message = "Please delete Blank files and copy this game's Interstitial Ads in Assets/_Meta/Interstitial";
            return false;
        }
    }
    message.clear();
    return true;
}

bool LumoSettings::ValidateVideo(const std::vector<std::string>& videos, std::string& message) {
    if (videos.empty()) {
        message = "Please copy this game's Video in Assets/_Meta/Video";
        return false;
    }
    for (const std::string& video : videos) {
        if (video.empty()) {
            message = "Please delete Blank files and copy this game's Video in Assets/_Meta/Video";
            return false;
        }
    }
    message.clear();
    return true;
}

// A repeated ID takes precedence over a zero. For 0, 5 the zero is reported; for 0, 7, 7 the
// zero's message is overwritten by the one for 7. Both return false, and an empty list passes.
bool LumoSettings::VerifyCrossPromos(const std::vector<int>& ids, std::string& message) {
    message.clear();
    bool result = true;
    if (std::find(ids.begin(), ids.end(), 0) != ids.end()) {
        message = "CrossPromo ID: 0 is forbidden !";
        result = false;
    }
    // Values in order of first appearance; the first that repeats wins.
    std::vector<int> seen;
    for (int id : ids) {
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        // Counts over the whole list, so the duplicate reported is the one that appears first, not
        // the one that repeats first: 3, 5, 5, 3 reports 3. The cost grows with the square of the
        // list, which suits short lists.
        if (std::count(ids.begin(), ids.end(), id) >= 2) {
            message = "CrossPromo ID: \"" + std::to_string(id) + "\" is defined multiple times !";
            return false;
        }
    }
    return result;
}

void LumoSettings::SetRateUsURLs() {
    // Comes from the running app's information, not from this object's BundleIdentifier member,
    // and is encoded because it becomes part of a query.
    const std::string id = EncodeUrlComponent(kiln::AppInfo::bundleIdentifier);
    RateUs_Google = "https://play.google.com/store/apps/details?id=" + id;
    RateUs_Amazon = "https://www.amazon.com/gp/mas/dl/android?p=" + id;
    // AppleID is appended as it stands, so set it before this call: 123 gives a link ending in
    // id123, and an empty one leaves the link ending in id.
    RateUs_Apple = "https://apps.apple.com/us/app/id" + AppleID;
}
