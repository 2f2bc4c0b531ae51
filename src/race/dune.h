#pragma once
#include "core/component.h"
#include "render/mesh_renderer.h"

// One hill piece of the track. Its mesh's world bounds give its width.
class Dune : public kiln::Component {
public:
    kiln::MeshRenderer* DuneMesh = nullptr;

    // Moves the hill to x = Offset (z = 0, y kept), scales its height by
    // Scale and files it under the track generator.
    void Generate(float Offset, float Scale);
};
