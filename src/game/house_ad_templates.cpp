// The house-ad units' look: each template is a canvas of its own over the
// scene, carrying its unit component wired to its texts, images and buttons.
#include "game/house_ad_templates.h"

#include "core/entity.h"
#include "core/template_library.h"
#include "crosspromo/ostrel_ads.h"
#include "crosspromo/ostrel_ads_banner.h"
#include "crosspromo/ostrel_ads_icon.h"
#include "crosspromo/ostrel_ads_interstitial.h"
#include "crosspromo/ostrel_ads_native.h"
#include "crosspromo/ostrel_ads_video.h"
#include "menus/ui_build.h"
#include "render/color.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/raw_image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "video/video_player.h"

namespace {

using ui_build::Rect;

using namespace Ostrel::OstrelAds;
using kiln::Color;
using kiln::ColorFromBytes;
using kiln::Entity;
using kiln::World;

// Above the menus and the race's UI.
constexpr int kAdSortingOrder = 80;

// An alpha of 0xF0 is 240 of 255, so about 6% of what lies behind a card shows through.
const Color kCard = ColorFromBytes(0x1C, 0x22, 0x33, 0xF0);
const Color kGold = ColorFromBytes(0xFC, 0xBA, 0x29);
const Color kGreen = ColorFromBytes(0x3F, 0xB9, 0x5A);
const Color kDim = ColorFromBytes(0x08, 0x0A, 0x12, 0xD8);

Entity& Child(World& world, Entity& parent, const char* name) { return world.Create(name, &parent.transform()); }

// The canvas every unit hangs from. The reference resolution swaps its sides with the orientation,
// and the sizes in the templates below are in those units: 1080 across in portrait, 1920 in
// landscape. The root rect is anchored to all four corners with no size of its own, so it covers
// the whole canvas.
Entity& Root(World& world, const char* name, bool portrait) {
    Entity& root = world.Create(name);
    auto& canvas = root.Add<kiln::Canvas>();
    canvas.referenceResolution = portrait ? glm::vec2(1080.0f, 1920.0f) : glm::vec2(1920.0f, 1080.0f);
    canvas.sortingOrder = kAdSortingOrder;
    Rect(root, {0, 0}, {1, 1}, {0, 0});
    return root;
}

// Adds a flat coloured image. With blocks left at true it is a raycast target, which backgrounds
// and buttons need to catch touches. Decorations lying over a button pass false so that they don't
// take the touch themselves.
kiln::Image& Panel(Entity& e, Color color, bool blocks = true) {
    auto& img = e.Add<kiln::Image>();
    img.color = color;
    img.raycastTarget = blocks;
    return img;
}

// Sets the style but no string. Fixed captions call SetText on the result, while texts that depend
// on the advert are handed to the unit component as weak references.
kiln::Text& Label(Entity& e, int size, kiln::TextAlign align, Color color = Color(1.0f)) {
    auto& t = e.Add<kiln::Text>();
    t.fontSize = size;
    t.align = align;
    t.color = color;
    return t;
}

// An image with no texture yet, for the unit to reach through its reference. It is not a raycast
// target, so on the icon unit a tap on the picture is left to the card below, which is the button.
kiln::RawImage& Picture(Entity& e) {
    auto& raw = e.Add<kiln::RawImage>();
    raw.raycastTarget = false;
    return raw;
}

// A coloured button with a caption.
kiln::Button& CaptionButton(World& world, Entity& e, const char* caption, Color color, int fontSize) {
    // The panel is the button's background and also its touch area, so it keeps the default of
    // blocking. The caption goes on a child stretched over the whole button and follows its size.
    Panel(e, color);
    auto& button = e.Add<kiln::Button>();
    Entity& text = Child(world, e, "Caption");
    Rect(text, {0, 0}, {1, 1}, {0, 0});
    Label(text, fontSize, kiln::TextAlign::Center).SetText(caption);
    return button;
}

// "Ad" in a corner, so a house ad never passes for the game's own screen.
void AdMark(World& world, Entity& parent) {
    Entity& mark = Child(world, parent, "AdMark");
    // The mark hangs from its parent's top left corner, 8 units in from both edges.
    Rect(mark, {0, 1}, {0, 1}, {64, 36}, {8, -8}, {0, 1});
    Panel(mark, kGold, false);
    Entity& text = Child(world, mark, "Text");
    Rect(text, {0, 0}, {1, 1}, {0, 0});
    Label(text, 24, kiln::TextAlign::Center, ColorFromBytes(0x1C, 0x22, 0x33)).SetText("Ad");
}

}  // namespace

