#include "game/race_view_watch.h"

#include <algorithm>

#include "core/entity.h"
#include "core/world.h"
#include "race/ball_manager.h"
#include "race/dunes_manager.h"
#include "render/camera.h"

void RaceViewWatch::BuildProfile() {
    const DunesManager* dm = DunesManager::instance;
    if (!dm) return;
    profile_ = dm->SurfaceProfile();
    // The landing floor reaches 1 m back under the last lip.
    trackEnd_ = profile_.empty() ? 0.0f : profile_.back().x - 1.0f;
}

glm::vec4 RaceViewWatch::VisibleRect() const {
    const kiln::Camera* cam = kiln::Camera::Main(const_cast<kiln::World&>(world()));
    if (!cam) return glm::vec4(0.0f);
    const glm::vec3 c = cam->transform().position();
    const float halfH = cam->orthographicSize;
    const float halfW = halfH * screenSize.x / std::max(screenSize.y, 1.0f);
    return {c.x - halfW, c.y - halfH, c.x + halfW, c.y + halfH};
}

bool RaceViewWatch::BallInView(const glm::vec4& v) const {
    const kiln::Entity* b = ball.get();
    if (!b) return false;
    const glm::vec3 p = b->transform().position();
    return p.x - ballRadius >= v.x && p.x + ballRadius <= v.z && p.y - ballRadius >= v.y && p.y + ballRadius <= v.w;
}

bool RaceViewWatch::GroundInView(const glm::vec4& v) const {
    if (v.z >= trackEnd_ && landingFloorY >= v.y && landingFloorY <= v.w) return true;
    // The first point at or right of the view's left edge: the edge moves a
    // little each frame, so the walk starts where the last frame's ended.
    const size_t n = profile_.size();
    size_t i = std::min(edgeCursor_, n);
    while (i > 0 && !(profile_[i - 1].x < v.x)) --i;
    while (i < n && profile_[i].x < v.x) ++i;
    edgeCursor_ = i;
    for (auto it = profile_.begin() + static_cast<std::ptrdiff_t>(i); it != profile_.end() && it->x <= v.z; ++it) {
        if (it->y >= v.y && it->y <= v.w) return true;
    }
    return false;
}

void RaceViewWatch::OnAfterFrame() {
    const BallManager* bm = player.get();
    // From the start until the racer is at rest.
    if (!bm || !bm->rigid || !bm->rigid->simulated() || bm->dead) return;
    if (profile_.empty()) BuildProfile();
    const glm::vec4 view = VisibleRect();
    ++frames_;
    ballOut_ += !BallInView(view);
    groundOut_ += !GroundInView(view);
}
