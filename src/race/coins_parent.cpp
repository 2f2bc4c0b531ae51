/*
 * Detaches and scales a coin group, then has each coin under it settle. An early call to Settle
 * sets settled_, so the first frame does not repeat the work.
 */
#include "race/coins_parent.h"

#include "core/entity.h"
#include "device/log.h"
#include "race/coins_rotator.h"

namespace {
constexpr float kGroupScale = 8.0f;

void Collect(kiln::Transform& t, std::vector<kiln::Transform*>& out) {
    out.push_back(&t);
    for (kiln::Transform* child : t.children()) Collect(*child, out);
}
}  // namespace

void CoinsParent::OnFirstFrame() {
    if (!settled_) Settle();
}

void CoinsParent::Settle() {
    settled_ = true;
    Coins.clear();
    Collect(transform(), Coins);
    transform().SetParent(nullptr, true);
    // Set after detaching, so no parent's scale multiplies it, and before settling, because
    // scaling shifts the coins and each looks for ground below its final x.
    transform().SetLocalScale(glm::vec3(kGroupScale));
    for (size_t i = 1; i < Coins.size(); ++i) {
        kiln::Entity& e = Coins[i]->entity();
        if (e.destroyed()) continue;
        if (CoinsRotator* coin = e.Get<CoinsRotator>()) {
            coin->AdjustPosition();
        } else {
            kiln::LogWarning("coin group " + entity().name() + " holds a non-coin: " + e.name());
        }
    }
}
