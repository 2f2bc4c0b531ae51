/*
 * Flattens the live canvases into one list of nodes in drawing order, and bases touch routing and
 * drawing on that list. Layout walks each canvas tree and stores every active element's rectangle,
 * opacity and touch state; hit tests read the list from the back, drawing reads it from the front.
 * PollInput lays out first and then routes the pointer, so touches meet this frame's rectangles.
 * DrawOverlay lays out again unless CoversScreen has just done so. The nodes hold plain entity
 * pointers, while the pressed and focused elements, which outlive a frame, are weak.
 */
#include "ui/ui_service.h"

#include <algorithm>

#include "core/entity.h"
#include "core/world.h"
#include "input/input.h"
#include "render/live_list.h"
#include "render/render_backend.h"
#include "services/screen.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/image_fill.h"
#include "ui/input_field.h"
#include "ui/raw_image.h"
#include "ui/rect_transform.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/text_painter.h"
#include "ui/toggle.h"

namespace kiln {
namespace {

// An image or text catches touches only while enabled and marked as a target. A control catches
// them by being there, even when not interactable, so a greyed button still shields what lies
// behind it.
bool Catches(const Entity& e) {
    if (const Image* i = e.Get<Image>(); i && i->enabled() && i->raycastTarget) return true;
    if (const RawImage* r = e.Get<RawImage>(); r && r->enabled() && r->raycastTarget) return true;
    if (const Text* t = e.Get<Text>(); t && t->enabled() && t->raycastTarget) return true;
    return e.Get<Button>() || e.Get<Toggle>() || e.Get<Slider>() || e.Get<InputField>();
}

bool IsHandler(const Entity& e) { return e.Get<Button>() || e.Get<Toggle>() || e.Get<Slider>() || e.Get<InputField>(); }

// Keeps a toggle's check mark and a slider's fill and handle in step with
// their values before the layout places them.
void SyncControls(Entity& e) {
    if (Toggle* t = e.Get<Toggle>()) {
        if (Entity* g = t->graphic.get(); g && g->activeSelf() != t->isOn()) g->SetActive(t->isOn());
    }
    if (Slider* s = e.Get<Slider>()) {
        // The fill moves only its right anchor and so stretches; the handle moves both anchors
        // together and so slides at a constant width. With a range of 0 to 10 and a value of 2.5,
        // the anchors go to 0.25.
        const float v = s->normalizedValue();
        if (RectTransform* fill = s->fillRect.get()) fill->anchorMax.x = v;
        if (RectTransform* handle = s->handleRect.get()) handle->anchorMin.x = handle->anchorMax.x = v;
    }
    if (InputField* f = e.Get<InputField>()) {
        if (Text* t = f->textComponent.get(); t && t->text() != f->text()) t->SetText(f->text());
        if (Text* p = f->placeholder.get(); p && p->entity().activeSelf() != f->text().empty())
            p->entity().SetActive(f->text().empty());
    }
}

}  // namespace

UiService::UiService(RenderService* render) : render_(render), text_(std::make_unique<TextPainter>()) {
    nodes_.reserve(256);
    canvases_.reserve(8);
    if (render_) render_->AddOverlay(*this);
}

// After OnRenderServiceGone the pointer is null, and the overlay must not be removed from a
// service that has gone.
UiService::~UiService() {
    if (render_) {
        render_->RemoveOverlay(*this);
        text_->Release();
    }
}

void UiService::OnRenderServiceGone() {
    render_ = nullptr;
    text_->Release();
}

glm::vec2 UiService::screenSize() const {
    if (render_ && render_->ok()) return glm::vec2(render_->outputSize());
    return screenSize_;
}

// Depth first, parent before children, so later nodes lie on top. An inactive element drops its
// whole subtree. Opacity multiplies on the way down, while blocks and interactable can only be
// switched off: a nested group cannot turn them back on.
void UiService::Visit(Entity& e, const glm::vec4& parentRect, float scale, float alpha, bool blocks,
                      bool interactable) {
    if (!e.activeInHierarchy() || e.destroyed()) return;
    // Must come before the children are visited, so that a fill, handle or check mark below this
    // element is placed with its new state in the same pass.
    SyncControls(e);
    glm::vec4 rect = parentRect;
    if (RectTransform* rt = e.Get<RectTransform>()) {
        // Canvas units to pixels: anchors are fractions, offsets scale. (The
        // same sums as RectIn, without building a component every frame.)
        if (!e.Get<Canvas>()) {
            // Example: a parent of 800 x 600 at the origin, anchors and pivot at 0.5, sizeDelta
            // 100 x 40, anchoredPosition (0, 10) and scale 2 give a size of 200 x 80 at (300,
            // 280).
            const glm::vec4& p = parentRect;
            const glm::vec2 a0(p.x + rt->anchorMin.x * p.z, p.y + rt->anchorMin.y * p.w);
            const glm::vec2 a1(p.x + rt->anchorMax.x * p.z, p.y + rt->anchorMax.y * p.w);
            const glm::vec2 size = a1 - a0 + rt->sizeDelta * scale;
            const glm::vec2 at = a0 + (a1 - a0) * rt->pivot + rt->anchoredPosition * scale - size * rt->pivot;
            rect = {at.x, at.y, size.x, size.y};
        }
        // The transform adds its own offset and scale about the pivot, so
        // tweens of position and scale work on UI elements too.
        const Transform& t = e.transform();
        // The pivot point stays put while the rectangle grows around it: x 300, width 200, pivot
        // 0.5 and local scale 1.5 give x 250, width 300. Children get the scaled rectangle but the
        // unchanged canvas scale, so their anchors follow this scale and their sizeDelta does not.
        const glm::vec2 s(t.localScale());
        const glm::vec2 pivotAt(rect.x + rect.z * rt->pivot.x, rect.y + rect.w * rt->pivot.y);
        rect = {pivotAt.x - rect.z * rt->pivot.x * s.x + t.localPosition().x * scale,
                pivotAt.y - rect.w * rt->pivot.y * s.y + t.localPosition().y * scale, rect.z * s.x, rect.w * s.y};
        rt->screenRect = rect;
    }
    // Applied before the node is stored, so a group also affects its own element.
    if (const CanvasGroup* g = e.Get<CanvasGroup>(); g && g->enabled()) {
        alpha *= g->alpha;
        blocks = blocks && g->blocksRaycasts;
        interactable = interactable && g->interactable;
    }
    // The node blocks only if it catches touches itself, but the children inherit the plain flag:
    // a bare container may still hold buttons.
    nodes_.push_back({&e, rect, scale, alpha, blocks && Catches(e), interactable});
    for (Transform* child : e.transform().children()) Visit(child->entity(), rect, scale, alpha, blocks, interactable);
}

void UiService::Layout(World& world) {
    nodes_.clear();
    canvases_.clear();
    for (Canvas* c : LiveList<Canvas>::Of().items()) {
        if (&c->world() == &world) canvases_.push_back(c);
    }
    // Insertion sort: stable, and without std::stable_sort's scratch buffer every frame.
    for (size_t i = 1; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        size_t j = i;
        // The strict comparison leaves canvases of equal order in list order; with >= they would
        // swap places.
        for (; j > 0 && canvases_[j - 1]->sortingOrder > c->sortingOrder; --j)
            canvases_[j] = canvases_[j - 1];
        canvases_[j] = c;
    }
    const glm::vec2 screen = screenSize();
    for (Canvas* c : canvases_) {
        // A canvas nested in another canvas's tree is drawn with that tree.
        if (c->transform().parent() && c->transform().parent()->entity().GetInParent<Canvas>()) continue;
        Visit(c->entity(), {0.0f, 0.0f, screen.x, screen.y}, c->ScaleFor(screen), 1.0f, true, true);
    }
}

// Walks from the last drawn node back, so the first match is the topmost. Edges count as inside,
// and the rectangles are those of the latest Layout.
Entity* UiService::HitTest(glm::vec2 p) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const glm::vec4& r = it->rect;
        if (it->blocks && p.x >= r.x && p.y >= r.y && p.x <= r.x + r.z && p.y <= r.y + r.w) return it->entity;
    }
    return nullptr;
}

