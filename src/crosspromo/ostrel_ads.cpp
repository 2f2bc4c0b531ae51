/*
 * Fetches promoted projects and their ad files from a server, caches the files under the data
 * folder and shows them as ad units. Start-up is a chain of routines, each started by the one
 * before once its answer proved usable: projects with their texts, then file links, then
 * downloads. They fill crossPromoData and crossPromoURLs, which the show calls read, stepping
 * through the entries with an index kept per ad kind. A show asked for while a scene change is
 * ahead waits in deferred_ until OnFrame finds the change over.
 */
#include "crosspromo/ostrel_ads.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <filesystem>

#include "core/entity.h"
#include "core/template_library.h"
#include "crosspromo/file_link.h"
#include "crosspromo/ostrel_ads_banner.h"
#include "crosspromo/ostrel_ads_icon.h"
#include "crosspromo/ostrel_ads_interstitial.h"
#include "crosspromo/ostrel_ads_native.h"
#include "crosspromo/ostrel_ads_video.h"
#include "data/json_text.h"
#include "framework/enum_names.h"
#include "framework/fade_system.h"
#include "framework/json_helper.h"
#include "framework/shared_utils.h"
#include "net/http_client.h"
#include "net/http_form.h"
#include "render/texture_registry.h"
#include "routine/background_task.h"
#include "storage/data_folder.h"
#include "storage/files.h"
#include "video/video_clip.h"

