#include "render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "core/entity.h"
#include "core/world.h"
#include "render/live_list.h"

namespace kiln {

void ParticleSystem::TakePool() {
    if (pool_) return;
    poolSize_ = std::max(maxParticles, 1);
    pool_ = std::make_unique<Particle[]>(static_cast<size_t>(poolSize_));
}

// The pool is taken with the scene's first frame, not when the effect first
// shows mid-race; a world nothing draws never simulates, so it needs none.
void ParticleSystem::OnFirstFrame() {
    if (!world().unseen()) TakePool();
}

void ParticleSystem::Play() {
    // Played before its first frame (its entity still inactive): taken now.
    if (!world().unseen()) TakePool();
    playing_ = true;
    playedFor_ = 0.0f;
    ++playCount_;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Emit(int count) { pendingBurst_ += count; }

// A world torn down without disabling its components must not leave
// dangling entries behind.
ParticleSystem::~ParticleSystem() { LiveList<ParticleSystem>::Of().Remove(this); }
void ParticleSystem::OnEnable() { LiveList<ParticleSystem>::Of().Add(this); }
void ParticleSystem::OnDisable() { LiveList<ParticleSystem>::Of().Remove(this); }

float ParticleSystem::NextRandom() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

void ParticleSystem::Spawn(const glm::vec3& origin) {
    if (alive_ >= poolSize_) return;  // pool full: the oldest keep flying
    const float base = std::atan2(direction.y, direction.x);
    const float spread = glm::radians(spreadDegrees);
    const float a = base + (NextRandom() - 0.5f) * spread;
    const float s = speed * (0.5f + 0.5f * NextRandom());
    Particle& p = pool_[static_cast<size_t>(alive_++)];
    p.position = glm::vec2(origin);
    p.velocity = glm::vec2(std::cos(a), std::sin(a)) * s;
    p.age = 0.0f;
    p.life = std::max(lifetime * (0.75f + 0.5f * NextRandom()), 1e-3f);
    p.z = origin.z;
}

void ParticleSystem::Simulate(float dt) {
    TakePool();
    if (dt < 0.0f) dt = 0.0f;
    // Age and move, compacting the dead out in place.
    int kept = 0;
    for (int i = 0; i < alive_; ++i) {
        Particle p = pool_[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.life) continue;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        pool_[static_cast<size_t>(kept++)] = p;
    }
    alive_ = kept;

    const glm::vec3 origin = transform().position();
    for (; pendingBurst_ > 0; --pendingBurst_) Spawn(origin);
    if (playing_) {
        playedFor_ += dt;
        emitDebt_ += emissionRate * dt;
        while (emitDebt_ >= 1.0f) {
            emitDebt_ -= 1.0f;
            Spawn(origin);
        }
        if (!loop && playedFor_ >= duration) playing_ = false;
    } else {
        emitDebt_ = 0.0f;
    }
}

}  // namespace kiln
