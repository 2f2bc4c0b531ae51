/*
 * Finds out whether the player must be asked for consent, and holds back the wrapper's start until
 * that is settled. InitializePrivacy starts a routine that asks the region service; whether the
 * request succeeds or fails, the routine goes on to InitializeConsent, which builds the dialog and
 * shows or hides it. The stored preference and Region together decide which. Hiding the dialog
 * also starts a wrapper that is not yet initialized, so closing the dialog and not needing it lead
 * down the same path.
 */
#include "mediation/vantor_privacy_consent.h"

#include <algorithm>
#include <cctype>

#include "core/entity.h"
#include "core/template_library.h"
#include "core/world.h"
#include "data/json_record.h"
#include "device/log.h"
#include "framework/shared_utils.h"
#include "mediation/consent_dialogue.h"
#include "mediation/vantor.h"
#include "mediation/vantor_settings.h"
#include "net/http_client.h"
#include "storage/preference_store.h"

using Ostrel::Shared::Orientation;
using Ostrel::Shared::SharedUtils;

namespace {
constexpr const char* kConsentKey = "ConsentGiven";

kiln::PreferenceStore& Prefs() { return kiln::PreferenceStore::Current(); }

// The service's address is a setting of the build: it must not reach the
// log through a transfer's error text.
std::string WithoutAddress(std::string text, const std::string& url) {
    // Cuts the address down to its host: scheme, path and user part go, the port stays. From
    // "a.b:8443" the name below becomes "a.b", since an error text may quote the host without its
    // port.
    std::string host = url;
    if (size_t scheme = host.find("://"); scheme != std::string::npos) host.erase(0, scheme + 3);
    if (size_t slash = host.find_first_of("/?#"); slash != std::string::npos) host.erase(slash);
    if (size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
    std::string name = host;
    if (size_t colon = name.rfind(':'); colon != std::string::npos) name.erase(colon);
    // Longest form first: replacing the bare name first would break up the full address and leave
    // its other parts in the text.
    for (const std::string& secret : {url, host, name}) {
        if (secret.empty()) continue;
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
            text.replace(at, secret.size(), "the region service");
            // 18 is the length of "the region service". Stepping past it keeps the search from
            // matching inside the text just put in, which could loop forever.
            at += 18;
        }
    }
    return text;
}

// Names under the reserved top-level domains "example" and "invalid" never
// resolve: asking for them would only load the HTTP library (a fifth of a
// headless race's instructions) to learn what is known already.
bool NeverResolves(const std::string& url) {
    std::string host = url;
    if (size_t scheme = host.find("://"); scheme != std::string::npos) host.erase(0, scheme + 3);
    if (size_t end = host.find_first_of("/?#"); end != std::string::npos) host.erase(end);
    if (size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
    // A bracketed IPv6 host has colons of its own, so nothing is cut from it.
    if (size_t colon = host.rfind(':'); colon != std::string::npos && host.find(']') == std::string::npos) host.erase(colon);
    // A fully qualified name may end in a dot, which would hide the top-level domain from the test
    // below.
    if (!host.empty() && host.back() == '.') host.pop_back();
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const std::string tld : {"example", "invalid"}) {
        // The dot in the suffix makes this match whole labels: "ads.example" matches, "myexample"
        // does not.
        if (host == tld || (host.size() > tld.size() && host.ends_with("." + tld))) return true;
    }
    return false;
}
}  // namespace

// Each Unknown result comes with a reason in error; a readable answer leaves error as it was.
EEARegionStatus Vantor_PrivacyConsent::RegionFromAnswer(const std::string& text, std::string& error) {
    GoogleServiceResponse response;
    std::string reason;
    if (!kiln::json::OverwriteRecord(text, response, &reason)) {
        error = text.empty() ? "empty answer" : "answer is not a JSON object";
        return EEARegionStatus::Unknown;
    }
    // Tested before IsFromEEA(), which takes a missing flag for true and would report InEEA
    // instead of Unknown.
    if (!response.is_request_in_eea_or_unknown) {
        error = "answer has no region flag";
        return EEARegionStatus::Unknown;
    }
    return response.IsFromEEA() ? EEARegionStatus::InEEA : EEARegionStatus::NotInEEA;
}

void Vantor_PrivacyConsent::InitializePrivacy() {
    if (!Prefs().HasKey(kConsentKey)) Prefs().SetInt(kConsentKey, 2);
    // Set before the routine starts, so flowRunning() is already true while the request is
    // pending.
    checking_ = true;
    StartRoutine(DetectRegionViaGoogleService());
}

