#pragma once
#include <optional>
#include <string>
#include <vector>

#include "framework/project_meta.h"
#include "framework/shared_enums.h"
#include "mediation/banner_sizes.h"
#include "services/ad_network.h"

// The mediation wrapper's settings asset, shipped as the resource
// "Ostrel/Vantor/VantorSettings" with the build's values. Keys, the
// signature and the service addresses are secrets of the build: nothing
// here is ever logged.
class VantorSettings {
public:
    using Brands = Ostrel::Shared::Brands;
    using Platforms = Ostrel::Shared::Platforms;
    using BannerSizes = Ostrel::Vantor::BannerSizes;

    struct AdMobIDs {
        std::string AppID;
        AdMobIDs() = default;
        explicit AdMobIDs(std::string appID) : AppID(std::move(appID)) {}
        template <class Self, class Visit>
        static void Fields(Self& self, Visit&& visit) {
            visit("AppID", self.AppID);
        }
    };
    struct GameAnalyticsIDs {
        std::string GameKey;
        std::string SecretKey;
        GameAnalyticsIDs() = default;
        GameAnalyticsIDs(std::string gameKey, std::string secretKey)
            : GameKey(std::move(gameKey)), SecretKey(std::move(secretKey)) {}
        template <class Self, class Visit>
        static void Fields(Self& self, Visit&& visit) {
            visit("GameKey", self.GameKey);
            visit("SecretKey", self.SecretKey);
        }
    };
    // Filled by the editor's identifier sync; the game reads none of them.
    struct AdIds {
        std::string Id, Platform, AdNetworkAppID, SocialAppID, MediationAppKey, AnalyticsGameKey,
            AnalyticsSecretKey;
        template <class Self, class Visit>
        static void Fields(Self& self, Visit&& visit) {
            visit("Id", self.Id);
            visit("Platform", self.Platform);
            visit("AdNetworkAppID", self.AdNetworkAppID);
            visit("SocialAppID", self.SocialAppID);
            visit("MediationAppKey", self.MediationAppKey);
            visit("AnalyticsGameKey", self.AnalyticsGameKey);
            visit("AnalyticsSecretKey", self.AnalyticsSecretKey);
        }
    };

    static constexpr const char* VantorSettingsAssetName = "VantorSettings";
    static constexpr const char* VantorSettingsPath = "Resources/Ostrel/Vantor";
    static constexpr const char* VantorSettingsAssetExtension = ".asset";
    static constexpr const char* kResourcePath = "Ostrel/Vantor/VantorSettings";

    bool EnablePlugin = false;
    std::optional<std::string> UserSignature;
    std::optional<std::string> BundleIdentifier;
    Brands Brand = Brands::Torvane;
    Platforms Platform = Platforms::Google;
    std::optional<std::string> MEDKEY_Google;
    std::optional<std::string> MEDKEY_Amazon;
    std::optional<std::string> MEDKEY_Apple;
    std::optional<AdMobIDs> AdmobIDs_Google;
    std::optional<AdMobIDs> AdmobIDs_Amazon;
    std::optional<AdMobIDs> AdmobIDs_Apple;
    std::optional<std::string> Facebook_AppID;
    std::optional<GameAnalyticsIDs> GameAnalyticsIDs_Google;
    std::optional<GameAnalyticsIDs> GameAnalyticsIDs_Amazon;
    std::optional<GameAnalyticsIDs> GameAnalyticsIDs_Apple;
    AdIds Google_IDs;
    AdIds Amazon_IDs;
    AdIds Apple_IDs;
    std::optional<std::string> error;
    BannerSizes BannerSize = BannerSizes::SMART;
    kiln::AdBannerPosition BannerPosition = kiln::AdBannerPosition::Bottom;
    bool Logs = false;
    bool Validation = false;