namespace Ostrel::OstrelAds {

using Ostrel::Shared::SharedUtils;

namespace {

constexpr int kIconFile = 1;
constexpr int kInterstitialFile = 2;
constexpr int kVideoFile = 4;

// The whole text must be one number in range: "12" gives 12, while "12a", "+5", an empty text and
// 99999999999 give nothing.
std::optional<int32_t> ParseInt32(std::string_view text) {
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Whether text is a JSON object with a "Data" array, the only shape the
// list answers come in.
bool IsDataArray(std::string_view text) {
    kiln::json::Json doc;
    if (!kiln::json::Parse(text, doc)) return false;
    // The order matters: the member is looked up only once the value is known to be an object that
    // has it.
    return doc.is_object() && doc.contains("Data") && doc["Data"].is_array();
}

// A list request's answer, or nothing once the failure or the server's
// refusal has been logged.
std::optional<std::string> ListAnswer(const kiln::HttpRequest& request) {
    if (!request.succeeded()) {
        SharedUtils::ShowError_Vantor(request.error().empty() ? "House-ad request failed" : request.error());
        return std::nullopt;
    }
    std::string text = request.text();
    if (SharedUtils::HasError_Vantor(text)) return std::nullopt;
    return text;
}

// The search goes on behind the inserted text, so a replacement that contains from is not replaced
// again. from must not be empty: it would be found at every step and the loop would not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A clip that opens and gives a first frame.
bool IsPlayableVideo(const std::string& path) {
    // Opening alone is not enough, as a file can have a readable header and no decodable picture.
    // The clip is local because DownloadAds calls this from a background task.
    kiln::VideoClip clip;
    std::string error;
    return clip.Open(path, error) && clip.DecodeNext(error) == kiln::VideoClip::Step::Frame;
}

}  // namespace

// TemplatePath("IconAd", true) gives "Ostrel/Vantor/OstrelAds/Templates/IconAd (Portrait)".
std::string OstrelAds::TemplatePath(const char* unit, bool portrait) {
    return std::string("Ostrel/Vantor/OstrelAds/Templates/") + unit + (portrait ? " (Portrait)" : " (Landscape)");
}

// Callers append paths that start with a slash, so trailing ones are cut here. An address made of
// slashes alone comes out empty, which InitializeOstrelAds takes as no server.
std::string OstrelAds::ServerURL() const {
    std::string url = SharedUtils::ServerURL;
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// Joins the link as it stands. It relies on ConfigureBaseAds having dropped links that fail
// IsSafeFileLink before it fills crossPromoURLs.
std::string OstrelAds::LocalPath(const CrossPromoURL& entry) const {
    return kiln::files::JoinPath(kiln::PersistentDataPath(), entry.FileLink);
}

// Five ad kinds share three kinds of file: banners show icon pictures and natives show
// interstitial pictures. 0 stands for no file, on which SelectNextAd leaves the index as it is.
int OstrelAds::FileTypeOf(AdTypes kind) {
    switch (kind) {
        case AdTypes::ICON:
        case AdTypes::BANNER:
            return kIconFile;
        case AdTypes::INTERSTITIAL:
        case AdTypes::NATIVE:
            return kInterstitialFile;
        case AdTypes::VIDEO:
            return kVideoFile;
        default:
            return 0;
    }
}

void OstrelAds::OstrelAdsInit() { StartRoutine(InitializeOstrelAds()); }

// The orientation is read once, here; later shows use these copies. A template that is not found
// is stored empty, which makes SpawnUnit return null and the show call return false.
void OstrelAds::CacheAdPrefabs() {
    const bool portrait = SharedUtils::GameOrientation() == Ostrel::Shared::Orientation::Portrait;
    auto find = [portrait](const char* unit) {
        const kiln::Template* t = kiln::TemplateLibrary::Find(TemplatePath(unit, portrait));
        return t ? *t : kiln::Template{};
    };
    IconPrefab = find("IconAd");
    BannerPrefab = find("BannerAd");
    InterstitialPrefab = find("InterstitialAd");
    NativeAdPrefab = find("NativeAd");
    VideoAdPrefab = find("VideoAd");
}

kiln::HttpRequestRef OstrelAds::Post(const std::string& path, const kiln::HttpForm& form) {
    if (kiln::HttpClient* client = kiln::HttpClient::Current()) {
        return client->PostForm(ServerURL() + path, form, this, requestLimits);
    }
    return kiln::HttpPostForm(ServerURL() + path, form, this);
}

kiln::Routine OstrelAds::InitializeOstrelAds() {
    // The guard lives in the routine's frame, so it is released on each co_return below and also
    // when the routine is destroyed while waiting.
    const SequenceGuard guard(runningSequences_);
    CacheAdPrefabs();
    if (SharedUtils::ProjectID == -1) {
        SharedUtils::ShowError_Vantor("Project Id Not Created. Sync Project First");
        co_return;
    }
    // Without a project server (a build run on its shipped settings) there
    // is nothing to ask and nothing waits.
    if (ServerURL().empty()) co_return;
    // DownloadAds appends FileLink directly. An accepted link never starts with a slash, so the
    // one at the end here is needed.
    AdDownloadBaseLink = ServerURL() + "/ostrelads/ads/";

    kiln::HttpForm form;
    form.Add("ProjectId", std::to_string(SharedUtils::ProjectID));
    form.Add("Signature", SharedUtils::Signature);
    form.Add("Platform", std::string(EnumName(SharedUtils::Platform)));
    form.Add("Brand", std::string(EnumName(SharedUtils::Brand)));
    form.Add("Category", std::string(EnumName(SharedUtils::Category)));
    kiln::HttpRequestRef request = Post("/ostrelads/scripts/fetchcpproject.php", form);
    co_await request;
    const std::optional<std::string> answer = ListAnswer(*request);
    if (!answer) co_return;
    const std::string& text = *answer;

    // The answer is two lines of JSON, the projects and then the texts. Without a newline line1 is
    // the whole text and line2 stays empty, which the shape check below refuses. A carriage return
    // left by CRLF line ends is cut from both.
    std::string line1 = text.substr(0, text.find('\n'));
    std::string line2;
    if (const size_t nl = text.find('\n'); nl != std::string::npos) {
        line2 = text.substr(nl + 1);
        line2 = line2.substr(0, line2.find('\n'));
    }
    if (!line1.empty() && line1.back() == '\r') line1.pop_back();
    if (!line2.empty() && line2.back() == '\r') line2.pop_back();
    // CrossPromoId reads a member named Project, so {"Data":[{"Id":7}]} is turned into
    // {"Data":[{"Project":7}]} before it is parsed. The line of texts is left unchanged.
    if (line1.find("Id") != std::string::npos) line1 = ReplaceAll(line1, "Id", "Project");
    // Tested before the shape check, so that this answer ends the sequence without an error being
    // logged.
    if (text.find("No Promo Message Synced") != std::string::npos) co_return;

    // Both lines or nothing: half an answer (a cut transfer) is no answer.
    if (!IsDataArray(line1) || !IsDataArray(line2)) {
        SharedUtils::ShowError_Vantor("House-ad projects answer is not readable");
        co_return;
    }
    const std::vector<CrossPromoId> ids = JsonHelper::FromJson<CrossPromoId>(line1);
    const std::vector<PromoText> texts = JsonHelper::FromJson<PromoText>(line2);
    // Cleared only now, after both lines proved readable, so a failed fetch keeps the earlier
    // list.
    crossPromoData.clear();
    for (const CrossPromoId& id : ids) {
        CrossPromoData data(id.Project);
        // Groups the texts by project: ids 7 and 9 with the texts (7, "a") and (7, "b") give 7 two
        // messages and 9 none. A project without texts stays in the list, and GetPromoText returns
        // an empty string for it.
        for (const PromoText& t : texts) {
            if (t.Project == id.Project) data.PromoMessage.push_back(t.PromoMessage);
        }
        crossPromoData.push_back(std::move(data));
    }
    StartRoutine(ConfigureBaseAds());
}

kiln::Routine OstrelAds::ConfigureBaseAds() {
    const SequenceGuard guard(runningSequences_);
    kiln::HttpForm form;
    // The form numbers the projects from 1: projects 7 and 9 are sent as ProjectId1=7,
    // ProjectId2=9 and Count=2.
    for (size_t i = 0; i < crossPromoData.size(); ++i) {
        form.Add("ProjectId" + std::to_string(i + 1), std::to_string(crossPromoData[i].Project));
    }
    form.Add("Signature", SharedUtils::Signature);
    form.Add("Platform", std::string(EnumName(SharedUtils::Platform)));
    form.Add("Count", std::to_string(crossPromoData.size()));
    kiln::HttpRequestRef request = Post("/ostrelads/scripts/fetchcpadurl.php", form);
    co_await request;
    const std::optional<std::string> answer = ListAnswer(*request);
    if (!answer) co_return;
    const std::string& text = *answer;
    if (!IsDataArray(text)) {
        SharedUtils::ShowError_Vantor("House-ad files answer is not readable");
        co_return;
    }
    std::vector<CrossPromoURL> all = JsonHelper::FromJson<CrossPromoURL>(text);
    // Links that could reach outside the cache are dropped before anything else.
    std::erase_if(all, [](const CrossPromoURL& e) {
        if (IsSafeFileLink(e.FileLink, e.Project)) return false;
        SharedUtils::ShowWarning_Vantor("Refused ad file link of project " + std::to_string(e.Project));
        return true;
    });
    crossPromoURLs.clear();
    for (const CrossPromoURL& element : all) {
        // Eligibility is judged against all, not against the list being built, because a project's
        // icon may come before its interstitial. A project lacking either loses its other entries
        // too: with an icon and a video only, both are dropped. An entry refused for its link no
        // longer counts.
        if (IsAdEligible(element.Project, all)) crossPromoURLs.push_back(element);
    }
    // Needs the final list, and runs before the test for an empty one: a readable answer without
    // an eligible project clears the cached project folders. A failed or unreadable answer has
    // returned above and leaves them alone.
    CleanExtraAds();
    if (crossPromoURLs.empty()) {
        SharedUtils::ShowWarning_Vantor("No Id Fetch. Check the server");
        co_return;
    }
    StartRoutine(DownloadAds());
}

bool OstrelAds::IsAdEligible(int project, const std::vector<CrossPromoURL>& urls) const {
    bool icon = false;
    bool interstitial = false;
    for (const CrossPromoURL& e : urls) {
        if (e.Project != project) continue;
        if (e.AdType == kIconFile) icon = true;
        if (e.AdType == kInterstitialFile) interstitial = true;
        if (icon && interstitial) return true;
    }
    SharedUtils::ShowWarning_Vantor(std::string(icon ? "" : "Icon Ad") + (interstitial ? "" : "Interstitial Ad") +
                                    " Hasn't Been Synced");
    return false;
}

void OstrelAds::CleanExtraAds() {
    const std::string root = kiln::PersistentDataPath();
    for (const std::string& name : kiln::files::ListFolder(root)) {
        // Only names that are entirely a number are considered, so other content of the data
        // folder, such as "logs" or "12.txt", is left alone.
        const std::optional<int32_t> project = ParseInt32(name);
        if (!project) continue;
        const std::string path = kiln::files::JoinPath(root, name);
        // With an error code the filesystem calls do not throw. An entry whose status cannot be
        // read does not count as a directory and is skipped, and a failed removal does not stop
        // the loop.
        std::error_code ec;
        // A link or a file named like a project is not a cache folder.
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, ec))) continue;
        bool served = false;
        for (const CrossPromoURL& e : crossPromoURLs) served = served || e.Project == *project;
        if (served) continue;
        // remove_all does not follow symbolic links inside the folder.
        std::filesystem::remove_all(path, ec);
    }
}

