#include "game/race_scenery.h"

#include <algorithm>
#include <limits>
#include <string>

#include "audio/audio_source.h"
#include "core/entity.h"
#include "core/world.h"
#include "framework/game_manager.h"
#include "framework/lumo_sfx_controller.h"
#include "game/developer_crash_key.h"
#include "game/preference_autosave.h"
#include "game/race_content.h"
#include "game/race_hud.h"
#include "game/sounds/audio_controller_template.h"
#include "game/world_templates.h"
#include "menus/sounds_manager.h"
#include "physics/physics_world.h"
#include "race/accel_value.h"
#include "race/ball_manager.h"
#include "race/camera_debug.h"
#include "race/camera_follow.h"
#include "race/coins_parent.h"
#include "race/coins_rotator.h"
#include "race/debug_gravity.h"
#include "race/debug_panel_toggle.h"
#include "race/dune.h"
#include "race/dunes_manager.h"
#include "race/game_events_collection.h"
#include "race/main_camera.h"
#include "race/pemble_game_manager.h"
#include "race/score_handler.h"
#include "race/world_graphics_manager.h"
#include "race/world_properties.h"
#include "render/animator.h"
#include "render/camera.h"
#include "render/mesh_renderer.h"
#include "storage/preference_store.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/rect_transform.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace {

bool developerPanelsEnabled = false;

constexpr int kCrowdSize = 24;
// Metres past the last hill where the crowd begins.
constexpr float kCrowdPastTrack = 4.0f;
// Spacing of the valley search along a hill, metres.
constexpr float kValleyProbeStep = 1.0f;
constexpr float kCoinSpacing = 1.2f;

// Where the sky pieces hang from the camera (the camera stands at z = -10).
constexpr glm::vec3 kCloudRowOnCamera{3.0f, -1.0f, 10.0f};
constexpr float kPlaneHeightOnCamera = 3.2f;

// Dancing spectators far from the camera are not seen: they sleep until it
// comes near (and all along in a world nothing draws), so a headless race
// costs little more than its physics. Coins
// never sleep: their pickup must not hang on where the camera is.
class SleepOutOfView : public kiln::Component {
public:
    // Metres between the camera and the nearest end of a piece that still
    // counts as in view: half the widest view and then some.
    static constexpr float kMargin = 40.0f;

    void Add(float minX, float maxX, const std::vector<kiln::Component*>& parts) {
        Piece piece{minX, maxX, {}, true};
        piece.parts.reserve(parts.size());
        for (kiln::Component* c : parts) piece.parts.push_back(c->weak<kiln::Component>());
        // Unseen, a piece sleeps from the start: put to sleep here, as the
        // next frame hook of this component (right after the track's
        // scenery, which adds them) would.
        if (world().unseen()) Wake(piece, false);
        pieces_.push_back(std::move(piece));
    }

    void OnFirstFrame() override {
        if (world().unseen()) LeaveFrameLoop();  // nothing ever wakes
    }

    void OnFrame() override {
        if (!camera_) {
            kiln::Camera* cam = MainCamera(world());
            if (!cam) return;
            camera_ = cam->entity().weak();
        }
        const float x = camera_->transform().position().x;
        for (Piece& piece : pieces_) {
            const bool awake = x > piece.minX - kMargin && x < piece.maxX + kMargin;
            if (awake != piece.awake) Wake(piece, awake);
        }
    }

private:
    struct Piece {
        float minX, maxX;
        std::vector<kiln::Weak<kiln::Component>> parts;
        bool awake;
    };
    static void Wake(Piece& piece, bool awake) {
        piece.awake = awake;
        for (const kiln::Weak<kiln::Component>& part : piece.parts) {
            if (kiln::Component* c = part.get()) c->SetEnabled(awake);
        }
    }

    std::vector<Piece> pieces_;
    kiln::Weak<kiln::Entity> camera_;
};

// Lays the scenery that needs the finished track: coin groups in the dunes'
// valleys, the crowd by the landing zone and the sky of the chosen world.
class TrackScenery : public kiln::Component {
public:
    float landingFloorY = 0.0f;
    SleepOutOfView* sleeper = nullptr;