    // Settings of the build beside the editor's fields.
    // The install-attribution key: 32 upper-case letters and digits.
    std::string AttributionKey;
    // Secure address of the consent-region service, without its path.
    std::string RegionServiceURL;
    // Seconds the region check may take in all before it counts as failed.
    float RegionCheckTimeoutSeconds = 10.0f;
    // Address that accepts analytics batches; empty keeps events in the file.
    std::string AnalyticsCollectorURL;
    // The brands' privacy-policy pages.
    std::string PrivacyPolicy_Torvane;
    std::string PrivacyPolicy_Ambermoth;
    std::string PrivacyPolicy_Skellan;
    std::string PrivacyPolicy_Wendlow;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit);

    // The loaded asset: the shipped resource over the defaults; a missing or
    // unreadable resource gives the defaults.
    static VantorSettings& Instance();
    static void ResetForTests();

    static std::optional<std::string> GetSignature() { return Instance().UserSignature; }
    static Brands GetBrand() { return Instance().Brand; }
    static void SetBrand(Brands brand) { Instance().Brand = brand; }
    static Platforms GetPlatform() { return Instance().Platform; }
    static void SetPlatform(Platforms platform) { Instance().Platform = platform; }
    static std::optional<std::string> GetMediationKey_Google() { return Instance().MEDKEY_Google; }
    static std::optional<std::string> GetMediationKey_Apple() { return Instance().MEDKEY_Apple; }
    static std::string GetAdmobAppID();
    static std::optional<std::string> GetFacebookKey() { return Instance().Facebook_AppID; }
    static bool GetLogs() { return Instance().Logs; }
    static bool GetValidation() { return Instance().Validation; }
    static kiln::AdBannerSize GetBannerSize();
    static kiln::AdBannerPosition GetBannerPosition() { return Instance().BannerPosition; }
    static std::string GetAttributionKey() { return Instance().AttributionKey; }
    static std::string GetRegionServiceURL() { return Instance().RegionServiceURL; }
    static std::string GetAnalyticsCollectorURL() { return Instance().AnalyticsCollectorURL; }
    static float GetRegionCheckTimeoutSeconds() { return Instance().RegionCheckTimeoutSeconds; }
    // The brand's privacy-policy page; empty for a value outside the four brands.
    static std::string GetPrivacyPolicyURL(Brands brand);
    // Stores each element's key under its platform ("Google", "Amazon",
    // "Apple", exact case); other platform names are skipped; later wins.
    static void OverrideMediationKeys(const std::vector<Ostrel::Shared::MediationData>& data);

    // --- validations and actions of the settings editor ---
    bool ValidateSignature(const std::string& signature, std::string& errorMessage) const;
    bool ValidateBrand(Brands brand, std::string& errorMessage) const;
    bool CanGetIDs();
    bool CanSyncMediationKey() const;
    void TogglePluginState() {}
    static void SetScriptDefineSymbols(const std::string&, bool) {}
    void GetMediationKeys() {}
    void UploadMediationKeys() {}
    void ResetVantor() {}
    void FetchMediationKeys() {}
    void SyncMediationKeys() {}
};

template <class Self, class Visit>
void VantorSettings::Fields(Self& self, Visit&& visit) {
    visit("EnablePlugin", self.EnablePlugin);
    visit("UserSignature", self.UserSignature);
    visit("BundleIdentifier", self.BundleIdentifier);
    visit("Brand", self.Brand);
    visit("Platform", self.Platform);
    visit("MEDKEY_Google", self.MEDKEY_Google);
    visit("MEDKEY_Amazon", self.MEDKEY_Amazon);
    visit("MEDKEY_Apple", self.MEDKEY_Apple);
    visit("AdmobIDs_Google", self.AdmobIDs_Google);
    visit("AdmobIDs_Amazon", self.AdmobIDs_Amazon);
    visit("AdmobIDs_Apple", self.AdmobIDs_Apple);
    visit("Facebook_AppID", self.Facebook_AppID);
    visit("GameAnalyticsIDs_Google", self.GameAnalyticsIDs_Google);
    visit("GameAnalyticsIDs_Amazon", self.GameAnalyticsIDs_Amazon);
    visit("GameAnalyticsIDs_Apple", self.GameAnalyticsIDs_Apple);
    visit("Google_IDs", self.Google_IDs);
    visit("Amazon_IDs", self.Amazon_IDs);
    visit("Apple_IDs", self.Apple_IDs);
    visit("error", self.error);
    visit("BannerSize", self.BannerSize);
    visit("BannerPosition", self.BannerPosition);
    visit("Logs", self.Logs);
    visit("Validation", self.Validation);
    visit("AttributionKey", self.AttributionKey);
    visit("RegionServiceURL", self.RegionServiceURL);
    visit("RegionCheckTimeoutSeconds", self.RegionCheckTimeoutSeconds);
    visit("AnalyticsCollectorURL", self.AnalyticsCollectorURL);
    visit("PrivacyPolicy_Torvane", self.PrivacyPolicy_Torvane);
    visit("PrivacyPolicy_Ambermoth", self.PrivacyPolicy_Ambermoth);
    visit("PrivacyPolicy_Skellan", self.PrivacyPolicy_Skellan);
    visit("PrivacyPolicy_Wendlow", self.PrivacyPolicy_Wendlow);
}