namespace {

// The builder returns a closure, and entities come into being when that closure is run with a
// world. It captures the orientation by value because it outlives this call. The other four
// builders work the same way.
kiln::Template IconTemplate(bool portrait) {
    return [portrait](World& world) -> Entity& {
        Entity& root = Root(world, portrait ? "IconAd (Portrait)" : "IconAd (Landscape)", portrait);
        auto& unit = root.Add<OstrelAdsIcon>();
        Entity& card = Child(world, root, "Card");
        const glm::vec2 size = portrait ? glm::vec2(230, 290) : glm::vec2(210, 265);
        Rect(card, {0, 1}, {0, 1}, size, portrait ? glm::vec2(30, -220) : glm::vec2(30, -150), {0, 1});
        Panel(card, kCard);
        // The whole card is the button here, so this unit has no separate download button. The
        // unit gets a weak reference and does not own the component.
        unit.Components.DownloadBtn = card.Add<kiln::Button>().weak<kiln::Button>();
        Entity& icon = Child(world, card, "Icon");
        // The square picture is 30 narrower than the card, leaving 15 on each side and above: 180
        // on the 210 wide landscape card, 200 on the 230 wide portrait one.
        Rect(icon, {0.5f, 1}, {0.5f, 1}, {size.x - 30, size.x - 30}, {0, -15}, {0.5f, 1});
        unit.Components.Icon = Picture(icon).weak<kiln::RawImage>();
        Entity& name = Child(world, card, "Name");
        // The name stretches across the card with 5 to spare on each side. In landscape the
        // picture ends 195 below the top of the 265 high card and the name reaches 62 up from the
        // bottom, so 8 stay free between them.
        Rect(name, {0, 0}, {1, 0}, {-10, 50}, {0, 12}, {0.5f, 0});
        unit.Components.Name = Label(name, 26, kiln::TextAlign::Center).weak<kiln::Text>();
        AdMark(world, card);
        return root;
    };
}

kiln::Template BannerTemplate(bool portrait) {
    return [portrait](World& world) -> Entity& {
        Entity& root = Root(world, portrait ? "BannerAd (Portrait)" : "BannerAd (Landscape)", portrait);
        auto& unit = root.Add<OstrelAdsBanner>();
        Entity& strip = Child(world, root, "Strip");
        const float height = portrait ? 190.0f : 150.0f;
        // Anchored along the bottom edge: the width follows the canvas and the height is fixed.
        // The sizes inside the strip are derived from that height.
        Rect(strip, {0, 0}, {1, 0}, {0, height}, {0, 0}, {0.5f, 0});
        Panel(strip, kCard);
        Entity& icon = Child(world, strip, "Icon");
        Rect(icon, {0, 0.5f}, {0, 0.5f}, {height - 30, height - 30}, {20, 0}, {0, 0.5f});
        unit.Components.Icon = Picture(icon).weak<kiln::RawImage>();
        // The icon starts at 20 and is height - 30 wide, so it ends at height - 10 and the text
        // begins 20 further on. In portrait that is an icon from 20 to 180 and text from 200.
        const float textLeft = height + 10;
        // Width kept free on the right for the two buttons. They take up 290 in portrait (90 +
        // 200) and 330 in landscape (90 + 240), so this must grow if either button does.
        const float right = portrait ? 300.0f : 420.0f;
        Entity& name = Child(world, strip, "Name");
        // The negative width is taken off the stretched span: at 1080 across in portrait, 1080 -
        // (200 + 300) leaves 580 for text. The name has the strip's upper half and the promo text
        // the lower one, with the same insets.
        Rect(name, {0, 0.5f}, {1, 1}, {-(textLeft + right), -10}, {textLeft, 0}, {0, 0.5f});
        name.Get<kiln::RectTransform>()->pivot = {0, 0.5f};
        unit.Components.Name = Label(name, portrait ? 40 : 36, kiln::TextAlign::Left, kGold).weak<kiln::Text>();
        Entity& promo = Child(world, strip, "PromoText");
        Rect(promo, {0, 0}, {1, 0.5f}, {-(textLeft + right), -10}, {textLeft, 0}, {0, 0.5f});
        unit.Components.PromoText = Label(promo, portrait ? 30 : 28, kiln::TextAlign::Left).weak<kiln::Text>();
        Entity& download = Child(world, strip, "DownloadBtn");
        // The 90 on the right makes room for the close button, which takes 60 plus its own margin
        // of 15, and leaves 15 between the two.
        Rect(download, {1, 0.5f}, {1, 0.5f}, {portrait ? 200.0f : 240.0f, height - 50}, {-90, 0}, {1, 0.5f});
        unit.Components.DownloadBtn =
            CaptionButton(world, download, "PLAY", kGreen, portrait ? 40 : 38).weak<kiln::Button>();
        Entity& close = Child(world, strip, "CloseBtn");
        Rect(close, {1, 0.5f}, {1, 0.5f}, {60, 60}, {-15, 0}, {1, 0.5f});
        unit.Components.CloseBtn =
            CaptionButton(world, close, "X", ColorFromBytes(0x44, 0x4C, 0x63), 32).weak<kiln::Button>();
        AdMark(world, strip);
        return root;
    };
}

kiln::Template InterstitialTemplate(bool portrait) {
    return [portrait](World& world) -> Entity& {
        Entity& root = Root(world, portrait ? "InterstitialAd (Portrait)" : "InterstitialAd (Landscape)", portrait);
        auto& unit = root.Add<OstrelAdsInterstitial>();
        Entity& bg = Child(world, root, "AdBG");
        Rect(bg, {0, 0}, {1, 1}, {0, 0});
        auto& bgImage = Picture(bg);
        bgImage.raycastTarget = true;  // the game behind takes no touches
        bgImage.color = Color(0.35f, 0.35f, 0.4f, 1.0f);
        unit.Components.AdBG = bgImage.weak<kiln::RawImage>();
        Entity& dim = Child(world, root, "Dim");
        Rect(dim, {0, 0}, {1, 1}, {0, 0});
        // Darkens the backdrop further. It needs no touches of its own because the backdrop
        // beneath already catches them.
        Panel(dim, Color(0, 0, 0, 0.35f), false);

        const glm::vec2 panelSize = portrait ? glm::vec2(960, 1280) : glm::vec2(1500, 930);
        Entity& panel = Child(world, root, "Panel");
        Rect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, panelSize, {0, portrait ? 40.0f : 0.0f});
        Panel(panel, kCard);
        // Both sizes are 16:9, with portrait's 517.5 rounded to 518. Everything below the picture
        // is placed from this height.
        const glm::vec2 imageSize = portrait ? glm::vec2(920, 518) : glm::vec2(960, 540);
        Entity& image = Child(world, panel, "AdImage");
        Rect(image, {0.5f, 1}, {0.5f, 1}, imageSize, {0, -20}, {0.5f, 1});
        unit.Components.AdImage = Picture(image).weak<kiln::RawImage>();

        // Distance from the panel's top to the icon row: a margin of 20, the picture, then a gap
        // of 30. That gives 568 in portrait and 590 in landscape. It is negated where it is used
        // because offsets from a top anchor run downwards as negative y.
        const float rowTop = 20 + imageSize.y + 30;
        Entity& icon = Child(world, panel, "Icon");
        const float iconSize = portrait ? 200.0f : 180.0f;
        Rect(icon, {0, 1}, {0, 1}, {iconSize, iconSize}, {portrait ? 30.0f : 200.0f, -rowTop}, {0, 1});
        unit.Components.Icon = Picture(icon).weak<kiln::RawImage>();
        // Icon's left edge, icon width and a gap of 30: 260 in portrait, 410 in landscape. The
        // first term repeats the x offset given to the icon above, so the two must change
        // together.
        const float textLeft = (portrait ? 30.0f : 200.0f) + iconSize + 30;
        Entity& name = Child(world, panel, "Name");
        Rect(name, {0, 1}, {1, 1}, {-(textLeft + 30), 70}, {textLeft, -rowTop}, {0, 1});
        unit.Components.Name = Label(name, portrait ? 52 : 50, kiln::TextAlign::Left, kGold).weak<kiln::Text>();
        Entity& promo = Child(world, panel, "PromoText");
        // Starts 75 below the name's top, 5 past the end of its 70 high box. In landscape it ends
        // at 590 + 75 + 100 = 765, and the download button's top is at 930 - 140 = 790, so only 25
        // are left between them.
        Rect(promo, {0, 1}, {1, 1}, {-(textLeft + 30), 100}, {textLeft, -(rowTop + 75)}, {0, 1});
        unit.Components.PromoText = Label(promo, portrait ? 34 : 32, kiln::TextAlign::Left).weak<kiln::Text>();
        Entity& download = Child(world, panel, "DownloadBtn");
        Rect(download, {0.5f, 0}, {0.5f, 0}, portrait ? glm::vec2(700, 130) : glm::vec2(520, 110), {0, 30},
             {0.5f, 0});
        unit.Components.DownloadBtn = CaptionButton(world, download, "PLAY FOR FREE", kGreen, 46).weak<kiln::Button>();

        // The close button in the screen's corner, locked while its ring fills.
        Entity& close = Child(world, root, "CloseBtn");
        // The close button is a child of the root, not of the panel, so it stays in the screen's
        // corner whatever the panel's size.
        Rect(close, {1, 1}, {1, 1}, {110, 110}, {-30, -30}, {1, 1});
        Panel(close, ColorFromBytes(0x44, 0x4C, 0x63));
        unit.Components.CloseBtn = close.Add<kiln::Button>().weak<kiln::Button>();
        Entity& fill = Child(world, close, "CloseFill");
        // Inset by 8 on each side, which leaves a rim of the button's own colour around the 94
        // wide ring.
        Rect(fill, {0, 0}, {1, 1}, {-16, -16});
        // The ring covers most of the button, so it must not be a raycast target, or it would
        // stand between the touch and the button. Its radial fill is reached through CloseFill.
        auto& ring = Panel(fill, kGold, false);
        ring.fillMethod = kiln::FillMethod::Radial;
        unit.Components.CloseFill = ring.weak<kiln::Image>();
        Entity& cross = Child(world, close, "X");
        Rect(cross, {0, 0}, {1, 1}, {0, 0});
        Label(cross, 56, kiln::TextAlign::Center, ColorFromBytes(0x1C, 0x22, 0x33)).SetText("X");
        AdMark(world, panel);
        return root;
    };
}

