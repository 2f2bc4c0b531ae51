/*
 * Plays a burst as a chain of tweens, each stage started by the end of the one before.
 * OnFirstFrame gathers the tree and swells the whole group, CoinMover then sends every living
 * descendant to the counter, and each arrival ends in CoinSound.
 */
#include "race/coins_animator.h"

#include "audio/audio_source.h"
#include "core/world.h"
#include "render/tween.h"

namespace {
constexpr float kSwellScale = 1.3f;
constexpr float kSwellSeconds = 1.0f;
constexpr float kSettleSeconds = 0.5f;
constexpr float kFlightMinSeconds = 0.3f;
constexpr float kFlightMaxSeconds = 1.0f;
constexpr float kShrinkSeconds = 0.3f;

// Parent before children, which puts the burst object at index 0, where CoinMover expects it.
void Collect(kiln::Transform& t, std::vector<kiln::Weak<kiln::Entity>>& out) {
    out.push_back(t.entity().weak());
    for (kiln::Transform* child : t.children()) Collect(*child, out);
}
}  // namespace

void CoinsAnimator::OnFirstFrame() {
    Coins.clear();
    Collect(transform(), Coins);
    // The callback holds a weak reference, so it does nothing if the component is gone when the
    // tween ends.
    kiln::Weak<CoinsAnimator> self = weak<CoinsAnimator>();
    kiln::Tweens::Sequence(entity())
        .AppendScale(kSwellScale, kSwellSeconds, kiln::Ease::OutQuad)
        .AppendScale(1.0f, kSettleSeconds, kiln::Ease::OutQuad)
        .OnComplete([self] {
            if (CoinsAnimator* a = self.get()) a->CoinMover();
        });
}

void CoinsAnimator::CoinMover() {
    const kiln::Entity* counter = CoinObject.get();
    if (!counter) return;
    const glm::vec3 target = counter->transform().position();
    kiln::Weak<CoinsAnimator> self = weak<CoinsAnimator>();
    // Index 0 is the burst object itself, and shrinking it would shrink all the coins under it.
    for (size_t i = 1; i < Coins.size(); ++i) {
        kiln::Entity* coin = Coins[i].get();
        if (!coin || coin->destroyed()) continue;
        // Each coin draws its own flight time, so the sounds are spread out: with the 0.3 s shrink
        // they come 0.6 to 1.3 s after the start.
        const float flight = world().random().Range(kFlightMinSeconds, kFlightMaxSeconds);
        kiln::Tweens::Sequence(*coin)
            .AppendMove(target, flight, kiln::Ease::OutQuad)
            .AppendScale(0.0f, kShrinkSeconds, kiln::Ease::Linear)
            .OnComplete([self] {
                if (CoinsAnimator* a = self.get()) a->CoinSound();
            });
    }
}

void CoinsAnimator::CoinSound() {
    ++coinSoundsPlayed_;
    kiln::AudioSource* source = sound.get();
    if (!source || !coinsound) return;
    source->SetClip(coinsound);
    source->Play();
}
