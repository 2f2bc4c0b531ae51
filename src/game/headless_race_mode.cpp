#include <chrono>
#include <cstdint>
#include <cstdio>

#include "data/json_text.h"
#include "device/log.h"
#include "framework/game_manager.h"
#include "framework/lumo_save_system.h"
#include "framework/save_data.h"
#include "game/ad_services.h"
#include "game/network_work.h"
#include "game/preference_autosave.h"
#include "game/program_options.h"
#include "game/race_content.h"
#include "game/race_session.h"
#include "game/race_view_watch.h"
#include "game/race_scene.h"
#include "race/ball_manager.h"
#include "race/dunes_manager.h"
#include "race/players_manager.h"
#include "race/slam_crash_judge.h"
#include "race/touch_source.h"
#include "storage/data_folder.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kMaxGameSeconds = 300.0;

// The run's log lines go to standard error together (warnings and errors at
// once), not in a write each within the timed run.
class HeldLogOutput {
public:
    HeldLogOutput() { kiln::HoldLogOutput(true); }
    ~HeldLogOutput() { Release(); }
    HeldLogOutput(const HeldLogOutput&) = delete;
    HeldLogOutput& operator=(const HeldLogOutput&) = delete;
    void Release() { kiln::HoldLogOutput(false); }
};

// Careless players: one never lets go of the touch; the other, asked once
// a frame, turns it over with a chance of 1 in 24 (holds and pauses of 0.4 s
// on average), drawn from its own generator so the race's draws stay the
// seed's.
class HeldTouch : public TouchSource {
public:
    bool touching() const override { return true; }
};

class RandomTouch : public TouchSource {
public:
    explicit RandomTouch(uint64_t seed) : state_(seed) {}
    bool touching() const override {
        // splitmix64
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        if (z % 24 == 0) on_ = !on_;
        return on_;
    }

private:
    mutable uint64_t state_;
    mutable bool on_ = false;
};

std::string EnvironmentName() {
    const DunesManager* dm = DunesManager::instance;
    const RaceContent* content = ShippedRaceContent();
    if (!dm || !content || dm->EnvIndex < 0 || dm->EnvIndex >= static_cast<int>(content->environments.size())) return "";
    return content->environments[static_cast<size_t>(dm->EnvIndex)].name;
}

}  // namespace

