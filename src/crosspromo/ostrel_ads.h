#pragma once
// The house-ad system: asks the project server which games this game
// promotes and which files they have, keeps the files in a cache in the
// persistent data folder (one folder per promoted project, cleaned of
// projects no longer served), then shows icon, banner, interstitial,
// native and video house ads in rotation from that cache.
//
// Server links are checked before anything touches the disk: a file link
// that is not a plain relative path inside its own project's folder is
// refused. Downloads have time-outs and a size limit, go to a temporary file
// and are renamed into the cache only when complete and readable, so a
// broken file is fetched again next time instead of being kept.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/weak_ref.h"
#include "core/world.h"
#include "crosspromo/house_ad_records.h"
#include "crosspromo/house_ad_unit.h"
#include "framework/shared_enums.h"
#include "net/http_request.h"
#include "net/http_settings.h"

namespace kiln {
class HttpForm;
class VideoPlayer;
}  // namespace kiln

namespace Ostrel::OstrelAds {

class OstrelAdsVideo;

class OstrelAds : public kiln::Component {
public:
    using AdTypes = Ostrel::Shared::AdTypes;
    using Reporter = std::function<void(AdTypes, const std::string&)>;

    std::vector<CrossPromoData> crossPromoData;
    std::vector<CrossPromoURL> crossPromoURLs;
    int32_t currentIcon = -1;
    int32_t currentBanner = -1;
    int32_t currentInterstitial = -1;
    int32_t currentNative = -1;
    int32_t currentVideo = -1;
    int32_t currentBannerProject = -1;
    int32_t currentInterstitialProject = -1;
    int32_t currentNativeProject = -1;
    kiln::Template IconPrefab;
    kiln::Template BannerPrefab;
    kiln::Template InterstitialPrefab;
    kiln::Template NativeAdPrefab;
    kiln::Template VideoAdPrefab;
    // The project server's base URL followed by "/ostrelads/ads/"; empty
    // while no server is set.
    std::string AdDownloadBaseLink;
    bool FetchCompleted = false;
    kiln::Weak<OstrelAdsVideo> videoPrefab;

    // Limits of the two list requests and of every file download.
    kiln::HttpSettings requestLimits{5'000, 15'000, 256u * 1024u, 3};
    kiln::HttpSettings downloadLimits{5'000, 30'000, 8u * 1024u * 1024u, 3};

    // Where displays and clicks go (the mediation wrapper's analytics).
    Reporter onAdDisplayed;
    Reporter onAdClicked;

    // Unit template paths for an orientation.
    static std::string TemplatePath(const char* unit, bool portrait);

    void OstrelAdsInit();
    // A fetch sequence is still running (ready or given up otherwise).
    bool fetching() const { return runningSequences_ > 0; }

    // Each builds a unit and reports true, or shows nothing and reports
    // false when there is no usable ad of the kind (no entry, a missing or
    // unreadable file, no template). Asked while a scene load is pending,
    // the unit is built after the load.
    bool ShowIcon();
    bool ShowBanner();
    bool ShowInterstitial();
    bool ShowNativeAd();
    bool ShowNativeAdWithPosition(float PosX, float PosY);
    // Also the end-of-clip handler of every video unit; the player is not used.
    bool ShowVideo(kiln::VideoPlayer* player = nullptr);
    bool ShowVideoWithPosition(float PosX, float PosY);
    void DestroyAd(AdTypes adType);

    void ReportDisplayed(AdTypes kind, const std::string& appName);
    void ReportClicked(AdTypes kind, const std::string& appName);

    // --- the steps, open to tests ---
    bool IsAdEligible(int project, const std::vector<CrossPromoURL>& urls) const;
    void CleanExtraAds();
    void CacheAdPrefabs();
    // The next entry of the kind's file type after currentIndex (wrapping);
    // stored in the kind's index. Unchanged (returned as is) when there is none.
    int32_t SelectNextAd(AdTypes adType, int32_t currentIndex);
    AdImage GetIcon(int projectID);
    AdImage GetInterstitial(int ProjectID);
    std::string GetPromoText(int ProjectID);
    std::string LocalPath(const CrossPromoURL& entry) const;
    static int FileTypeOf(AdTypes kind);

    void OnFrame() override;

private:
    kiln::Routine InitializeOstrelAds();
    kiln::Routine ConfigureBaseAds();
    kiln::Routine DownloadAds();
    kiln::HttpRequestRef Post(const std::string& path, const kiln::HttpForm& form);
    // Writes a download under its temporary name; why it could not, or empty.
    std::string WriteDownload(const CrossPromoURL& entry, const std::string& temporary,
                              const std::vector<uint8_t>& data) const;
    std::string ServerURL() const;

    int32_t& IndexOf(AdTypes kind);
    // Rotates the kind until an entry with a usable file; -1 when none.
    int32_t NextUsable(AdTypes kind, AdImage* image);
    AdImage DecodeImage(const std::string& path);
    template <class Unit>
    Unit* SpawnUnit(const kiln::Template& tmpl);
    // The next usable entry of kind and its picture, with its project's icon
    // when withIcon, handed to build with a unit made from tmpl; the pictures
    // go back when no unit could be made.
    template <class Unit, class Build>
    bool ShowPictureAd(AdTypes kind, const kiln::Template& tmpl, bool withIcon, Build build);
    bool Defer(AdTypes kind, std::function<void()> show);
    bool HasEntryOf(AdTypes kind) const;

    struct DeferredShow {
        AdTypes kind;
        std::function<void()> show;
    };
    std::vector<DeferredShow> deferred_;
    uint64_t imageCount_ = 0;
    int runningSequences_ = 0;
    // Counts a sequence for as long as its routine lives.
    struct SequenceGuard {
        explicit SequenceGuard(int& n) : count(n) { ++count; }
        ~SequenceGuard() { --count; }
        int& count;
    };
};

}  // namespace Ostrel::OstrelAds
