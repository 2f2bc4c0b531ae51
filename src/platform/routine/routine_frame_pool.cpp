#include <cstddef>
#include <new>

#include "routine/routine.h"

namespace kiln::detail {
namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kSizeClasses = 32;  // frames up to 2 KiB are pooled

struct FreeFrame {
    FreeFrame* next;
};

// Routines live on the game thread only. The lists keep at most as many
// frames as were ever alive at once.
FreeFrame* freeFrames[kSizeClasses] = {};

// Under AddressSanitizer every frame goes to the heap, so that a frame used
// after its routine ended is still caught.
#if defined(__SANITIZE_ADDRESS__)
std::size_t SizeClass(std::size_t) { return 0; }
#else
std::size_t SizeClass(std::size_t size) { return (size + kGranule - 1) / kGranule; }
#endif

}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
    const std::size_t c = SizeClass(size);
    if (c == 0 || c > kSizeClasses) return ::operator new(size);
    if (FreeFrame* f = freeFrames[c - 1]) {
        freeFrames[c - 1] = f->next;
        return f;
    }
    return ::operator new(c * kGranule);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    const std::size_t c = SizeClass(size);
    if (c == 0 || c > kSizeClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = freeFrames[c - 1];
    freeFrames[c - 1] = f;
}

}  // namespace kiln::detail
