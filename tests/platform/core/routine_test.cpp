#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/world.h"
#include "routine/background_task.h"

namespace {

using kiln::Routine;
using kiln::World;

enum class Wait { Seconds, RealSeconds, EndOfFrame, PhysicsStep, ThreePhysicsSteps, NextFrame };

struct Waiter : kiln::Component {
    std::optional<long> resumedFrame;
    std::optional<double> resumedAt;
    bool frameDestroyed = false;

    struct Guard {
        bool* flag;
        ~Guard() { *flag = true; }
    };

    Routine Run(Wait wait, float seconds) {
        Guard guard{&frameDestroyed};
        switch (wait) {
            case Wait::Seconds: co_await kiln::WaitSeconds{seconds}; break;
            case Wait::RealSeconds: co_await kiln::WaitRealSeconds{seconds}; break;
            case Wait::EndOfFrame: co_await kiln::WaitEndOfFrame{}; break;
            case Wait::PhysicsStep: co_await kiln::WaitPhysicsStep{}; break;
            case Wait::ThreePhysicsSteps: co_await kiln::WaitPhysicsSteps{3}; break;
            case Wait::NextFrame: co_await kiln::NextFrame{}; break;
        }
        resumedFrame = world().time().frameCount;
        resumedAt = world().time().time;
    }
};

struct WaitCase {
    const char* name;
    Wait wait;
    float timeScale;
    std::optional<long> frame;  // the frame (count) in which the routine resumes; none: never within 2000
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class RoutineWaits : public ::testing::TestWithParam<WaitCase> {};

// Frames of 0.02 s real time with a 0.02 s physics step; the routine starts
// between frames (after frame 0), waiting 0.1 s where a wait takes seconds.
TEST_P(RoutineWaits, ResumeInTheRightFrame) {
    const WaitCase& c = GetParam();
    World world;
    world.time().fixedDeltaTime = 0.02f;
    world.time().timeScale = c.timeScale;
    auto& w = world.Create("w").Add<Waiter>();
    w.StartRoutine(w.Run(c.wait, 0.1f));
    for (int i = 0; i < 2000 && !w.resumedFrame; ++i) world.Step(0.02);
    EXPECT_EQ(w.resumedFrame, c.frame);
}

INSTANTIATE_TEST_SUITE_P(
    AllWaits, RoutineWaits,
    ::testing::Values(WaitCase{"SecondsScale1", Wait::Seconds, 1.0f, 5},
                      WaitCase{"SecondsScaleHundredth", Wait::Seconds, 0.01f, 500},
                      WaitCase{"SecondsScale0", Wait::Seconds, 0.0f, std::nullopt},
                      WaitCase{"RealSecondsScale1", Wait::RealSeconds, 1.0f, 5},
                      WaitCase{"RealSecondsScaleHundredth", Wait::RealSeconds, 0.01f, 5},
                      WaitCase{"RealSecondsScale0", Wait::RealSeconds, 0.0f, 5},
                      WaitCase{"EndOfFrameScale1", Wait::EndOfFrame, 1.0f, 1},
                      WaitCase{"EndOfFrameScaleHundredth", Wait::EndOfFrame, 0.01f, 1},
                      WaitCase{"EndOfFrameScale0", Wait::EndOfFrame, 0.0f, 1},
                      WaitCase{"PhysicsStepScale1", Wait::PhysicsStep, 1.0f, 1},
                      WaitCase{"PhysicsStepScaleHundredth", Wait::PhysicsStep, 0.01f, 100},
                      WaitCase{"PhysicsStepScale0", Wait::PhysicsStep, 0.0f, std::nullopt},
                      WaitCase{"ThreePhysicsStepsScale1", Wait::ThreePhysicsSteps, 1.0f, 3},
                      WaitCase{"ThreePhysicsStepsScaleHundredth", Wait::ThreePhysicsSteps, 0.01f, 300},
                      WaitCase{"NextFrameScale1", Wait::NextFrame, 1.0f, 1},
                      WaitCase{"NextFrameScaleHundredth", Wait::NextFrame, 0.01f, 1},
                      WaitCase{"NextFrameScale0", Wait::NextFrame, 0.0f, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Routines, WaitSecondsResumesOnceTheGameTimeHasPassed) {
    World world;
    auto& w = world.Create("w").Add<Waiter>();
    world.Step(1.0 / 60);
    w.StartRoutine(w.Run(Wait::Seconds, 0.5f));
    world.RunFor(1.0, 1.0 / 60);
    ASSERT_TRUE(w.resumedAt);
    EXPECT_GE(*w.resumedAt, 0.5 + 1.0 / 60 - 1e-9);
    EXPECT_LT(*w.resumedAt, 0.5 + 2.0 / 60 + 1e-9);
}

// A routine that yields to the next frame from inside a frame must not run
// again in the same pass, and one started inside a frame sees that frame's end.
struct Chain : kiln::Component {
    std::vector<std::string>* log = nullptr;
    bool started = false;
    void OnFrame() override {
        log->push_back("frame" + std::to_string(world().time().frameCount));
        if (!started) {
            started = true;
            StartRoutine(Steps());
        }
    }
    Routine Steps() {
        log->push_back("start");
        co_await kiln::WaitEndOfFrame{};
        log->push_back("end-of-frame" + std::to_string(world().time().frameCount));
        co_await kiln::NextFrame{};
        log->push_back("next" + std::to_string(world().time().frameCount));
        co_await kiln::NextFrame{};
        log->push_back("next" + std::to_string(world().time().frameCount));
    }
};

TEST(Routines, ResumeOrderFollowsTheFrameLoop) {
    World world;
    std::vector<std::string> log;
    world.Create("c").Add<Chain>().log = &log;
    world.RunFor(4.0 / 60, 1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"frame1", "start", "end-of-frame1", "frame2", "next2", "frame3", "next3",
                                             "frame4"}));
}

// A wait over several physics steps keeps the routine's place in the resume
// order: in the step it ends, it runs before a routine started after it.
struct StepCounter : kiln::Component {
    std::vector<std::string>* log = nullptr;
    Routine Every(const char* name, uint32_t steps) {
        for (;;) {
            co_await kiln::WaitPhysicsSteps{steps};
            log->push_back(name + std::to_string(world().time().frameCount));
        }
    }
};

TEST(Routines, LongerPhysicsWaitsKeepTheirPlace) {
    World world;
    world.time().fixedDeltaTime = 0.02f;
    std::vector<std::string> log;
    auto& c = world.Create("c").Add<StepCounter>();
    c.log = &log;
    c.StartRoutine(c.Every("a", 2));
    c.StartRoutine(c.Every("b", 1));
    for (int i = 0; i < 4; ++i) world.Step(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"b1", "a2", "b2", "b3", "a4", "b4"}));
}

