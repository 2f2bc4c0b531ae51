#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// A multicast list of no-argument callbacks. Raising it calls a snapshot, in
// the order added, so a callback may remove itself (or add others) safely.
class CallbackList {
public:
    using Handle = uint64_t;

    Handle Add(std::function<void()> fn) {
        entries_.push_back({next_, std::move(fn)});
        return next_++;
    }
    void Remove(Handle h) { std::erase_if(entries_, [h](const Entry& e) { return e.handle == h; }); }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    void Raise() const {
        auto snapshot = entries_;
        for (auto& e : snapshot) e.fn();
    }

private:
    struct Entry {
        Handle handle;
        std::function<void()> fn;
    };
    std::vector<Entry> entries_;
    Handle next_ = 1;
};
