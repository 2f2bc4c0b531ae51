#pragma once
// Templates of the race scenery: coin groups, the coin burst, the cloud row,
// the crowd and the aeroplane. The race scene spawns them where it wants them.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "core/entity.h"
#include "core/world.h"
#include "render/material.h"

namespace kiln {
struct AnimatorController;
class AudioClip;
class AudioSource;
}  // namespace kiln

namespace world_templates {

// Coin groups are scaled by 8 when they settle, so their coins are laid out
// at 1/8 of their final spacing and size.
inline constexpr float kCoinGroupScale = 8.0f;

struct CoinGroupLayout {
    int coins = 5;
    // Metres between neighbouring coins once the group is settled.
    float spacing = 1.2f;
    // Metres of the coin's pickup circle once settled.
    float radius = 0.35f;
    // Physics layers of the ground the coins settle on.
    uint32_t groundLayers = 1u << 0;
};
// A row of coins to the right of the group's origin.
kiln::Template CoinGroup(CoinGroupLayout layout = {});

// A burst of coins that swell and fly to counter, each with coinSound on source.
kiln::Template CoinBurst(int coins, kiln::Weak<kiln::Entity> counter, kiln::Weak<kiln::AudioSource> source,
                         std::shared_ptr<kiln::AudioClip> coinSound);

// One cloud sprite (one of the generated cloud shapes, drawn from the world's randomness).
kiln::Entity& Cloud(kiln::World& world);
// The recycled row of clouds; place it at the left edge of the view.
kiln::Entity& CloudRow(kiln::World& world);

// Metres between neighbouring spectators.
inline constexpr float kCrowdSpacing = 0.7f;

// The spectators' moves, one animator state per "Index" value 0 .. 3.
inline constexpr const char* kCrowdMoves[] = {"Sway", "Bounce", "Wave", "Jump"};
std::shared_ptr<const kiln::AnimatorController> CrowdMoves();

// Spectators standing in a row, dressed from materials (plain tints when
// empty), each animated by CrowdMoves.
kiln::Template Crowd(int spectators, std::vector<kiln::MaterialRef> materials = {});

kiln::Template Aeroplane(bool engineOn);

}  // namespace world_templates
