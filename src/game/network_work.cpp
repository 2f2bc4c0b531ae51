/*
 * Keeps a run without frame pacing going until its network work has settled: FinishNetworkWork
 * asks NetworkBusy before each frame, then steps the world so that game code can react to what
 * arrived.
 */
#include "game/network_work.h"

#include <chrono>
#include <thread>

#include "crosspromo/ostrel_ads.h"

bool NetworkBusy(const kiln::World& world, const kiln::HttpClient& http) {
    if (http.inFlight() > 0) return true;
    for (const auto* ads : world.FindAll<Ostrel::OstrelAds::OstrelAds>(true)) {
        if (ads->fetching()) return true;
    }
    return false;
}

long FinishNetworkWork(kiln::World& world, const kiln::HttpClient& http, double frameSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + std::chrono::seconds(30);
    auto quietSince = Clock::now();
    bool waited = false;
    int quietFrames = 0;
    long frames = 0;
    while (!world.quitRequested()) {
        const auto now = Clock::now();
        if (NetworkBusy(world, http)) {
            quietSince = now;
            quietFrames = 0;
            waited = true;
        } else if (!waited || (quietFrames >= 10 && now - quietSince >= std::chrono::milliseconds(30))) {
            break;
        } else {
            ++quietFrames;
        }
        // Tested before the step, so the limit is overrun by one frame and one sleep at most.
        if (now >= giveUp) break;
        world.Step(frameSeconds);
        ++frames;
        // Leaves the processor to other threads between frames.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return frames;
}
