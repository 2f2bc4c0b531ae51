#pragma once
#include <memory>
#include <vector>

#include "core/component.h"
#include "core/entity.h"

namespace kiln {
class AudioClip;
class AudioSource;
}  // namespace kiln

// The coin burst: the group swells, then each coin flies to the on-screen
// counter and shrinks away with a coin sound. It all runs in real time, so a
// slowed or paused game does not hold it up.
class CoinsAnimator : public kiln::Component {
public:
    // The burst object first, then its descendants depth first.
    std::vector<kiln::Weak<kiln::Entity>> Coins;
    kiln::Weak<kiln::Entity> CoinObject;
    kiln::Weak<kiln::AudioSource> sound;
    std::shared_ptr<kiln::AudioClip> coinsound;

    void OnFirstFrame() override;
    void CoinMover();
    void CoinSound();

    // Coin sounds started by this burst so far.
    int coinSoundsPlayed() const { return coinSoundsPlayed_; }

private:
    int coinSoundsPlayed_ = 0;
};
