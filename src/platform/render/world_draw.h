#pragma once
// Internal to the render service: one camera's view of the world.
#include <cstdint>
#include <vector>

#include <SDL.h>

namespace kiln {

class Camera;
class RenderBackend;
class World;

// Collects the live sprites, meshes and particle systems of a world, sorts
// them back to front (sorting order, then farther z first, then the order
// they became live) and draws them through one camera. Buffers are kept
// between frames so steady drawing does not allocate.
class WorldDraw {
public:
    // Room for a busy race scene up front, so the first frames with more
    // things on screen do not grow the buffers.
    WorldDraw() {
        items_.reserve(512);
        vertices_.reserve(2048);
        indices_.reserve(3072);
    }
    void Draw(World& world, const Camera& camera, RenderBackend& backend);

private:
    struct Item {
        int sortingOrder;
        float z;
        uint32_t sequence;
        uint8_t kind;
        const void* object;
    };
    std::vector<Item> items_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace kiln
