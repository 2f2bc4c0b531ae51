#include "render/animator.h"

namespace kiln {

Animator::Param& Animator::Touch(std::string_view name, Kind kind) {
    for (Param& p : params_) {
        if (p.name == name) {
            p.kind = kind;
            return p;
        }
    }
    params_.push_back(Param{std::string(name), kind});
    return params_.back();
}

const Animator::Param* Animator::Lookup(std::string_view name) const {
    for (const Param& p : params_) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) { Touch(name, Kind::Bool).value = value ? 1.0f : 0.0f; }
void Animator::SetFloat(std::string_view name, float value) { Touch(name, Kind::Float).value = value; }
void Animator::SetInteger(std::string_view name, int value) {
    Touch(name, Kind::Int).value = static_cast<float>(value);
}
void Animator::SetTrigger(std::string_view name) {
    Param& p = Touch(name, Kind::Trigger);
    p.value = 1.0f;
    ++p.setCount;
}
void Animator::ResetTrigger(std::string_view name) { Touch(name, Kind::Trigger).value = 0.0f; }

bool Animator::GetBool(std::string_view name) const {
    const Param* p = Lookup(name);
    return p && p->value != 0.0f;
}
float Animator::GetFloat(std::string_view name) const {
    const Param* p = Lookup(name);
    return p ? p->value : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
    const Param* p = Lookup(name);
    return p ? static_cast<int>(p->value) : 0;
}
bool Animator::IsTriggerSet(std::string_view name) const {
    const Param* p = Lookup(name);
    return p && p->kind == Kind::Trigger && p->value != 0.0f;
}
int Animator::TriggerCount(std::string_view name) const {
    const Param* p = Lookup(name);
    return p ? p->setCount : 0;
}

}  // namespace kiln
