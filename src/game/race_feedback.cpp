/*
 * Builds the race's pop-up texts, combo caption and bonus lines, and turns changes in the player's
 * racer into calls that show them. BuildRaceFeedback makes the entities and hands them as weak
 * references to Messages, BonusLinesManager, the racer and RaceFeedback. From then on RaceFeedback
 * polls the racer each frame and compares it with what it saw last, so a change becomes one call
 * through the static instances of Messages and BonusLinesManager. The lines are world objects, not
 * canvas ones, and FollowCameraX carries them along the track.
 */
#include "game/race_feedback.h"

#include <memory>

#include "core/entity.h"
#include "core/world.h"
#include "race/ball_manager.h"
#include "race/bonus_lines_manager.h"
#include "race/messages.h"
#include "render/animation.h"
#include "render/animation_clip.h"
#include "render/animator.h"
#include "render/animator_controller.h"
#include "render/camera.h"
#include "render/sprite.h"
#include "ui/canvas.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

namespace {

// A pop-up: grows in with a little overshoot, holds, shrinks away.
std::shared_ptr<const kiln::AnimationClip> PopClip(const char* name, float hold) {
    auto clip = std::make_shared<kiln::AnimationClip>();
    clip->name = name;
    // With hold 0.9 the clip lasts 1.45 s: scale 0.2 at the start, 1.15 at 0.12 s, 1 from 0.25 to
    // 1.15 s, then down to 0. The last key reads clip->length, so the length must be set before
    // the curves.
    clip->length = 0.25f + hold + 0.3f;
    clip->curves = {kiln::ClipCurve{kiln::ClipProperty::Scale,
                                    {{0.0f, 0.2f}, {0.12f, 1.15f}, {0.25f, 1.0f}, {0.25f + hold, 1.0f}, {clip->length, 0.0f}}}};
    return clip;
}

kiln::Text& PopUpText(kiln::World& world, kiln::Transform& canvas, const char* name, glm::vec2 anchor, int size,
                      kiln::Color color) {
    kiln::Entity& e = world.Create(name, &canvas);
    auto& rt = e.Add<kiln::RectTransform>();
    // Both anchors on one point make sizeDelta the box's full size. The anchor is a fraction of
    // the canvas: {0.5, 0.62} is (640, 446.4) on the 1280x720 reference.
    rt.anchorMin = rt.anchorMax = anchor;
    rt.sizeDelta = {900.0f, 130.0f};
    auto& text = e.Add<kiln::Text>();
    text.fontSize = size;
    text.color = color;
    // Hidden until a message grows it in.
    e.transform().SetLocalScale(glm::vec3(0.0f));
    return text;
}

kiln::Entity& Line(kiln::World& world, const char* name, float y, kiln::Color color) {
    kiln::Entity& e = world.Create(name);
    e.transform().SetPosition({0.0f, y, 0.0f});
    auto& s = e.Add<kiln::Sprite>();
    // Following the camera lets a fixed width of 80 m do for a track of any length.
    s.size = {80.0f, 0.06f};
    s.color = color;
    s.sortingOrder = -1;
    e.Add<FollowCameraX>();
    return e;
}

}  // namespace

void FollowCameraX::OnFirstFrame() {
    if (world().unseen()) LeaveFrameLoop();  // the lines are only ever seen
}

void FollowCameraX::OnAfterFrame() {
    if (const kiln::Camera* cam = kiln::Camera::Main(world())) {
        // Only x is taken over, so the top and sky lines stay at the heights OnFrame tests
        // against.
        glm::vec3 p = transform().position();
        p.x = cam->transform().position().x;
        transform().SetPosition(p);
    }
}

void RaceFeedback::OnFrame() {
    BallManager* bm = player.get();
    if (!bm) return;
    // The start is the first frame in which the racer's body is simulated. started_ then stays
    // set, so the fade is asked for once.
    if (!started_ && bm->rigid && bm->rigid->simulated()) {
        started_ = true;
        if (BonusLinesManager::instance) BonusLinesManager::instance->FadeBottomLine(true);
    }
    // A count, not the grade, is compared: two landings of the same grade in a row still give two
    // messages. Other grades are marked as seen and pass silently.
    if (bm->gradedLandings != landingsSeen_) {
        landingsSeen_ = bm->gradedLandings;
        const int grade = bm->lastLandingBonus;
        if ((grade == 4 || grade == 2) && Messages::instance) Messages::instance->TriggerLandingMessage(grade);
    }
    // Heights come from the visible ball, or from the racer's body when there is no ball.
    const kiln::Entity* shown = ball.get();
    const float h = (shown ? shown->transform() : bm->transform()).position().y;
    // Only an upward crossing counts: 8.8 to 9.1 takes the top line, staying at 9.5 does nothing,
    // and 8.5 to 13.2 in one frame takes both. over_ is set at the end of the frame, so the frame
    // in which the racer rests or dies is still tested.
    if (started_ && !over_ && BonusLinesManager::instance) {
        if (lastHeight_ < kTopLineY && h >= kTopLineY) BonusLinesManager::instance->TakeTopLine();
        if (lastHeight_ < kSkyLineY && h >= kSkyLineY) BonusLinesManager::instance->TakeSkyLine();
    }
    // Updated even while the test above is off, so after a wait the next test compares with the
    // height one frame earlier, not an old one.
    lastHeight_ = h;
    // The race's game-over event (the score feed raises it) fades the bottom line.
    over_ = over_ || (bm->Landed && bm->rigid && !bm->rigid->simulated()) || bm->dead;
}

