#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "render/pixel_image.h"

namespace kiln {

// Textures by name, shared by every renderer of the process. A texture is
// either given as pixels or as a painter function run the first time the
// texture is needed, so headless runs never paint anything. A name that is
// not registered has no texture: renderers draw a plain colour quad instead.
// Whether PNG or JPEG bytes decode (nothing is registered or kept).
bool CanDecodeImage(const std::vector<uint8_t>& bytes);
// The same, for a thread of its own that ends after it: the decoder's
// thread-local state (its error text) is let go of before the thread ends.
bool CanDecodeImageOnWorker(const std::vector<uint8_t>& bytes);

class TextureRegistry {
public:
    using Painter = std::function<PixelImage()>;
    // RGBA pixels (rows top to bottom, straight alpha) held elsewhere.
    struct PixelView {
        int width = 0;
        int height = 0;
        const uint8_t* rgba = nullptr;
        bool empty() const { return width <= 0 || height <= 0 || !rgba; }
    };

    // A part of a texture, in pixels.
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
        bool empty() const { return w <= 0 || h <= 0; }
    };

    static TextureRegistry& Shared();

    void Register(std::string name, PixelImage image);
    void Register(std::string name, Painter painter);
    // Pixels that outlive the registry (data built into the program):
    // nothing is copied.
    void RegisterStatic(std::string name, PixelView pixels);
    // Static pixels lying in the read-only file mapping (the program's own
    // data) that mapping spans: once a renderer has uploaded them the
    // mapping's pages are given back, with the neighbours the kernel mapped
    // along when the pixels were read, and read again from the file should
    // anything need them later.
    void RegisterMapped(std::string name, PixelView pixels, std::span<const uint8_t> mapping);
    // Called by a renderer that holds its own copy of name's pixels now.
    void Uploaded(std::string_view name);
    // Decodes PNG or JPEG bytes; false (and a log line) when they are not an image.
    bool RegisterEncoded(std::string name, const std::vector<uint8_t>& bytes);
    // Replaces the pixels of a registered texture in place (video frames):
    // no allocation while the size stays, and renderers re-upload it the
    // next time they draw it. False for a name not registered.
    bool UpdatePixels(std::string_view name, const uint8_t* rgba, int width, int height);
    // Direct access for a writer that fills the pixels itself (a video
    // frame converted straight into the texture); call MarkChanged after.
    // Null for a name not registered or a painter not yet run.
    PixelImage* MutablePixels(std::string_view name);
    void MarkChanged(std::string_view name);
    // Only rect changed: a renderer that has the texture uploaded updates
    // just that part.
    void MarkChanged(std::string_view name, PixelRect rect);
    void Remove(std::string_view name);
    bool Has(std::string_view name) const;
    // The pixels, painting them now if needed; empty for an unknown name or
    // a painter that produced nothing.
    PixelView Pixels(std::string_view name);
    // The same as an image of its own (static pixels are copied once).
    const PixelImage* Get(std::string_view name);
    // Raised by every Register/Remove so renderers can drop stale uploads
    // and upload new textures before they are first shown.
    uint64_t revision() const { return revision_; }
    // Revision at which name's pixels last changed (0: unknown).
    uint64_t RevisionOf(std::string_view name) const;
    // Calls f(rect) for every part of name's pixels marked changed after
    // revision seen; false (and no call) when that is not known (seen too
    // old, the texture registered again or wholly replaced since).
    template <class F>
    bool ForEachChangeSince(std::string_view name, uint64_t seen, F&& f) const {
        auto it = entries_.find(name);
        if (it == entries_.end() || seen < it->second.wholeRevision || seen < it->second.forgotten) return false;
        for (const auto& c : it->second.changes)
            if (c.revision > seen) f(c.rect);
        return true;
    }
    // Calls f(name) for every registered name, in name order. f must not
    // register or remove textures.
    template <class F>
    void ForEachName(F&& f) const {
        for (const auto& entry : entries_) f(std::string_view(entry.first));
    }

private:
    struct Entry {
        PixelImage image;
        Painter painter;
        PixelView fixed;  // static pixels, or none
        std::span<const uint8_t> mapping;  // the read-only file mapping fixed lies in, or none
        bool painted = false;
        uint64_t revision = 0;
        // Last revision at which everything changed, and the latest
        // partial changes after it (oldest overwritten first).
        uint64_t wholeRevision = 0;
        struct Change {
            uint64_t revision = 0;
            PixelRect rect;
        };
        std::array<Change, 16> changes{};
        size_t nextChange = 0;
        uint64_t forgotten = 0;  // newest revision of an overwritten change
        void ChangedWhole(uint64_t r) {
            revision = wholeRevision = r;
            forgotten = 0;
            changes = {};
        }
    };
    std::map<std::string, Entry, std::less<>> entries_;
    uint64_t revision_ = 0;
    uint64_t sequence_ = 0;  // of entry revisions; pixel updates leave revision_ alone
};

}  // namespace kiln
