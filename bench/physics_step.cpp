// Cost of one physics step of a level-22 track (22 hills) with 8 racers: our
// whole fixed-step work (every-physics-step hooks, world step with the
// transform sync, contact events, routines waiting for the step) against the
// bare b2World::Step on the same bodies and shapes in the same run.
// Goal: ours <= 1.1 x bare. Also how many times faster than real time the
// headless autoplay race runs. Goal: >= 2000 x.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "alloc_counter.h"
#include "core/entity.h"
#include "framework/game_manager.h"
#include "framework/save_data.h"
#include "game/autoplay_policy.h"
#include "game/preference_autosave.h"
#include "game/race_content.h"
#include "game/race_session.h"
#include "game/race_templates.h"
#include "race/ball_manager.h"
#include "race/dunes_manager.h"
#include "device/log.h"
#include "physics/physics_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRacers = 8;
constexpr int kStepsPerRace = 1500;  // 30 s of racing, then a fresh track

double g_ourSeconds = 0.0, g_bareSeconds = 0.0;
long g_steps = 0, g_allocs = 0;
double g_realTimeFactor = 0.0;

// A level-22 race with the player and seven more racers on autoplay, all
// started.
struct Level22Race {
    std::unique_ptr<RaceSession> session;
    std::vector<BallManager*> racers;

    explicit Level22Race(uint64_t seed) {
        SaveData::Instance = std::make_shared<SaveData>();
        SaveData::Instance->Level = 22;
        session = std::make_unique<RaceSession>(seed);
        session->EnableAutoplay();
        kiln::World& world = session->world();
        const RaceContent& content = *ShippedRaceContent();
        const glm::vec3 start = session->player()->transform().position();
        for (int i = 1; i < kRacers; ++i) {
            kiln::Entity& e = world.Spawn(
                race_templates::Racer(content, BallType::Player, "RACER" + std::to_string(i), "ball_rival"));
            e.SetTag("Untagged");
            e.transform().SetPosition(start + glm::vec3(-0.4f * static_cast<float>(i), 0.2f * static_cast<float>(i), 0.0f));
            auto& policy = e.Add<AutoplayPolicy>();
            e.Get<BallManager>()->touchSource = &policy;
        }
        world.Step(1.0 / 60.0);  // first frames: the track is laid out
        for (BallManager* bm : world.FindAll<BallManager>()) {
            bm->IncreaseXSpeed(SaveData::Instance->PlayerBaseSpeed);
            bm->EnableMovement();
            racers.push_back(bm);
        }
    }
};

// One fixed step as the frame loop runs it.
void OurStep(Level22Race& race) {
    kiln::World& world = race.session->world();
    kiln::FrameTime& time = world.time();
    const float dt = time.fixedDeltaTime;
    time.inPhysicsStep = true;
    time.deltaTime = dt;
    for (BallManager* bm : race.racers) bm->OnPhysicsStep();
    race.session->physics().StepPhysics(world, dt);
    world.routines().ResumePhysicsStep();
    time.fixedTime += dt;
    time.inPhysicsStep = false;
}

// The frame work between steps (touch, landing status) so the racers race.
void BetweenSteps(Level22Race& race) {
    kiln::World& world = race.session->world();
    for (BallManager* bm : race.racers) bm->OnFrame();
    world.routines().ResumeFrame();
    world.routines().ResumeEndOfFrame();
}

void BM_PhysicsStepLevel22(benchmark::State& state) {
    uint64_t seed = 1;
    auto race = std::make_unique<Level22Race>(seed);
    int steps = 0;
    for (auto _ : state) {
        if (steps == kStepsPerRace) {
            state.PauseTiming();
            race.reset();
            race = std::make_unique<Level22Race>(++seed);
            steps = 0;
            state.ResumeTiming();
        }
        const long allocsBefore = bench_alloc::count.load();
        const auto a = Clock::now();
        OurStep(*race);
        const auto b = Clock::now();
        g_allocs += bench_alloc::count.load() - allocsBefore;
        race->session->physics().simulation().Step(race->session->world().time().fixedDeltaTime,
                                                   kiln::physicsVelocityIterations, kiln::physicsPositionIterations);
        const auto c = Clock::now();
        g_ourSeconds += std::chrono::duration<double>(b - a).count();
        g_bareSeconds += std::chrono::duration<double>(c - b).count();
        ++g_steps;
        ++steps;
        BetweenSteps(*race);
    }
    state.counters["our_us"] = g_steps ? g_ourSeconds / g_steps * 1e6 : 0.0;
    state.counters["bare_us"] = g_steps ? g_bareSeconds / g_steps * 1e6 : 0.0;
    state.counters["ratio"] = g_bareSeconds > 0 ? g_ourSeconds / g_bareSeconds : 0.0;
    race.reset();
    SaveData::Instance.reset();
}
BENCHMARK(BM_PhysicsStepLevel22)->Unit(benchmark::kMicrosecond)->Iterations(6000);

void BM_HeadlessAutoplayRace(benchmark::State& state) {
    double game = 0.0, wall = 0.0;
    uint64_t seed = 1;
    for (auto _ : state) {
        SaveData::Instance = std::make_shared<SaveData>();
        const auto a = Clock::now();
        {
            // As the headless race runs it: the autosave counts real
            // seconds, and the race ends before its final write.
            RaceSession session(seed++);
            session.EnableAutoplay();
            kiln::World& world = session.world();
            InstallPreferenceAutosave(world).UseClock(
                [] { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); });
            world.Step(1.0 / 60.0);
            session.StartPlayer();
            while (!session.finished() && world.time().time < 300.0) world.Step(1.0 / 60.0);
            game += world.time().time;
            wall += std::chrono::duration<double>(Clock::now() - a).count();
        }
    }
    g_realTimeFactor = wall > 0 ? game / wall : 0.0;
    state.counters["x_real_time"] = g_realTimeFactor;
    SaveData::Instance.reset();
}
BENCHMARK(BM_HeadlessAutoplayRace)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    kiln::SetLogSink([](kiln::LogLevel, std::string_view) {}, true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double ours = g_steps ? g_ourSeconds / g_steps * 1e6 : 0.0;
    const double bare = g_steps ? g_bareSeconds / g_steps * 1e6 : 0.0;
    std::printf("headline: physics step of a level-22 track with %d racers: ours %.2f us, bare b2World::Step %.2f us, "
                "%.2f x (goal: <= 1.1 x), %.2f allocations per step (goal: 0)\n",
                kRacers, ours, bare, bare > 0 ? ours / bare : 0.0, g_steps ? static_cast<double>(g_allocs) / g_steps : 0.0);
    std::printf("headline: headless autoplay level-1 race runs %.0f x faster than real time (goal: >= 2000 x)\n",
                g_realTimeFactor);
    return 0;
}
