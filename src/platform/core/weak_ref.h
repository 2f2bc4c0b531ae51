#pragma once
#include <memory>

#include "core/life_token_pool.h"

namespace kiln {

// Shared by an object and the weak references to it; cleared when the object
// is removed at the end of the frame in which it was destroyed.
struct LifeToken {
    bool alive = true;
};

// Every entity and component has one: they come from slabs, not a heap
// block each.
inline std::shared_ptr<LifeToken> NewLifeToken() {
    return std::allocate_shared<LifeToken>(detail::TokenAllocator<LifeToken>{});
}

// A reference that reads empty once its object has been removed. Check it
// before each use; never keep the raw pointer across frames.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(T* object, std::shared_ptr<const LifeToken> token) : object_(object), token_(std::move(token)) {}

    T* get() const { return token_ && token_->alive ? object_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        object_ = nullptr;
        token_.reset();
    }

private:
    T* object_ = nullptr;
    std::shared_ptr<const LifeToken> token_;
};

}  // namespace kiln
