/*
 * Scrolls a horizontal menu by moving its RectTransform's x. Each frame fades the momentum, turns
 * pointer input into a drag or release routine, pulls overscrolled content back and then finds the
 * nearest element. Drag and release share currentMagnitude: the drag builds it and the release
 * spends it. Positions run downward from minXPosition, the larger value at the first element, to
 * maxXposition at the last.
 */
#include "menus/menu_scroller.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/entity.h"
#include "core/world.h"
#include "device/log.h"
#include "input/input.h"
#include "render/sprite.h"
#include "services/screen.h"
#include "ui/rect_transform.h"

namespace {
// Content units moved per screen width of finger travel.
constexpr float kUnitsPerScreen = 400.0f;
// On a 1000-pixel-wide screen, a 20-pixel move adds 20 / 1000 * 50 = 1 momentum, worth 150 units
// of free glide.
constexpr float kMomentumPerScreen = 50.0f;
constexpr float kGlidePerMomentum = 150.0f;
// How far inside an end the elastic return aims, so it gets back in range.
constexpr float kEndInset = 10.0f;

float Lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

// The far limit is the last element's x, counting the first as 0: 5 elements 300 apart give -(1500
// - 300) = -1200.
void MenuScroller::SetScrollSize(float dist, int numb) {
    distanceBetweenElements = dist;
    elementsNumber = numb;
    maxXposition = -(static_cast<float>(numb) * dist - dist);
}

void MenuScroller::OnFirstFrame() {
    // With no offset, a drag stops exactly at the ends.
    if (!isElasticScroll) ElasticOffset = 0.0f;
    rectTransform = entity().Get<kiln::RectTransform>();
    yScreen = static_cast<float>(kiln::Screen::height);
    xScreen = static_cast<float>(kiln::Screen::width);
    yPositionScroll = yScreen / 100.0f * yPositionPercentageToScroll;
    // The content's position on this frame becomes the upper limit, so it must start at its first
    // element.
    minXPosition = X();
    if (stopAtMenuElement && elementsNumber == 0)
        kiln::LogInfo("Remember to use the void set scroll size if you want to stop at element");
}

void MenuScroller::OnDestroyed() {
    if (current == this) current = nullptr;
}

float MenuScroller::X() const { return rectTransform ? rectTransform->anchoredPosition.x : 0.0f; }

void MenuScroller::SetX(float x) {
    if (rectTransform) rectTransform->anchoredPosition.x = x;
}

void MenuScroller::OnFrame() {
    if (!rectTransform) return;
    // Exact comparison depends on a release finishing on the target itself. nearestElement still
    // holds the previous frame's value here.
    isOnItemElement = std::fabs(X()) == std::fabs(distanceBetweenElements * static_cast<float>(nearestElement));
    const float dt = world().time().deltaTime;
    // The cap stops a long frame from pushing the momentum past zero. A frame of 0.02 s removes a
    // fifth of it.
    if (currentMagnitude != 0.0f) currentMagnitude = Lerp(currentMagnitude, 0.0f, std::min(dt * 10.0f, 1.0f));
    CheckScroll();
    CheckElasticOffset();
    CheckStopAtElement();
}

void MenuScroller::CheckScroll() {
    if (kiln::Input::pointerDown()) swiping = false;
    if (kiln::Input::pointerHeld() && !holding && kiln::Input::pointerPosition().y < yPositionScroll) {
        StopSequences();
        holding = true;
        returningFromEnd_ = false;
        const kiln::RoutineId id = StartRoutine(holdingCheckRoutine());
        if (holding) dragRoutine_ = id;
    }
    if (kiln::Input::pointerUp()) {
        holding = false;
        // Any pointer release starts this, even if no drag had begun.
        StartRelease();
    }
}

// With a limit of 0 and x at 40, the aim is -10; a 0.02 s frame covers a tenth of the gap and
// moves x to 35. Aiming at the limit itself would only creep towards it.
void MenuScroller::CheckElasticOffset() {
    const float x = X();
    float aim;
    if (x > minXPosition) {
        aim = minXPosition - kEndInset;
    } else if (x < maxXposition) {
        aim = maxXposition + kEndInset;
    } else {
        outOfBounds = false;
        // Back in range after an overscroll: settle on the end element
        // rather than just inside it.
        if (returningFromEnd_ && !holding) {
            returningFromEnd_ = false;
            StartRelease();
        }
        return;
    }
    currentMagnitude = 0.0f;
    currentMagnitudeVector = glm::vec2(0.0f);
    // Also ends a running glide, whose loop tests this flag.
    outOfBounds = true;
    if (!holding) {
        returningFromEnd_ = true;
        SetX(Lerp(x, aim, std::min(world().time().deltaTime * 5.0f, 1.0f)));
    }
}

void MenuScroller::CheckStopAtElement() {
    // With elements 300 apart, x = -460 gives 2. Halfway at -750 is -2.5, which rounds to the even
    // 2.
    if (!Snaps()) return;
    // nearbyint rounds halves to the even neighbour under the default mode.
    nearestElement = static_cast<int>(std::fabs(std::nearbyint(X() / distanceBetweenElements)));
}

void MenuScroller::StopSequences() {
    if (dragRoutine_) StopRoutine(dragRoutine_);
    if (releaseRoutine_) StopRoutine(releaseRoutine_);
    dragRoutine_ = releaseRoutine_ = 0;
}

void MenuScroller::StartRelease() {
    // One glide at a time: a new one replaces the old.
    StopSequences();
    const kiln::RoutineId id = StartRoutine(continueScrollRelease());
    // A release started out of bounds finishes inside StartRoutine, so its id is kept only if it
    // is still running.
    releaseRoutine_ = world().routines().IsRunning(id) ? id : 0;
}

kiln::Routine MenuScroller::holdingCheckRoutine() {
    const float startX = kiln::Input::pointerPosition().x;
    const float threshold = xScreen / 100.0f * xDragPercentageToStartScroll;
    float position = X();
    glm::vec2 previous(0.0f);
    while (holding) {
        const glm::vec2 touch = kiln::Input::pointerPosition();
        previous = touch;
        const float travel = std::fabs(startX - touch.x);
        co_await kiln::WaitEndOfFrame();
        if (!holding) break;
        // Waits until the finger is far enough from its starting point, and keeps a zero width out
        // of the divisions below.
        if (travel < threshold || xScreen <= 0.0f) continue;
        const glm::vec2 now = kiln::Input::pointerPosition();
        swiping = true;
        const float d = previous.x - now.x;
        // The two minus signs make the content follow the finger: 100 pixels right on a 1000-pixel
        // screen gives -0.1 * -400 = +40.
        position = std::clamp(position + d / xScreen * -kUnitsPerScreen, maxXposition - ElasticOffset,
                              minXPosition + ElasticOffset);
        SetX(position);
        currentMagnitudeVector = now - previous;
        currentMagnitude += currentMagnitudeVector.x / xScreen * kMomentumPerScreen;
        // Reversing direction drops the stored momentum, so the release does not glide against the
        // last movement.
        if ((currentMagnitude > 0.0f && currentMagnitudeVector.x / 15.0f < 0.0f) ||
            (currentMagnitude < 0.0f && currentMagnitudeVector.x / 10.0f > 0.0f))
            currentMagnitude = 0.0f;
    }
    dragRoutine_ = 0;
}

kiln::Routine MenuScroller::continueScrollRelease() {
    float e = 5.0f;
    const float start = X();
    const float g = 5.0f;
    float target = start + currentMagnitude * kGlidePerMomentum;
    // Snapping turns momentum into whole steps: below 1 none, from 1 to 5 one, above 5 two, above
    // 15 four. Leftward momentum is negative and moves to higher indices, so -6 from element 2
    // aims at element 4, or -1200 at a spacing of 300.
    if (Snaps()) {
        e = 5.0f / 3.0f;
        const float m = std::fabs(currentMagnitude);
        int s = 0;
        if (m >= 1.0f) {
            s = currentMagnitude < 0.0f ? 1 : -1;
            if (m > 5.0f) s *= 2;
            if (m > 15.0f) s *= 2;
        }
        target = -distanceBetweenElements * static_cast<float>(nearestElement + s);
    }
    // Keeps steps or a glide past either end on the end element.
    target = std::clamp(target, maxXposition, minXPosition);
    currentMagnitude = 0.0f;
    float t = 0.0f;
    while (t <= 1.0f && !outOfBounds) {
        co_await kiln::WaitEndOfFrame();
        t += world().time().deltaTime / e;
        // e grows every frame, so t advances in ever smaller steps and the glide slows. The blend
        // is complete once t reaches 0.2.
        e += t;
        const float blend = std::min(t * g, 1.0f);
        // The last step lands on the target itself, not a rounding away from it.
        SetX(blend >= 1.0f ? target : std::clamp(Lerp(start, target, blend), maxXposition, minXPosition));
        if (blend >= 1.0f) break;
    }
    releaseRoutine_ = 0;
}

glm::vec3 SpriteScrollUtility::FindNextElementPosition(const std::vector<kiln::Transform*>& elementsList,
                                                       float xMod) {
    if (elementsList.empty() || !elementsList.back()) return {xMod, 0.0f, 0.0f};
    const kiln::Transform& last = *elementsList.back();
    const glm::vec3 p = last.position();
    const kiln::Sprite* sprite = last.entity().Get<kiln::Sprite>();
    const float width = sprite ? sprite->size.x * std::fabs(last.lossyScale().x) : 0.0f;
    return {p.x + width, p.y, p.z};
}