// Climbs from the hit element to the nearest control, so a press on a button's label counts for
// the button. The search ends at the first canvas, after testing that canvas's own entity; a null
// hit gives null.
Entity* UiService::HandlerOf(Entity* hit) const {
    for (Entity* e = hit; e; e = e->transform().parent() ? &e->transform().parent()->entity() : nullptr) {
        if (IsHandler(*e)) return e;
        if (e->Get<Canvas>()) break;
    }
    return nullptr;
}

// Press, drag, release and typing are handled in this order within one call, so a press and
// release that arrive in the same frame still make a click.
void UiService::RoutePointer(World&) {
    const glm::vec2 p = Input::pointerPosition();
    // An element that is not in the current layout counts as not interactable.
    auto interactableAt = [&](Entity* e) {
        for (const Node& n : nodes_) {
            if (n.entity == e) return n.interactable;
        }
        return false;
    };
    if (Input::pointerDown()) {
        Entity* hit = HitTest(p);
        Entity* handler = HandlerOf(hit);
        // Marked for any hit, with or without a control: a plain image that catches touches also
        // keeps the press from the game.
        if (hit) Input::MarkPressOverUi();
        InputField* field = focused_.get() ? focused_->Get<InputField>() : nullptr;
        // Pressing anywhere else, empty space included, ends the edit before a new field can take
        // the focus.
        if (field && focused_.get() != handler) {
            field->EndEdit();
            focused_.reset();
        }
        // A control that may not be used leaves this empty, so neither the drag nor the release
        // below acts on it.
        pressed_ = handler && interactableAt(handler) ? handler->weak() : Weak<Entity>();
        if (Entity* e = pressed_.get()) {
            if (InputField* f = e->Get<InputField>(); f && f->interactable && f->isActiveAndEnabled()) {
                f->Focus();
                focused_ = e->weak();
            }
        }
    }
    if (Entity* e = pressed_.get()) {
        Slider* s = e->Get<Slider>();
        // The release frame counts too, so the slider ends where the pointer was let go.
        if (s && s->interactable && s->isActiveAndEnabled() && (Input::pointerHeld() || Input::pointerUp())) {
            // A zero width would divide by zero. A pointer at 300 on a slider from 200 to 600
            // gives 0.25; beyond the ends the value sticks at 0 or 1, so a drag may leave the
            // rectangle.
            if (const RectTransform* rt = e->Get<RectTransform>(); rt && rt->screenRect.z > 0.0f)
                s->SetNormalizedValue(std::clamp((p.x - rt->screenRect.x) / rt->screenRect.z, 0.0f, 1.0f));
        }
    }
    if (Input::pointerUp()) {
        Entity* e = pressed_.get();
        pressed_.reset();
        // Compares controls rather than hit elements: pressing a button's icon and releasing on
        // its label still clicks.
        if (e && HandlerOf(HitTest(p)) == e) {
            if (Button* b = e->Get<Button>()) b->Click();
            if (Toggle* t = e->Get<Toggle>()) t->Click();
        }
    }
    if (InputField* f = focused_.get() ? focused_->Get<InputField>() : nullptr) {
        if (!Input::textTyped().empty()) f->Type(Input::textTyped());
        if (Input::keyDown(Key::Backspace)) f->Backspace();
        if (Input::keyDown(Key::Return)) {
            f->EndEdit();
            focused_.reset();
        }
    }
}

