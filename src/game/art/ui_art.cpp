// White UI shapes, tinted by the elements that use them.
#include "game/art/generated_art.h"
#include "game/art/paint.h"

namespace art {

PixelImage PaintPanel() {
    PixelImage img(128, 128);
    FillRoundedRect(img, {0, 0}, {128, 128}, 24, Color(1, 1, 1, 1));
    return img;
}

// The lip is painted first and the face over it. The lip ends at y 96 and the face at y 88, so an
// 8-pixel grey strip stays visible along that edge.
PixelImage PaintButton() {
    PixelImage img(256, 96);
    FillRoundedRect(img, {0, 4}, {256, 96}, 30, Color(0.55f, 0.55f, 0.55f, 1));  // lip
    FillRoundedRect(img, {0, 0}, {256, 88}, 30, Color(1, 1, 1, 1));
    FillRoundedRect(img, {16, 8}, {240, 36}, 14, Color(1, 1, 1, 0.35f));
    return img;
}

PixelImage PaintRoundButton() {
    PixelImage img(96, 96);
    // Both circles have radius 46. The grey one reaches y 96, exactly the image edge, and the
    // white one ends at y 92, which leaves a 4-pixel grey crescent.
    FillCircle(img, {48, 50}, 46, Color(0.55f, 0.55f, 0.55f, 1));
    FillCircle(img, {48, 46}, 46, Color(1, 1, 1, 1));
    return img;
}

PixelImage PaintBar() {
    PixelImage img(256, 32);
    // A radius of 16 is half the bar's height, so both ends are half circles.
    FillRoundedRect(img, {0, 0}, {256, 32}, 16, Color(1, 1, 1, 1));
    return img;
}

}  // namespace art

void RegisterUiArt(kiln::TextureRegistry& registry) {
    using Painter = kiln::TextureRegistry::Painter;
    // The names are lookup keys: the consent dialog sets "ui_panel" and "ui_button" as textures,
    // so a rename has to be made there too.
    registry.Register("ui_panel", Painter([] { return art::PaintPanel(); }));
    registry.Register("ui_button", Painter([] { return art::PaintButton(); }));
    registry.Register("ui_button_round", Painter([] { return art::PaintRoundButton(); }));
    registry.Register("ui_bar", Painter([] { return art::PaintBar(); }));
}
