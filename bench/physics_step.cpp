// Cost of one physics step of a level-22 track (22 hills) with 8 racers: our
// whole fixed-step work (every-physics-step hooks, world step with the
// transform sync, contact events, routines waiting for the step) against a
// bare b2World::Step of the same bodies and shapes with the same step length
// and iterations. The bare world is a copy of the race's Box2D world made
// when the track is laid out; before each step its bodies take the race's
// bodies' state (velocity, awake, mass, gravity scale and the forces of the
// hooks; the pose only where it drifted), so both step the same situation and
// the race itself is stepped once per frame, as in the game, with the whole
// frame between its steps. Setting every pose every step would cost the bare
// step a broad-phase rebuild of each moving proxy that the race never pays.
// Both steps start with the data caches swept, and take turns going first.
// Goal: ours <= 1.1 x bare. Also how many times faster than real time the
// headless autoplay race runs. Goal: >= 2000 x.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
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
#include "physics/body.h"
#include "race/ball_manager.h"
#include "race/dunes_manager.h"
#include "device/log.h"
#include "physics/physics_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRacers = 8;
constexpr int kStepsPerRace = 1500;  // 30 s of racing, then a fresh track

double g_ourSeconds = 0.0, g_bareSeconds = 0.0;
double g_hookSeconds = 0.0, g_worldStepSeconds = 0.0, g_routineSeconds = 0.0;
double g_ourSecondsBareFirst = 0, g_ourSecondsOursFirst = 0, g_bareSecondsBareFirst = 0, g_bareSecondsOursFirst = 0;
// Allocations in each race's first step, in the later steps' hooks and world
// step, and in the routines resumed after the step.
long g_firstStepAllocs = 0, g_laterStepAllocs = 0, g_routineAllocs = 0;
int g_races = 0;
long g_steps = 0, g_allocs = 0, g_posesSet = 0, g_movingSteps = 0;
int g_racers = 0;
double g_realTimeFactor = 0.0;

// Untimed, before each of the two steps: the data caches hold neither world,
// as after a frame of game code, so neither step finds the other's warmth.
void EvictCaches() {
    static std::vector<unsigned char> sweep(4u << 20);
    for (size_t i = 0; i < sweep.size(); i += 64) sweep[i] = static_cast<unsigned char>(sweep[i] + 1);
    benchmark::ClobberMemory();
}

// A bare Box2D world holding a copy of every body and fixture of another.
// Box2D puts a new body (and a body's new fixture) at the head of its list,
// so the copy creates them from the source's tail on: its lists then run in
// the source's order, and the solver meets bodies, fixtures and the contacts
// their proxies pair into in that order too, as the source's step does.
class BareCopy {
public:
    explicit BareCopy(b2World& source) : source_(source), world_(source.GetGravity()) {
        std::vector<b2Body*> bodies;
        for (b2Body* from = source.GetBodyList(); from; from = from->GetNext()) bodies.push_back(from);
        std::vector<const b2Fixture*> fixtures;
        for (auto at = bodies.rbegin(); at != bodies.rend(); ++at) {
            b2Body* from = *at;
            b2BodyDef def;
            def.type = from->GetType();
            def.position = from->GetPosition();
            def.angle = from->GetAngle();
            def.linearVelocity = from->GetLinearVelocity();
            def.angularVelocity = from->GetAngularVelocity();
            def.linearDamping = from->GetLinearDamping();
            def.angularDamping = from->GetAngularDamping();
            def.allowSleep = from->IsSleepingAllowed();
            def.awake = from->IsAwake();
            def.fixedRotation = from->IsFixedRotation();
            def.bullet = from->IsBullet();
            def.enabled = from->IsEnabled();
            def.gravityScale = from->GetGravityScale();
            b2Body* to = world_.CreateBody(&def);
            fixtures.clear();
            for (const b2Fixture* f = from->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
            for (auto fat = fixtures.rbegin(); fat != fixtures.rend(); ++fat) {
                const b2Fixture* f = *fat;
                b2FixtureDef fd;
                fd.shape = f->GetShape();  // copied by CreateFixture
                fd.friction = f->GetFriction();
                fd.restitution = f->GetRestitution();
                fd.restitutionThreshold = f->GetRestitutionThreshold();
                fd.density = f->GetDensity();
                fd.isSensor = f->IsSensor();
                fd.filter = f->GetFilterData();
                to->CreateFixture(&fd);
            }
            if (from->GetType() == b2_dynamicBody) {
                b2MassData mass;
                from->GetMassData(&mass);
                to->SetMassData(&mass);
                moving_.push_back({from, to});
            }
        }
        bodies_ = source.GetBodyCount();
    }

    // Bodies came or went in the source: the copy no longer matches.
    bool matches() const { return source_.GetBodyCount() == bodies_; }

    // Untimed: the moving bodies take the source's state and the contacts
    // are brought up to date (Step(0) collides and solves nothing), then the
    // forces waiting in the source's bodies are added. With the same
    // velocities both worlds stay within a hair of each other, so a pose is
    // set only where it drifted: setting it every step would move the proxy
    // and rebuild its place in the broad phase on every step.
    // Out of line, as is Step, so that profiles tell the two apart.
    [[gnu::noinline]] void Follow() {
        world_.SetGravity(source_.GetGravity());
        for (auto [from, to] : moving_) {
            to->SetEnabled(from->IsEnabled());
            to->SetGravityScale(from->GetGravityScale());
            to->SetLinearDamping(from->GetLinearDamping());
            if (to->GetMass() != from->GetMass()) {
                b2MassData mass;
                from->GetMassData(&mass);
                to->SetMassData(&mass);
            }
            if (b2DistanceSquared(to->GetPosition(), from->GetPosition()) > kDrift * kDrift ||
                std::abs(to->GetAngle() - from->GetAngle()) > kDrift) {
                to->SetTransform(from->GetPosition(), from->GetAngle());
                ++posesSet_;
            }
            if (to->IsAwake() != from->IsAwake()) to->SetAwake(from->IsAwake());
            to->SetLinearVelocity(from->GetLinearVelocity());
            to->SetAngularVelocity(from->GetAngularVelocity());
        }
        world_.Step(0.0f, kiln::physicsVelocityIterations, kiln::physicsPositionIterations);
        for (auto [from, to] : moving_) {
            const auto* body = reinterpret_cast<const kiln::Body*>(from->GetUserData().pointer);
            if (!body) continue;
            const glm::vec2 force = body->pendingForce();
            if (force.x != 0.0f || force.y != 0.0f) to->ApplyForceToCenter(b2Vec2(force.x, force.y), false);
        }
    }

    [[gnu::noinline]] void Step(float dt) { world_.Step(dt, kiln::physicsVelocityIterations, kiln::physicsPositionIterations); }
    long posesSet() const { return posesSet_; }
    int movingBodies() const { return static_cast<int>(moving_.size()); }

private:
    static constexpr float kDrift = 1e-3f;  // metres, radians
    b2World& source_;
    b2World world_;
    std::vector<std::pair<b2Body*, b2Body*>> moving_;
    int bodies_ = 0;
    long posesSet_ = 0;
};

// A level-22 race: the scene's five racers (the player on autoplay, the
// rivals on their own controller) and three more on autoplay, all started.
struct Level22Race {
    std::unique_ptr<RaceSession> session;
    std::vector<BallManager*> racers;
    std::unique_ptr<BareCopy> bare;

