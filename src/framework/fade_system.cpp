/*
 * Runs scene changes and panel swaps behind a black overlay, one at a time. A request enters the
 * queue, BeginNext takes it out and triggers the fade-out, and the overlay's cover report comes
 * back through OnSceneLoaded to CompletionStep, which makes the change, uncovers the screen and
 * starts the next request. The pending flag keeps the steps from overlapping.
 */
#include "framework/fade_system.h"

#include "core/entity.h"
#include "core/world.h"
#include "framework/fade_events.h"
#include "framework/shared_utils.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"

namespace {

// The fader overlay: a black sheet over every canvas.
kiln::Entity& BuildFader(kiln::World& world, kiln::Transform& parent, bool portrait) {
    kiln::Entity& root = world.Create(portrait ? "Fader (Portrait)" : "Fader (Landscape)", &parent);
    auto& canvas = root.Add<kiln::Canvas>();
    canvas.referenceResolution = portrait ? glm::vec2(1080.0f, 1920.0f) : glm::vec2(1920.0f, 1080.0f);
    canvas.sortingOrder = 1000;
    auto& group = root.Add<kiln::CanvasGroup>();
    group.alpha = 0.0f;
    // Starts clear and lets touches through; from here on the animation sets both values.
    group.blocksRaycasts = false;
    kiln::Entity& sheet = world.Create("Sheet", &root.transform());
    auto& rect = sheet.Add<kiln::RectTransform>();
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {0.0f, 0.0f};
    auto& image = sheet.Add<kiln::Image>();
    image.color = kiln::Color(0.02f, 0.02f, 0.03f, 1.0f);
    root.Add<FadeEvents>();
    auto& anim = root.Add<FaderAnimation>();
    anim.group = group.weak<kiln::CanvasGroup>();
    return root;
}

}  // namespace

void FadeSystem::OnCreate() {
    // A second instance leaves before it builds a fader or claims Instance, so the live one keeps
    // its overlay and queue.
    if (Instance && Instance != this && !Instance->destroyed()) {
        world().Destroy(entity());
        return;
    }
    Instance = this;
    const bool portrait = Ostrel::Shared::SharedUtils::GameOrientation() == Ostrel::Shared::Orientation::Portrait;
    kiln::Entity& fader = BuildFader(world(), transform(), portrait);
    if (auto* anim = fader.Get<FaderAnimation>()) fadeAnim = anim->weak<FaderAnimation>();
    world().KeepAcrossScenes(entity());
}

void FadeSystem::OnDestroyed() {
    // The check matters when a duplicate goes away: it must not clear the pointer to the live
    // instance.
    if (Instance == this) Instance = nullptr;
}

bool FadeSystem::fading() const {
    const FaderAnimation* anim = fadeAnim.get();
    // Opacity counts as well as movement: a fully covered screen stands still at 1 but is not
    // settled.
    return pending_ || (anim && (anim->moving() || anim->alpha() > 0.0f));
}

bool FadeSystem::sceneLoadAhead() const {
    // Panel swaps do not count, whether pending or queued.
    if (pending_ && loadsScene_) return true;
    for (const Request& r : queue_) {
        if (r.loadsScene) return true;
    }
    return false;
}

void FadeSystem::LoadScene(const std::string& sceneName) {
    Request r;
    r.loadsScene = !sceneName.empty();
    r.scene = sceneName;
    Enqueue(std::move(r));
}

void FadeSystem::LoadScene(kiln::Entity* ObjectToHide, kiln::Entity* ObjectToShow) {
    Request r;
    // Held weakly, since the panels may be destroyed while the request waits its turn.
    if (ObjectToHide) r.hide = ObjectToHide->weak();
    if (ObjectToShow) r.show = ObjectToShow->weak();
    Enqueue(std::move(r));
}

void FadeSystem::Enqueue(Request request) {
    queue_.push_back(std::move(request));
    // While a fade is pending the request only waits; CompletionStep starts it later.
    if (!pending_) BeginNext();
}

// The queue must not be empty here; both callers make sure of that.
void FadeSystem::BeginNext() {
    Request r = std::move(queue_.front());
    queue_.pop_front();
    pending_ = true;
    loadsScene_ = r.loadsScene;
    SceneName = std::move(r.scene);
    hideObj = r.hide;
    showObj = r.show;
    // Registered for this one fade; the zero check prevents a second registration, which would run
    // the step twice.
    if (completion_ == 0) completion_ = OnSceneLoaded.Add([this] { CompletionStep(); });
    if (FaderAnimation* anim = fadeAnim.get()) {
        anim->SetTrigger("FadeOut");
    } else {
        // No overlay to cover the screen: the change happens at once.
        CompletionStep();
    }
}

void FadeSystem::CompletionStep() {
    // Panels that went away with their scene are skipped.
    kiln::Entity* hide = hideObj.get();
    if (hide && !hide->destroyed()) hide->SetActive(false);
    kiln::Entity* show = showObj.get();
    if (show && !show->destroyed()) show->SetActive(true);
    // The scene is replaced after the panel changes and before the fade-in, while the overlay
    // still covers the screen.
    if (loadsScene_) world().LoadScene(SceneName);
    OnSceneLoaded.Remove(completion_);
    completion_ = 0;
    SceneName.clear();
    loadsScene_ = false;
    if (FaderAnimation* anim = fadeAnim.get()) anim->SetTrigger("FadeIn");
    // Cleared only now, so a request made during the changes above is queued instead of starting a
    // fade inside this one.
    pending_ = false;
    // The next fade-out follows the fade-in trigger at once, so the opacity stays at 1 and the
    // next change happens without uncovering the screen.
    if (!queue_.empty()) BeginNext();
}