// A step check stands in for a routine that only waits for physics steps:
// the same schedule must give the same trace whichever of the two runs it,
// started before the frame loop or from inside a physics pass, beside
// routines waiting for steps and for frames.
struct Checker : kiln::Component {
    std::vector<std::string>* log = nullptr;
    bool asCheck = false;
    int runs = 0;
    bool Count() {
        log->push_back("c" + std::to_string(world().time().frameCount));
        return ++runs < 3;
    }
    Routine AsRoutine(uint32_t steps) {
        do {
            co_await kiln::WaitPhysicsSteps{steps};
        } while (Count());
    }
    void StartCounting(uint32_t steps) {
        if (asCheck) {
            StartStepCheck<&Checker::Count>(steps);
        } else {
            StartRoutine(AsRoutine(steps));
        }
    }
    Routine Every(const char* name, uint32_t steps, bool startsCounting) {
        for (;;) {
            co_await kiln::WaitPhysicsSteps{steps};
            log->push_back(name + std::to_string(world().time().frameCount));
            if (startsCounting) {
                startsCounting = false;
                StartCounting(2);
            }
        }
    }
    Routine Frames() {
        for (;;) {
            co_await kiln::NextFrame{};
            log->push_back("f");
        }
    }
};

TEST(StepChecks, RunWhereTheRoutineTheyStandForWould) {
    std::vector<std::string> traces[2];
    size_t counts[2][2] = {};
    for (const bool asCheck : {false, true}) {
        World world;
        world.time().fixedDeltaTime = 0.02f;
        std::vector<std::string>& log = traces[asCheck];
        auto& c = world.Create("c").Add<Checker>();
        c.log = &log;
        c.asCheck = asCheck;
        c.StartRoutine(c.Every("a", 2, false));
        c.StartCounting(3);
        c.StartRoutine(c.Every("b", 1, true));
        c.StartRoutine(c.Frames());
        world.Step(0.02);
        counts[asCheck][0] = world.routines().size();
        for (int i = 0; i < 9; ++i) world.Step(0.02);
        counts[asCheck][1] = world.routines().size();
    }
    EXPECT_EQ(traces[1], traces[0]);
    // The counter started beside them runs after a and before b, the one b
    // started in its first run after b; they share a tally of three runs, so
    // each ends at its first run past it.
    EXPECT_EQ(traces[1], (std::vector<std::string>{"b1", "f", "a2", "b2", "f", "c3", "b3", "c3", "f", "a4", "b4",
                                                   "f", "b5", "c5", "f", "a6", "c6", "b6", "f", "b7", "f", "a8",
                                                   "b8", "f", "b9", "f", "a10", "b10", "f"}));
    EXPECT_EQ(counts[1][0], counts[0][0]);
    EXPECT_EQ(counts[1][1], counts[0][1]);
    EXPECT_EQ(counts[1][1], 3u);  // a, b and the frame routine
}

