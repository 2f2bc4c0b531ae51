#pragma once
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Counts every heap allocation of the whole program: malloc, calloc, realloc,
// the aligned forms and operator new (which takes its memory from malloc), so
// that a benchmark or a test can see what a frame costs. Include in exactly
// one source file of a program.
#include <atomic>
#include <cstddef>
#include <cstdlib>

namespace heap_counter {
inline std::atomic<long> count{0};
inline void Note() { count.fetch_add(1, std::memory_order_relaxed); }
}  // namespace heap_counter

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer serves every allocation itself; its hooks see each one.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
namespace heap_counter {
inline void OnAllocate(const volatile void*, std::size_t) { Note(); }
inline void OnFree(const volatile void*) {}
inline const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnFree);
}  // namespace heap_counter

#else

// The C library's own entry points, behind the ones defined here.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) noexcept {
    heap_counter::Note();
    return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    heap_counter::Note();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t n) noexcept {
    heap_counter::Note();
    return __libc_realloc(p, n);
}
void free(void* p) noexcept { __libc_free(p); }
void* memalign(std::size_t alignment, std::size_t n) noexcept {
    heap_counter::Note();
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) noexcept {
    heap_counter::Note();
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) noexcept {
    heap_counter::Note();
    void* p = __libc_memalign(alignment, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}

#endif
