// The consent dialog through clicks on its real UI: labels, the privacy
// box's hold on Accept and Close, the stored answers, the policy link, both
// orientations, and reopening it later.
#include "mediation/mediation_fixture.h"

#include "mediation/consent_dialogue.h"
#include "services/open_url.h"
#include "ui/button.h"
#include "ui/text.h"
#include "ui/toggle.h"

namespace {

class ConsentDialog : public MediationTest {
protected:
    // Removes the recorder that the policy test installs. Its lambda holds a reference to a local
    // vector of that test, so it must not outlive the test.
    ~ConsentDialog() override { kiln::SetUrlRecorder({}); }

    // A never-answered player whose region cannot be told: the dialog opens.
    ConsentDialogue& Open() {
        // Nothing is stored and the fixture left the service address empty, so the region check
        // fails and the player has to be asked. The short run afterwards, about three frames, lets
        // the dialog come up.
        vantor->Initialize();
        EXPECT_TRUE(RunUntil([this] { return vantor->_Privacy && vantor->_Privacy->regionChecked(); }));
        Run(0.05);
        ConsentDialogue* d = vantor->_Privacy->_consent.get();
        EXPECT_NE(d, nullptr);
        return *d;
    }
    // A dialog that does not exist counts as not shown.
    bool Shown() {
        kiln::Entity* e = vantor->_Privacy->ConsentDialogue.get();
        return e && e->activeSelf();
    }
    template <class T>
    void Tap(const kiln::Weak<T>& control) {
        // This overload hides the fixture's Tap, hence the qualified call below. A failed
        // assertion leaves this helper but not the test that called it.
        ASSERT_NE(control.get(), nullptr);
        MediationTest::Tap(control->entity());
    }
};

TEST_F(ConsentDialog, ShowsTheBrandInBothLabelsAndSlowsTheGame) {
    ConsentDialogue& d = Open();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(d.PrivacyText->text(), "I accept <color=#000080ff>Wendlow's</color> Privacy Policy.");
    EXPECT_EQ(d.ConsentText->text(),
              "I consent to Wendlow's use of my data to optimize the services offered to me and to show me relevant ads.");
    // The consent box starts ticked. The privacy box starts clear, which is why Accept does
    // nothing until it is tapped.
    EXPECT_TRUE(d.ConsentToggle->isOn());
    EXPECT_FLOAT_EQ(world.time().timeScale, 0.001f);
    EXPECT_EQ(vantor->_Privacy->ConsentDialogue->name(), "Consent-Dialogue (Portrait)");
}

TEST_F(ConsentDialog, AcceptNeedsThePolicyAndStoresConsentWithTheBoxTicked) {
    ConsentDialogue& d = Open();
    Tap(d.AcceptButton);
    EXPECT_TRUE(Shown()) << "Accept waits for the policy box";
    Tap(d.PrivacyToggle);
    EXPECT_TRUE(d.PrivacyToggle->isOn());
    EXPECT_TRUE(d.AcceptButton->interactable);
    // The second tap clears the box again, and both buttons are then held.
    Tap(d.PrivacyToggle);
    EXPECT_FALSE(d.AcceptButton->interactable);
    EXPECT_FALSE(d.CloseButton->interactable) << "where the region cannot be told, Close waits too";
    Tap(d.CloseButton);
    EXPECT_TRUE(Shown());
    Tap(d.PrivacyToggle);
    Tap(d.AcceptButton);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(prefs().GetInt("ConsentGiven"), 1);
    EXPECT_FLOAT_EQ(world.time().timeScale, 1.0f);
    EXPECT_TRUE(vantor->IsInitialized);
    EXPECT_TRUE(vantor->ConsentGiven);
    // The consent must be the first call the network gets, ahead of any other request.
    EXPECT_EQ(network.calls().front(), "SetConsent(true)");
}

TEST_F(ConsentDialog, AcceptWithTheConsentBoxClearedStoresARefusal) {
    ConsentDialogue& d = Open();
    Tap(d.PrivacyToggle);
    // One tap is enough to clear the box, since it starts ticked.
    Tap(d.ConsentToggle);
    EXPECT_FALSE(d.ConsentToggle->isOn());
    Tap(d.AcceptButton);
    // A refusal is stored as 0, distinct from the 2 that marks a player who has not answered.
    EXPECT_EQ(prefs().GetInt("ConsentGiven"), 0);
    EXPECT_FALSE(vantor->ConsentGiven);
    EXPECT_EQ(network.calls().front(), "SetConsent(false)");
}

TEST_F(ConsentDialog, CloseLeavesThePlayerUnansweredAndStartsWithoutConsent) {
    ConsentDialogue& d = Open();
    // Close works here with the privacy box untouched. In the Accept test above it is held after
    // the box has been ticked and cleared.
    Tap(d.CloseButton);
    EXPECT_FALSE(Shown());
    // The network is told there is no consent, but the stored value stays at unanswered and is not
    // turned into a refusal.
    EXPECT_EQ(prefs().GetInt("ConsentGiven"), 2);
    EXPECT_TRUE(vantor->IsInitialized);
    EXPECT_EQ(network.calls().front(), "SetConsent(false)");
}

TEST_F(ConsentDialog, ThePolicyButtonOpensTheBrandsPolicyPage) {
    std::vector<std::string> opened;
    kiln::SetUrlRecorder([&opened](const std::string& url) { opened.push_back(url); });
    ConsentDialogue& d = Open();
    Tap(d.PrivacyButton);
    // Comparing the whole list also proves that one tap opened exactly one page.
    EXPECT_EQ(opened, (std::vector<std::string>{VantorSettings::GetPrivacyPolicyURL(Ostrel::Shared::Brands::Wendlow)}));
    EXPECT_TRUE(Shown()) << "reading the policy does not answer";
    for (const std::string& line : lines) EXPECT_EQ(line.find(opened.front()), std::string::npos) << line;
}

TEST_F(ConsentDialog, ALandscapeScreenGetsTheLandscapeDialog) {
    // The screen is turned before Open(), because the dialog has already been picked when Open()
    // returns. The fixture sets portrait again for the next test.
    kiln::Screen::width = 1920;
    kiln::Screen::height = 1080;
    kiln::Screen::orientation = kiln::ScreenOrientation::LandscapeLeft;
    ui.SetScreenSize({1920, 1080});
    ConsentDialogue& d = Open();
    EXPECT_EQ(vantor->_Privacy->ConsentDialogue->name(), "Consent-Dialogue (Landscape)");
    Tap(d.PrivacyToggle);
    Tap(d.AcceptButton);
    EXPECT_EQ(prefs().GetInt("ConsentGiven"), 1);
}

TEST_F(ConsentDialog, ReopenedLaterItChangesOnlyTheStoredAnswer) {
    ConsentDialogue& d = Open();
    Tap(d.PrivacyToggle);
    Tap(d.AcceptButton);
    // Empties the record so that the check at the end sees just the calls made by reopening.
    network.ClearCalls();
    world.time().timeScale = 0.01f;  // a pause panel's scale
    EXPECT_TRUE(vantor->ShowConsentDialogue());
    EXPECT_FLOAT_EQ(world.time().timeScale, 0.001f);
    // The privacy box is still ticked from the first visit, so Accept works without another tap on
    // it.
    Tap(d.ConsentToggle);
    Tap(d.AcceptButton);
    EXPECT_EQ(prefs().GetInt("ConsentGiven"), 0);
    // Closing sets the scale to 1 and does not bring back the 0.01 from before reopening.
    EXPECT_FLOAT_EQ(world.time().timeScale, 1.0f);
    EXPECT_TRUE(network.calls().empty()) << "the network keeps its start-up consent";
    EXPECT_EQ(Count("Glimmet: Region Status : Unknown"), 1) << "no second region check";
}

}  // namespace
