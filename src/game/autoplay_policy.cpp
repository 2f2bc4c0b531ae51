#include "game/autoplay_policy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/entity.h"
#include "core/world.h"
#include "physics/collider_shapes.h"
#include "physics/physics_world.h"
#include "race/ball_manager.h"
#include "race/dunes_manager.h"

namespace {
constexpr float kStep = 0.02f;
constexpr float kHorizon = 4.0f;
constexpr float kTopStretch = 2.0f;  // metres
// Above the rounding of a height read between two surface points.
constexpr float kTopMargin = 1e-3f;
}  // namespace

void AutoplayPolicy::BuildProfile() const {
    const DunesManager* dm = DunesManager::instance;
    if (!dm || dm->dunes.empty()) return;
    profile_ = dm->SurfaceProfile();
    profileBuilt_ = !profile_.empty();
    tops_.clear();
    if (profile_.size() < 2) return;
    const float x0 = profile_.front().x;
    tops_.assign(static_cast<size_t>((profile_.back().x - x0) / kTopStretch) + 1, -1e30f);
    // A height read at x lies between the two points around it: each pair
    // raises every stretch it spans.
    for (size_t i = 1; i < profile_.size(); ++i) {
        const glm::vec2 a = profile_[i - 1], b = profile_[i];
        const auto from = static_cast<size_t>((a.x - x0) / kTopStretch);
        const size_t to = std::min(static_cast<size_t>((b.x - x0) / kTopStretch), tops_.size() - 1);
        for (size_t k = from; k <= to; ++k) tops_[k] = std::max(tops_[k], std::max(a.y, b.y) + kTopMargin);
    }
    topOfAll_ = *std::max_element(tops_.begin(), tops_.end());
}

const BallManager* AutoplayPolicy::Ball() const {
    if (!ball_) {
        BallManager* found = entity().Get<BallManager>();
        if (!found) return nullptr;
        ball_ = found->weak<BallManager>();
    }
    return ball_.get();
}

bool AutoplayPolicy::Ground(float x, float& y, float& slope) const { return GroundFrom(x, nullptr, y, slope); }

bool AutoplayPolicy::GroundFrom(float x, size_t* cursor, float& y, float& slope) const {
    if (!profileBuilt_) BuildProfile();
    if (profile_.size() < 2 || x < profile_.front().x || x > profile_.back().x) return false;
    // The first point at or right of x. Walking from the cursor finds the
    // same point as a search of the whole profile while every point before
    // the cursor lies left of x; otherwise search.
    const size_t n = profile_.size();
    size_t i = cursor ? *cursor : n + 1;
    if (i <= n && (i == 0 || profile_[i - 1].x < x)) {
        for (size_t walked = 0; i < n && profile_[i].x < x; ++i, ++walked) {
            if (walked == 64) {
                i = n + 1;  // far away: search instead
                break;
            }
        }
    } else {
        i = n + 1;
    }
    if (i > n) {
        i = static_cast<size_t>(
            std::lower_bound(profile_.begin(), profile_.end(), x, [](glm::vec2 p, float v) { return p.x < v; }) -
            profile_.begin());
    }
    if (cursor) *cursor = i;
    auto it = profile_.begin() + static_cast<std::ptrdiff_t>(i);
    if (it == profile_.begin()) ++it;
    const glm::vec2 a = *(it - 1), b = *it;
    const float dx = std::max(b.x - a.x, 1e-4f);
    slope = (b.y - a.y) / dx;
    y = a.y + slope * (x - a.x);
    return true;
}

