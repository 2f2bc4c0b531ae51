// The consent dialog in its two orientations, and the analytics service's
// object, registered under the resource paths the kit looks them up by.
#include "game/ad_services.h"
#include "game/house_ad_templates.h"

#include "core/entity.h"
#include "core/template_library.h"
#include "mediation/consent_dialogue.h"
#include "mediation/vantor_game_analytics.h"
#include "mediation/vantor_privacy_consent.h"
#include "menus/ui_build.h"
#include "services/analytics_uploader.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "ui/toggle.h"

namespace {

using ui_build::Rect;

const kiln::Color kInk = kiln::ColorFromBytes(38, 38, 46);
const kiln::Color kPaper = kiln::ColorFromBytes(250, 247, 238);

// Canvas units of one layout; the two orientations differ only here.
struct DialogLayout {
    const char* name;
    glm::vec2 reference;
    glm::vec2 panel;
    int titleSize, labelSize, consentSize, buttonSize;
    float rowHeight, consentHeight;
    glm::vec2 button;
    bool buttonsSideBySide;
};

// Heights have to fit the panel by hand. Here the rows end 520 units below the top (150 + 96 + 10
// + 64 + 30 + 170) and the buttons start 646 below it (800 - 50 - 104), leaving 126 free.
constexpr DialogLayout kLandscape{"Consent-Dialogue (Landscape)", {1920.0f, 1080.0f}, {1240.0f, 800.0f}, 56, 38, 32,
                                  40, 96.0f, 170.0f, {340.0f, 104.0f}, true};
// The stacked buttons take more height: the rows end at 674, and the upper button's top edge is at
// 1300 - 320 = 980.
constexpr DialogLayout kPortrait{"Consent-Dialogue (Portrait)", {1080.0f, 1920.0f}, {960.0f, 1300.0f}, 60, 40, 36,
                                 44, 120.0f, 300.0f, {560.0f, 120.0f}, false};

kiln::Text& Label(kiln::Entity& e, int size, kiln::Color color, kiln::TextAlign align) {
    auto& t = e.Add<kiln::Text>();
    t.fontSize = size;
    t.color = color;
    t.align = align;
    return t;
}

// A rounded button of the given tint with a white caption.
kiln::Button& MakeButton(kiln::World& world, kiln::Entity& parent, const char* name, const char* caption,
                         kiln::Color tint, glm::vec2 size, glm::vec2 at, int fontSize) {
    kiln::Entity& e = world.Create(name, &parent.transform());
    // Anchor and pivot are both the bottom centre, so "at" places the middle of the button's lower
    // edge relative to the middle of the panel's lower edge.
    Rect(e, {0.5f, 0.0f}, {0.5f, 0.0f}, size, at, {0.5f, 0.0f});
    auto& img = e.Add<kiln::Image>();
    img.texture = "ui_button";
    img.color = tint;
    kiln::Entity& text = world.Create("Text", &e.transform());
    Rect(text, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f});
    Label(text, fontSize, kiln::Color(1.0f), kiln::TextAlign::Center).SetText(caption);
    return e.Add<kiln::Button>();
}

