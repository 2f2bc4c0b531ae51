/*
 * Gathers the art registrations by declaring one function per group and running each on the same
 * registry, so a new group needs a declaration and a call.
 */
#include "game/art/generated_art.h"

void RegisterBallArt(kiln::TextureRegistry& registry);
void RegisterDuneArt(kiln::TextureRegistry& registry);
void RegisterSceneryArt(kiln::TextureRegistry& registry);
void RegisterUiArt(kiln::TextureRegistry& registry);
void RegisterItemArt(kiln::TextureRegistry& registry);

void RegisterGeneratedArt(kiln::TextureRegistry& registry) {
    RegisterBallArt(registry);
    RegisterDuneArt(registry);
    RegisterSceneryArt(registry);
    RegisterUiArt(registry);
    RegisterItemArt(registry);
}
