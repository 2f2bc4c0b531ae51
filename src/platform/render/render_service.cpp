/*
 * Turns one world into a finished frame. It steps that world's particles, sorts its live cameras
 * by depth, draws them and then the overlays through the backend, and last saves a requested
 * screenshot and presents. If the backend could not be created, rendering does nothing and sizes
 * and pixels come back empty, but overlays can still be registered.
 */
#include "render/render_service.h"

#include <algorithm>
#include <vector>

#include "core/world.h"
#include "device/log.h"
#include "render/camera.h"
#include "render/live_list.h"
#include "render/particle_system.h"
#include "render/render_backend.h"
#include "render/world_draw.h"

namespace kiln {
// Lives across frames, so the camera list is refilled each frame without giving up its capacity.
// The overlay pointers are borrowed, and their order of adding is their drawing order.
struct RenderService::FrameState {
    std::vector<RenderOverlay*> overlays;
    std::vector<Camera*> cameras;
    WorldDraw draw;
    long frames = 0;
};

RenderService::RenderService(const RenderConfig& config) {
    backend_ = RenderBackend::Create(config, error_);
    if (!backend_) LogWarning("render: " + error_);
    state_ = std::make_unique<FrameState>();
    state_->cameras.reserve(8);
}

RenderService::~RenderService() {
    // Overlays hear of the end while the backend still exists, so they can release what they made
    // with its renderer.
    for (RenderOverlay* o : state_->overlays) o->OnRenderServiceGone();
    backend_.reset();
}

bool RenderService::ok() const {
    return backend_ != nullptr;
}

glm::ivec2 RenderService::outputSize() const {
    return backend_ ? backend_->outputSize() : glm::ivec2(0);
}

void RenderService::AddOverlay(RenderOverlay& overlay) {
    auto& list = state_->overlays;
    if (std::find(list.begin(), list.end(), &overlay) == list.end()) list.push_back(&overlay);
}

void RenderService::RemoveOverlay(RenderOverlay& overlay) {
    // Must not remove from inside an overlay callback: those run in loops over this same vector.
    std::erase(state_->overlays, &overlay);
}

void RenderService::RequestScreenshot(std::string path) {
    // A second request before the next frame replaces the first.
    screenshotPath_ = std::move(path);
    screenshotWritten_ = screenshotFailed_ = false;
}

PixelImage RenderService::ReadFrame() const {
    return backend_ ? backend_->ReadPixels() : PixelImage();
}

void RenderService::Render(World& world) {
    if (!backend_) return;
    FrameState& state = *state_;

    // Particles move in game time, once per frame whatever the camera count.
    const float dt = world.time().deltaTime;
    for (ParticleSystem* p : LiveList<ParticleSystem>::Of().items()) {
        if (simulatesParticles && &p->world() == &world) p->Simulate(dt);
    }

    state.cameras.clear();
    for (Camera* c : LiveList<Camera>::Of().items()) {
        if (&c->world() == &world) state.cameras.push_back(c);
    }
    // Insertion sort: stable like std::stable_sort, without its scratch
    // buffer allocation every frame, and the list is a handful of cameras.
    auto& cams = state.cameras;
    for (size_t i = 1; i < cams.size(); ++i) {
        Camera* c = cams[i];
        size_t j = i;
        // The strict comparison keeps equal depths in list order: depths 1, 0, 1 become 0, first
        // 1, second 1.
        for (; j > 0 && cams[j - 1]->depth > c->depth; --j) cams[j] = cams[j - 1];
        cams[j] = c;
    }

    backend_->ResetDrawCalls();
    // The first frame uploads only what it draws, so it shows sooner; the
    // next one uploads every other texture, before a racer meets it.
    if (state.frames++ > 0) backend_->UploadRegistered();
    bool covered = false;
    for (RenderOverlay* o : state.overlays) covered = covered || o->CoversScreen(world);
    // Only the front camera matters here, as it draws first and its own clear would make this one
    // redundant.
    if (covered || state.cameras.empty() || !state.cameras.front()->clearsBackground) backend_->Clear(Color(0, 0, 0, 1));
    for (Camera* cam : state.cameras) {
        if (covered) break;
        if (cam->clearsBackground) backend_->Clear(cam->backgroundColor);
        state.draw.Draw(world, *cam, *backend_);
    }
    for (RenderOverlay* o : state.overlays) o->DrawOverlay(world, *backend_);
    // Triangles still batched must be drawn before the pixels are read or shown.
    backend_->Flush();

    if (!screenshotPath_.empty()) {
        std::string why;
        if (backend_->SavePng(screenshotPath_, why)) {
            screenshotWritten_ = true;
            LogInfo("render: screenshot written to " + screenshotPath_);
        } else {
            screenshotFailed_ = true;
            LogWarning("render: cannot write screenshot " + screenshotPath_ + ": " + why);
        }
        // Cleared after a failure too, so a bad path is tried once and not every frame.
        screenshotPath_.clear();
    }
    if (present) backend_->Present();
}

}  // namespace kiln