// Returns the reason of a failure, or an empty string on success. An empty body is turned down
// first, so it leaves no folder behind. The cache's own file name is not touched here; DownloadAds
// renames the temporary file after checking it.
std::string OstrelAds::WriteDownload(const CrossPromoURL& entry, const std::string& temporary,
                                     const std::vector<uint8_t>& data) const {
    if (data.empty()) return "empty answer";
    if (!kiln::files::CreateFolder(kiln::files::ParentPath(LocalPath(entry)))) return "cannot create the folder";
    if (!kiln::files::WriteBytes(temporary, data)) return "cannot write the file";
    return {};
}

namespace {
// A download's temporary file: deleted unless it was given the cache's name,
// also when the sequence is stopped while the file is being checked.
struct PendingFile {
    std::string path;
    bool kept = false;
    // Also runs when WriteDownload gave up before there was a file to delete.
    ~PendingFile() {
        if (!kept) kiln::files::Delete(path);
    }
};
}  // namespace

kiln::Routine OstrelAds::DownloadAds() {
    const SequenceGuard guard(runningSequences_);
    for (size_t i = 0; i < crossPromoURLs.size(); ++i) {
        // A copy, because the list may be rebuilt while this routine waits, and a reference into
        // it would then dangle.
        const CrossPromoURL entry = crossPromoURLs[i];
        const std::string path = LocalPath(entry);
        // A cached file is recognised by its path alone, so one already there is not fetched
        // again.
        if (kiln::files::IsFile(path)) continue;
        const std::string url = AdDownloadBaseLink + entry.FileLink;
        kiln::HttpRequestRef request = kiln::HttpClient::Current()
                                           ? kiln::HttpClient::Current()->Get(url, this, downloadLimits)
                                           : kiln::HttpGet(url, this);
        co_await request;
        // A failed file is not retried in this run; the loop goes on with the next one, and
        // NextUsable later passes over the gap.
        if (!request->succeeded()) {
            SharedUtils::ShowWarning_Vantor("Ads download Failed." + request->error());
            continue;
        }
        // Only a complete file that can be read gets the cache's name.
        std::vector<uint8_t> data(request->text().begin(), request->text().end());
        // data holds its own copy of the body, so the request is let go before the slow check.
        request.reset();
        // Declared ahead of the background task, so it is destroyed after it, at the end of each
        // round of the loop.
        PendingFile temporary{kiln::files::TemporaryPrefixFor(path) + "download"};
        // From here on an empty why means that no step has failed yet.
        std::string why = WriteDownload(entry, temporary.path, data);
        if (why.empty()) {
            // Decoding a file to check it opens the image or video libraries
            // on their first use (tens of milliseconds), so it is done off
            // the game thread while frames go on.
            const bool video = entry.AdType == kVideoFile;
            kiln::BackgroundTask<bool> check(
                [video, file = temporary.path, bytes = std::move(data)] {
                    // The task owns its path and its bytes, so it does not depend on this
                    // routine's frame; data is moved from after this. A video is checked from the
                    // file, anything else as an image from memory.
                    return video ? IsPlayableVideo(file) : kiln::CanDecodeImageOnWorker(bytes);
                });
            co_await check;
            if (!check.result()) {
                why = video ? "not a playable video" : "not an image";
            } else if (!kiln::files::Rename(temporary.path, path)) {
                why = "cannot write the file";
            } else {
                // Set only after the rename succeeded. On the other branches it stays false and
                // the destructor deletes the temporary file.
                temporary.kept = true;
            }
        }
        if (!why.empty()) SharedUtils::ShowWarning_Vantor("Ads download Failed." + why);
    }
    // Means that every entry was tried, not that every file arrived. The early exits of the
    // routines before this one do not set it.
    FetchCompleted = true;
}