// Both pointers may be null. Without a player the screen is still built but OnFrame returns at
// once.
void BuildRaceFeedback(kiln::World& world, BallManager* player, kiln::Entity* ball) {
    kiln::Entity& root = world.Create("RaceFeedback");
    auto& canvas = root.Add<kiln::Canvas>();
    canvas.referenceResolution = {1280.0f, 720.0f};
    // Over the progress bar and the standings, under the coin counter.
    canvas.sortingOrder = 5;
    root.Add<kiln::RectTransform>();

    auto& messages = root.Add<Messages>();
    kiln::Text& landing = PopUpText(world, root.transform(), "LandingMessage", {0.5f, 0.62f}, 44,
                                    kiln::ColorFromBytes(0xFF, 0xF4, 0xD6));
    kiln::Text& points = PopUpText(world, root.transform(), "PointMessage", {0.2f, 0.8f}, 44,
                                   kiln::ColorFromBytes(0xFC, 0xBA, 0x29));
    kiln::Text& sky = PopUpText(world, root.transform(), "SkyMessage", {0.5f, 0.8f}, 40,
                                kiln::ColorFromBytes(0xE8, 0xF6, 0xFF));
    const struct {
        kiln::Text* text;
        const char* clip;
        float hold;
    } pops[] = {{&landing, "LandingPop", 0.9f}, {&points, "PointPop", 1.2f}, {&sky, "SkyPop", 1.2f}};
    for (const auto& p : pops) p.text->entity().Add<kiln::Animation>().AddClip(PopClip(p.clip, p.hold));
    messages.landingMessage = landing.weak<kiln::Text>();
    messages.pointMessage = points.weak<kiln::Text>();
    messages.skyMessage = sky.weak<kiln::Text>();

    // The combo caption: its "Boost" trigger pops it on every combo step.
    kiln::Text& caption = PopUpText(world, root.transform(), "ComboCaption", {0.5f, 0.74f}, 52,
                                    kiln::Color(1.0f, 1.0f, 1.0f, 1.0f));
    caption.ReserveText(BallManager::kMaxCaption);
    auto controller = std::make_shared<kiln::AnimatorController>();
    const int idle = controller->AddState("Idle");
    const int pop = controller->AddState("Boost", PopClip("ComboPop", 0.8f));
    // Tested from any state, so the trigger does not depend on the caption being back in Idle.
    controller->AddTransition(kiln::AnimatorTransition::kAnyState, pop,
                              {kiln::AnimatorCondition{"Boost", kiln::AnimatorCondition::Mode::If}});
    // No condition is given: the way back to Idle hangs on the exit time alone.
    auto& back = controller->AddTransition(pop, idle);
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    auto& anim = caption.entity().Add<kiln::Animator>();
    anim.controller = controller;
    // The trigger's parameter exists before the first combo sets it.
    anim.ResetTrigger("Boost");
    // RaceFeedback holds no reference to the caption; the racer gets the text and its animator
    // directly.
    if (player) {
        player->BoostText = caption.weak<kiln::Text>();
        player->BoostAnim = anim.weak<kiln::Animator>();
    }

    // The bonus lines across the sky.
    kiln::Entity& lines = world.Create("BonusLinesManager");
    kiln::Entity& bottom = Line(world, "BottomLine", kBottomLineY, kiln::Color(1.0f, 1.0f, 1.0f, 0.55f));
    kiln::Entity& top = Line(world, "TopLine", kTopLineY, kiln::Color(1.0f));
    kiln::Entity& skyLine = Line(world, "SkyLine", kSkyLineY, kiln::Color(1.0f));
    auto& blm = lines.Add<BonusLinesManager>();
    // Line gives each entity a Sprite, so this Get finds one.
    blm.bottomLineSprite = bottom.Get<kiln::Sprite>()->weak<kiln::Sprite>();
    blm.topLine = top.weak();
    blm.skyLine = skyLine.weak();

    auto& feedback = root.Add<RaceFeedback>();
    if (player) feedback.player = player->weak<BallManager>();
    if (ball) feedback.ball = ball->weak();
}
