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

// Frames of a batch not handed out yet. They are cut off one at a time, so
// a batch's pages are first written when its frames are first used: most
// classes never see a routine, and the first batches of all of them, taken in
// one block, stay untouched memory instead of a page fault each.
struct Uncut {
    unsigned char* next = nullptr;
    unsigned char* end = nullptr;
};

// Every block taken, newest first. Free frames are poisoned, so a leak
// checker does not follow the links stored in them: the blocks are held here.
struct Block {
    Block* previous;
};
constexpr std::size_t kBlockHeader = alignof(std::max_align_t);

// Routines live on the game thread only. Frames are kept for the run.
Block* blocks = nullptr;
FreeFrame* freeFrames[kSizeClasses] = {};
Uncut uncut[kSizeClasses] = {};
bool primed = false;

std::size_t SizeClass(std::size_t size) { return (size + kGranule - 1) / kGranule; }
std::size_t BatchBytes(std::size_t c) { return c * kGranule * FramesPerRefill(c); }

// A free or uncut frame is poisoned under AddressSanitizer, so that a frame
// used after its routine ended is still caught.
void Push(std::size_t c, void* frame) {
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = freeFrames[c - 1];
    freeFrames[c - 1] = f;
    KILN_POISON(frame, c * kGranule);
}

unsigned char* TakeBlock(std::size_t bytes) {
    auto* raw = static_cast<unsigned char*>(::operator new(kBlockHeader + bytes));
    blocks = new (raw) Block{blocks};
    return raw + kBlockHeader;
}

void SetUncut(std::size_t c, unsigned char* batch) {
    uncut[c - 1] = {batch, batch + BatchBytes(c)};
    KILN_POISON(batch, BatchBytes(c));
}

void Prime() {
    std::size_t total = 0;
    for (std::size_t k = 1; k <= kSizeClasses; ++k) total += BatchBytes(k);
    unsigned char* block = TakeBlock(total);
    for (std::size_t k = 1; k <= kSizeClasses; ++k) {
        SetUncut(k, block);
        block += BatchBytes(k);
    }
}

}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
    const std::size_t c = SizeClass(size);
    if (c == 0 || c > kSizeClasses) return ::operator new(size);
    if (!primed) {
        primed = true;
        Prime();
    }
    if (FreeFrame* f = freeFrames[c - 1]) {
        KILN_UNPOISON(f, c * kGranule);
        freeFrames[c - 1] = f->next;
        return f;
    }
    Uncut& batch = uncut[c - 1];
    if (batch.next == batch.end) SetUncut(c, TakeBlock(BatchBytes(c)));
    void* frame = batch.next;
    batch.next += c * kGranule;
    KILN_UNPOISON(frame, c * kGranule);
    return frame;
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
