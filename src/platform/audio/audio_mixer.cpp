/*
 * Works out bus gains along the parent chain and sets them by exposed parameter name. The mixer's
 * constructor puts the master group first in the list, which master() relies on, and AddGroup
 * hangs groups given no parent below it.
 */
#include "audio/audio_mixer.h"

#include <algorithm>

namespace kiln {
namespace {
float ClampGain(float v) {
    return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
}  // NaN reads 0
}  // namespace

float AudioMixerGroup::gain() const {
    float g = ClampGain(value_);
    // Each factor is clamped before multiplying: a group at 0.5 under a parent at 0.5 and a master
    // stored as 3 gives 0.25.
    for (const AudioMixerGroup* p = parent_.get(); p; p = p->parent_.get()) g *= ClampGain(p->value_);
    return g;
}

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
    groups_.push_back(std::make_shared<AudioMixerGroup>("Master", nullptr));
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name, std::string exposedParameter,
                                                      const std::shared_ptr<AudioMixerGroup>& parent) {
    auto group = std::make_shared<AudioMixerGroup>(std::move(name), parent ? parent : master());
    group->parameter_ = std::move(exposedParameter);
    groups_.push_back(group);
    return group;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& g : groups_) {
        if (g->name_ == name) return g;
    }
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
    bool found = false;
    for (const auto& g : groups_) {
        // Groups without a parameter are skipped, so an empty name matches nothing. Groups sharing
        // a parameter are all set, while GetFloat reads the first.
        if (!g->parameter_.empty() && g->parameter_ == parameter) {
            g->value_ = value;
            found = true;
        }
    }
    return found;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
    for (const auto& g : groups_) {
        if (!g->parameter_.empty() && g->parameter_ == parameter) {
            value = g->value_;
            return true;
        }
    }
    return false;
}

}  // namespace kiln