// A check box at the left of a row, with its label beside it.
kiln::Toggle& MakeToggleRow(kiln::World& world, kiln::Entity& parent, const char* name, float top, float height,
                            int fontSize, kiln::Text*& label) {
    kiln::Entity& row = world.Create(name, &parent.transform());
    // The row stretches with its parent, and the -96 leaves a margin of 48 on each side: a
    // 1240-wide panel gives a 1144-wide row. "top" counts downwards from the parent's upper edge.
    Rect(row, {0.0f, 1.0f}, {1.0f, 1.0f}, {-96.0f, height}, {0.0f, -top}, {0.5f, 1.0f});
    kiln::Entity& box = world.Create("Toggle", &row.transform());
    Rect(box, {0.0f, 0.5f}, {0.0f, 0.5f}, {72.0f, 72.0f}, {36.0f, 0.0f});
    auto& boxImage = box.Add<kiln::Image>();
    boxImage.texture = "ui_panel";
    boxImage.color = kiln::ColorFromBytes(214, 208, 196);
    kiln::Entity& check = world.Create("Checkmark", &box.transform());
    Rect(check, {0.5f, 0.5f}, {0.5f, 0.5f}, {44.0f, 44.0f});
    auto& checkImage = check.Add<kiln::Image>();
    checkImage.texture = "ui_panel";
    checkImage.color = kiln::ColorFromBytes(64, 168, 84);
    // Keeps the mark from taking touches, so a tap on it goes to the box, which carries the
    // Toggle.
    checkImage.raycastTarget = false;
    auto& toggle = box.Add<kiln::Toggle>();
    toggle.graphic = check.weak();

    kiln::Entity& text = world.Create("Label", &row.transform());
    // Being 112 narrower than the row and shifted by 56, the label starts 112 from the row's left
    // edge and ends at its right edge. The box takes the first 72, which leaves a gap of 40.
    Rect(text, {0.0f, 0.0f}, {1.0f, 1.0f}, {-112.0f, 0.0f}, {56.0f, 0.0f});
    // Hands the text component back through the reference parameter. No wording is set here; the
    // dialog receives the component as PrivacyText or ConsentText.
    label = &Label(text, fontSize, kInk, kiln::TextAlign::Left);
    label->wrap = true;
    return toggle;
}

