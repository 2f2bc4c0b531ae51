#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/component.h"

namespace kiln {

// Named bool, float, int and trigger parameters that drive clip playback.
// A trigger stays set until a transition consumes it or ResetTrigger clears it.
class Animator : public Component {
public:
    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool IsTriggerSet(std::string_view name) const;
    // Times SetTrigger was called with name; lets tests see one-shot triggers.
    int TriggerCount(std::string_view name) const;

protected:
    enum class Kind { Bool, Float, Int, Trigger };
    struct Param {
        std::string name;
        Kind kind;
        float value = 0.0f;  // bools and triggers as 0/1, ints exactly representable
        int setCount = 0;
    };
    Param& Touch(std::string_view name, Kind kind);
    const Param* Lookup(std::string_view name) const;
    std::vector<Param> params_;
};

}  // namespace kiln
