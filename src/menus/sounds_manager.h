#pragma once
#include <memory>
#include <vector>

#include "audio/audio_clip.h"
#include "audio/audio_source.h"
#include "core/component.h"

// The race scene's sound switch and one-shot players. Each one-shot sound
// plays on its own copy of baseSource, which removes itself when the sound
// has ended.
class SoundsManager final : public kiln::Component {
public:
    static inline SoundsManager* instance = nullptr;

    kiln::Weak<kiln::AudioSource> baseSource;
    std::vector<std::shared_ptr<kiln::AudioClip>> gameSounds;
    bool cannotExecuteSound = false;
    float timeToBePaused = 0.1f;
    // The global sound switch, shared by the whole process; not saved.
    static inline bool audioEnabled = true;

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroyed() override;

    void Play(std::shared_ptr<kiln::AudioClip> clip);
    // A copy of audioSource's object (with a source of the same settings).
    kiln::AudioSource& CreateTempSource(kiln::AudioSource& audioSource);
    // Hooks for sounds the game does not have; the game-over one counts its
    // calls so the race's game-over sequence can be seen to reach it.
    void PlayMenuButtonSound() {}
    void PlayGameOverSound() { ++gameOverSoundCalls; }
    int gameOverSoundCalls = 0;

private:
    kiln::Routine PlayOnce(std::shared_ptr<kiln::AudioClip> clip);
};