// Returns a reference so that SelectNextAd can store the new position. Kinds not listed fall to
// the video index, but SelectNextAd returns before it would write to it for them.
int32_t& OstrelAds::IndexOf(AdTypes kind) {
    switch (kind) {
        case AdTypes::ICON: return currentIcon;
        case AdTypes::BANNER: return currentBanner;
        case AdTypes::INTERSTITIAL: return currentInterstitial;
        case AdTypes::NATIVE: return currentNative;
        default: return currentVideo;
    }
}

// Finds the next entry with the right file type after currentIndex, or else the first one. With
// file types 1, 2, 1, 4, an icon index of 0 moves to 2, and 2 wraps back to 0; -1 leads to 0.
// Positions count the whole list, not the entries of one kind. Without a matching entry nothing is
// stored and currentIndex is returned.
int32_t OstrelAds::SelectNextAd(AdTypes adType, int32_t currentIndex) {
    const int fileType = FileTypeOf(adType);
    if (fileType == 0) return currentIndex;
    int32_t chosen = -1;
    for (size_t i = 0; i < crossPromoURLs.size(); ++i) {
        if (crossPromoURLs[i].AdType != fileType) continue;
        if (static_cast<int32_t>(i) > currentIndex) {
            chosen = static_cast<int32_t>(i);
            break;
        }
        if (chosen < 0) chosen = static_cast<int32_t>(i);  // the first one, for the wrap-around
    }
    if (chosen < 0) return currentIndex;
    IndexOf(adType) = chosen;
    const int32_t project = crossPromoURLs[static_cast<size_t>(chosen)].Project;
    if (adType == AdTypes::BANNER) currentBannerProject = project;
    if (adType == AdTypes::INTERSTITIAL) currentInterstitialProject = project;
    if (adType == AdTypes::NATIVE) currentNativeProject = project;
    return chosen;
}

