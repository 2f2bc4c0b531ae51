#pragma once
#include "core/component.h"
#include "core/weak_ref.h"

class Vantor_PrivacyConsent;
namespace kiln {
class Button;
class Text;
class Toggle;
}  // namespace kiln

// The consent dialog's component. Its template fills the fields and binds
// the privacy box to CheckConsentStatus, the privacy button to
// OpenPrivacyURL, Accept to AcceptConsentStatus and Close to
// CloseConsentDialogue.
class ConsentDialogue : public kiln::Component {
public:
    kiln::Weak<kiln::Toggle> PrivacyToggle;
    kiln::Weak<kiln::Text> PrivacyText;
    kiln::Weak<kiln::Button> PrivacyButton;
    kiln::Weak<kiln::Toggle> ConsentToggle;
    kiln::Weak<kiln::Text> ConsentText;
    kiln::Weak<kiln::Button> AcceptButton;
    kiln::Weak<kiln::Button> CloseButton;
    kiln::Weak<Vantor_PrivacyConsent> _Privacy;

    // Links the dialog to its owner and writes the brand into the labels.
    void SetConsentComponent(Vantor_PrivacyConsent& privacy);
    void CheckConsentStatus();
    // Stores 1 with the consent box ticked, else 0, and closes.
    void AcceptConsentStatus();
    // Closes without storing anything.
    void CloseConsentDialogue();
    // Opens the brand's privacy policy in the browser.
    void OpenPrivacyURL();

    // "I accept <color=#000080ff>B's</color> Privacy Policy." and the consent sentence.
    static std::string PrivacyLabel(std::string_view brand);
    static std::string ConsentLabel(std::string_view brand);
};
