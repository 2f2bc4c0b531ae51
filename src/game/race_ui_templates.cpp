// The race's UI templates: the progress bar and the standings panel.
#include <iterator>

#include "core/entity.h"
#include "game/race_templates.h"
#include "menus/ui_build.h"
#include "race/players_manager.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

namespace race_templates {
namespace {

using ui_build::Rect;

// Canvas units of one standings row.
constexpr float kRowHeight = 64.0f;

// Shows the standings panel once the player has landed.
class ShowStandingsWhenLanded : public kiln::Component {
public:
    // Weak, so the watcher does not keep the panel alive; get() has to be tested before each use.
    kiln::Weak<kiln::Entity> panel;
    void OnFrame() override {
        kiln::Entity* p = panel.get();
        // Polled each frame. The activeSelf test ends the work once the panel is on, so it is
        // switched on once and not again on later frames.
        if (p && !p->activeSelf() && PlayersManager::Instance && PlayersManager::Instance->GameEnded) p->SetActive(true);
    }
};

// Pictures here are display only: with raycastTarget off they do not catch pointer hits meant for
// what lies under them. The image is returned so that a caller can go on to set its fill.
kiln::Image& Picture(kiln::Entity& e, const char* texture, kiln::Color color) {
    auto& img = e.Add<kiln::Image>();
    img.texture = texture;
    img.color = color;
    img.raycastTarget = false;
    return img;
}

kiln::Text& Label(kiln::Entity& e, int size, kiln::TextAlign align) {
    auto& t = e.Add<kiln::Text>();
    t.fontSize = size;
    t.align = align;
    return t;
}

}  // namespace

// The lambda captures nothing, so the template can outlive this call and be run for any number of
// rows. Each row is built at the top edge of its parent, full width and kRowHeight tall; spacing
// several of them down the list is left to the code that uses the template.
kiln::Template StandingsRow() {
    return [](kiln::World& world) -> kiln::Entity& {
        kiln::Entity& row = world.Create("Position");
        Rect(row, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, kRowHeight}, {0.0f, 0.0f}, {0.5f, 1.0f});
        kiln::Entity& place = world.Create("Place", &row.transform());
        Rect(place, {0.08f, 0.0f}, {0.24f, 1.0f}, {0.0f, 0.0f});
        Label(place, 40, kiln::TextAlign::Center);
        kiln::Entity& name = world.Create("Name", &row.transform());
        Rect(name, {0.36f, 0.0f}, {0.68f, 1.0f}, {0.0f, 0.0f});
        Label(name, 40, kiln::TextAlign::Left);
        kiln::Entity& distance = world.Create("Distance", &row.transform());
        Rect(distance, {0.68f, 0.0f}, {0.95f, 1.0f}, {0.0f, 0.0f});
        Label(distance, 40, kiln::TextAlign::Right);
        kiln::Entity& marker = world.Create("FirstMarker", &row.transform());
        Rect(marker, {0.05f, 0.5f}, {0.05f, 0.5f}, {44.0f, 36.0f});
        Picture(marker, "crown", kiln::Color(1.0f));
        // The marker and the ball below start switched off, so a new row shows neither until the
        // code that fills it turns them on.
        marker.SetActive(false);
        kiln::Entity& ball = world.Create("Ball", &row.transform());
        Rect(ball, {0.3f, 0.5f}, {0.3f, 0.5f}, {46.0f, 46.0f});
        Picture(ball, "", kiln::Color(1.0f));
        ball.SetActive(false);
        return row;
    };
}

kiln::Template RaceUi() {
    return [](kiln::World& world) -> kiln::Entity& {
        kiln::Entity& root = world.Create("RaceCanvas");
        auto& canvas = root.Add<kiln::Canvas>();
        canvas.referenceResolution = {1920.0f, 1080.0f};
        canvas.sortingOrder = 1;

        kiln::Entity& bar = world.Create("ProgressBar", &root.transform());
        // Narrow enough to leave the top left to the coins and the level display.
        Rect(bar, {0.5f, 1.0f}, {0.5f, 1.0f}, {560.0f, 30.0f}, {0.0f, -40.0f}, {0.5f, 1.0f});
        Picture(bar, "ui_bar", kiln::Color(0.0f, 0.0f, 0.0f, 0.35f));
        kiln::Entity& fill = world.Create("Fill", &bar.transform());
        Rect(fill, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f});
        // The fill covers the whole bar, and progress is shown through the fill amount, not by
        // resizing the rectangle. It starts at 0, an empty bar.
        auto& fillImage = Picture(fill, "ui_bar", kiln::ColorFromBytes(85, 202, 77));
        fillImage.fillMethod = kiln::FillMethod::Horizontal;
        fillImage.SetFillAmount(0.0f);

        kiln::Entity& panel = world.Create("Standings", &root.transform());
        // As tall as the race's racers need; opaque, so nothing of the world
        // shows through it.
        constexpr float rows = static_cast<float>(std::size(kRaceRacers));
        // Title area, rows and bottom margin: with five racers 130 + 5 * 64 + 24 = 474, which puts
        // the panel's centre at 370 - 237 = 133. A racer added to kRaceRacers makes the panel 64
        // taller and leaves its top where it is.
        constexpr float height = 130.0f + rows * kRowHeight + 24.0f;
        // Its top on the line the end-of-race dialogue and the game-over
        // column hang from (370 above the centre), between the two of them.
        Rect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {760.0f, height}, {60.0f, 370.0f - height / 2.0f});
        Picture(panel, "ui_panel", kiln::Color(0.1f, 0.08f, 0.06f, 1.0f));
        kiln::Entity& title = world.Create("Title", &panel.transform());
        Rect(title, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 80.0f}, {0.0f, -16.0f}, {0.5f, 1.0f});
        Label(title, 48, kiln::TextAlign::Center).SetText("<color=#FCBA29>STANDINGS</color>");
        kiln::Entity& positions = world.Create("Positions", &panel.transform());
        // Stretched over the panel, 40 narrower and 130 shorter, then moved down 50. For a height
        // of 474 that leaves 344, from 115 below the panel's top to 15 above its bottom, enough
        // for five rows of 64 (320).
        Rect(positions, {0.0f, 0.0f}, {1.0f, 1.0f}, {-40.0f, -130.0f}, {0.0f, -50.0f});
        panel.SetActive(false);

        // The watcher sits on the root because the panel itself has just been switched off.
        root.Add<ShowStandingsWhenLanded>().panel = panel.weak();
        return root;
    };
}

}  // namespace race_templates