// Returns a builder; no entity is created until it is run with a world. The layout is captured by
// reference and must outlive the template, which holds for the two namespace-level constants but
// would not for a local one.
kiln::Template ConsentDialogTemplate(const DialogLayout& layout) {
    return [&layout](kiln::World& world) -> kiln::Entity& {
        kiln::Entity& root = world.Create(layout.name);
        auto& canvas = root.Add<kiln::Canvas>();
        canvas.referenceResolution = layout.reference;
        // Over the race and the menus, under the ad network's own ads.
        canvas.sortingOrder = 500;
        Rect(root, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f});
        auto& dialog = root.Add<ConsentDialogue>();

        kiln::Entity& backdrop = world.Create("Backdrop", &root.transform());
        Rect(backdrop, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f});
        // Catches every touch, so none reaches the race behind the dialog.
        backdrop.Add<kiln::Image>().color = kiln::Color(0.0f, 0.0f, 0.0f, 0.6f);

        kiln::Entity& panel = world.Create("Panel", &root.transform());
        Rect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, layout.panel);
        auto& panelImage = panel.Add<kiln::Image>();
        panelImage.texture = "ui_panel";
        panelImage.color = kPaper;

        kiln::Entity& title = world.Create("Title", &panel.transform());
        Rect(title, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 100.0f}, {0.0f, -30.0f}, {0.5f, 1.0f});
        Label(title, layout.titleSize, kInk, kiln::TextAlign::Center).SetText("Your privacy");

        // Running distance from the panel's upper edge to the next row. In landscape it goes from
        // 150 to 256 for the link and 350 for the consent row.
        float top = 150.0f;
        kiln::Text* privacyText = nullptr;
        kiln::Toggle& privacyToggle =
            MakeToggleRow(world, panel, "PrivacyRow", top, layout.rowHeight, layout.labelSize, privacyText);
        top += layout.rowHeight + 10.0f;

        // The policy link sits under its sentence, as a plain text button.
        kiln::Entity& link = world.Create("PrivacyButton", &panel.transform());
        // The 160 lines the link up with the sentence above it: 48 of row margin plus the label's
        // 112. Changing either number in MakeToggleRow means changing this one.
        Rect(link, {0.0f, 1.0f}, {0.0f, 1.0f}, {420.0f, 64.0f}, {160.0f, -top}, {0.0f, 1.0f});
        auto& linkText = Label(link, layout.labelSize - 4, kiln::ColorFromBytes(0, 0, 128), kiln::TextAlign::Left);
        linkText.SetText("Read the Privacy Policy");
        // The link has no image, so its text has to take the touches for the button.
        linkText.raycastTarget = true;
        auto& privacyButton = link.Add<kiln::Button>();
        top += 64.0f + 30.0f;

        kiln::Text* consentText = nullptr;
        kiln::Toggle& consentToggle =
            MakeToggleRow(world, panel, "ConsentRow", top, layout.consentHeight, layout.consentSize, consentText);

        const kiln::Color green = kiln::ColorFromBytes(64, 168, 84);
        const kiln::Color grey = kiln::ColorFromBytes(128, 128, 136);
        kiln::Button* accept = nullptr;
        kiln::Button* close = nullptr;
        if (layout.buttonsSideBySide) {
            // Half a button plus 30 on either side of the centre: 340 * 0.5 + 30 = 200, so the two
            // buttons stand 60 apart, Accept on the right.
            const float dx = layout.button.x * 0.5f + 30.0f;
            accept = &MakeButton(world, panel, "AcceptButton", "Accept", green, layout.button, {dx, 50.0f},
                                 layout.buttonSize);
            close = &MakeButton(world, panel, "CloseButton", "Close", grey, layout.button, {-dx, 50.0f},
                                layout.buttonSize);
        } else {
            close = &MakeButton(world, panel, "CloseButton", "Close", grey, layout.button, {0.0f, 50.0f},
                                layout.buttonSize);
            // Accept sits above Close: 50 + 120 + 30 = 200 from the panel's lower edge, a gap of
            // 30 between them.
            accept = &MakeButton(world, panel, "AcceptButton", "Accept", green, layout.button,
                                 {0.0f, 50.0f + layout.button.y + 30.0f}, layout.buttonSize);
        }

        // The policy must be accepted before Accept can be pressed.
        privacyToggle.SetIsOnWithoutNotify(false);
        accept->interactable = false;

        // The dialog finds its controls only through these fields, so a control added to the
        // layout must be handed over here as well. The pointers are set by now: MakeToggleRow
        // fills both texts, and each branch above sets both buttons.
        dialog.PrivacyToggle = privacyToggle.weak<kiln::Toggle>();
        dialog.PrivacyText = privacyText->weak<kiln::Text>();
        dialog.PrivacyButton = privacyButton.weak<kiln::Button>();
        dialog.ConsentToggle = consentToggle.weak<kiln::Toggle>();
        dialog.ConsentText = consentText->weak<kiln::Text>();
        dialog.AcceptButton = accept->weak<kiln::Button>();
        dialog.CloseButton = close->weak<kiln::Button>();

        // The listeners hold a weak reference, so one that fires after the dialog is gone does
        // nothing instead of using a dead pointer.
        auto self = dialog.weak<ConsentDialogue>();
        // Accept starts disabled and nothing in this builder enables it again; that is left to
        // CheckConsentStatus, called on each change of the policy toggle. The consent toggle gets
        // no listener here.
        privacyToggle.AddListener([self](bool) {
            if (ConsentDialogue* d = self.get()) d->CheckConsentStatus();
        });
        privacyButton.AddListener([self] {
            if (ConsentDialogue* d = self.get()) d->OpenPrivacyURL();
        });
        accept->AddListener([self] {
            if (ConsentDialogue* d = self.get()) d->AcceptConsentStatus();
        });
        close->AddListener([self] {
            if (ConsentDialogue* d = self.get()) d->CloseConsentDialogue();
        });
        return root;
    };
}

}  // namespace

// Has to run before the kit looks up these paths. The keys come from the kit's own constants, so
// both sides use the same strings.
void RegisterKitTemplates() {
    RegisterHouseAdTemplates();
    kiln::TemplateLibrary::Register(Vantor_PrivacyConsent::kLandscapeTemplate, ConsentDialogTemplate(kLandscape));
    kiln::TemplateLibrary::Register(Vantor_PrivacyConsent::kPortraitTemplate, ConsentDialogTemplate(kPortrait));
    kiln::TemplateLibrary::Register(Vantor_GameAnalytics::kTemplatePath,
                                    [](kiln::World& world) -> kiln::Entity& { return kiln::AnalyticsObject(world); });
}