// Each call registers a new texture, "houseads/1", "houseads/2" and so on, even for the same file,
// so removing one unit's picture cannot take away another's. The caller must pass the image to a
// unit or free it. An unreadable file gives an empty image.
AdImage OstrelAds::DecodeImage(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!kiln::files::ReadBytes(path, bytes, downloadLimits.maxResponseBytes)) return {};
    AdImage image{"houseads/" + std::to_string(++imageCount_)};
    if (!kiln::TextureRegistry::Shared().RegisterEncoded(image.texture, bytes)) return {};
    return image;
}

// Takes the project's first icon entry and does not try a second one if that file cannot be read.
// The result is a new texture that the caller has to look after.
AdImage OstrelAds::GetIcon(int projectID) {
    for (const CrossPromoURL& e : crossPromoURLs) {
        if (e.Project == projectID && e.AdType == kIconFile) return DecodeImage(LocalPath(e));
    }
    return {};
}

// Ignores its argument and takes the entry the interstitial rotation last stopped at. The range
// test covers a negative index and a list that has become shorter since.
AdImage OstrelAds::GetInterstitial(int) {
    if (currentInterstitial < 0 || currentInterstitial >= static_cast<int32_t>(crossPromoURLs.size())) return {};
    return DecodeImage(LocalPath(crossPromoURLs[static_cast<size_t>(currentInterstitial)]));
}

