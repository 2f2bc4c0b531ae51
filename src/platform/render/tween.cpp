/*
 * Timed moves, scales and pauses run on an entity as a queue of steps. Tweens finds or adds the
 * entity's TweenPlayer, which owns the sequences, and hands back a new one for chaining. On each
 * frame the player passes unscaled delta time to Advance, which works through the steps in order
 * and writes to the entity's transform. Finished and killed sequences are removed only after the
 * player's loop has ended.
 */
#include "render/tween.h"

#include <algorithm>

#include "core/entity.h"
#include "core/world.h"

namespace kiln {
namespace {

// The two halves of InOutQuad meet at t = 0.5, where both give 0.5; t = 0.25 gives 0.125 and t =
// 0.75 gives 0.875.
float Eased(Ease ease, float t) {
    switch (ease) {
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::Linear: break;
    }
    return t;
}

}  // namespace

TweenSequence& TweenSequence::AppendMove(const glm::vec3& to, float seconds, Ease ease) {
    steps_.push_back({Kind::Move, to, std::max(seconds, 0.0f), ease});
    return *this;
}

TweenSequence& TweenSequence::AppendScale(const glm::vec3& to, float seconds, Ease ease) {
    steps_.push_back({Kind::Scale, to, std::max(seconds, 0.0f), ease});
    return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
    steps_.push_back({Kind::Interval, glm::vec3(0.0f), std::max(seconds, 0.0f), Ease::Linear});
    return *this;
}

TweenSequence& TweenSequence::OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}

// Time left over from one step flows into the next, so step boundaries do not depend on the frame
// rate. With linear steps of 0.1 s and 0.2 s, a first dt of 0.15 finishes step one and leaves step
// two at 0.05 s, a quarter of its way.
bool TweenSequence::Advance(Entity& target, float dt) {
    if (killed_ || complete_) return true;
    Transform& t = target.transform();
    elapsed_ += dt;
    float left = dt;
    while (current_ < steps_.size()) {
        Step& s = steps_[current_];
        if (!s.started) {
            s.started = true;
            // Read here rather than when appended, so the step starts from where earlier steps or
            // other code left the entity.
            s.from = s.kind == Kind::Move ? t.position() : t.localScale();
        }
        const float take = std::min(left, s.seconds - stepTime_);
        stepTime_ += take;
        left -= take;
        const bool done = stepTime_ >= s.seconds;
        // A finished step uses exactly 1, which lands on the target without rounding and keeps a
        // step of zero seconds from dividing by zero.
        const float k = done ? 1.0f : Eased(s.ease, stepTime_ / s.seconds);
        if (s.kind == Kind::Move) t.SetPosition(glm::mix(s.from, s.to, k));
        if (s.kind == Kind::Scale) t.SetLocalScale(glm::mix(s.from, s.to, k));
        if (!done) return false;
        ++current_;
        stepTime_ = 0.0f;
    }
    complete_ = true;
    if (onComplete_) {
        // Moved to a local first, so the callable outlives any change the callback makes to this
        // sequence. complete_ is already set, so isPlaying() is false inside it.
        auto fn = std::move(onComplete_);
        fn();
    }
    return true;
}

TweenSequence& TweenPlayer::NewSequence() {
    // Held by pointer, so the returned reference stays valid when the vector grows.
    sequences_.push_back(std::make_unique<TweenSequence>());
    sequences_.back()->createdFrame_ = world().time().frameCount;
    return *sequences_.back();
}

size_t TweenPlayer::activeCount() const {
    return static_cast<size_t>(std::count_if(sequences_.begin(), sequences_.end(),
                                             [](const auto& s) { return s->isPlaying(); }));
}

void TweenPlayer::KillAll() {
    for (auto& s : sequences_) s->Kill();
}

void TweenPlayer::OnFrame() {
    const float dt = world().time().unscaledDeltaTime;
    const int64_t frame = world().time().frameCount;
    bool anyDone = false;
    // By index: a completion callback may start new sequences here.
    for (size_t i = 0; i < sequences_.size(); ++i) {
        TweenSequence* s = sequences_[i].get();
        // A sequence made during this frame starts with the next one, wherever
        // its player sits in the frame order.
        if (s->createdFrame_ >= frame) continue;
        if (s->Advance(entity(), dt)) anyDone = true;
        if (destroyed()) return;
    }
    // Erasing waits until here because removing entries inside the loop would shift the indices.
    if (anyDone) std::erase_if(sequences_, [](const auto& s) { return !s->isPlaying(); });
}

TweenSequence& Tweens::Sequence(Entity& target) {
    TweenPlayer* player = target.Get<TweenPlayer>();
    if (!player) player = &target.Add<TweenPlayer>();
    return player->NewSequence();
}

void Tweens::Kill(Entity& target) {
    if (TweenPlayer* player = target.Get<TweenPlayer>()) player->KillAll();
}

}  // namespace kiln
