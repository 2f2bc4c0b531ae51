#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "core/component.h"
#include "render/color.h"

namespace kiln {

// Emits short-lived coloured particles at its entity. Headless runs keep the
// play state (so game rules and tests can see it) but simulate nothing: the
// render service simulates the live systems once per frame, in world space,
// from a fixed pool of maxParticles allocated on its first frame.
class ParticleSystem : public Component {
public:
    Color color{1.0f};
    float emissionRate = 30.0f;  // particles per second while playing
    float lifetime = 0.6f;
    float speed = 2.0f;
    float size = 0.15f;
    bool loop = false;
    float duration = 0.5f;  // a non-looping play stops emitting after this

    // Launch direction (world x/y) and the spread around it, degrees.
    glm::vec2 direction{0.0f, 1.0f};
    float spreadDegrees = 360.0f;
    glm::vec2 gravity{0.0f, -4.0f};  // world units per second squared
    // Colour at the end of a particle's life (alpha fades by default).
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float endSize = 0.05f;
    std::string texture = "particle";  // unregistered: plain squares
    int sortingOrder = 10;
    int maxParticles = 64;  // pool size, fixed from its first frame

    void Play();
    void Stop();
    void Emit(int count);
    // Emits count particles at once (same as Emit).
    void Burst(int count) { Emit(count); }
    bool isPlaying() const { return playing_; }
    // How many times Play has been called; lets tests see one-shot effects.
    int playCount() const { return playCount_; }

    struct Particle {
        glm::vec2 position;
        glm::vec2 velocity;
        float age;
        float life;
        float z;
    };
    // Advances emission and the live particles by dt seconds of game time.
    void Simulate(float dt);
    int aliveCount() const { return alive_; }
    const Particle* particles() const { return pool_.get(); }

    ~ParticleSystem() override;
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnDisable() override;

protected:
    bool playing_ = false;
    int playCount_ = 0;
    int pendingBurst_ = 0;
    float playedFor_ = 0.0f;

private:
    void TakePool();
    void Spawn(const glm::vec3& origin);
    float NextRandom();

    std::unique_ptr<Particle[]> pool_;
    int poolSize_ = 0;
    int alive_ = 0;
    float emitDebt_ = 0.0f;
    // Its own random stream: drawing must never move the game's random draws.
    uint32_t rng_ = 0x9E3779B9u;
};

}  // namespace kiln