TEST(StepChecks, EndWithTheirOwnerAsRoutinesDo) {
    enum class End { Stop, Deactivate, Destroy };
    for (const End end : {End::Stop, End::Deactivate, End::Destroy}) {
        SCOPED_TRACE(static_cast<int>(end));
        World world;
        world.time().fixedDeltaTime = 0.02f;
        std::vector<std::string> log;
        auto& e = world.Create("c");
        auto& c = e.Add<Checker>();
        c.log = &log;
        const kiln::RoutineId id = c.StartStepCheck<&Checker::Count>(1);
        ASSERT_NE(id, 0u);
        EXPECT_TRUE(world.routines().IsRunning(id));
        EXPECT_EQ(world.routines().CountOwnedBy(&c), 1u);
        world.Step(0.02);
        EXPECT_EQ(log.size(), 1u);
        switch (end) {
            case End::Stop: c.StopRoutine(id); break;
            case End::Deactivate: e.SetActive(false); break;
            case End::Destroy: world.Destroy(e); break;
        }
        EXPECT_EQ(world.routines().size(), 0u);
        world.RunFor(0.1, 0.02);
        EXPECT_EQ(log.size(), 1u);
        if (end == End::Deactivate) {
            EXPECT_EQ(c.StartStepCheck<&Checker::Count>(1), 0u);  // inactive: refused
        }
    }
}

TEST(Routines, DestroyingTheOwnerEndsItsRoutines) {
    World world;
    auto& e = world.Create("w");
    auto& w = e.Add<Waiter>();
    bool* destroyedFlag = &w.frameDestroyed;
    bool observed = false;
    w.StartRoutine(w.Run(Wait::Seconds, 10.0f));
    EXPECT_EQ(world.routines().size(), 1u);
    world.Destroy(e);
    observed = *destroyedFlag;  // the routine's frame is gone before the entity is
    EXPECT_TRUE(observed);
    EXPECT_EQ(world.routines().size(), 0u);
    world.Step(0.02);
}

TEST(Routines, DeactivatingTheEntityStopsItsRoutines) {
    World world;
    auto& e = world.Create("w");
    auto& w = e.Add<Waiter>();
    w.StartRoutine(w.Run(Wait::NextFrame, 0));
    e.SetActive(false);
    world.RunFor(0.1, 0.02);
    EXPECT_FALSE(w.resumedFrame);
    EXPECT_TRUE(w.frameDestroyed);
    EXPECT_EQ(w.StartRoutine(w.Run(Wait::NextFrame, 0)), 0u);  // inactive: refused
}

TEST(Routines, StopRoutineEndsJustThatOne) {
    World world;
    auto& w = world.Create("w").Add<Waiter>();
    auto& other = world.Create("o").Add<Waiter>();
    auto id = w.StartRoutine(w.Run(Wait::Seconds, 0.05f));
    other.StartRoutine(other.Run(Wait::Seconds, 0.05f));
    w.StopRoutine(id);
    world.RunFor(0.2, 0.02);
    EXPECT_FALSE(w.resumedFrame);
    EXPECT_TRUE(other.resumedFrame);
}

// A frame pass nobody waits for is skipped: routines stopped while they wait,
// or moving on from one kind of wait to the next, must leave the count right
// for the routines that still wait.
struct Hopper : kiln::Component {
    std::vector<std::string> log;
    Routine Run() {
        co_await kiln::WaitPhysicsStep{};
        log.push_back("physics" + std::to_string(world().time().frameCount));
        co_await kiln::WaitEndOfFrame{};
        log.push_back("end-of-frame" + std::to_string(world().time().frameCount));
        co_await kiln::NextFrame{};
        log.push_back("next" + std::to_string(world().time().frameCount));
        co_await kiln::WaitPhysicsStep{};
        log.push_back("physics" + std::to_string(world().time().frameCount));
    }
};