std::string OstrelAds::GetPromoText(int ProjectID) {
    for (const CrossPromoData& d : crossPromoData) {
        if (d.Project != ProjectID) continue;
        // Returned before the draw, as the upper bound below would be -1 for an empty list.
        if (d.PromoMessage.empty()) return {};
        return d.PromoMessage[static_cast<size_t>(
            world().random().Range(0, static_cast<int>(d.PromoMessage.size()) - 1))];
    }
    return {};
}

// Looks at the list only, not at the disk. A show call that was deferred answers with this, so
// true does not promise that an ad will appear.
bool OstrelAds::HasEntryOf(AdTypes kind) const {
    const int fileType = FileTypeOf(kind);
    for (const CrossPromoURL& e : crossPromoURLs) {
        if (e.AdType == fileType) return true;
    }
    return false;
}

// Advances the rotation until an entry can be used, for at most one full round. With three icons,
// the second one missing, a call that starts at the first skips the second and returns the third.
// With a null image, as for videos, it is enough that the file exists; otherwise the decoded
// texture passes to the caller.
int32_t OstrelAds::NextUsable(AdTypes kind, AdImage* image) {
    const int fileType = FileTypeOf(kind);
    size_t candidates = 0;
    for (const CrossPromoURL& e : crossPromoURLs) candidates += e.AdType == fileType ? 1 : 0;
    // A missing or unreadable file (a failed download) is passed over.
    for (size_t tries = 0; tries < candidates; ++tries) {
        const int32_t index = SelectNextAd(kind, IndexOf(kind));
        if (index < 0) return -1;
        const CrossPromoURL& entry = crossPromoURLs[static_cast<size_t>(index)];
        const std::string path = LocalPath(entry);
        if (!kiln::files::IsFile(path)) continue;
        if (!image) return index;
        *image = DecodeImage(path);
        if (!image->empty()) return index;
    }
    return -1;
}

// The unit may sit on the template's root or below it. If there is none, the spawned entity is
// destroyed again, so that it does not stay in the scene. The owner is attached before the caller
// builds the ad, so that reports made while building reach it.
template <class Unit>
Unit* OstrelAds::SpawnUnit(const kiln::Template& tmpl) {
    if (!tmpl) return nullptr;
    kiln::Entity& root = world().Spawn(tmpl);
    Unit* unit = root.Get<Unit>();
    if (!unit) unit = root.GetInChildren<Unit>();
    if (!unit) {
        world().Destroy(root);
        return nullptr;
    }
    unit->AttachTo(*this);
    return unit;
}

namespace {
// A fade that ends in a scene load would take a unit built now with the old
// scene, before the player sees it.
bool SceneChangeAhead(const kiln::World& world) {
    if (world.sceneLoadPending()) return true;
    // Instance may be null or point to a fade already destroyed; both count as no load ahead.
    const FadeSystem* fade = FadeSystem::Instance;
    return fade && !fade->destroyed() && fade->sceneLoadAhead();
}
}  // namespace

// True means that the show was queued and the caller must stop there. The show calls ask this
// before picking an entry, so a waiting ad holds no texture and does not move the rotation. What
// is queued is the same show call, which asks again when it runs.
bool OstrelAds::Defer(AdTypes kind, std::function<void()> show) {
    if (!SceneChangeAhead(world())) return false;
    deferred_.push_back({kind, std::move(show)});
    return true;
}

