/*
 * Holds the one settings object of the process, loaded from the shipped resource on first use, and
 * answers questions about it. The static getters and OverrideMediationKeys work on that shared
 * object, so a changed key is seen by later readers but is not written back to the resource. The
 * validation methods check the fields of the object they are called on.
 */
#include "mediation/vantor_settings.h"

#include <memory>

#include "data/json_record.h"
#include "services/app_info.h"
#include "services/resources.h"

namespace {
// Shared by Instance() and ResetForTests(). A reset destroys the object, so references taken from
// Instance() before it must not be used afterwards.
std::unique_ptr<VantorSettings>& Held() {
    static std::unique_ptr<VantorSettings> held;
    return held;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // std::tolower needs a value in the unsigned char range; a plain char may be negative for
    // non-ASCII bytes.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

VantorSettings& VantorSettings::Instance() {
    auto& held = Held();
    if (!held) {
        held = std::make_unique<VantorSettings>();
        // A resource that is not a JSON object leaves every default in place.
        if (auto text = kiln::LoadResourceText(kResourcePath)) kiln::json::OverwriteRecord(*text, *held);
    }
    return *held;
}

void VantorSettings::ResetForTests() { Held().reset(); }

std::string VantorSettings::GetAdmobAppID() {
    const VantorSettings& s = Instance();
    switch (s.Platform) {
        case Platforms::Google:
        // Amazon builds use the Google entry; AdmobIDs_Amazon is not read here. An entry that is
        // not set gives an empty string.
        case Platforms::Amazon: return s.AdmobIDs_Google ? s.AdmobIDs_Google->AppID : std::string();
        case Platforms::Apple: return s.AdmobIDs_Apple ? s.AdmobIDs_Apple->AppID : std::string();
        default: return {};
    }
}

kiln::AdBannerSize VantorSettings::GetBannerSize() {
    switch (Instance().BannerSize) {
        case BannerSizes::LARGE: return kiln::AdBannerSize::Large;
        case BannerSizes::RECTANGLE: return kiln::AdBannerSize::Rectangle;
        case BannerSizes::BANNER: return kiln::AdBannerSize::Banner;
        // Covers SMART as well as values without a case of their own.
        default: return kiln::AdBannerSize::Smart;
    }
}

std::string VantorSettings::GetPrivacyPolicyURL(Brands brand) {
    const VantorSettings& s = Instance();
    switch (brand) {
        case Brands::Torvane: return s.PrivacyPolicy_Torvane;
        case Brands::Ambermoth: return s.PrivacyPolicy_Ambermoth;
        case Brands::Skellan: return s.PrivacyPolicy_Skellan;
        case Brands::Wendlow: return s.PrivacyPolicy_Wendlow;
    }
    return {};
}

void VantorSettings::OverrideMediationKeys(const std::vector<Ostrel::Shared::MediationData>& data) {
    VantorSettings& s = Instance();
    for (const auto& element : data) {
        if (element.Platform == "Google") {
            s.MEDKEY_Google = element.MediationKey;
        } else if (element.Platform == "Amazon") {
            s.MEDKEY_Amazon = element.MediationKey;
        } else if (element.Platform == "Apple") {
            s.MEDKEY_Apple = element.MediationKey;
        }
    }
}

// The editor tests the asset's own signature; the argument is not consulted.
bool VantorSettings::ValidateSignature(const std::string&, std::string& errorMessage) const {
    if (!UserSignature) {
        errorMessage = "Please provide your user signature !";
        return false;
    }
    // Both ends are allowed: 35 and 55 characters pass, 34 and 56 fail.
    if (UserSignature->size() < 35 || UserSignature->size() > 55) {
        errorMessage = "Please provide a valid user signature !";
        return false;
    }
    return true;
}

// Validates the asset's own brand against the running app's identifier.
bool VantorSettings::ValidateBrand(Brands, std::string& errorMessage) const {
    const std::string_view name = EnumName(Brand);
    // A brand value without a name fails with no message, so callers must go by the result and not
    // by the text.
    if (name.empty()) return false;
    const std::string& id = kiln::AppInfo::bundleIdentifier;
    // Only the brand name is lower-cased: a brand named "Torvane" needs "torvane" somewhere in the
    // identifier, in lower case.
    if (!id.empty() && id.find(Lower(name)) != std::string::npos) return true;
    errorMessage = "Please choose corret Brand for this project !";
    return false;
}

// Runs the brand check even when the signature fails, so its message still reaches error. A bad
// signature alone gives false and writes no message.
bool VantorSettings::CanGetIDs() {
    const bool signatureOk = UserSignature && !UserSignature->empty() && UserSignature->size() >= 35 &&
                             UserSignature->size() <= 55;
    std::string message;
    const bool brandOk = ValidateBrand(Brand, message);
    if (!message.empty()) error = message;
    return signatureOk && brandOk;
}

bool VantorSettings::CanSyncMediationKey() const {
    // One non-empty key on one platform is enough.
    for (const auto* key : {&MEDKEY_Google, &MEDKEY_Amazon, &MEDKEY_Apple}) {
        if (*key && !(*key)->empty()) return true;
    }
    return false;
}
