#pragma once
#include <optional>
#include <string>
#include <vector>

#include "framework/ad_placements.h"
#include "framework/lumo_enums.h"
#include "framework/shared_enums.h"

// The framework's settings asset, shipped as the resource
// "Ostrel/Lumo/LumoSettings" (a JSON file with the build's values) and read
// through the static accessors. The bootstrap overwrites the advertising
// switches and the placements in memory; nothing is written back. The
// signature is a secret of the build: it is never logged.
class LumoSettings {
public:
    using Brands = Ostrel::Shared::Brands;
    using Platforms = Ostrel::Shared::Platforms;
    using ProjectCategory = Ostrel::Shared::ProjectCategory;
    using CampaignType = Ostrel::Lumo::CampaignType;
    using AdPlacements = Ostrel::Lumo::AdPlacements;
    using PlacementNames = Ostrel::Shared::PlacementNames;

    static constexpr const char* LumoSettingsAssetName = "LumoSettings";
    static constexpr const char* LumoSettingsPath = "Resources/Ostrel/Lumo";
    static constexpr const char* LumoSettingsAssetExtension = ".asset";
    static constexpr const char* kResourcePath = "Ostrel/Lumo/LumoSettings";

    std::string UserSignature;
    int ProjectID = 0;
    std::string ProjectName;
    std::string CompanyName;
    std::string BundleIdentifier;
    std::string AppleID;
    std::string ProjectVersion;
    Brands Brand = Brands::Torvane;
    ProjectCategory Category = ProjectCategory::Action;
    Platforms Platform = Platforms::Google;
    // The icon's file name, for the sync tooling.
    std::string Icon;
    bool EnableAdvertisements = false;
    bool EnableTestAds = false;
    bool EnableCrossPromo = false;

private:
    CampaignType CampaignType_ = CampaignType::UniversalCampaign;
    CampaignType ReceiveUniversalAds = CampaignType::UniversalCampaign;

public:
    bool EnableLogs = false;
    std::string RateUs_Google = "Not Fetched";
    std::string RateUs_Amazon = "Not Fetched";
    std::string RateUs_Apple = "Not Fetched";
    std::string MoreGames_Google = "Not Fetched";
    std::string MoreGames_Amazon = "Not Fetched";
    std::string MoreGames_Apple = "Not Fetched";
    std::string SocialMedia_Facebook = "Not Fetched";
    std::string SocialMedia_Instagram = "Not Fetched";
    std::string SocialMedia_Youtube = "Not Fetched";
    std::string PromoText_1;
    std::string PromoText_2;
    std::string PromoText_3;
    // File names of this game's house-ad images and videos, for the sync tooling.
    std::vector<std::string> InterstitialAds;
    std::vector<std::string> VideoAds;
    bool FadeTransition = true;
    float DefaultTimeScale = 1.0f;
    float PauseTimeScale = 0.01f;
    bool LockLevels = true;
    int PlayableLevels = 10;
    bool LockPlayers = true;
    int TotalPlayers = 3;
    std::vector<AdPlacements> AdPlacement;
    std::optional<std::vector<int>> ProjectIDs;
    // The project server's base URL for the bootstrap and the house ads;
    // empty ships the game on its own settings with no server asked.
    std::string ProjectServerURL;
    // Seconds each bootstrap request may take, connecting included; a
    // request past it fails as a network error.
    float ServerRequestTimeoutSeconds = 10.0f;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit);

    // The loaded asset: the shipped resource over the defaults; a missing or
    // unreadable resource gives the defaults.
    static LumoSettings& Instance();
    // Tests: forgets the loaded asset, so the next access loads it again.
    static void ResetForTests();

    static std::string GetSignature() { return Instance().UserSignature; }
    static int GetProjectID() { return Instance().ProjectID; }
    static std::string GetProjectServerURL() { return Instance().ProjectServerURL; }
    static std::string GetProjectVersion() { return Instance().ProjectVersion; }
    static Platforms GetPlatform() { return Instance().Platform; }
    static Brands GetBrand() { return Instance().Brand; }
    static bool IsAdvertisementsEnabled() { return Instance().EnableAdvertisements; }
    static bool IsCrossPromoEnabled() { return Instance().EnableCrossPromo; }
    static bool EnableFadeTransition() { return Instance().FadeTransition; }
    static float GetDefaultTimeScale() { return Instance().DefaultTimeScale; }
    static float GetPauseTimeScale() { return Instance().PauseTimeScale; }
    static int GetPlayableLevels() { return Instance().PlayableLevels; }
    static bool GetLockLevels() { return Instance().LockLevels; }
    static int GetTotalPlayers() { return Instance().TotalPlayers; }
    static void SetTotalPlayers(int total) { Instance().TotalPlayers = total; }
    static bool GetLockPlayers() { return Instance().LockPlayers; }
    static std::string GetFacebookURL() { return Instance().SocialMedia_Facebook; }
    static std::string GetInstagramURL() { return Instance().SocialMedia_Instagram; }
    static std::string GetYoutubeURL() { return Instance().SocialMedia_Youtube; }
    // The rating link of the build's platform; "UPD RateUs" for UDP.
    static std::optional<std::string> GetRateUsURL();
    // The more-games link of the build's platform; none for UDP.
    static std::optional<std::string> GetMoreGamesURL();
    // The first placement of that name, whatever its Use flag.
    static std::optional<AdPlacements> GetPlacementByName(PlacementNames name);

    static void OverrideProjectSettings(bool testAds, bool advertisements, bool crossPromo, bool logs,
                                        CampaignType campaignType, CampaignType campaignOverride);
    static void OverridePlacements(std::vector<AdPlacements> placements);
    // Copies identity and switches into SharedUtils (UDP is stored as Google).
    static void OverrideSharedData();

    CampaignType GetCampaignType() const { return CampaignType_; }
    CampaignType GetReceiveUniversalAds() const { return ReceiveUniversalAds; }

    // --- validations of the authoring tools (the game does not run them) ---
    static bool ValidateSignature(const std::string& signature, std::string& message);
    bool ValidateBundleIdentifier(std::string& message) const;
    bool IsBundleIDValid() const;
    static bool ValidateAppleID(const std::string& appleID, std::string& message);
    bool VerifyIcon(std::string& message) const { return ValidateIcon(Icon, message); }
    static bool ValidateIcon(const std::string& icon, std::string& message);
    bool VerifyStatements(std::string& message) const;
    bool VerifyInterstitialAds(std::string& message) const { return ValidateInterstitial(InterstitialAds, message); }
    static bool ValidateInterstitial(const std::vector<std::string>& images, std::string& message);
    bool VerifyVideoAds(std::string& message) const { return ValidateVideo(VideoAds, message); }
    static bool ValidateVideo(const std::vector<std::string>& videos, std::string& message);
    static bool VerifyCrossPromos(const std::vector<int>& ids, std::string& message);
    // Fills the three rating links from the app's bundle identifier and AppleID.
    void SetRateUsURLs();
};

