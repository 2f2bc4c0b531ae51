/*
 * Turns keyframes into a pose. SampleInto folds the time into the clip, reads the curves at it
 * into local copies, then writes back just the parts of the transform that some curve drove. The
 * apply function runs last, with the same folded time.
 */
#include "render/animation_clip.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "core/entity.h"

namespace kiln {

float ClipCurve::Sample(float time) const {
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (time <= keys[i].time) {
            const Keyframe& a = keys[i - 1];
            const Keyframe& b = keys[i];
            const float span = b.time - a.time;
            // Keys must be in rising time order. Between keys (0, 2) and (1, 6), time 0.25 gives 2
            // + 4 * 0.25 = 3.
            return span <= 0.0f ? b.value : a.value + (b.value - a.value) * (time - a.time) / span;
        }
    }
    return keys.back().value;
}

void AnimationClip::SampleInto(Entity& entity, float time) const {
    float t = time;
    // With length 2, time 5 loops to 1, and exactly 2 wraps to 0, the first pose.
    if (length > 0.0f) t = loop ? std::fmod(std::max(time, 0.0f), length) : std::clamp(time, 0.0f, length);
    Transform& tr = entity.transform();
    glm::vec3 pos = tr.localPosition();
    glm::vec3 scale = tr.localScale();
    // Starts from zero, not from the current rotation: a clip with just an AngleZ curve resets x
    // and y, while undriven position and scale axes keep their values.
    glm::vec3 euler(0.0f);
    bool moved = false, scaled = false, turned = false;
    for (const ClipCurve& c : curves) {
        const float v = c.Sample(t);
        switch (c.property) {
            case ClipProperty::PositionX: pos.x = v; moved = true; break;
            case ClipProperty::PositionY: pos.y = v; moved = true; break;
            case ClipProperty::PositionZ: pos.z = v; moved = true; break;
            case ClipProperty::ScaleX: scale.x = v; scaled = true; break;
            case ClipProperty::ScaleY: scale.y = v; scaled = true; break;
            case ClipProperty::ScaleZ: scale.z = v; scaled = true; break;
            case ClipProperty::Scale: scale = glm::vec3(v); scaled = true; break;
            case ClipProperty::AngleX: euler.x = v; turned = true; break;
            case ClipProperty::AngleY: euler.y = v; turned = true; break;
            case ClipProperty::AngleZ: euler.z = v; turned = true; break;
        }
    }
    if (moved) tr.SetLocalPosition(pos);
    if (scaled) tr.SetLocalScale(scale);
    if (turned) tr.SetLocalRotation(glm::quat(glm::radians(euler)));
    if (apply) apply(entity, t);
}

}  // namespace kiln
