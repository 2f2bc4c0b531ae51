/*
 * Asks the project server for the project's settings at start-up and lays the answers over the
 * shipped ones. The first frame starts the request for the project record; only when that has been
 * read and applied do the placements and mediation requests start, and neither waits for the
 * other. Each routine follows the same path: check the project id, post a form, wait, judge the
 * answer through BootstrapAnswers, then override the settings. A failed step logs an error and
 * leaves the shipped values of that step in place.
 */
#include "framework/lumo_initializer.h"

#include <algorithm>

#include "framework/ad_placements.h"
#include "framework/bootstrap_answers.h"
#include "framework/enum_names.h"
#include "framework/lumo_settings.h"
#include "framework/project_meta.h"
#include "framework/shared_utils.h"
#include "mediation/vantor.h"
#include "mediation/vantor_settings.h"
#include "net/http_client.h"
#include "net/http_form.h"

using Ostrel::Shared::SharedUtils;

namespace {

// Belongs to the process and not to the component, since each visit to the splash scene may bring
// a new component.
bool g_ran = false;

// Each bootstrap request gives up after its time-out (a network error);
// answers are small.
kiln::HttpSettings BootstrapLimits() {
    const long total = static_cast<long>(LumoSettings::Instance().ServerRequestTimeoutSeconds * 1000.0f);
    kiln::HttpSettings limits;
    // A time-out of zero or less becomes 1 ms. Connecting gets at most 5 s of the total: 10 s
    // gives 10000 and 5000, while 3 s gives 3000 for both.
    limits.totalTimeoutMs = std::max(1L, total);
    limits.connectTimeoutMs = std::max(1L, std::min(total, 5'000L));
    limits.maxResponseBytes = 256u * 1024u;
    limits.maxRedirects = 3;
    return limits;
}

kiln::HttpRequestRef PostForm(const std::string& url, const kiln::HttpForm& form, kiln::Component* owner) {
    if (kiln::HttpClient* client = kiln::HttpClient::Current()) {
        return client->PostForm(url, form, owner, BootstrapLimits());
    }
    return kiln::HttpPostForm(url, form, owner);
}

kiln::HttpForm BaseForm(bool withVersion) {
    kiln::HttpForm form;
    form.Add("ProjectId", std::to_string(LumoSettings::GetProjectID()));
    form.Add("Signature", LumoSettings::GetSignature());
    // Only the request for the project record sends the version; the other two leave it out.
    if (withVersion) form.Add("Version", LumoSettings::GetProjectVersion());
    // The platform travels as its member name, so renaming a member in the enumeration table
    // changes what the server receives.
    form.Add("Platform", std::string(EnumName(LumoSettings::GetPlatform())));
    return form;
}

bool ProjectIdAssigned() {
    // -1 marks a project without an id; each routine checks this before it sends anything.
    if (LumoSettings::GetProjectID() != -1) return true;
    SharedUtils::ShowError_Lumo("Project Id hasn't been assigned. Please sync this project !");
    return false;
}

void StartWrapper() {
    // Does nothing when no live mediation component exists, so callers need no check of their own.
    if (Vantor::Instance && !Vantor::Instance->destroyed()) Vantor::Instance->Initialize();
}

}  // namespace

bool Lumo_Initializer::HasRun() { return g_ran; }
void Lumo_Initializer::ResetForTests() { g_ran = false; }

std::string Lumo_Initializer::Url(const char* path) const {
    // The paths begin with a slash, so slashes at the end of the base are dropped first; otherwise
    // "host/" and "/a.php" would join with two.
    std::string base = LumoSettings::GetProjectServerURL();
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + path;
}

std::string Lumo_Initializer::Suffix() const {
    return std::to_string(LumoSettings::GetProjectID()) + " - Platform: " +
           std::string(EnumName(LumoSettings::GetPlatform()));
}

void Lumo_Initializer::OnFirstFrame() {
    // Once per process, however often the splash scene comes back.
    if (g_ran) return;
    // Set before any request goes out, so a failed exchange is not repeated when the splash scene
    // returns.
    g_ran = true;
    // Comes before the server check, so a build without a server gets this step too.
    LumoSettings::OverrideSharedData();
    // A build run without a project server keeps its shipped settings and waits for nothing.
    if (LumoSettings::GetProjectServerURL().empty()) return;
    StartRoutine(FetchProjectData());
}

kiln::Routine Lumo_Initializer::FetchProjectData() {
    if (!ProjectIdAssigned()) co_return;
    kiln::HttpRequestRef request = PostForm(Url("/lumo/fetchproject.php"), BaseForm(true), this);
    // The routine pauses here and resumes when the request has ended, in success or failure; the
    // outcome is checked next.
    co_await request;
    if (!request->succeeded()) {
        SharedUtils::ShowError_Lumo(request->error());
        co_return;
    }
    const auto record = BootstrapAnswers::ReadProjectRecord(request->text());
    // Nothing comes back only for an error answer. A record with members left out still counts and
    // is filled up below.
    if (!record) {
        SharedUtils::ShowError_Lumo("Project record not synced to server for Project ID: " + Suffix());
        co_return;
    }
    LumoSettings& shipped = LumoSettings::Instance();
    // Each member falls back on its own, so a record that holds only ShowAds changes that one
    // switch and keeps the other shipped values.
    const bool testAds = record->TestAds.value_or(shipped.EnableTestAds);
    const bool showAds = record->ShowAds.value_or(shipped.EnableAdvertisements);
    const bool crossPromo = record->ShowCrossPromo.value_or(shipped.EnableCrossPromo);
    const bool logs = record->EnableLog.value_or(shipped.EnableLogs);
    const int campaign = record->CampaignType.value_or(static_cast<int>(shipped.GetCampaignType()));
    const int campaignOverride =
        record->CampaignOverride.value_or(static_cast<int>(shipped.GetReceiveUniversalAds()));
    using Ostrel::Lumo::CampaignType;
    // A second fallback, for numbers that name no campaign: 3 gives UniversalCampaign, while 7
    // keeps the shipped type.
    const CampaignType type = EnumFromValue<CampaignType>(campaign).value_or(shipped.GetCampaignType());
    const CampaignType over = EnumFromValue<CampaignType>(campaignOverride).value_or(shipped.GetReceiveUniversalAds());
    LumoSettings::OverrideProjectSettings(testAds, showAds, crossPromo, logs, type, over);
    // Still under the logging switch in force before the record.
    SharedUtils::ShowMessage_Lumo("Project record fetched from server for Project ID: " + Suffix());
    // Repeated after the override, because the call on the first frame ran with the shipped
    // settings.
    LumoSettings::OverrideSharedData();
    // Started last, so both requests are built after the record has been applied.
    StartRoutine(FetchProjectPlacements());
    StartRoutine(FetchMediationIDs());
}

kiln::Routine Lumo_Initializer::FetchProjectPlacements() {
    if (!ProjectIdAssigned()) co_return;
    kiln::HttpRequestRef request = PostForm(Url("/lumo/fetchadplacements.php"), BaseForm(false), this);
    co_await request;
    if (!request->succeeded()) {
        SharedUtils::ShowError_Lumo(request->error());
        co_return;
    }
    std::vector<Ostrel::Lumo::AdPlacements> placements;
    const BootstrapAnswers::Shape shape = BootstrapAnswers::ReadPlacements(request->text(), placements);
    // Only an error answer is logged here; an unusable list ends the routine silently below.
    if (shape == BootstrapAnswers::Shape::Error) {
        SharedUtils::ShowError_Lumo("Project ad placements were not synced to server for Project ID: " + Suffix());
        co_return;
    }
    // An element naming no member stops the answer: the shipped placements stay.
    if (shape != BootstrapAnswers::Shape::Read) co_return;
    // Replaces the placements with the whole list from the answer, which is moved since it is not
    // needed afterwards.
    LumoSettings::OverridePlacements(std::move(placements));
    SharedUtils::ShowMessage_Lumo("Project ad placements fetched from server for Project ID: " + Suffix());
}

kiln::Routine Lumo_Initializer::FetchMediationIDs() {
    if (!ProjectIdAssigned()) co_return;
    kiln::HttpRequestRef request = PostForm(Url("/vantor/fetchMediationData.php"), BaseForm(false), this);
    co_await request;
    if (!request->succeeded()) {
        SharedUtils::ShowError_Lumo(request->error());
        co_return;
    }
    std::vector<Ostrel::Shared::MediationData> keys;
    const BootstrapAnswers::Shape shape = BootstrapAnswers::ReadMediationKeys(request->text(), keys);
    // An empty body means the server holds no keys for this project. The mediation wrapper still
    // starts, without any override.
    if (shape == BootstrapAnswers::Shape::Empty) {
        SharedUtils::ShowError_Lumo("Project mediation keys are not present on server for Project ID: " + Suffix());
        StartWrapper();
        co_return;
    }
    // Covers both an error answer and a list with an unusable element: no key from it is applied,
    // and the wrapper starts as it does for an empty body.
    if (shape != BootstrapAnswers::Shape::Read) {
        StartWrapper();
        SharedUtils::ShowError_Lumo("Failed to fetch project mediation keys from server for Project ID" + Suffix());
        co_return;
    }
    // The keys themselves go to no log.
    VantorSettings::OverrideMediationKeys(keys);
    // Must follow the override, so that the wrapper initializes with the fetched keys in place.
    StartWrapper();
    SharedUtils::ShowMessage_Lumo("Project mediation keys fetched from server for Project ID: " + Suffix());
}