void OstrelAds::OnFrame() {
    if (deferred_.empty() || SceneChangeAhead(world())) return;
    // The queue is moved out first, because a show that starts another scene change makes the
    // later ones defer again, and they push to deferred_ during the loop.
    auto shows = std::move(deferred_);
    deferred_.clear();
    for (auto& d : shows) d.show();
}

namespace {
void FreeImage(const AdImage& image) {
    if (!image.empty()) kiln::TextureRegistry::Shared().Remove(image.texture);
}
}  // namespace

// Shared course of the picture ads: pick and decode a file, add the project's icon if wanted,
// spawn the unit and let build fill it. An icon that cannot be loaded does not stop the ad; build
// then gets an empty one.
template <class Unit, class Build>
bool OstrelAds::ShowPictureAd(AdTypes kind, const kiln::Template& tmpl, bool withIcon, Build build) {
    AdImage image;
    const int32_t index = NextUsable(kind, &image);
    if (index < 0) return false;
    // Copied so that the entry stays valid whatever build sets off, such as a display callback
    // that changes the list.
    const CrossPromoURL entry = crossPromoURLs[static_cast<size_t>(index)];
    const AdImage icon = withIcon ? GetIcon(entry.Project) : AdImage{};
    Unit* unit = SpawnUnit<Unit>(tmpl);
    if (!unit) {
        // No unit has taken these textures over, so they would stay registered if they were not
        // removed here.
        FreeImage(image);
        FreeImage(icon);
        return false;
    }
    build(*unit, image, icon, entry);
    return true;
}

bool OstrelAds::ShowIcon() {
    if (Defer(AdTypes::ICON, [this] { ShowIcon(); })) return HasEntryOf(AdTypes::ICON);
    return ShowPictureAd<OstrelAdsIcon>(
        AdTypes::ICON, IconPrefab, false,
        [](OstrelAdsIcon& unit, const AdImage& picture, const AdImage&, const CrossPromoURL& entry) {
            unit.CreateAd(picture, entry.Name, entry.DownloadLink);
        });
}

// The banner's picture is itself an icon file, so no separate icon is loaded.
bool OstrelAds::ShowBanner() {
    if (Defer(AdTypes::BANNER, [this] { ShowBanner(); })) return HasEntryOf(AdTypes::BANNER);
    return ShowPictureAd<OstrelAdsBanner>(
        AdTypes::BANNER, BannerPrefab, false,
        [this](OstrelAdsBanner& unit, const AdImage& picture, const AdImage&, const CrossPromoURL& entry) {
            unit.CreateAd(picture, entry.Name, GetPromoText(entry.Project), entry.DownloadLink);
        });
}

bool OstrelAds::ShowInterstitial() {
    if (Defer(AdTypes::INTERSTITIAL, [this] { ShowInterstitial(); })) return HasEntryOf(AdTypes::INTERSTITIAL);
    return ShowPictureAd<OstrelAdsInterstitial>(
        AdTypes::INTERSTITIAL, InterstitialPrefab, true,
        [this](OstrelAdsInterstitial& unit, const AdImage& picture, const AdImage& icon, const CrossPromoURL& entry) {
            unit.CreateAd(picture, icon, entry.Name, GetPromoText(entry.Project), entry.DownloadLink);
        });
}

// NaN stands for no position, since any ordinary number, 0 included, can be a real coordinate.
bool OstrelAds::ShowNativeAd() { return ShowNativeAdWithPosition(NAN, NAN); }