    void OnFrame() override {
        const DunesManager* dm = DunesManager::instance;
        if (!dm || dm->dunes.empty()) return;
        const double fixedTime = world().time().fixedTime;
        if (laidOutAt_ < 0.0) {
            laidOutAt_ = fixedTime;
            return;
        }
        // Hills moved into place reach the physics world with its next step;
        // the coins' rays must find them there.
        if (fixedTime <= laidOutAt_) return;
        PlaceCoins(*dm);
        PlaceCrowd(*dm);
        TakeSky(*dm);
        SetEnabled(false);
    }

private:
    static const kiln::MeshRenderer* MeshOf(const kiln::Transform* hill) {
        const Dune* dune = hill ? hill->entity().Get<Dune>() : nullptr;
        return dune ? dune->DuneMesh : nullptr;
    }

    void PlaceCoins(const DunesManager& dm) {
        const kiln::PhysicsWorld* physics = kiln::PhysicsWorld::Of(world());
        if (!physics) return;
        // The first dune is the start: the racers are still slow there.
        for (size_t i = 1; i < dm.dunes.size(); ++i) {
            const kiln::MeshRenderer* mesh = MeshOf(dm.dunes[i]);
            if (!mesh) continue;
            const kiln::Bounds b = mesh->worldBounds();
            const float above = b.max.y + 2.0f;
            float valleyX = b.center().x;
            float valleyY = std::numeric_limits<float>::max();
            // The lowest of a probe every metre, from just inside the piece.
            for (float x = b.min.x + 0.25f; x < b.max.x; x += kValleyProbeStep) {
                const kiln::RaycastHit hit =
                    physics->Raycast({x, above}, {0.0f, -1.0f}, 1000.0f, kDuneLayerMask);
                if (hit && hit.point.y < valleyY) {
                    valleyY = hit.point.y;
                    valleyX = x;
                }
            }
            // Placed and settled before their creation hooks: each coin's
            // collider is built once, where it stays.
            world().BeginBuild();
            kiln::Entity& group = world().Spawn(world_templates::CoinGroup(
                {.coins = kCoinsPerGroup, .spacing = kCoinSpacing, .groundLayers = kDuneLayerMask}));
            const float startX = valleyX - 0.5f * kCoinSpacing * static_cast<float>(kCoinsPerGroup - 1);
            // Coins stay awake: a sleeping coin would not be picked up.
            group.transform().SetPosition({startX, above, 0.0f});
            if (CoinsParent* coins = group.Get<CoinsParent>()) coins->Settle();
            world().EndBuild();
        }
    }

    void PlaceCrowd(const DunesManager& dm) {
        const kiln::MeshRenderer* last = MeshOf(dm.dunes.back());
        if (!last) return;
        kiln::Entity& crowd = world().Spawn(world_templates::Crowd(kCrowdSize));
        // Behind the racers' plane, standing on the landing floor.
        const float startX = last->worldBounds().max.x + kCrowdPastTrack;
        crowd.transform().SetPosition({startX, landingFloorY, 0.5f});
        if (sleeper) {
            std::vector<kiln::Animator*> fans;
            crowd.GetAllInChildren(fans, true);
            sleeper->Add(startX, startX + world_templates::kCrowdSpacing * kCrowdSize,
                         std::vector<kiln::Component*>(fans.begin(), fans.end()));
        }
    }

    void TakeSky(const DunesManager& dm) {
        WorldProperties* wp = world().Find<WorldProperties>();
        if (!wp || dm.EnvIndex < 0 || dm.EnvIndex >= static_cast<int>(dm.Environments.size())) return;
        wp->camBackgroundColor = dm.Environments[static_cast<size_t>(dm.EnvIndex)].SkyColor;
        wp->ActivateNormal();
    }

    double laidOutAt_ = -1.0;
};

// The aeroplane crosses the sky over and over, in the camera's frame.
class SkyPass : public kiln::Component {
public:
    float speed = 4.0f;      // metres per second, leftwards
    float halfSpan = 25.0f;  // it turns up again this far right of the view's centre

    void OnFirstFrame() override {
        if (world().unseen()) LeaveFrameLoop();
    }
    void OnFrame() override {
        glm::vec3 p = transform().localPosition();
        p.x -= speed * world().time().deltaTime;
        if (p.x < -halfSpan) p.x = halfSpan;
        transform().SetLocalPosition(p);
    }
};

