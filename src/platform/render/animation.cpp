/*
 * Plays clips on the component's own entity. Play picks a clip by name and poses the entity at
 * time 0 at once; OnFrame then adds game time and samples again. current_ points at a clip that
 * clips_ keeps alive, so entries must not be dropped while it is set.
 */
#include "render/animation.h"

#include "core/world.h"

namespace kiln {

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip) {
    if (clip) clips_.push_back(std::move(clip));
}

bool Animation::Play() { return !clips_.empty() && Play(clips_.front()->name); }

bool Animation::Play(std::string_view clipName) {
    for (const auto& c : clips_) {
        if (c->name != clipName) continue;
        if (playing_ && current_ == c.get()) return true;
        current_ = c.get();
        time_ = 0.0f;
        playing_ = true;
        ++startCount_;
        current_->SampleInto(entity(), 0.0f);
        return true;
    }
    return false;
}

void Animation::Stop() {
    playing_ = false;
    time_ = 0.0f;
}

bool Animation::IsPlaying(std::string_view clipName) const {
    return playing_ && current_ && current_->name == clipName;
}

void Animation::OnFirstFrame() {
    if (playAutomatically) Play();
}

void Animation::OnFrame() {
    if (!playing_ || !current_) return;
    time_ += world().time().deltaTime;
    if (!current_->loop && time_ >= current_->length) {
        // With length 1, time 0.95 and a 0.1 step, time() reads 1, not 1.05; the sample below
        // still runs to set the final pose.
        time_ = current_->length;
        playing_ = false;
    }
    current_->SampleInto(entity(), time_);
}

}  // namespace kiln
