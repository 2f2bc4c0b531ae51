#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

// A bus that sources are routed to. Its gain is its own value (linear, read
// clamped to 0 .. 1) times the gains of the groups above it.
class AudioMixerGroup {
  public:
    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
        : name_(std::move(name)), parent_(std::move(parent)) {}

    const std::string& name() const { return name_; }
    const AudioMixerGroup* parent() const { return parent_.get(); }
    // Linear gain reaching the output, 0 .. 1.
    float gain() const;

  private:
    friend class AudioMixer;
    std::string name_;
    std::string parameter_;  // exposed name that sets value_, empty: none
    float value_ = 1.0f;
    std::shared_ptr<AudioMixerGroup> parent_;
};

// A mixer asset: a master group, groups below it and the float parameters
// they expose. Parameters are linear gains; a value is stored as given (so
// GetFloat returns it unchanged) and read clamped to 0 .. 1.
class AudioMixer {
  public:
    explicit AudioMixer(std::string name);

    const std::string& name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& master() const { return groups_.front(); }
    // A group below parent (null: below master), its gain exposed as
    // `exposedParameter` when that is not empty.
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string name, std::string exposedParameter = {},
                                              const std::shared_ptr<AudioMixerGroup>& parent = nullptr);
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name) const;

    // False, changing nothing, when no group exposes the parameter.
    bool SetFloat(std::string_view parameter, float value);
    bool GetFloat(std::string_view parameter, float& value) const;

  private:
    std::string name_;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
};

}  // namespace kiln