// Starts the race music unless it already plays (a reload keeps it going).
class RaceMusic : public kiln::Component {
public:
    void OnFirstFrame() override {
        Lumo_SFXController* c = Lumo_SFXController::Instance;
        if (!c || c->destroyed()) return;
        const kiln::AudioSource* bg = c->BGAudioSource.get();
        if (bg && bg->isPlaying() && bg->clip() == c->GamePlayMusic) return;
        c->CrossFadeMusicLoop(Ostrel::Lumo::SoundType::GamePlayMusic);
    }
};

template <class T>
T& FindOrCreate(kiln::World& world, const char* name) {
    if (T* found = world.Find<T>(true)) return *found;
    return world.Create(name).Add<T>();
}

void BuildRaceState(kiln::World& world, BallManager* player) {
    FindOrCreate<PembleGameManager>(world, "PembleGameManager");
    FindOrCreate<GameEventsCollection>(world, "GameEventsCollection");
    FindOrCreate<ScoreHandler>(world, "ScoreHandler");
    // The counters' keys are in the store from the start (0 when new), so a
    // race's first special point does not grow the store mid-race.
    kiln::PreferenceStore& store = kiln::PreferenceStore::Current();
    for (const char* key : {"LIFETIMESCORE", "HIGHSCORE", "SPECIALPOINTS", "NUMBEROFGAMES"}) {
        if (!store.HasKey(key)) store.SetInt(key, 0);
    }
    // Its game-over hook is part of the race's game-over sequence.
    FindOrCreate<SoundsManager>(world, "SoundsManager");
    auto& graphics = FindOrCreate<WorldGraphicsManager>(world, "WorldGraphicsManager");
    // The camera's height follows the ball the player sees.
    if (!graphics.scene_ball && player && player->BallObject)
        graphics.scene_ball = player->BallObject->weak();
    FindOrCreate<WorldProperties>(world, "WorldProperties");
}

void BuildSky(kiln::World& world, kiln::Transform* camera) {
    kiln::Entity& row = world_templates::CloudRow(world);
    row.transform().SetParent(camera, false);
    row.transform().SetLocalPosition(kCloudRowOnCamera);

    kiln::Entity& plane = world.Spawn(world_templates::Aeroplane(true), camera);
    plane.transform().SetLocalPosition({18.0f, kPlaneHeightOnCamera, 10.0f});
    plane.Add<SkyPass>();
}

// --- developer panels ---

kiln::RectTransform& Place(kiln::Entity& e, glm::vec2 anchor, glm::vec2 at, glm::vec2 size) {
    auto& rt = e.Add<kiln::RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.pivot = anchor;
    rt.anchoredPosition = at;
    rt.sizeDelta = size;
    return rt;
}

kiln::Text& Label(kiln::World& world, kiln::Transform& parent, const std::string& text, glm::vec2 at,
                  float width, kiln::TextAlign align = kiln::TextAlign::Left) {
    kiln::Entity& e = world.Create(text.empty() ? "Value" : text, &parent);
    Place(e, {0.0f, 1.0f}, at, {width, 30.0f});
    auto& t = e.Add<kiln::Text>();
    t.fontSize = 22;
    t.align = align;
    t.SetText(text);
    return t;
}

kiln::InputField& Field(kiln::World& world, kiln::Transform& parent, const char* name, glm::vec2 at) {
    kiln::Entity& e = world.Create(name, &parent);
    Place(e, {0.0f, 1.0f}, at, {140.0f, 32.0f});
    e.Add<kiln::Image>().color = kiln::Color(0.95f, 0.95f, 0.95f, 1.0f);
    auto& field = e.Add<kiln::InputField>();
    field.characterLimit = 12;
    kiln::Entity& shown = world.Create("Text", &e.transform());
    auto& rt = shown.Add<kiln::RectTransform>();
    rt.anchorMin = {0.0f, 0.0f};
    rt.anchorMax = {1.0f, 1.0f};
    rt.sizeDelta = {-12.0f, 0.0f};
    auto& text = shown.Add<kiln::Text>();
    text.fontSize = 22;
    text.color = kiln::Color(0.1f, 0.1f, 0.1f, 1.0f);
    text.align = kiln::TextAlign::Left;
    field.textComponent = text.weak<kiln::Text>();
    return field;
}

