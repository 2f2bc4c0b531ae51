#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "core/component.h"

namespace kiln {

class Entity;

enum class Ease { Linear, OutQuad, InOutQuad };

// Steps played one after the other on one entity, in real (unscaled) time,
// so a paused or slowed game does not hold them up. A step's start value is
// taken when the step begins. The completion callback runs once, in the
// frame the last step ends; a sequence whose entity is destroyed, or that is
// killed, ends without it.
class TweenSequence {
public:
    // World position.
    TweenSequence& AppendMove(const glm::vec3& to, float seconds, Ease ease = Ease::Linear);
    // Local scale.
    TweenSequence& AppendScale(const glm::vec3& to, float seconds, Ease ease = Ease::Linear);
    TweenSequence& AppendScale(float to, float seconds, Ease ease = Ease::Linear) {
        return AppendScale(glm::vec3(to), seconds, ease);
    }
    TweenSequence& AppendInterval(float seconds);
    TweenSequence& OnComplete(std::function<void()> fn);
    void Kill() { killed_ = true; }

    bool isComplete() const { return complete_; }
    bool isPlaying() const { return !complete_ && !killed_; }
    // Seconds of real time played so far.
    float elapsed() const { return elapsed_; }

private:
    friend class TweenPlayer;
    enum class Kind { Move, Scale, Interval };
    struct Step {
        Kind kind;
        glm::vec3 to;
        float seconds;
        Ease ease;
        glm::vec3 from{0.0f};
        bool started = false;
    };
    // Advances by dt seconds; true once finished (complete or killed).
    bool Advance(Entity& target, float dt);

    std::vector<Step> steps_;
    size_t current_ = 0;
    float stepTime_ = 0.0f;
    float elapsed_ = 0.0f;
    int64_t createdFrame_ = 0;
    std::function<void()> onComplete_;
    bool complete_ = false;
    bool killed_ = false;
};

// Plays the tween sequences of its entity; added on demand by Tweens.
class TweenPlayer : public Component {
public:
    TweenSequence& NewSequence();
    size_t activeCount() const;
    void KillAll();
    void OnFrame() override;

private:
    std::vector<std::unique_ptr<TweenSequence>> sequences_;
};

// Entry points. The returned sequence belongs to the entity's TweenPlayer:
// chain on it right away, and do not keep the reference past its completion.
struct Tweens {
    static TweenSequence& Sequence(Entity& target);
    static TweenSequence& MoveTo(Entity& target, const glm::vec3& to, float seconds, Ease ease = Ease::Linear) {
        return Sequence(target).AppendMove(to, seconds, ease);
    }
    static TweenSequence& ScaleTo(Entity& target, const glm::vec3& to, float seconds, Ease ease = Ease::Linear) {
        return Sequence(target).AppendScale(to, seconds, ease);
    }
    static TweenSequence& ScaleTo(Entity& target, float to, float seconds, Ease ease = Ease::Linear) {
        return ScaleTo(target, glm::vec3(to), seconds, ease);
    }
    // Ends every sequence of target without their callbacks.
    static void Kill(Entity& target);
};

}  // namespace kiln
