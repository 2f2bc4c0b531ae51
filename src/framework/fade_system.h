#pragma once
#include <deque>
#include <string>

#include "core/component.h"
#include "core/weak_ref.h"
#include "framework/callback_list.h"

namespace kiln {
class Entity;
}  // namespace kiln
class FaderAnimation;

// The persistent fade system: one live instance per process, kept across
// scene loads; a second one destroys its object as soon as it is created.
// A scene change or panel swap happens while its fader covers the screen.
// One fade is pending at a time: requests made meanwhile wait their turn and
// run in the order they were made.
class FadeSystem : public kiln::Component {
public:
    static inline FadeSystem* Instance = nullptr;

    // Raised when a fade-out has covered the screen.
    CallbackList OnSceneLoaded;

    // Fade out, replace the scenes with sceneName (empty: load nothing), fade in.
    void LoadScene(const std::string& sceneName);
    // Fade out, hide ObjectToHide and show ObjectToShow, fade in.
    void LoadScene(kiln::Entity* ObjectToHide, kiln::Entity* ObjectToShow);

    bool pending() const { return pending_; }
    size_t queued() const { return queue_.size(); }
    // The fader is moving or waiting to cover: the screen is not settled.
    bool fading() const;
    // A scene change is on its way (waiting for the fade-out or queued).
    bool sceneLoadAhead() const;
    FaderAnimation* fader() const { return fadeAnim.get(); }

    // A world torn down without removal hooks must not leave the pointer behind.
    ~FadeSystem() override {
        if (Instance == this) Instance = nullptr;
    }
    void OnCreate() override;
    void OnDestroyed() override;

private:
    struct Request {
        bool loadsScene = false;
        std::string scene;
        kiln::Weak<kiln::Entity> hide, show;
    };
    void Enqueue(Request request);
    void BeginNext();
    void CompletionStep();

    kiln::Weak<FaderAnimation> fadeAnim;
    std::string SceneName;
    bool loadsScene_ = false;
    kiln::Weak<kiln::Entity> hideObj, showObj;
    std::deque<Request> queue_;
    bool pending_ = false;
    CallbackList::Handle completion_ = 0;
};