kiln::Slider& SliderBar(kiln::World& world, kiln::Transform& parent, const char* name, glm::vec2 at,
                        float min, float max) {
    kiln::Entity& e = world.Create(name, &parent);
    Place(e, {0.0f, 1.0f}, at, {200.0f, 22.0f});
    e.Add<kiln::Image>().color = kiln::Color(0.3f, 0.3f, 0.3f, 1.0f);
    auto& slider = e.Add<kiln::Slider>();
    slider.minValue = min;
    slider.maxValue = max;

    kiln::Entity& fill = world.Create("Fill", &e.transform());
    auto& fillRect = fill.Add<kiln::RectTransform>();
    fillRect.anchorMin = {0.0f, 0.0f};
    fillRect.anchorMax = {0.0f, 1.0f};
    fillRect.pivot = {0.0f, 0.5f};
    fillRect.sizeDelta = {0.0f, 0.0f};
    auto& fillImage = fill.Add<kiln::Image>();
    fillImage.color = kiln::ColorFromBytes(0xFC, 0xBA, 0x29);
    fillImage.raycastTarget = false;
    slider.fillRect = fillRect.weak<kiln::RectTransform>();

    kiln::Entity& handle = world.Create("Handle", &e.transform());
    auto& handleRect = handle.Add<kiln::RectTransform>();
    handleRect.anchorMin = {0.0f, 0.0f};
    handleRect.anchorMax = {0.0f, 1.0f};
    handleRect.sizeDelta = {14.0f, 8.0f};
    auto& handleImage = handle.Add<kiln::Image>();
    handleImage.color = kiln::Color(1.0f, 1.0f, 1.0f, 1.0f);
    handleImage.raycastTarget = false;
    slider.handleRect = handleRect.weak<kiln::RectTransform>();
    return slider;
}

kiln::Entity& Panel(kiln::World& world, kiln::Transform& canvas, const char* name, const char* title,
                    float top, float height) {
    kiln::Entity& panel = world.Create(name, &canvas);
    Place(panel, {1.0f, 1.0f}, {-16.0f, -top}, {420.0f, height});
    panel.Add<kiln::Image>().color = kiln::Color(0.0f, 0.0f, 0.0f, 0.65f);
    Label(world, panel.transform(), title, {12.0f, -8.0f}, 396.0f);
    return panel;
}

kiln::Entity& AccelPanel(kiln::World& world, kiln::Transform& canvas, BallManager* bm) {
    kiln::Entity& panel = Panel(world, canvas, "AccelValue", "Drive (F1)", 16.0f, 130.0f);
    Label(world, panel.transform(), "acceleration", {12.0f, -46.0f}, 200.0f);
    kiln::InputField& accel = Field(world, panel.transform(), "Value", {240.0f, -44.0f});
    Label(world, panel.transform(), "maxXVelocity", {12.0f, -88.0f}, 200.0f);
    kiln::InputField& top = Field(world, panel.transform(), "YValue", {240.0f, -86.0f});
    auto& a = panel.Add<AccelValue>();
    a.Value = accel.weak<kiln::InputField>();
    a.YValue = top.weak<kiln::InputField>();
    if (bm) a.BM = bm->weak<BallManager>();
    accel.AddEndEditListener([self = a.weak<AccelValue>()](const std::string&) {
        if (AccelValue* v = self.get()) v->SetAccelValue();
    });
    top.AddEndEditListener([self = a.weak<AccelValue>()](const std::string&) {
        if (AccelValue* v = self.get()) v->SetYValue();
    });
    return panel;
}

kiln::Entity& GravityPanel(kiln::World& world, kiln::Transform& canvas, BallManager* bm) {
    kiln::Entity& panel = Panel(world, canvas, "DebugGravity", "Gravity (F2)", 16.0f, 90.0f);
    Label(world, panel.transform(), "minYValue", {12.0f, -48.0f}, 120.0f);
    kiln::Slider& minY = SliderBar(world, panel.transform(), "MinY", {130.0f, -52.0f}, -60.0f, 0.0f);
    // Showing the panel must not change the racer: start at its own value.
    if (bm) minY.SetValueWithoutNotify(bm->minYValue);
    kiln::Text& shown = Label(world, panel.transform(), "", {340.0f, -48.0f}, 70.0f);
    auto& g = panel.Add<DebugGravity>();
    g.MinY = minY.weak<kiln::Slider>();
    g.minYValue = shown.weak<kiln::Text>();
    if (bm) g.BM = bm->weak<BallManager>();
    return panel;
}

