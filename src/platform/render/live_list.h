#pragma once
#include <algorithm>
#include <vector>

namespace kiln {

class World;

// The live (enabled, active) components of one kind, kept by the components'
// own OnEnable/OnDisable so the renderer visits only what can be drawn and
// never searches the scene. Insertion order is kept: it breaks ties between
// equal sorting keys the same way every frame.
template <class T>
class LiveList {
public:
    void Add(T* item) {
        if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
    }
    void Remove(T* item) { std::erase(items_, item); }
    const std::vector<T*>& items() const { return items_; }

    static LiveList& Of() {
        static LiveList list;
        return list;
    }

private:
    // Room for a scene's worth: an effect switched on mid-race does not grow it.
    LiveList() { items_.reserve(512); }

    std::vector<T*> items_;
};

}  // namespace kiln