AutoplayPolicy::Landing AutoplayPolicy::Predict(glm::vec2 p, glm::vec2 v, bool press) const {
    Landing out;
    const BallManager* ball = Ball();
    if (!circle_) {
        if (auto* found = entity().Get<kiln::CircleCollider>()) circle_ = found->weak<kiln::CircleCollider>();
    }
    const kiln::CircleCollider* circle = circle_.get();
    const kiln::PhysicsWorld* physics = kiln::PhysicsWorld::Of(world());
    if (!ball || !physics) return out;
    if (!profileBuilt_) BuildProfile();
    const float g = physics->gravity().y;
    const float radius = circle ? circle->radius : 0.0f;
    // Everything a step reads stays put over the flight: held in locals, the
    // step is a handful of operations. Each sum and product is the one the
    // racer's rules name, in the same order, so the flight is the same.
    const float upper = ball->upperPoint;
    const float pressHigh = g * ball->TappedGravityScale * kStep;
    const float pressLow = g * 5.0f * kStep;
    const float modifier = ball->GravityModifier;
    const float glide = g * modifier * kStep;  // the release's pull while rising
    const float lowest = press ? ball->minYValue : -ball->maxYvel;
    const float highest = ball->maxYvel;
    const bool onTrack = profile_.size() >= 2;
    const float firstX = onTrack ? profile_.front().x : 0.0f;
    const float lastX = onTrack ? profile_.back().x : 0.0f;
    const float* tops = tops_.data();
    const bool anyTops = !tops_.empty();
    const float lastTop = anyTops ? static_cast<float>(tops_.size() - 1) : 0.0f;
    const float topOfAll = anyTops ? topOfAll_ : 1e30f;
    size_t cursor = SIZE_MAX;  // the first step searches
    for (float t = 0.0f; t < kHorizon; t += kStep) {
        if (press) {
            v.y += p.y >= upper ? pressHigh : pressLow;
        } else if (v.y <= 0.0f) {
            v.y += g * (modifier - v.y / 10.0f / 1.5f) * kStep;
        } else {
            v.y += glide;
        }
        v.y = std::clamp(v.y, lowest, highest);
        p.x += v.x * kStep;
        p.y += v.y * kStep;
        // High above this stretch the ground is not reached yet; the cursor
        // catches up (or searches) at the next read, with the same result.
        if (onTrack && p.x >= firstX && p.x <= lastX) {
            // Above every stretch: above this one too, without looking it up.
            if (p.y - radius > topOfAll) continue;
            float top = 1e30f;
            if (anyTops) {
                const float at = (p.x - firstX) / kTopStretch;
                // at >= 0 here, and the stretch count is far below 2^24: the
                // index is the one the whole-number cut of at gives.
                top = tops[static_cast<size_t>(static_cast<int64_t>(std::min(at, lastTop)))];
            }
            if (p.y - radius > top) continue;
        }
        float y, slope;
        if (!GroundFrom(p.x, &cursor, y, slope)) {
            out.pastTrack = !profile_.empty() && p.x > profile_.back().x;
            return out;
        }
        if (p.y - radius <= y) {
            out.found = true;
            out.seconds = t + kStep;
            out.slope = slope;
            out.velocity = v;
            return out;
        }
    }
    return out;
}

float AutoplayPolicy::LandingCost(const Landing& l) const {
    if (!l.found) return 1e6f;
    // Speed lost when the velocity is turned along the surface.
    const glm::vec2 tangent = glm::normalize(glm::vec2(1.0f, l.slope));
    const float speed = glm::length(l.velocity);
    const float along = std::max(glm::dot(l.velocity, tangent), 0.0f);
    float cost = speed - along;
    if (l.slope > bonusSlope) cost += 3.0f;
    return cost;
}

bool AutoplayPolicy::touching() const {
    const BallManager* ball = Ball();
    if (!ball || !ball->rigid) return false;
    const glm::vec2 p(transform().position());
    float y, slope;
    // The racer moves forward a little each frame: the last frame's place in
    // the profile is where the search starts.
    if (!GroundFrom(p.x, &groundCursor_, y, slope)) return ball->isGround;  // past the dunes: hold on
    if (ball->isGround) return slope < downSlope;
    const glm::vec2 v = ball->rigid->velocity();
    // A frame without a physics step asks about the same flight again: the
    // same inputs give the same answer.
    const kiln::PhysicsWorld* physics = kiln::PhysicsWorld::Of(world());
    const kiln::CircleCollider* circle = circle_.get();
    FlightInputs in;
    in.p = p;
    in.v = v;
    in.gravity = physics ? physics->gravity().y : 0.0f;
    in.radius = circle ? circle->radius : 0.0f;
    in.upperPoint = ball->upperPoint;
    in.tappedGravityScale = ball->TappedGravityScale;
    in.gravityModifier = ball->GravityModifier;
    in.minYValue = ball->minYValue;
    in.maxYvel = ball->maxYvel;
    in.downSlope = downSlope;
    in.bonusSlope = bonusSlope;
    in.pressBeforeLanding = pressBeforeLanding;
    if (lastFlightValid_ && std::memcmp(&in, &lastFlight_, sizeof in) == 0) return lastFlightTouch_;
    const bool touch = TouchInFlight(p, v);
    // Asking may have found the circle or built the profile: only a fully
    // formed question is kept.
    lastFlightValid_ = profileBuilt_ && circle == circle_.get() && physics;
    lastFlight_ = in;
    lastFlightTouch_ = touch;
    return touch;
}

bool AutoplayPolicy::TouchInFlight(glm::vec2 p, glm::vec2 v) const {
    const Landing release = Predict(p, v, false);
    if (release.found && release.seconds < pressBeforeLanding) return release.slope < downSlope;
    const Landing press = Predict(p, v, true);
    // Over the last hill into the landing zone lands short of what its lip
    // gives: dive onto the last down-slope when that is in reach.
    if (release.pastTrack) return press.found && press.slope < bonusSlope;
    return LandingCost(press) < LandingCost(release);
}