kiln::Entity& CameraPanel(kiln::World& world, kiln::Transform& canvas) {
    kiln::Entity& panel = Panel(world, canvas, "CameraDebug", "Camera rig (F3)", 16.0f, 250.0f);
    auto& cd = panel.Add<CameraDebug>();
    struct Row {
        const char* name;
        float min, max;
        kiln::Weak<kiln::Slider>* slider;
        kiln::Weak<kiln::Text>* text;
        bool rotation;
    };
    const Row rows[] = {{"X", 0.0f, 360.0f, &cd.X, &cd.XVal, true},
                        {"Y", 0.0f, 360.0f, &cd.Y, &cd.YVal, true},
                        {"pX", -20.0f, 20.0f, &cd.pX, &cd.pXVal, false},
                        {"pY", -20.0f, 20.0f, &cd.pY, &cd.pYVal, false},
                        {"pZ", -20.0f, 20.0f, &cd.pZ, &cd.pZVal, false}};
    float y = -48.0f;
    for (const Row& row : rows) {
        Label(world, panel.transform(), row.name, {12.0f, y}, 100.0f);
        kiln::Slider& s = SliderBar(world, panel.transform(), row.name, {130.0f, y - 4.0f}, row.min, row.max);
        kiln::Text& t = Label(world, panel.transform(), "", {340.0f, y}, 70.0f);
        *row.slider = s.weak<kiln::Slider>();
        *row.text = t.weak<kiln::Text>();
        auto self = cd.weak<CameraDebug>();
        if (row.rotation) {
            s.AddListener([self](float) {
                if (CameraDebug* c = self.get()) c->UpdateRotations();
            });
        } else {
            s.AddListener([self](float) {
                if (CameraDebug* c = self.get()) c->UpdatePositions();
            });
        }
        y -= 40.0f;
    }
    // The race camera is no follow rig; the panel tunes one when the scene has it.
    if (CameraFollow* follow = world.Find<CameraFollow>(true)) cd.CF = follow->weak<CameraFollow>();
    cd.InitRotations();
    return panel;
}

void BuildDeveloperPanels(kiln::World& world, BallManager* bm) {
    // Without a developer build or --developer no key opens them: not built.
    if (!DebugPanelToggle::kDeveloperBuild && !developerPanelsEnabled) return;
    kiln::Entity& root = world.Create("DeveloperPanels");
    auto& canvas = root.Add<kiln::Canvas>();
    canvas.referenceResolution = {1280.0f, 720.0f};
    canvas.sortingOrder = 20;
    root.Add<kiln::RectTransform>();
    const struct {
        kiln::Entity* panel;
        kiln::Key key;
    } panels[] = {{&AccelPanel(world, root.transform(), bm), kiln::Key::F1},
                  {&GravityPanel(world, root.transform(), bm), kiln::Key::F2},
                  {&CameraPanel(world, root.transform()), kiln::Key::F3}};
    for (const auto& p : panels) {
        p.panel->SetActive(false);
        kiln::Entity& keys = world.Create(std::string("Toggle") + p.panel->name(), &root.transform());
        auto& toggle = keys.Add<DebugPanelToggle>();
        toggle.panel = p.panel->weak();
        toggle.key = p.key;
        toggle.developerBuild = true;
    }
    root.Add<DeveloperCrashKey>().developerBuild = true;
}

}  // namespace

void SetDeveloperPanelsEnabled(bool on) {
    developerPanelsEnabled = on;
}

void BuildRaceScenery(kiln::World& world, const RaceContent& content) {
    kiln::Entity* camera = world.FindWithTag("MainCamera");
    kiln::Entity* player = world.FindWithTag("Player");
    BallManager* bm = player ? player->Get<BallManager>() : nullptr;

    BuildRaceState(world, bm);
    kiln::Entity& scenery = world.Create("Scenery");
    auto& track = scenery.Add<TrackScenery>();
    track.landingFloorY = content.landingFloorY;
    track.sleeper = &scenery.Add<SleepOutOfView>();
    BuildSky(world, camera ? &camera->transform() : nullptr);

    // The controller outlives the scene: a reload finds the one it made.
    if (!GameManager::Instance().IsSFXControllerAvailable()) SpawnAudioController(world);
    scenery.Add<RaceMusic>();

    // Every run that races keeps its coins and counters: the headless modes
    // and tests build the race without the window's start-up.
    InstallPreferenceAutosave(world);
    SpawnRaceHud(world);
    BuildDeveloperPanels(world, bm);
}