template <class Self, class Visit>
void LumoSettings::Fields(Self& self, Visit&& visit) {
    visit("UserSignature", self.UserSignature);
    visit("ProjectID", self.ProjectID);
    visit("ProjectName", self.ProjectName);
    visit("CompanyName", self.CompanyName);
    visit("BundleIdentifier", self.BundleIdentifier);
    visit("AppleID", self.AppleID);
    visit("ProjectVersion", self.ProjectVersion);
    visit("Brand", self.Brand);
    visit("Category", self.Category);
    visit("Platform", self.Platform);
    visit("Icon", self.Icon);
    visit("EnableAdvertisements", self.EnableAdvertisements);
    visit("EnableTestAds", self.EnableTestAds);
    visit("EnableCrossPromo", self.EnableCrossPromo);
    visit("CampaignType", self.CampaignType_);
    visit("ReceiveUniversalAds", self.ReceiveUniversalAds);
    visit("EnableLogs", self.EnableLogs);
    visit("RateUs_Google", self.RateUs_Google);
    visit("RateUs_Amazon", self.RateUs_Amazon);
    visit("RateUs_Apple", self.RateUs_Apple);
    visit("MoreGames_Google", self.MoreGames_Google);
    visit("MoreGames_Amazon", self.MoreGames_Amazon);
    visit("MoreGames_Apple", self.MoreGames_Apple);
    visit("SocialMedia_Facebook", self.SocialMedia_Facebook);
    visit("SocialMedia_Instagram", self.SocialMedia_Instagram);
    visit("SocialMedia_Youtube", self.SocialMedia_Youtube);
    visit("PromoText_1", self.PromoText_1);
    visit("PromoText_2", self.PromoText_2);
    visit("PromoText_3", self.PromoText_3);
    visit("InterstitialAds", self.InterstitialAds);
    visit("VideoAds", self.VideoAds);
    visit("FadeTransition", self.FadeTransition);
    visit("DefaultTimeScale", self.DefaultTimeScale);
    visit("PauseTimeScale", self.PauseTimeScale);
    visit("LockLevels", self.LockLevels);
    visit("PlayableLevels", self.PlayableLevels);
    visit("LockPlayers", self.LockPlayers);
    visit("TotalPlayers", self.TotalPlayers);
    visit("AdPlacement", self.AdPlacement);
    visit("ProjectIDs", self.ProjectIDs);
    visit("ProjectServerURL", self.ProjectServerURL);
    visit("ServerRequestTimeoutSeconds", self.ServerRequestTimeoutSeconds);
}
