#include "render/particle_system.h"

namespace kiln {

void ParticleSystem::Play() {
    playing_ = true;
    playedFor_ = 0.0f;
    ++playCount_;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Emit(int count) { pendingBurst_ += count; }

}  // namespace kiln
