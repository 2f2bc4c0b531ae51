/*
 * Gathers helpers for store pages, consent, orientation, sync records, server answers and kit
 * logging. OpenAppURL gets its address from StoreURL, which escapes the app id with
 * EncodeUrlComponent. IsSynced goes through GetMeta to the metadata file, both HasError methods
 * share one word test, and all the Show methods end in KitLine, where EnableLogs decides whether
 * anything is written.
 */
#include "framework/shared_utils.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "data/json_record.h"
#include "device/log.h"
#include "services/app_info.h"
#include "services/open_url.h"
#include "services/screen.h"
#include "storage/files.h"
#include "storage/preference_store.h"

namespace Ostrel::Shared {
namespace {
void KitLine(std::string_view prefix, std::string_view message) {
    if (!SharedUtils::EnableLogs) return;
    // Put together on the stack: some of these lines come in play (a coin's
    // score with no level flow), where nothing may reach the heap.
    std::array<char, 256> buffer;
    // The limit covers prefix and message together: "Lumo: " takes 6 characters, so a message of
    // up to 250 stays on the stack and one of 251 takes the string path below. No terminator is
    // needed, since the view carries its length.
    if (prefix.size() + message.size() <= buffer.size()) {
        std::copy(prefix.begin(), prefix.end(), buffer.begin());
        std::copy(message.begin(), message.end(), buffer.begin() + static_cast<std::ptrdiff_t>(prefix.size()));
        kiln::LogInfo(std::string_view(buffer.data(), prefix.size() + message.size()));
        return;
    }
    std::string line(prefix);
    line += message;
    kiln::LogInfo(line);
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is required, because tolower is undefined for negative char values
    // other than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "Login FAILED" counts as an error only with testFailed, while "Invalid id" counts either way.
// Words match inside longer ones, so "mismatched" is an error too.
bool HasServerError(std::string_view query, bool testFailed) {
    const std::string lower = Lower(query);
    if (testFailed && lower.find("failed") != std::string::npos) return true;
    static constexpr std::array<std::string_view, 3> kWords = {"sorry", "invalid", "mismatch"};
    return std::any_of(kWords.begin(), kWords.end(),
                       [&lower](std::string_view word) { return lower.find(word) != std::string::npos; });
}
}  // namespace

std::string EncodeUrlComponent(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, so that bytes above 127 give valid indexes into kHex. Text is escaped byte by
        // byte: a slash, 0x2F, splits into 2 and 15 and becomes %2F, and a multi-byte UTF-8
        // character becomes several escapes.
        auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0f];
        }
    }
    return out;
}

bool SharedUtils::GDPRConsent() {
    // A missing preference reads as 0, so no answer counts as no consent.
    return kiln::PreferenceStore::Current().GetInt("ConsentGiven", 0) == 1;
}

Orientation SharedUtils::GameOrientation() {
    switch (kiln::Screen::orientation) {
        case kiln::ScreenOrientation::Portrait:
        case kiln::ScreenOrientation::PortraitUpsideDown:
            return Orientation::Portrait;
        default:
            return Orientation::Landscape;
    }
}

std::string SharedUtils::StoreURL(Platforms platform, std::string_view appID) {
    switch (platform) {
        case Platforms::Google:
            return "https://play.google.com/store/apps/details?id=" + EncodeUrlComponent(appID);
        case Platforms::Apple:
            return "itms-apps://itunes.apple.com/app/id" + EncodeUrlComponent(appID);
        case Platforms::Amazon:
            return "https://www.amazon.com/gp/mas/dl/android?p=" + EncodeUrlComponent(appID);
        case Platforms::UDP:
            return {};
    }
    // Reached when platform holds a number outside the enumeration; the result is empty, as for
    // UDP.
    return {};
}

void SharedUtils::OpenAppURL(std::string_view appID) {
    const std::string url = StoreURL(Platform, appID);
    if (!url.empty()) kiln::OpenURL(url);
}

std::string SharedUtils::GetSavePath() {
    const std::string projectSettings = kiln::files::ParentPath(kiln::AppInfo::dataPath) + "/ProjectSettings";
    return kiln::files::JoinPath(projectSettings, "ProjectMeta.asset");
}

std::optional<ProjectMeta> SharedUtils::GetMeta() {
    std::string text;
    // A missing, unreadable or oversized file gives nullopt, which IsSynced reports as not synced.
    if (!kiln::files::ReadText(GetSavePath(), text, MaxProjectMetaBytes)) return std::nullopt;
    return kiln::json::ReadRecord<ProjectMeta>(text);
}

bool SharedUtils::IsSynced(SyncTypes syncType, std::string_view platform, bool isInterstitial) {
    // The file is read and parsed again on each call, so the answer follows the file, but calls in
    // a loop repeat that work.
    const std::optional<ProjectMeta> meta = GetMeta();
    if (!meta) return false;
    const std::string_view type = EnumName(syncType);
    auto matches = [&](const auto& entry) { return entry.SyncType == type && entry.Platform == platform; };
    // The flag picks one list, and the other is not searched as a fallback.
    if (isInterstitial) {
        if (!meta->AdCompleted) return false;
        return std::any_of(meta->AdCompleted->begin(), meta->AdCompleted->end(), matches);
    }
    return std::any_of(meta->CheckList.begin(), meta->CheckList.end(), matches);
}

bool SharedUtils::HasError_Lumo(std::string_view query, bool ignore) {
    // The flag is inverted: ignore = true drops the "failed" test, but "sorry", "invalid" and
    // "mismatch" still count.
    return HasServerError(query, !ignore);
}
bool SharedUtils::HasError_Vantor(std::string_view query) {
    return HasServerError(query, true);
}

void SharedUtils::ShowMessage_Lumo(std::string_view message) {
    KitLine("Lumo: ", message);
}
void SharedUtils::ShowWarning_Lumo(std::string_view message) {
    KitLine("Lumo: ", message);
}
void SharedUtils::ShowError_Lumo(std::string_view message) {
    KitLine("Lumo: ", message);
}
void SharedUtils::ShowMessage_Vantor(std::string_view message) {
    // The written prefix differs from the method's name, so search logs for "Glimmet".
    KitLine("Glimmet: ", message);
}
void SharedUtils::ShowWarning_Vantor(std::string_view message) {
    KitLine("Glimmet: ", message);
}
void SharedUtils::ShowError_Vantor(std::string_view message) {
    KitLine("Glimmet: ", message);
}

}  // namespace Ostrel::Shared
