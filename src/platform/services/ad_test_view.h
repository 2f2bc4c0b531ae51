#pragma once
#include <memory>

#include "core/weak_ref.h"

namespace kiln {

class AdNetwork;
class Canvas;
class Entity;
class RectTransform;
class Text;
class World;

// The ad network's visible test ads, drawn by the UI on a canvas above the
// game's (kept across scene loads): the banner strip, the full-screen
// interstitial and the rewarded video with its countdown. Sizes are in
// density-independent units of 1/360 of the screen's shorter side, as on a
// phone: BANNER 320 x 50, LARGE 320 x 100, RECTANGLE 300 x 250, SMART the
// full width x 32 on screens up to 400 units high, 50 up to 720, 90 above.
class AdTestView {
public:
    explicit AdTestView(AdNetwork& network);
    ~AdTestView();
    AdTestView(const AdTestView&) = delete;
    AdTestView& operator=(const AdTestView&) = delete;

    // Builds the view in world on first use and matches it to the network.
    void Sync(World& world);
    void Forget(Entity& entity);

private:
    void Build(World& world);

    AdNetwork& network_;
    // Read by the close buttons: false once the network is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    World* world_ = nullptr;
    Weak<Entity> root_, banner_, bannerLabel_, interstitial_, rewarded_, countdown_;
    // Found once: the view is matched to the network every frame.
    Weak<Canvas> canvas_;
    Weak<RectTransform> bannerRect_;
    int shownSeconds_ = -1;
    int shownBannerSize_ = -1;
};

}  // namespace kiln