TEST(Routines, StoppedAndMovingRoutinesLeaveTheOthersWaiting) {
    for (Wait wait : {Wait::Seconds, Wait::RealSeconds, Wait::EndOfFrame, Wait::PhysicsStep, Wait::NextFrame}) {
        World world;
        world.time().fixedDeltaTime = 0.02f;
        auto& stopped = world.Create("s").Add<Waiter>();
        auto& kept = world.Create("k").Add<Waiter>();
        stopped.StopRoutine(stopped.StartRoutine(stopped.Run(wait, 0.05f)));
        kept.StartRoutine(kept.Run(wait, 0.05f));
        world.RunFor(0.2, 0.02);
        EXPECT_FALSE(stopped.resumedFrame) << static_cast<int>(wait);
        EXPECT_TRUE(kept.resumedFrame) << static_cast<int>(wait);
    }
    World world;
    world.time().fixedDeltaTime = 0.02f;
    auto& hopper = world.Create("h").Add<Hopper>();
    hopper.StartRoutine(hopper.Run());
    world.RunFor(0.1, 0.02);
    EXPECT_EQ(hopper.log, (std::vector<std::string>{"physics1", "end-of-frame1", "next2", "physics3"}));
}

struct Condition : kiln::Component {
    bool flag = false;
    bool done = false;
    Routine Run() {
        co_await kiln::WaitUntil{[this] { return flag; }};
        done = true;
    }
    Routine RunFor(std::shared_ptr<kiln::Completion> c) {
        co_await kiln::WaitFor{c};
        done = true;
    }
};

TEST(Routines, ConditionAndCompletionWaits) {
    World world;
    auto& c = world.Create("c").Add<Condition>();
    c.StartRoutine(c.Run());
    world.RunFor(0.1, 0.02);
    EXPECT_FALSE(c.done);
    c.flag = true;
    world.Step(0.02);
    EXPECT_TRUE(c.done);

    auto& d = world.Create("d").Add<Condition>();
    auto completion = std::make_shared<kiln::Completion>();
    d.StartRoutine(d.RunFor(completion));
    world.RunFor(0.1, 0.02);
    EXPECT_FALSE(d.done);
    completion->Complete();
    world.Step(0.02);
    EXPECT_TRUE(d.done);
}

// Work on a thread of its own: frames go on while it runs, the routine reads
// its result in the first frame after it has ended, and a routine stopped
// while it runs waits for it instead of freeing what it uses.
struct Offloader : kiln::Component {
    std::atomic<bool>* release = nullptr;
    std::atomic<bool>* workEnded = nullptr;
    std::optional<int> result;
    Routine Run() {
        kiln::BackgroundTask<int> task([release = release, workEnded = workEnded] {
            while (!release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            workEnded->store(true);
            return 42;
        });
        co_await task;
        result = task.result();
    }
};

// A routine waiting for work that runs until the test releases it.
class BackgroundWork : public ::testing::Test {
protected:
    BackgroundWork() {
        offloader.release = &release;
        offloader.workEnded = &workEnded;
        offloader.StartRoutine(offloader.Run());
    }
    World world;
    std::atomic<bool> release{false};
    std::atomic<bool> workEnded{false};
    Offloader& offloader = world.Create("o").Add<Offloader>();
};

TEST_F(BackgroundWork, RunsWhileFramesGoOn) {
    world.RunFor(0.2, 0.02);  // returns only because no frame waits for the work
    EXPECT_FALSE(offloader.result);
    release = true;
    while (!workEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    world.Step(0.02);
    EXPECT_EQ(offloader.result, 42);
}

TEST_F(BackgroundWork, StoppingItsRoutineWaitsForIt) {
    world.Step(0.02);
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        release = true;
    });
    world.Destroy(offloader.entity());
    world.Step(0.02);
    EXPECT_TRUE(workEnded);  // the work was over before its routine's frame was freed
    releaser.join();
}

// Frames are cut from shared batches: routines alive at once, more than a
// batch holds, each keep their own state across a wait.
struct Carrier : kiln::Component {
    std::vector<int>* seen = nullptr;
    Routine Carry(int value) {
        const int mine = value;
        co_await kiln::NextFrame{};
        seen->push_back(mine);
    }
};

TEST(Routines, ManyAliveAtOnceKeepTheirOwnFrames) {
    World world;
    std::vector<int> seen;
    auto& c = world.Create("c").Add<Carrier>();
    c.seen = &seen;
    std::vector<int> expected;
    for (int i = 0; i < 100; ++i) {
        c.StartRoutine(c.Carry(i));
        expected.push_back(i);
    }
    world.RunFor(3.0 / 60, 1.0 / 60);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, expected);
}

}  // namespace
