/*
 * Draws one world through one camera by painter's order. Draw gathers the visible candidates among
 * sprites, meshes and particle systems into one list, sorts it, then turns each entry into
 * pixel-space quads or triangles for the backend. Later entries cover earlier ones, so the sort
 * alone decides what is in front. Fog tint and the off-screen test are applied while drawing,
 * after the sort.
 */
#include "render/world_draw.h"

#include <algorithm>
#include <cmath>

#include "core/entity.h"
#include "core/world.h"
#include "render/camera.h"
#include "render/live_list.h"
#include "render/mesh_renderer.h"
#include "render/particle_system.h"
#include "render/render_backend.h"
#include "render/render_settings.h"
#include "render/sprite.h"
#include "render/view.h"

namespace kiln {
namespace {

// Tells the drawing loop which type an item's untyped object pointer has. The casts there are
// unchecked, so the kind and the pointer must be stored as a matching pair.
enum Kind : uint8_t { kSprite, kMesh, kParticles };

// Far (positive z) things fade towards the scene's fog colour.
Color Fogged(const Color& c, float z) {
    const RenderSettings& fog = RenderSettings::Current();
    if (!fog.fog || z <= 0.0f || fog.fogDensity <= 0.0f) return c;
    // Exponential fog: density 0.01 at z = 100 gives f = 1 - e^-1, about 0.63 of the way to the
    // fog colour. Alpha is kept, so distance never makes a thing more transparent.
    const float f = 1.0f - std::exp(-fog.fogDensity * z);
    return Color(glm::mix(glm::vec3(c), glm::vec3(fog.fogColor), f), c.a);
}

// Tests the bounding box of the n points, with n at least 1. A rotated shape whose box only clips
// a corner of the screen still counts as visible, which costs a draw but never drops a visible
// shape.
bool OffScreen(const glm::vec2* p, int n, glm::vec2 size) {
    glm::vec2 lo = p[0], hi = p[0];
    for (int i = 1; i < n; ++i) {
        lo = glm::min(lo, p[i]);
        hi = glm::max(hi, p[i]);
    }
    return hi.x < 0.0f || hi.y < 0.0f || lo.x > size.x || lo.y > size.y;
}

}  // namespace

void WorldDraw::Draw(World& world, const Camera& camera, RenderBackend& backend) {
    const glm::ivec2 out = backend.outputSize();
    const glm::vec2 size(out);
    const View view = View::For(camera, size);

    // The list is rebuilt on every call, so the object pointers in it need to stay valid only
    // until this draw ends.
    items_.clear();
    uint32_t seq = 0;
    for (Sprite* s : LiveList<Sprite>::Of().items()) {
        // The live lists are not split by world, hence the check. Fully transparent sprites are
        // dropped here, before they cost a sort entry.
        if (&s->world() == &world && s->color.a > 0.0f)
            items_.push_back({s->sortingOrder, s->transform().position().z, seq++, kSprite, s});
    }
    for (MeshRenderer* m : LiveList<MeshRenderer>::Of().items()) {
        if (&m->world() == &world && m->mesh && !m->mesh->indices.empty())
            items_.push_back({m->sortingOrder, m->transform().position().z, seq++, kMesh, m});
    }
    for (ParticleSystem* p : LiveList<ParticleSystem>::Of().items()) {
        if (&p->world() == &world && p->aliveCount() > 0)
            items_.push_back({p->sortingOrder, p->transform().position().z, seq++, kParticles, p});
    }
    // Lower sortingOrder first, then larger z (farther away) first. Order 0 at z 5 is drawn before
    // order 0 at z 1, and both before order 1 at z 9. std::sort is not stable, so the sequence
    // number settles ties; without it, equal items could swap between frames and flicker.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.z != b.z) return a.z > b.z;
        return a.sequence < b.sequence;
    });

    for (const Item& item : items_) {
        if (item.kind == kSprite) {
            const auto& s = *static_cast<const Sprite*>(item.object);
            const auto corners = QuadCorners(s.size, s.pivot, s.transform().localToWorld());
            glm::vec2 px[4];
            for (int i = 0; i < 4; ++i) px[i] = view.ToPixels(corners[static_cast<size_t>(i)]);
            if (OffScreen(px, 4, size)) continue;
            SDL_Texture* tex = backend.Texture(s.texture);
            // Left u, top v, right u, bottom v: flipping swaps the two u values and leaves the
            // corners alone.
            const glm::vec4 uv = s.flipX ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 0, 1, 1);
            backend.AddQuad(tex, px, uv, ToSdlColor(Fogged(s.color, item.z)));
        } else if (item.kind == kMesh) {
            const auto& m = *static_cast<const MeshRenderer*>(item.object);
            const Mesh& mesh = *m.mesh;
            const glm::mat4 toWorld = m.transform().localToWorld();
            const Color tint = Fogged(m.material ? m.material->color : Color(1.0f), item.z);
            SDL_Texture* tex = m.material ? backend.Texture(m.material->mainTexture) : nullptr;
            vertices_.resize(mesh.vertices.size());
            // Starts inside out, so the first vertex sets both bounds. A mesh without vertices
            // keeps these values and is skipped by the test below, so index 0 is a real vertex
            // whenever indices are copied.
            glm::vec2 lo(1e30f), hi(-1e30f);
            for (size_t i = 0; i < mesh.vertices.size(); ++i) {
                const glm::vec2 p = view.ToPixels(glm::vec3(toWorld * glm::vec4(mesh.vertices[i], 0.0f, 1.0f)));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
                // uv and colors may be shorter than the vertex list: missing entries fall back to
                // (0, 0) and the plain tint.
                const glm::vec2 uv = i < mesh.uv.size() ? mesh.uv[i] : glm::vec2(0.0f);
                const Color c = i < mesh.colors.size() ? tint * mesh.colors[i] : tint;
                // Texture rows run top to bottom; mesh v runs upwards.
                vertices_[i] = SDL_Vertex{{p.x, p.y}, ToSdlColor(c), {uv.x, 1.0f - uv.y}};
            }
            if (hi.x < 0.0f || hi.y < 0.0f || lo.x > size.x || lo.y > size.y) continue;
            indices_.resize(mesh.indices.size());
            for (size_t i = 0; i < mesh.indices.size(); ++i) {
                const uint32_t idx = mesh.indices[i];
                // A bad index becomes 0 instead of being left out, which keeps the later indices
                // in their groups of three.
                indices_[i] = idx < mesh.vertices.size() ? static_cast<int>(idx) : 0;
            }
            backend.AddTriangles(tex, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                                 static_cast<int>(indices_.size()));
        } else {
            const auto& ps = *static_cast<const ParticleSystem*>(item.object);
            SDL_Texture* tex = backend.Texture(ps.texture);
            const ParticleSystem::Particle* parts = ps.particles();
            for (int i = 0; i < ps.aliveCount(); ++i) {
                const ParticleSystem::Particle& p = parts[i];
                // Share of the particle's life used up, which blends both size and colour from
                // start to end values.
                const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
                // Half the side in pixels: size 1 growing to 3 is 2 units at t = 0.5, so at 50
                // pixels per unit half is 50.
                const float half = glm::mix(ps.size, ps.endSize, t) * 0.5f * view.pixelsPerUnit;
                const Color c = Fogged(glm::mix(ps.color, ps.endColor, t), p.z);
                const glm::vec2 centre = view.ToPixels(glm::vec3(p.position, p.z));
                // Built around the centre in pixel space, so particles stay upright squares
                // however the camera or the system is turned. With y down, the corners run top
                // left, top right, bottom right, bottom left, the same order as QuadCorners.
                const glm::vec2 q[4] = {centre + glm::vec2(-half, -half), centre + glm::vec2(half, -half),
                                        centre + glm::vec2(half, half), centre + glm::vec2(-half, half)};
                if (OffScreen(q, 4, size)) continue;
                backend.AddQuad(tex, q, glm::vec4(0, 0, 1, 1), ToSdlColor(c));
            }
        }
    }
    backend.Flush();
}

}  // namespace kiln
