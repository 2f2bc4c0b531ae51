#include <cstddef>
#include <new>

#include "routine/routine.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KILN_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define KILN_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define KILN_POISON(p, n) ((void)(p), (void)(n))
#define KILN_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace kiln::detail {
namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kSizeClasses = 32;  // frames up to 2 KiB are pooled
// Frames taken from the heap at once when a list runs dry; every list gets
// that many the first time any routine starts, so a race that is under way
// starts its boosts and landing checks (a few per racer at once) without the
// heap. Small frames, the common ones, come in larger batches.
std::size_t FramesPerRefill(std::size_t sizeClass) { return sizeClass <= 8 ? 24 : 4; }

struct FreeFrame {
    FreeFrame* next;
};

// Routines live on the game thread only. Frames are kept for the run.
FreeFrame* freeFrames[kSizeClasses] = {};
bool primed = false;

std::size_t SizeClass(std::size_t size) { return (size + kGranule - 1) / kGranule; }

// A free frame is poisoned under AddressSanitizer, so that a frame used
// after its routine ended is still caught.
void Push(std::size_t c, void* frame) {
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = freeFrames[c - 1];
    freeFrames[c - 1] = f;
    KILN_POISON(frame, c * kGranule);
}

void Refill(std::size_t c) {
    const std::size_t n = FramesPerRefill(c);
    auto* block = static_cast<unsigned char*>(::operator new(c * kGranule * n));
    for (std::size_t i = 0; i < n; ++i) Push(c, block + i * c * kGranule);
}

}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
    const std::size_t c = SizeClass(size);
    if (c == 0 || c > kSizeClasses) return ::operator new(size);
    if (!primed) {
        primed = true;
        for (std::size_t k = 1; k <= kSizeClasses; ++k) Refill(k);
    }
    if (!freeFrames[c - 1]) Refill(c);
    FreeFrame* f = freeFrames[c - 1];
    KILN_UNPOISON(f, c * kGranule);
    freeFrames[c - 1] = f->next;
    return f;
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    const std::size_t c = SizeClass(size);
    if (c == 0 || c > kSizeClasses) {
        ::operator delete(frame);
        return;
    }
    Push(c, frame);
}

}  // namespace kiln::detail