kiln::Template NativeTemplate(bool portrait) {
    return [portrait](World& world) -> Entity& {
        Entity& root = Root(world, portrait ? "NativeAd (Portrait)" : "NativeAd (Landscape)", portrait);
        auto& unit = root.Add<OstrelAdsNative>();
        Entity& card = Child(world, root, "Card");
        const glm::vec2 size = portrait ? glm::vec2(820, 720) : glm::vec2(620, 600);
        // Both anchors are the same point, so the card keeps its fixed size. Portrait hangs it
        // from the middle of the bottom edge, 420 up. Landscape hangs it from the middle of the
        // right edge, 340 in. The returned rect is kept because the unit takes the card itself as
        // NativeObject.
        auto& cardRect = Rect(card, portrait ? glm::vec2(0.5f, 0.0f) : glm::vec2(1.0f, 0.5f),
                              portrait ? glm::vec2(0.5f, 0.0f) : glm::vec2(1.0f, 0.5f), size,
                              portrait ? glm::vec2(0, 420) : glm::vec2(-340, 0));
        Panel(card, kCard);
        unit.NativeObject = cardRect.weak<kiln::RectTransform>();
        // A 16:9 picture across the card with 20 on each side: 780 by 438.75 in portrait, 580 by
        // 326.25 in landscape.
        const glm::vec2 imageSize(size.x - 40, (size.x - 40) * 9.0f / 16.0f);
        Entity& image = Child(world, card, "AdImage");
        Rect(image, {0.5f, 1}, {0.5f, 1}, imageSize, {0, -20}, {0.5f, 1});
        unit.Components.AdImage = Picture(image).weak<kiln::RawImage>();
        // Top margin, picture and a gap of 20. In landscape the row starts at 366.25 and the 110
        // high icon ends at 476.25, just above the button, whose top is at 600 - 100 = 500.
        const float rowTop = 20 + imageSize.y + 20;
        Entity& icon = Child(world, card, "Icon");
        Rect(icon, {0, 1}, {0, 1}, {110, 110}, {20, -rowTop}, {0, 1});
        unit.Components.Icon = Picture(icon).weak<kiln::RawImage>();
        Entity& name = Child(world, card, "Name");
        // The text starts at 150, which is the icon's 20 + 110 and a gap of 20. Taking 170 off the
        // width leaves 20 free on the right.
        Rect(name, {0, 1}, {1, 1}, {-170, 50}, {150, -rowTop}, {0, 1});
        unit.Components.Name = Label(name, 38, kiln::TextAlign::Left, kGold).weak<kiln::Text>();
        Entity& promo = Child(world, card, "PromoText");
        Rect(promo, {0, 1}, {1, 1}, {-170, 60}, {150, -(rowTop + 52)}, {0, 1});
        unit.Components.PromoText = Label(promo, 24, kiln::TextAlign::Left).weak<kiln::Text>();
        Entity& download = Child(world, card, "DownloadBtn");
        Rect(download, {0.5f, 0}, {0.5f, 0}, {size.x - 40, 80}, {0, 20}, {0.5f, 0});
        unit.Components.DownloadBtn = CaptionButton(world, download, "PLAY", kGreen, 38).weak<kiln::Button>();
        AdMark(world, card);
        return root;
    };
}

