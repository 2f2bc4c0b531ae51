#pragma once
#include <functional>
#include <vector>

#include "core/component.h"
#include "core/weak_ref.h"

// A static event of the wrapper whose handlers belong to components: a
// component is subscribed at most once, and the handler of a destroyed
// component is never called (it is dropped at the next raise).
class VantorEvent {
public:
    // False (and nothing added) when owner is already subscribed.
    bool Add(kiln::Component& owner, std::function<void()> handler);
    void Remove(const kiln::Component& owner);
    bool Contains(const kiln::Component& owner) const;
    bool empty() const { return handlers_.empty(); }
    size_t size() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }
    // Calls a snapshot of the live handlers in the order added; a handler
    // may remove itself.
    void Raise();

private:
    struct Handler {
        const kiln::Component* key;
        kiln::Weak<kiln::Component> owner;
        std::function<void()> fn;
    };
    std::vector<Handler> handlers_;
};
