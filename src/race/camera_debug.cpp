/*
 * Connects slider values to the camera rig and converts between Euler angles and quaternions.
 * InitRotations fills the sliders and read-outs from the stored values and hands the rig its
 * offset; after that, slider changes flow through the update methods into CameraFollow, which
 * applies them on its next pass.
 */
#include "race/camera_debug.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "race/camera_follow.h"
#include "race/debug_number_text.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace {
void Show(const kiln::Weak<kiln::Text>& text, float value) {
    if (kiln::Text* t = text.get()) t->SetText(FloatText(value));
}
void Put(const kiln::Weak<kiln::Slider>& slider, float value) {
    if (kiln::Slider* s = slider.get()) s->SetValue(value);
}
float ValueOf(const kiln::Weak<kiln::Slider>& slider) {
    const kiln::Slider* s = slider.get();
    return s ? s->value() : 0.0f;
}
float Wrap360(float degrees) {
    // fmod keeps the sign of its input, so -30 stays -30 and needs a full turn added to become
    // 330.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // Values a hair below 360 read as 0, as rotations read back usually do.
    return d >= 359.9995f ? 0.0f : d;
}
}  // namespace

glm::quat RotationFromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first. EulerAnglesOf relies on this order, so the two must change
    // together.
    return qy * qx * qz;
}

glm::vec3 EulerAnglesOf(const glm::quat& q) {
    // R = Ry * Rx * Rz: m[2][1] (row 1, column 2) = -sin x.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Rounding can push the entry slightly past 1, where asin would return NaN.
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    // With x near 90 or 270 degrees, y and z turn about the same axis and cannot be told apart, so
    // z stays 0 and y takes the whole turn.
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

void CameraDebug::InitRotations() {
    Put(X, currentEulerAngles.x);
    Put(Y, currentEulerAngles.y);
    Show(XVal, currentEulerAngles.x);
    Show(YVal, currentEulerAngles.y);
    if (CameraFollow* follow = CF.get()) follow->targetOffset = currentOffset;
    Put(pX, currentOffset.x);
    Put(pY, currentOffset.y);
    Put(pZ, currentOffset.z);
    Show(pXVal, currentOffset.x);
    Show(pYVal, currentOffset.y);
    Show(pZVal, currentOffset.z);
    // Set last, so change events raised while the sliders are being filled cannot copy half-filled
    // values back.
    Init = true;
}

void CameraDebug::UpdateRotations() {
    if (!Init) return;
    currentEulerAngles = {ValueOf(X), ValueOf(Y), 0.0f};
    const glm::quat rotation = RotationFromEuler(currentEulerAngles);
    if (CameraFollow* follow = CF.get()) follow->targetRotation = rotation;
    // The read-out shows the angles recovered from the rotation, which may differ from the
    // sliders: x at 100 and y at 0 read as 80 and 180.
    const glm::vec3 readBack = EulerAnglesOf(rotation);
    Show(XVal, readBack.x);
    Show(YVal, readBack.y);
}

void CameraDebug::UpdatePositions() {
    if (!Init) return;
    currentOffset = {ValueOf(pX), ValueOf(pY), ValueOf(pZ)};
    if (CameraFollow* follow = CF.get()) follow->targetOffset = currentOffset;
    Show(pXVal, currentOffset.x);
    Show(pYVal, currentOffset.y);
    Show(pZVal, currentOffset.z);
}
