#pragma once
#include <functional>
#include <string>
#include <vector>

namespace kiln {

class Entity;

// What a curve of a clip drives on its entity's local transform. Angles are
// Euler degrees applied in x, y, z order.
enum class ClipProperty { PositionX, PositionY, PositionZ, ScaleX, ScaleY, ScaleZ, Scale, AngleX, AngleY, AngleZ };

struct Keyframe {
    float time = 0.0f;  // seconds into the clip
    float value = 0.0f;
};

// Linear between keys, held flat before the first and after the last.
struct ClipCurve {
    ClipProperty property = ClipProperty::Scale;
    std::vector<Keyframe> keys;
    float Sample(float time) const;
};

// A short piece of animation made by code: curves of the transform and, for
// anything else (colours, fades), a function given the clip time.
struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    std::vector<ClipCurve> curves;
    std::function<void(Entity&, float time)> apply;

    // Poses entity at time seconds (wrapped when looping, clamped otherwise).
    void SampleInto(Entity& entity, float time) const;
};

}  // namespace kiln