void UiService::PollInput(World& world) {
    // The screen the game sees is the output the pointer moves over.
    const glm::vec2 size = screenSize();
    Screen::width = static_cast<int>(size.x);
    Screen::height = static_cast<int>(size.y);
    Layout(world);
    RoutePointer(world);
    // What the pointer changed shows at once, also without a render pass.
    for (const Node& n : nodes_) SyncControls(*n.entity);
}

// Searches from the top, so the cover found is the one that hides the most. An empty list returns
// 0, which equals the node count and so means no cover.
size_t UiService::CoverNode() const {
    const glm::vec2 screen = screenSize();
    for (size_t i = nodes_.size(); i-- > 0;) {
        const Node& n = nodes_[i];
        const Image* img = n.entity->Get<Image>();
        // Only a plain colour is surely opaque; a button's tint may not be.
        if (!img || !img->enabled() || !img->texture.empty() || img->fillMethod != FillMethod::None ||
            n.entity->Get<Button>() || img->color.a * n.alpha < 1.0f)
            continue;
        const glm::vec4& r = n.rect;
        if (r.x <= 0.0f && r.y <= 0.0f && r.x + r.z >= screen.x && r.y + r.w >= screen.y) return i;
    }
    return nodes_.size();
}

bool UiService::CoversScreen(World& world) {
    Layout(world);
    laidOutForDraw_ = true;
    return CoverNode() < nodes_.size();
}