kiln::Routine Vantor_PrivacyConsent::DetectRegionViaGoogleService() {
    const std::string base = VantorSettings::GetRegionServiceURL();
    const std::string url = base.empty() ? std::string() : base + kRegionPath;
    kiln::HttpRequestRef request;
    if (url.empty()) {
        // Cases that need no network still produce a failed request, so they share the waiting,
        // logging and follow-up below.
        request = kiln::FailedHttpRequest(kiln::HttpMethod::Get, url, "no region service address is set");
    } else if (NeverResolves(url)) {
        request = kiln::FailedHttpRequest(kiln::HttpMethod::Get, url, "the region service's name is reserved and never resolves");
    } else if (kiln::HttpClient* http = kiln::HttpClient::Current()) {
        kiln::HttpSettings limits = http->settings();
        // Seconds to milliseconds: 10.0 gives 10000. The floor of 1 keeps a zero or negative
        // setting from reaching the client as a limit.
        const long totalMs =
            std::max(1L, static_cast<long>(VantorSettings::GetRegionCheckTimeoutSeconds() * 1000.0f));
        limits.totalTimeoutMs = totalMs;
        limits.connectTimeoutMs = std::min(limits.connectTimeoutMs, totalMs);
        // The answer is a few bytes of JSON.
        limits.maxResponseBytes = 64 * 1024;
        request = http->Get(url, this, limits);
    } else {
        request = kiln::HttpGet(url, this);
    }
    co_await request;

    std::string error;
    if (!request->succeeded()) {
        error = request->error().empty() ? std::string("request failed") : request->error();
        Region = EEARegionStatus::Unknown;
    } else {
        Region = RegionFromAnswer(request->text(), error);
    }
    if (!error.empty()) {
        SharedUtils::ShowMessage_Vantor("Region Status : Validate EEA region status via Google service error: " +
                                        WithoutAddress(error, url));
    }
    SharedUtils::ShowMessage_Vantor("Region Status : " + std::string(EnumName(Region)));
    // Cleared before InitializeConsent, so that from then on flowRunning() depends on the dialog
    // alone.
    checking_ = false;
    regionChecked_ = true;
    InitializeConsent();
}

void Vantor_PrivacyConsent::InitializeConsent() {
    const bool landscape = SharedUtils::GameOrientation() == Orientation::Landscape;
    const char* path = landscape ? kLandscapeTemplate : kPortraitTemplate;
    // A repeated run replaces the dialog instead of leaving two under this object.
    if (kiln::Entity* old = ConsentDialogue.get(); old && !old->destroyed()) world().Destroy(*old);
    ConsentDialogue.reset();
    _consent.reset();
    if (const kiln::Template* tmpl = kiln::TemplateLibrary::Find(path)) {
        kiln::Entity& dialog = world().Spawn(*tmpl, &transform());
        ConsentDialogue = dialog.weak();
        if (::ConsentDialogue* consent = dialog.GetInChildren<::ConsentDialogue>(true)) {
            _consent = consent->weak<::ConsentDialogue>();
            consent->SetConsentComponent(*this);
        }
    } else {
        kiln::LogError(std::string("Consent dialog template missing: ") + path);
    }
    // Called for its effect on the preference, so it must come before the read below. Outside the
    // area a stored 2 becomes 1 here and the dialog stays hidden; inside it, or with an Unknown
    // region, the 2 remains and the dialog is shown.
    isConsentRequired();
    if (Prefs().GetInt(kConsentKey, 0) == 2 && ConsentDialogue.get()) {
        ShowConsent();
    } else {
        // With a dialog present this call also starts the wrapper; without one it returns false
        // and does nothing, which the next step makes up for.
        HideConsent();
        // Without a dialog to answer, the start-up must still go on.
        if (!ConsentDialogue.get() && Vantor::Instance && !Vantor::Instance->IsInitialized)
            Vantor::Instance->StartMediation();
    }
}

bool Vantor_PrivacyConsent::isConsentRequired() {
    if (Region != EEARegionStatus::NotInEEA) return true;
    // Outside the area a player who never answered counts as consenting;
    // one who refused keeps the refusal.
    if (Prefs().GetInt(kConsentKey, 2) == 2) Prefs().SetInt(kConsentKey, 1);
    return false;
}

bool Vantor_PrivacyConsent::ShowConsent() {
    kiln::Entity* dialog = ConsentDialogue.get();
    if (!dialog || dialog->destroyed()) return false;
    dialog->SetActive(true);
    // Almost stops game time without making the scale zero: ten real seconds pass as 0.01 game
    // seconds.
    world().time().timeScale = 0.001f;
    return true;
}

bool Vantor_PrivacyConsent::HideConsent() {
    kiln::Entity* dialog = ConsentDialogue.get();
    if (!dialog || dialog->destroyed()) return false;
    dialog->SetActive(false);
    world().time().timeScale = 1.0f;
    // The IsInitialized test keeps a later hide from starting mediation again.
    if (Vantor::Instance && !Vantor::Instance->IsInitialized) Vantor::Instance->StartMediation();
    return true;
}

bool Vantor_PrivacyConsent::flowRunning() const {
    if (checking_) return true;
    const kiln::Entity* dialog = ConsentDialogue.get();
    return dialog && !dialog->destroyed() && dialog->activeSelf();
}
