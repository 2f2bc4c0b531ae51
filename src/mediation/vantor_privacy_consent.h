#pragma once
#include <optional>
#include <string>

#include "core/component.h"
#include "core/weak_ref.h"
#include "mediation/eea_region_status.h"

class ConsentDialogue;
namespace kiln {
class Entity;
}

// The consent flow, on the wrapper's object: asks the region service whether
// the player is in the consent area, then shows the dialog to a player there
// who has never answered, and hands back to the wrapper once the dialog is
// closed or not needed. The preference "ConsentGiven" holds the answer:
// 1 given, 0 refused, 2 not answered yet.
//
// A check that fails, times out or gets an answer it cannot read counts as
// Unknown, and Unknown is treated like the area: a stored answer stays as it
// is, and a player who never answered sees the dialog. Only a player the
// service places outside the area who never answered is recorded as
// consenting; a refusal stays a refusal.
class Vantor_PrivacyConsent : public kiln::Component {
public:
    static constexpr const char* kLandscapeTemplate = "Ostrel/Vantor/Privacy/Templates/Consent-Dialogue (Landscape)";
    static constexpr const char* kPortraitTemplate = "Ostrel/Vantor/Privacy/Templates/Consent-Dialogue (Portrait)";
    static constexpr const char* kRegionPath = "/getconfig/pubvendors";

    // The region service's answer; only this member is read.
    struct GoogleServiceResponse {
        std::optional<bool> is_request_in_eea_or_unknown;
        bool IsFromEEA() const { return is_request_in_eea_or_unknown.value_or(true); }
        template <class Self, class Visit>
        static void Fields(Self& self, Visit&& visit) {
            visit("is_request_in_eea_or_unknown", self.is_request_in_eea_or_unknown);
        }
    };

    kiln::Weak<kiln::Entity> ConsentDialogue;
    kiln::Weak<::ConsentDialogue> _consent;
    EEARegionStatus Region = EEARegionStatus::Unknown;

    void InitializePrivacy();
    kiln::Routine DetectRegionViaGoogleService();
    // Shows the dialog and slows game time to 0.001; false without a dialog.
    bool ShowConsent();
    // Hides the dialog, restores game time to 1 and starts the wrapper if it
    // has not started; false without a dialog.
    bool HideConsent();

    // The region check is under way or the dialog is open.
    bool flowRunning() const;
    bool regionChecked() const { return regionChecked_; }

    // The region an answer text stands for; error gets why it is Unknown.
    static EEARegionStatus RegionFromAnswer(const std::string& text, std::string& error);

private:
    void InitializeConsent();
    bool isConsentRequired();

    bool checking_ = false;
    bool regionChecked_ = false;
};
