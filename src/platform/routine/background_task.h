#pragma once
// Work that would stall frames if it ran on the game thread: a library
// opened by its first use, a whole file decoded to check that it can be.
// It runs on a thread of its own, below the game thread's priority; a
// routine waits for it with co_await and reads the result on the game
// thread. The work must not touch the world.
//     kiln::BackgroundTask<bool> check([bytes] { return CanDecode(bytes); });
//     co_await check;
//     if (check.result()) ...
// Destroying the task (its routine ended or was stopped) waits for the work
// to end, so that nothing the work uses is freed under it.
#include <atomic>
#include <functional>
#include <thread>
#include <utility>

#include "device/background_priority.h"
#include "routine/routine.h"

namespace kiln {

template <class T>
class BackgroundTask {
public:
    explicit BackgroundTask(std::function<T()> work)
        : thread_([this, work = std::move(work)] {
              LowerThisThreadsPriority();
              result_ = work();
              finished_.store(true, std::memory_order_release);
          }) {}
    ~BackgroundTask() { thread_.join(); }
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // Only once finished() is true.
    const T& result() const { return result_; }

private:
    T result_{};
    std::atomic<bool> finished_{false};
    std::thread thread_;  // last: the work may only start once the rest exists
};

// Resumes in the first frame after the work has finished.
template <class T>
WaitUntil operator co_await(const BackgroundTask<T>& task) {
    return WaitUntil([&task] { return task.finished(); });
}

}  // namespace kiln
