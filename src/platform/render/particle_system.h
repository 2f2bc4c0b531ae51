#pragma once
#include <cstdint>

#include "core/component.h"
#include "render/color.h"

namespace kiln {

// Emits short-lived coloured particles at its entity. Headless runs keep the
// play state (so game rules and tests can see it) but simulate nothing.
class ParticleSystem : public Component {
public:
    Color color{1.0f};
    float emissionRate = 30.0f;  // particles per second while playing
    float lifetime = 0.6f;
    float speed = 2.0f;
    float size = 0.15f;
    bool loop = false;
    float duration = 0.5f;  // a non-looping play stops emitting after this

    void Play();
    void Stop();
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    // How many times Play has been called; lets tests see one-shot effects.
    int playCount() const { return playCount_; }

protected:
    bool playing_ = false;
    int playCount_ = 0;
    int pendingBurst_ = 0;
    float playedFor_ = 0.0f;
};

}  // namespace kiln
