#pragma once
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "core/frame_service.h"
#include "render/pixel_image.h"

namespace kiln {

class RenderBackend;

// Something drawn over the cameras' picture every frame (the UI).
class RenderOverlay {
public:
    virtual ~RenderOverlay() = default;
    virtual void DrawOverlay(World& world, RenderBackend& backend) = 0;
    // True when this frame's overlay hides the whole picture beneath (a
    // fader at full cover): the cameras' views are not drawn then.
    virtual bool CoversScreen(World&) { return false; }
    // The service is going away: drop everything made with its backend.
    virtual void OnRenderServiceGone() {}
};

struct RenderConfig {
    std::string title = "Sandglide";
    int width = 1280;
    int height = 720;
    // True renders into memory with no window and no display.
    bool offscreen = false;
    bool vsync = true;
    // Offscreen: our own triangle filler draws what it can straight into the
    // image. False leaves every draw to SDL's software renderer (the render
    // benchmark's yardstick).
    bool directFill = true;
    // Typed text goes through the platform's compose table (dead keys and
    // compose sequences). False leaves that table empty: on X11 it is half a
    // megabyte parsed at every start, about a twelfth of the time to the
    // first frame, that a program whose text fields take only digits never
    // uses.
    // A compose file named in XCOMPOSEFILE is kept. It takes effect for the
    // first window of a program, opened before other threads start.
    bool composedText = true;
};

// Draws every live camera's view of the world (sprites, meshes, particles),
// then the overlays, into a resizable window or an offscreen image, once per
// frame in loop step 6. The window's input (focus, Alt+Enter, closing) is
// the SDL event pump's job. A failed start leaves ok() false and draws nothing.
class RenderService : public FrameService {
public:
    explicit RenderService(const RenderConfig& config);
    ~RenderService() override;
    RenderService(const RenderService&) = delete;
    RenderService& operator=(const RenderService&) = delete;

    bool ok() const;
    const std::string& error() const { return error_; }
    // Output size in pixels (the window's drawable size when windowed).
    glm::ivec2 outputSize() const;

    void AddOverlay(RenderOverlay& overlay);
    void RemoveOverlay(RenderOverlay& overlay);

    // Writes the next rendered frame to a PNG file at path; the result is
    // reported by screenshotWritten()/screenshotFailed() after that frame.
    void RequestScreenshot(std::string path);
    bool screenshotPending() const { return !screenshotPath_.empty(); }
    bool screenshotWritten() const { return screenshotWritten_; }
    bool screenshotFailed() const { return screenshotFailed_; }
    // The pixels of the last rendered frame.
    PixelImage ReadFrame() const;

    // Skips presenting (benchmarks of drawing only).
    bool present = true;
    // False for a second view of a world another service already renders:
    // its particles then move once a frame, not twice.
    bool simulatesParticles = true;

    void Render(World& world) override;
    RenderBackend& backend() { return *backend_; }

private:
    struct FrameState;
    std::unique_ptr<RenderBackend> backend_;
    std::unique_ptr<FrameState> state_;
    std::string error_;
    std::string screenshotPath_;
    bool screenshotWritten_ = false;
    bool screenshotFailed_ = false;
};

}  // namespace kiln