int RunHeadlessRace(const ProgramOptions& options) {
    if (!options.dataDir.empty()) kiln::SetPersistentDataPath(options.dataDir);
    HeldLogOutput log;
    const auto wallStart = std::chrono::steady_clock::now();

    // These outlive the racer that reads them.
    HeldTouch held;
    RandomTouch random(options.seed);
    RaceSession session(options.seed);
    // No renderer: the spectators' dance, the coins' and the ball's spin
    // are left out.
    session.world().SetUnseen(true);
    GameManager::Instance().InitializeGame();
    // Progress a headless run makes must reach the file, or the run has
    // failed: said before the race, not after it.
    if (!Lumo_SaveSystem::CanSave()) {
        log.Release();
        std::fprintf(stderr, "sandglide: the save file cannot be written: %s\n", Lumo_SaveSystem::GetSavePath().c_str());
        return kExitFailed;
    }
    if (options.autoplay) session.EnableAutoplay();
    if (options.holdTouch) session.SetTouchSource(&held);
    if (options.randomTouch) session.SetTouchSource(&random);
    kiln::World& world = session.world();
    // Saves come once a second of real time, as in a window, not once a
    // second of this clock that runs a thousand times faster; what waits is
    // written when the race ends.
    InstallPreferenceAutosave(world).UseClock(
        [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); });
    AdServices ads(world);
    world.Step(kFrameSeconds);  // first frame: the track is laid out
    session.StartPlayer();
    // The race needs nothing from the network. Started now, the HTTP
    // library would open on the next core while the race runs and slow it
    // by a fifth, so the ads and their requests wait for the result.
    ads.TakeShippedSettings();
    const auto raceStart = std::chrono::steady_clock::now();
    while (!session.finished() && world.time().time < kMaxGameSeconds && !world.quitRequested()) {
        world.Step(kFrameSeconds);
    }

    const auto wallEnd = std::chrono::steady_clock::now();
    const double wallMs = std::chrono::duration<double, std::milli>(wallEnd - wallStart).count();
    const double setupMs = std::chrono::duration<double, std::milli>(raceStart - wallStart).count();
    const double raceMs = std::chrono::duration<double, std::milli>(wallEnd - raceStart).count();
    const BallManager* player = session.player();
    const RaceTally& tally = session.tally();
    const bool landed = player && player->Landed;

    kiln::json::Json out;
    out["hills"] = DunesManager::instance ? DunesManager::instance->LevelLength : 0;
    out["environment"] = EnvironmentName();
    out["landings"] = {{"perfect", tally.perfect}, {"smooth", tally.smooth}, {"bad", tally.bad}, {"unjudged", tally.unjudged}};
    out["bestCombo"] = tally.bestCombo;
    out["boosts"] = tally.boosts;
    out["distanceFeet"] = landed ? GameManager::Instance().distanceCovered : 0;
    out["gameSeconds"] = world.time().time;
    out["wallMilliseconds"] = wallMs;
    // The wall time in its two parts: building the race up to its start
    // (scene, save record, first frame), and the race loop itself.
    out["setupMilliseconds"] = setupMs;
    out["raceMilliseconds"] = raceMs;
    out["landed"] = landed;
    // A race ends in the landing zone ("win", whatever the place) or in a
    // crash ("loss"); "" when it did not end.
    const bool crashed = player && player->dead;
    out["outcome"] = landed ? "win" : crashed ? "loss" : "";
    // The hardest hit of the player's racer against the crash threshold.
    const SlamCrashJudge* crash = world.Find<SlamCrashJudge>();
    out["hardestHit"] = crash ? crash->hardestHit : 0.0f;
    // The standings as the rows show them: whole feet.
    kiln::json::Json standings = kiln::json::Json::array();
    int playerPlace = 0;
    if (const PlayersManager* players = PlayersManager::Instance) {
        for (size_t i = 0; i < players->Result.size(); ++i) {
            const PlayersManager::EndResult& r = players->Result[i];
            const int place = static_cast<int>(i) + 1;
            if (r.Name == kPlayerRacerName) playerPlace = place;
            standings.push_back({{"place", place}, {"name", r.Name}, {"distanceFeet", static_cast<int>(r.Distance)}});
        }
    }
    out["standings"] = standings;
    out["coinsPicked"] = GameManager::Instance().Score;
    out["playerPlace"] = playerPlace;
    // Frames from the start until the player's racer rests, and how many of
    // them lost the ball (or the ground) from the camera's view.
    const RaceViewWatch* watch = world.Find<RaceViewWatch>();
    out["frames"] = watch ? watch->frames() : 0;
    out["ballOutOfViewFrames"] = watch ? watch->ballOutOfViewFrames() : 0;
    out["groundOutOfViewFrames"] = watch ? watch->groundOutOfViewFrames() : 0;
    if (!Lumo_SaveSystem::CanSave()) {
        log.Release();
        std::fprintf(stderr, "sandglide: the save file cannot be written: %s\n", Lumo_SaveSystem::GetSavePath().c_str());
        return kExitFailed;
    }
    const std::string text = kiln::json::Dump(out, !options.json);
    log.Release();
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
    // The result is out: the ads start, and what they ask the server, and
    // the house-ad files they fetch, are finished before the run ends, as
    // in the splash run.
    ads.Start();
    if (const kiln::HttpClient* http = kiln::HttpClient::Current()) FinishNetworkWork(world, *http, kFrameSeconds);
    if (!session.finished()) {
        std::fprintf(stderr, "sandglide: the race did not end within %.0f s of game time\n", kMaxGameSeconds);
        return kExitFailed;
    }
    return kExitOk;
}
