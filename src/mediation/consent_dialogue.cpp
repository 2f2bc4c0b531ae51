/*
 * Fills in the consent dialog and turns its buttons into a stored choice and a hidden dialog.
 * SetConsentComponent has to run first, since closing goes through the owner it links. The widgets
 * are weak references tested before use, so a missing one costs only its own part.
 */
#include "mediation/consent_dialogue.h"

#include <string>

#include "framework/enum_names.h"
#include "mediation/vantor_privacy_consent.h"
#include "mediation/vantor_settings.h"
#include "services/open_url.h"
#include "storage/preference_store.h"
#include "ui/button.h"
#include "ui/text.h"
#include "ui/toggle.h"

std::string ConsentDialogue::PrivacyLabel(std::string_view brand) {
    return "I accept <color=#000080ff>" + std::string(brand) + "'s</color> Privacy Policy.";
}

std::string ConsentDialogue::ConsentLabel(std::string_view brand) {
    return "I consent to " + std::string(brand) +
           "'s use of my data to optimize the services offered to me and to show me relevant ads.";
}

void ConsentDialogue::SetConsentComponent(Vantor_PrivacyConsent& privacy) {
    _Privacy = privacy.weak<Vantor_PrivacyConsent>();
    const std::string_view brand = EnumName(VantorSettings::GetBrand());
    // The box starts ticked, and setting it silently keeps its change handlers from running during
    // set-up.
    if (kiln::Toggle* consent = ConsentToggle.get()) consent->SetIsOnWithoutNotify(true);
    if (kiln::Text* text = PrivacyText.get()) text->SetText(PrivacyLabel(brand));
    if (kiln::Text* text = ConsentText.get()) text->SetText(ConsentLabel(brand));
}

void ConsentDialogue::CheckConsentStatus() {
    const kiln::Toggle* privacy = PrivacyToggle.get();
    if (!privacy) return;
    const bool on = privacy->isOn();
    if (kiln::Button* accept = AcceptButton.get()) accept->interactable = on;
    // In the area (or where the area could not be told) closing needs the
    // policy accepted too; elsewhere the close button keeps its state.
    const Vantor_PrivacyConsent* owner = _Privacy.get();
    // Without a live owner the region is unknown here, and the close button is left alone.
    if (owner && owner->Region != EEARegionStatus::NotInEEA) {
        if (kiln::Button* close = CloseButton.get()) close->interactable = on;
    }
}

void ConsentDialogue::AcceptConsentStatus() {
    const kiln::Toggle* consent = ConsentToggle.get();
    // Vantor reads this same key, where only 1 counts as consent. A missing box stores 0. The
    // value is written before the dialog hides, so whatever hiding sets off can already read it.
    kiln::PreferenceStore::Current().SetInt("ConsentGiven", consent && consent->isOn() ? 1 : 0);
    if (Vantor_PrivacyConsent* owner = _Privacy.get()) owner->HideConsent();
}

void ConsentDialogue::CloseConsentDialogue() {
    // An earlier stored choice stays in force.
    if (Vantor_PrivacyConsent* owner = _Privacy.get()) owner->HideConsent();
}

void ConsentDialogue::OpenPrivacyURL() {
    const std::string url = VantorSettings::GetPrivacyPolicyURL(VantorSettings::GetBrand());
    // A brand without a policy address opens nothing.
    if (!url.empty()) kiln::OpenURL(url);
}