void UiService::DrawOverlay(World& world, RenderBackend& backend) {
    // The flag serves one draw only; clearing it makes the next draw lay out afresh unless
    // CoversScreen runs first.
    if (!laidOutForDraw_) Layout(world);
    laidOutForDraw_ = false;
    // At height 720, a rectangle with y 100 and height 50 starts at 570 from the top.
    const float height = screenSize().y;
    // Rectangles are y up; the backend draws y down.
    auto toBackend = [height](const glm::vec4& r) { return glm::vec4(r.x, height - r.y - r.w, r.z, r.w); };
    const Entity* pressed = pressed_.get();
    // Glyphs first, for every text: the glyph texture is uploaded once a
    // frame, however many texts brought new ones.
    text_->BeginFrame();
    for (const Node& n : nodes_) {
        if (const Text* t = n.entity->Get<Text>()) {
            const bool shown = n.alpha > 0.0f && t->enabled() && !t->text().empty();
            text_->Prepare(*t, n.scale, shown);
        }
    }
    const size_t cover = CoverNode();
    // Nodes before the cover are skipped; without a cover the index equals the node count and
    // drawing starts at 0.
    for (size_t i = cover < nodes_.size() ? cover : 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        Entity& e = *n.entity;
        if (n.alpha <= 0.0f) continue;
        if (const Image* img = e.Get<Image>(); img && img->enabled()) {
            Color c = img->color;
            if (const Button* b = e.Get<Button>()) {
                // Greyed by its own flag or by a group above it; only a usable button darkens
                // while held.
                if (!b->interactable || !n.interactable) c *= Color(0.6f, 0.6f, 0.6f, 0.7f);
                else if (&e == pressed && Input::pointerHeld()) c *= Color(0.8f, 0.8f, 0.8f, 1.0f);
            }
            c.a *= n.alpha;
            glm::vec2 pts[kMaxFillVertices], uv[kMaxFillVertices];
            const int count = FillPolygon(n.rect, img->fillMethod, img->fillAmount(), img->fillOrigin,
                                          img->fillClockwise, pts, uv);
            if (count >= 3 && count <= kMaxFillVertices && c.a > 0.0f) {
                SDL_Vertex v[kMaxFillVertices];
                const SDL_Color sc = ToSdlColor(c);
                // Points and texture coordinates are both flipped, to keep the picture upright.
                for (int i = 0; i < count; ++i)
                    v[i] = SDL_Vertex{{pts[i].x, height - pts[i].y}, sc, {uv[i].x, 1.0f - uv[i].y}};
                int idx[(kMaxFillVertices - 2) * 3];
                // Splits the polygon into a fan around point 0: five points give (0,1,2), (0,2,3)
                // and (0,3,4), nine indices in all.
                for (int i = 1; i + 1 < count; ++i) {
                    idx[(i - 1) * 3] = 0;
                    idx[(i - 1) * 3 + 1] = i;
                    idx[(i - 1) * 3 + 2] = i + 1;
                }
                backend.AddTriangles(backend.Texture(img->texture), v, count, idx, (count - 2) * 3);
            }
        }
        if (const RawImage* raw = e.Get<RawImage>(); raw && raw->enabled()) {
            Color c = raw->color;
            c.a *= n.alpha;
            // uvRect holds a corner and a size, while AddRect is given two corners: (0.5, 0, 0.5,
            // 1) becomes (0.5, 0, 1, 1).
            const glm::vec4 uv(raw->uvRect.x, raw->uvRect.y, raw->uvRect.x + raw->uvRect.z, raw->uvRect.y + raw->uvRect.w);
            backend.AddRect(backend.Texture(raw->texture), toBackend(n.rect), uv, ToSdlColor(c));
        }
        if (const Text* t = e.Get<Text>(); t && t->enabled() && !t->text().empty()) {
            // The element's own scale (a pop-up's animation) sizes its glyphs too.
            text_->Draw(backend, *t, toBackend(n.rect), n.scale, n.alpha, glm::vec2(e.transform().localScale()));
        }
    }
    backend.Flush();
}

}  // namespace kiln
