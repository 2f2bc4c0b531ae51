#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "core/component.h"
#include "render/animation_clip.h"

namespace kiln {

// Plays one of its clips at a time, in game time. Play does not rewind a
// clip that is still running; Stop and then Play starts it from the top.
// A clip that does not loop stops by itself at its end, holding its last pose.
class Animation : public Component {
public:
    // The first clip added is the default one.
    void AddClip(std::shared_ptr<const AnimationClip> clip);
    // False when there is no such clip.
    bool Play();
    bool Play(std::string_view clipName);
    void Stop();
    bool isPlaying() const { return playing_; }
    bool IsPlaying(std::string_view clipName) const;
    // Seconds into the current clip.
    float time() const { return time_; }
    // Times a clip was started from the top; lets tests see one-shots.
    int startCount() const { return startCount_; }
    bool playAutomatically = false;

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    std::vector<std::shared_ptr<const AnimationClip>> clips_;
    const AnimationClip* current_ = nullptr;
    float time_ = 0.0f;
    bool playing_ = false;
    int startCount_ = 0;
};

}  // namespace kiln