kiln::Template VideoTemplate(bool portrait) {
    return [portrait](World& world) -> Entity& {
        Entity& root = Root(world, portrait ? "VideoAd (Portrait)" : "VideoAd (Landscape)", portrait);
        // The player sits on the same entity as the unit, and no reference to it is handed over
        // here, unlike the screen and the name.
        root.Add<kiln::VideoPlayer>();
        auto& unit = root.Add<OstrelAdsVideo>();
        Entity& frame = Child(world, root, "Frame");
        const glm::vec2 size = portrait ? glm::vec2(900, 760) : glm::vec2(820, 640);
        auto& frameRect = Rect(frame, {0.5f, 0.5f}, {0.5f, 0.5f}, size, portrait ? glm::vec2(0, -80) : glm::vec2(0, 0));
        Panel(frame, kCard);
        unit.VideoObject = frameRect.weak<kiln::RectTransform>();
        // The clips are 5:3.
        const glm::vec2 screenSize(size.x - 40, (size.x - 40) * 0.6f);
        Entity& screen = Child(world, frame, "Screen");
        Rect(screen, {0.5f, 1}, {0.5f, 1}, screenSize, {0, -20}, {0.5f, 1});
        auto& picture = Picture(screen);
        picture.color = Color(1.0f);
        unit.Screen = picture.weak<kiln::RawImage>();
        Entity& name = Child(world, frame, "AppName");
        // The 320 taken off the width is the left margin of 20, the button's 260 with its margin
        // of 20, and a gap of 20 between text and button.
        Rect(name, {0, 0}, {1, 0}, {-320, 90}, {20, 25}, {0, 0});
        unit.AppName = Label(name, 44, kiln::TextAlign::Left, kGold).weak<kiln::Text>();
        Entity& download = Child(world, frame, "DownloadBtn");
        Rect(download, {1, 0}, {1, 0}, {260, 90}, {-20, 25}, {1, 0});
        CaptionButton(world, download, "PLAY", kGreen, 42);
        AdMark(world, frame);
        return root;
    };
}

}  // namespace

void RegisterHouseAdTemplates() {
    // The same flag goes into the path and into the builder, which keeps each path tied to the
    // layout of its orientation. Only closures are stored here, so no world is needed yet.
    for (const bool portrait : {false, true}) {
        kiln::TemplateLibrary::Register(OstrelAds::TemplatePath("IconAd", portrait), IconTemplate(portrait));
        kiln::TemplateLibrary::Register(OstrelAds::TemplatePath("BannerAd", portrait), BannerTemplate(portrait));
        kiln::TemplateLibrary::Register(OstrelAds::TemplatePath("InterstitialAd", portrait),
                                        InterstitialTemplate(portrait));
        kiln::TemplateLibrary::Register(OstrelAds::TemplatePath("NativeAd", portrait), NativeTemplate(portrait));
        kiln::TemplateLibrary::Register(OstrelAds::TemplatePath("VideoAd", portrait), VideoTemplate(portrait));
    }
}
