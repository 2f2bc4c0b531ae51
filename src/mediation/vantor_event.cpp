/*
 * Keeps the handlers of one event, each tied to the component that added it, and runs them when
 * the event is raised; entries are matched by the owner's address.
 */
#include "mediation/vantor_event.h"

#include <algorithm>

namespace {
bool Dead(const kiln::Weak<kiln::Component>& owner) {
    const kiln::Component* c = owner.get();
    return !c || c->destroyed();
}
}  // namespace

bool VantorEvent::Add(kiln::Component& owner, std::function<void()> handler) {
    // Sweeps first, so a dead owner's entry cannot linger beside a new component that got the same
    // address.
    std::erase_if(handlers_, [](const Handler& h) { return Dead(h.owner); });
    if (Contains(owner)) return false;
    handlers_.push_back({&owner, owner.weak<kiln::Component>(), std::move(handler)});
    return true;
}

void VantorEvent::Remove(const kiln::Component& owner) {
    std::erase_if(handlers_, [&owner](const Handler& h) { return h.key == &owner; });
}

bool VantorEvent::Contains(const kiln::Component& owner) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [&owner](const Handler& h) { return h.key == &owner && !Dead(h.owner); });
}

void VantorEvent::Raise() {
    std::erase_if(handlers_, [](const Handler& h) { return Dead(h.owner); });
    // A handler added during this raise is not in the copy and first runs at the next raise.
    const std::vector<Handler> snapshot = handlers_;
    for (const Handler& h : snapshot) {
        // Skip handlers removed, or whose owner died, during this raise.
        const bool still = std::any_of(handlers_.begin(), handlers_.end(),
                                       [&h](const Handler& x) { return x.key == h.key; });
        if (still && !Dead(h.owner)) h.fn();
    }
}
