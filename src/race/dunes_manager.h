#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/component.h"
#include "core/world.h"
#include "render/color.h"
#include "render/material.h"

// Lays out the whole track once, on its first frame: the hills edge to edge,
// a cloud above each, the landing zone and the distance markers; and dresses
// the scene for one environment.
class DunesManager : public kiln::Component {
public:
    struct HillPrefab {
        kiln::Template Hill;
        int minWeight = 0;
        int maxWeight = 0;
    };
    struct EnvObjects {
        std::string HillTextures;
        kiln::Color SkyColor{1.0f};
    };

    std::vector<HillPrefab> HillPrefabs;
    kiln::Transform* Collector = nullptr;
    std::vector<kiln::Template> cloudsResources;
    glm::vec2 cloudHeightRange{0.0f};
    kiln::Template FirstDune;
    std::vector<kiln::Transform*> dunes;
    kiln::Template LandingPrefab;
    int LevelLength = 0;
    int LandingLength = 0;
    static inline DunesManager* instance = nullptr;
    kiln::Transform* duneCollector = nullptr;
    float yVariation = 0.0f;
    kiln::Template LandZone;
    float Height = 1.0f;
    int Index = 0;
    bool IsRandom = false;
    kiln::MaterialRef HillsMaterial;
    std::vector<EnvObjects> Environments;
    int EnvIndex = 0;
    float Offset = 0.0f;

    static constexpr int kMinHills = 7;
    static constexpr int kMaxHills = 22;

    void OnCreate() override { instance = this; }
    void OnFirstFrame() override;
    void OnDestroyed() override;

    // The first template whose weight range holds the draw, or null.
    const kiln::Template* ChooseHill(int draw) const;
    // The surface points of every laid-out dune in world space, sorted by x.
    std::vector<glm::vec2> SurfaceProfile() const;

private:
    void SetEnvironment();
    void PlaceHill(bool first);
    void PlaceMarkers();
};
