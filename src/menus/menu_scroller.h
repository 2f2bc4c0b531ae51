#pragma once
#include <glm/glm.hpp>

#include "core/component.h"
#include "routine/routine.h"

namespace kiln {
class RectTransform;
}

// A horizontal touch scroller for a row of equally spaced UI elements: it
// moves the anchored x of its own rectangle. Element k rests at x = -k * spacing.
// A drag in the lower part of the screen moves the row, a release glides on
// (snapping to an element, or one, two or four further after a swipe), and the
// row may be pulled past either end by an elastic margin that it eases back from.
class MenuScroller : public kiln::Component {
public:
    float maxXposition = -500.0f;
    bool holding = false;
    float yPositionScroll = 0.0f;
    float yScreen = 0.0f;
    float xScreen = 0.0f;
    float yPositionPercentageToScroll = 75.0f;
    float xDragPercentageToStartScroll = 2.0f;
    float ElasticOffset = 100.0f;
    kiln::RectTransform* rectTransform = nullptr;
    glm::vec2 currentMagnitudeVector{0.0f};
    float currentMagnitude = 0.0f;
    // The most recently enabled scroller.
    static inline MenuScroller* current = nullptr;
    bool swiping = false;
    float minXPosition = 0.0f;
    bool isElasticScroll = true;
    bool outOfBounds = false;
    float distanceBetweenElements = 0.0f;
    int elementsNumber = 0;
    int nearestElement = 0;
    bool isOnItemElement = false;
    bool stopAtMenuElement = true;

    void SetScrollSize(float dist, int numb);

    void OnFirstFrame() override;
    void OnEnable() override { current = this; }
    void OnFrame() override;
    void OnDestroyed() override;

    // Whether a drag or a glide is running.
    bool dragging() const { return dragRoutine_ != 0; }
    bool gliding() const { return releaseRoutine_ != 0; }

private:
    // Snapping needs elements and a spacing to divide by.
    bool Snaps() const { return stopAtMenuElement && elementsNumber > 0 && distanceBetweenElements > 0.0f; }
    float X() const;
    void SetX(float x);
    void CheckScroll();
    void CheckElasticOffset();
    void CheckStopAtElement();
    void StopSequences();
    void StartRelease();
    kiln::Routine holdingCheckRoutine();
    kiln::Routine continueScrollRelease();

    kiln::RoutineId dragRoutine_ = 0;
    kiln::RoutineId releaseRoutine_ = 0;
    // Set while the row eases back from an end: once it is back it snaps to
    // the end element instead of resting just inside it.
    bool returningFromEnd_ = false;
};

// Places sprites in a horizontal chain, each right after the last.
struct SpriteScrollUtility {
    // (xMod, 0, 0) for an empty list; else the last element's position moved
    // right by its sprite's width.
    static glm::vec3 FindNextElementPosition(const std::vector<kiln::Transform*>& elementsList, float xMod);
    static bool isFirstElement(const std::vector<kiln::Transform*>& elementList) { return elementList.empty(); }
};