    explicit Level22Race(uint64_t seed) {
        SaveData::Instance = std::make_shared<SaveData>();
        SaveData::Instance->Level = 22;
        session = std::make_unique<RaceSession>(seed);
        session->EnableAutoplay();
        kiln::World& world = session->world();
        const RaceContent& content = *ShippedRaceContent();
        const glm::vec3 start = session->player()->transform().position();
        const int inScene = static_cast<int>(world.FindAll<BallManager>().size());
        for (int i = 1; i <= kRacers - inScene; ++i) {
            kiln::Entity& e = world.Spawn(
                race_templates::Racer(content, BallType::Player, "RACER" + std::to_string(i), "ball_rival"));
            e.SetTag("Untagged");
            e.transform().SetPosition(start + glm::vec3(-0.4f * static_cast<float>(i), 0.2f * static_cast<float>(i), 0.0f));
            auto& policy = e.Add<AutoplayPolicy>();
            e.Get<BallManager>()->touchSource = &policy;
        }
        world.Step(1.0 / 60.0);  // first frame: the track is laid out
        for (BallManager* bm : world.FindAll<BallManager>()) {
            bm->IncreaseXSpeed(SaveData::Instance->PlayerBaseSpeed);
            bm->EnableMovement();
            racers.push_back(bm);
        }
        g_racers = static_cast<int>(racers.size());
        bare = std::make_unique<BareCopy>(session->physics().simulation());
    }
};

// The whole frame between two fixed steps (every-frame hooks, routines,
// delayed calls) with the physics step held back, so the racers race.
void BetweenSteps(Level22Race& race) {
    kiln::World& world = race.session->world();
    kiln::FrameTime& time = world.time();
    const float fixed = time.fixedDeltaTime;
    time.fixedDeltaTime = 0.0f;
    world.Step(fixed);
    time.fixedDeltaTime = fixed;
}

void BM_PhysicsStepLevel22(benchmark::State& state) {
    uint64_t seed = 1;
    auto race = std::make_unique<Level22Race>(seed);
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (steps == kStepsPerRace) {
            g_posesSet += race->bare->posesSet();
            race.reset();
            race = std::make_unique<Level22Race>(++seed);
            steps = 0;
        }
        if (!race->bare->matches()) {
            g_posesSet += race->bare->posesSet();
            race->bare = std::make_unique<BareCopy>(race->session->physics().simulation());
        }
        g_movingSteps += race->bare->movingBodies();
        state.ResumeTiming();

        // One fixed step as the frame loop runs it, the bare copy brought to
        // the same state between the hooks and the world step.
        kiln::World& world = race->session->world();
        kiln::FrameTime& time = world.time();
        const float dt = time.fixedDeltaTime;
        const long allocsBefore = bench_alloc::count.load();
        const auto a = Clock::now();
        const float frameDelta = time.deltaTime;
        time.inPhysicsStep = true;
        time.deltaTime = dt;
        for (BallManager* bm : race->racers) {
            if (bm->isActiveAndEnabled()) bm->OnPhysicsStep();
        }
        const auto b = Clock::now();
        const long allocsInHooks = bench_alloc::count.load() - allocsBefore;
        race->bare->Follow();
        const long allocsBeforeStep = bench_alloc::count.load();
        // Every other step the bare copy goes first: whichever runs second
        // finds Box2D's code in the cache.
        const bool bareFirst = (g_steps & 1) != 0;
        Clock::duration bareTime{};
        if (bareFirst) {
            EvictCaches();
            const auto p = Clock::now();
            race->bare->Step(dt);
            bareTime = Clock::now() - p;
        }
        EvictCaches();
        const auto c = Clock::now();
        race->session->physics().StepPhysics(world, dt);
        const auto stepped = Clock::now();
        const long allocsBeforeRoutines = bench_alloc::count.load();
        world.routines().ResumePhysicsStep();
        g_routineAllocs += bench_alloc::count.load() - allocsBeforeRoutines;
        (steps == 0 ? g_firstStepAllocs : g_laterStepAllocs) += allocsInHooks + allocsBeforeRoutines - allocsBeforeStep;
        g_races += steps == 0;
        time.fixedTime += dt;
        time.inPhysicsStep = false;
        time.deltaTime = frameDelta;
        const auto d = Clock::now();
        g_allocs += allocsInHooks + bench_alloc::count.load() - allocsBeforeStep;
        if (!bareFirst) {
            EvictCaches();
            const auto p = Clock::now();
            race->bare->Step(dt);
            bareTime = Clock::now() - p;
        }
        g_hookSeconds += std::chrono::duration<double>(b - a).count();
        g_worldStepSeconds += std::chrono::duration<double>(stepped - c).count();
        g_routineSeconds += std::chrono::duration<double>(d - stepped).count();
        g_ourSeconds += std::chrono::duration<double>((b - a) + (d - c)).count();
        g_bareSeconds += std::chrono::duration<double>(bareTime).count();
        (bareFirst ? g_ourSecondsBareFirst : g_ourSecondsOursFirst) += std::chrono::duration<double>((b - a) + (d - c)).count();
        (bareFirst ? g_bareSecondsBareFirst : g_bareSecondsOursFirst) += std::chrono::duration<double>(bareTime).count();
        ++g_steps;
        ++steps;

        state.PauseTiming();
        BetweenSteps(*race);
        state.ResumeTiming();
    }
    state.counters["our_us"] = g_steps ? g_ourSeconds / g_steps * 1e6 : 0.0;
    state.counters["bare_us"] = g_steps ? g_bareSeconds / g_steps * 1e6 : 0.0;
    state.counters["ratio"] = g_bareSeconds > 0 ? g_ourSeconds / g_bareSeconds : 0.0;
    state.counters["ratio_bare_first"] = g_ourSecondsBareFirst / g_bareSecondsBareFirst;
    state.counters["ratio_ours_first"] = g_ourSecondsOursFirst / g_bareSecondsOursFirst;
    g_posesSet += race->bare->posesSet();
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
            world.SetUnseen(true);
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
                g_racers, ours, bare, bare > 0 ? ours / bare : 0.0, g_steps ? static_cast<double>(g_allocs) / g_steps : 0.0);
    const auto perStep = [](double seconds) { return g_steps ? seconds / g_steps * 1e6 : 0.0; };
    std::printf("(of ours: the racers' hooks %.2f us, the physics world's step with its syncs and contact events "
                "%.2f us, the routines waiting for the step %.2f us)\n",
                perStep(g_hookSeconds), perStep(g_worldStepSeconds), perStep(g_routineSeconds));
    std::printf("(of the allocations: %ld in the first steps of the %d races, where Box2D pairs the proxies of "
                "the track just laid out; %ld in the hooks and world steps after them; %ld in the routines)\n",
                g_firstStepAllocs, g_races, g_laterStepAllocs, g_routineAllocs);
    std::printf("(the bare copy's poses were set from the race's for %.3f%% of its moving bodies' steps, where "
                "they had drifted by more than a millimetre)\n",
                g_movingSteps ? 100.0 * static_cast<double>(g_posesSet) / static_cast<double>(g_movingSteps) : 0.0);
    std::printf("headline: headless autoplay level-1 race runs %.0f x faster than real time (goal: >= 2000 x)\n",
                g_realTimeFactor);
    return 0;
}
