#pragma once
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>

namespace kiln {

struct LifeToken;

namespace detail {
// Equal-sized blocks handed out from slabs: a scene makes a life token for
// each of its objects, a heap block apiece otherwise. Blocks are kept for
// the run; a token may be let go of on any thread.
template <std::size_t Size, std::size_t Align>
class TokenSlabs {
public:
    static void* Take() {
        std::lock_guard lock(mutex_);
        if (!free_) Grow();
        Free* f = free_;
        free_ = f->next;
        return f;
    }
    static void Give(void* block) noexcept {
        std::lock_guard lock(mutex_);
        auto* f = static_cast<Free*>(block);
        f->next = free_;
        free_ = f;
    }

private:
    struct Free {
        Free* next;
    };
    static constexpr std::size_t kBlock = (Size < sizeof(Free) ? sizeof(Free) : Size + Align - 1) / Align * Align;
    static constexpr std::size_t kPerSlab = 256;
    struct Slab {
        Slab* previous;
        alignas(Align) unsigned char blocks[kBlock * kPerSlab];
    };
    static void Grow() {
        auto* slab = new Slab;
        slab->previous = slabs_;
        slabs_ = slab;
        for (std::size_t i = kPerSlab; i-- > 0;) {
            auto* f = reinterpret_cast<Free*>(slab->blocks + i * kBlock);
            f->next = free_;
            free_ = f;
        }
    }
    static inline std::mutex mutex_;
    static inline Free* free_ = nullptr;
    static inline Slab* slabs_ = nullptr;  // held, so that leak checkers see them
};

template <class T>
struct TokenAllocator {
    using value_type = T;
    TokenAllocator() = default;
    template <class U>
    TokenAllocator(const TokenAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(TokenSlabs<sizeof(T), alignof(T)>::Take());
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n != 1) return ::operator delete(p);
        TokenSlabs<sizeof(T), alignof(T)>::Give(p);
    }
    template <class U>
    bool operator==(const TokenAllocator<U>&) const noexcept { return true; }
};
}  // namespace detail

}  // namespace kiln
