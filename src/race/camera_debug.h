#pragma once
#include <glm/glm.hpp>

#include "core/component.h"
#include "core/weak_ref.h"

namespace kiln {
class Slider;
class Text;
}  // namespace kiln
class CameraFollow;

// Developer panel that tunes the follow rig: two rotation sliders and three
// offset sliders, each with a read-out. It also supplies the rig's starting
// offset.
class CameraDebug : public kiln::Component {
public:
    kiln::Weak<kiln::Slider> X, Y;
    kiln::Weak<kiln::Text> XVal, YVal;
    kiln::Weak<kiln::Slider> pX, pY, pZ;
    kiln::Weak<kiln::Text> pXVal, pYVal, pZVal;
    kiln::Weak<CameraFollow> CF;
    // Degrees.
    glm::vec3 currentEulerAngles{0.0f};
    glm::vec3 currentOffset{0.0f};
    bool Init = false;

    void InitRotations();
    // Bound to the sliders' change events; ignored until InitRotations ran.
    void UpdateRotations();
    void UpdatePositions();
};

// Euler angles in degrees, each 0 .. 360, of a rotation made by turning about
// z, then x, then y (the order the panel builds its rotation in).
glm::vec3 EulerAnglesOf(const glm::quat& q);
glm::quat RotationFromEuler(const glm::vec3& degrees);