bool OstrelAds::ShowNativeAdWithPosition(float PosX, float PosY) {
    if (Defer(AdTypes::NATIVE, [this, PosX, PosY] { ShowNativeAdWithPosition(PosX, PosY); })) {
        return HasEntryOf(AdTypes::NATIVE);
    }
    return ShowPictureAd<OstrelAdsNative>(
        AdTypes::NATIVE, NativeAdPrefab, true,
        [this, PosX, PosY](OstrelAdsNative& unit, const AdImage& picture, const AdImage& icon,
                           const CrossPromoURL& entry) {
            // Only PosX decides. It takes isnan, because NaN compares unequal to everything,
            // itself included.
            if (std::isnan(PosX)) {
                unit.BuildAd(picture, icon, entry.Name, GetPromoText(entry.Project), entry.DownloadLink);
            } else {
                unit.CreateAdWithPosition(PosX, PosY, picture, icon, entry.Name, GetPromoText(entry.Project),
                                          entry.DownloadLink);
            }
        });
}

// Reuses one unit: while the unit from an earlier call lives, it is rebuilt with the next video,
// and a new one is spawned only once it is gone. The argument is not used.
bool OstrelAds::ShowVideo(kiln::VideoPlayer*) {
    if (Defer(AdTypes::VIDEO, [this] { ShowVideo(nullptr); })) return HasEntryOf(AdTypes::VIDEO);
    const int32_t index = NextUsable(AdTypes::VIDEO, nullptr);
    if (index < 0) return false;
    const CrossPromoURL entry = crossPromoURLs[static_cast<size_t>(index)];
    OstrelAdsVideo* unit = videoPrefab.get();
    if (!unit) {
        unit = SpawnUnit<OstrelAdsVideo>(VideoAdPrefab);
        if (!unit) return false;
        videoPrefab = unit->weak<OstrelAdsVideo>();
    }
    unit->BuildAd(LocalPath(entry), entry.Name, entry.DownloadLink);
    return true;
}

bool OstrelAds::ShowVideoWithPosition(float PosX, float PosY) {
    if (Defer(AdTypes::VIDEO, [this, PosX, PosY] { ShowVideoWithPosition(PosX, PosY); })) {
        return HasEntryOf(AdTypes::VIDEO);
    }
    const int32_t index = NextUsable(AdTypes::VIDEO, nullptr);
    if (index < 0) return false;
    const CrossPromoURL entry = crossPromoURLs[static_cast<size_t>(index)];
    // Spawns a unit on every call and does not store it in videoPrefab, so ShowVideo does not
    // reuse it. Both draw on the same video rotation.
    OstrelAdsVideo* unit = SpawnUnit<OstrelAdsVideo>(VideoAdPrefab);
    if (!unit) return false;
    unit->CreateAdWithPosition(PosX, PosY, LocalPath(entry), entry.Name, entry.DownloadLink);
    return true;
}

namespace {
template <class Unit>
void DestroyAll(kiln::World& world) {
    for (Unit* unit : world.FindAll<Unit>(true)) world.Destroy(unit->entity());
}
}  // namespace

void OstrelAds::DestroyAd(AdTypes adType) {
    // Waiting shows of this kind are dropped as well, or the ad would still appear after the scene
    // change. Those of other kinds keep their order.
    std::erase_if(deferred_, [adType](const DeferredShow& d) { return d.kind == adType; });
    switch (adType) {
        case AdTypes::ICON: DestroyAll<OstrelAdsIcon>(world()); break;
        case AdTypes::INTERSTITIAL: DestroyAll<OstrelAdsInterstitial>(world()); break;
        case AdTypes::NATIVE: DestroyAll<OstrelAdsNative>(world()); break;
        case AdTypes::VIDEO: DestroyAll<OstrelAdsVideo>(world()); break;
        case AdTypes::BANNER: DestroyAll<OstrelAdsBanner>(world()); break;
        default: break;
    }
}

void OstrelAds::ReportDisplayed(AdTypes kind, const std::string& appName) {
    if (onAdDisplayed) onAdDisplayed(kind, appName);
}

void OstrelAds::ReportClicked(AdTypes kind, const std::string& appName) {
    if (onAdClicked) onAdClicked(kind, appName);
}

}  // namespace Ostrel::OstrelAds
