#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "core/frame_service.h"
#include "core/weak_ref.h"
#include "render/render_service.h"

namespace kiln {

class Entity;
class TextPainter;

// Lays out the live canvases, routes the primary pointer to UI elements and
// draws the UI over the cameras. Add it to the world after the input source
// (it reads the frame's pointer in loop step 1): a press that lands on an
// element catching touches is marked so it is no race touch; a button or
// toggle clicks when the pointer is released over the element it was
// pressed on; sliders follow the pointer while held; input fields take the
// typed text while focused. Without a render service (headless) layout and
// pointer routing still run on screenSize.
class UiService : public FrameService, public RenderOverlay {
public:
    explicit UiService(RenderService* render = nullptr);
    ~UiService() override;
    UiService(const UiService&) = delete;
    UiService& operator=(const UiService&) = delete;

    // Output size used without a render service.
    void SetScreenSize(glm::vec2 size) { screenSize_ = size; }
    glm::vec2 screenSize() const;

    // Computes every element's screen rectangle (RectTransform::screenRect).
    void Layout(World& world);
    // The topmost element under a screen point that catches touches, or null.
    Entity* HitTest(glm::vec2 screenPoint) const;

    void PollInput(World& world) override;
    void DrawOverlay(World& world, RenderBackend& backend) override;
    // A plain opaque image over the whole screen (the fader at full cover)
    // hides the cameras and every element drawn before it.
    bool CoversScreen(World& world) override;
    void OnRenderServiceGone() override;

private:
    struct Node {
        Entity* entity;
        glm::vec4 rect;  // screen pixels, y up
        float scale;     // pixels per canvas unit
        float alpha;
        bool blocks;     // touches can land here
        bool interactable;
    };
    void Visit(Entity& e, const glm::vec4& parentRect, float scale, float alpha, bool blocks, bool interactable);
    Entity* HandlerOf(Entity* hit) const;
    // Index of the last node that hides everything drawn before it; the
    // node count when none does.
    size_t CoverNode() const;
    void RoutePointer(World& world);

    RenderService* render_;
    glm::vec2 screenSize_{1280.0f, 720.0f};
    std::vector<Node> nodes_;
    std::vector<class Canvas*> canvases_;
    bool laidOutForDraw_ = false;  // CoversScreen laid out this frame's draw
    Weak<Entity> pressed_;
    Weak<Entity> focused_;
    std::unique_ptr<TextPainter> text_;
};

}  // namespace kiln
