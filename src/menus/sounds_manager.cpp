#include "menus/sounds_manager.h"

#include "audio/audio_listener.h"
#include "core/entity.h"
#include "core/world.h"

void SoundsManager::OnCreate() { instance = this; }

void SoundsManager::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

void SoundsManager::OnFrame() { kiln::AudioListener::SetVolume(audioEnabled ? 1.0f : 0.0f); }

void SoundsManager::Play(std::shared_ptr<kiln::AudioClip> clip) {
    // Without a clip or a template there is nothing to play, and a copy
    // made anyway would never be cleaned up.
    if (!clip || !baseSource) return;
    StartRoutine(PlayOnce(std::move(clip)));
}

kiln::AudioSource& SoundsManager::CreateTempSource(kiln::AudioSource& audioSource) {
    const kiln::Entity& original = audioSource.entity();
    kiln::Entity& copy = world().Create(original.name() + "(Clone)");
    copy.transform().SetPosition(original.transform().position());
    return audioSource.CloneOnto(copy);
}

kiln::Routine SoundsManager::PlayOnce(std::shared_ptr<kiln::AudioClip> clip) {
    kiln::AudioSource& source = CreateTempSource(*baseSource);
    kiln::Entity& object = source.entity();
    object.transform().SetParent(&transform(), true);
    object.SetName(clip->name() + "_AudioSource");
    source.SetClip(clip);
    source.Play();
    // The copy is a child of this manager: if the manager goes first, the
    // copy goes with it and this routine ends with it.
    const kiln::Weak<kiln::AudioSource> alive = source.weak<kiln::AudioSource>();
    while (alive && !alive->destroyed() && alive->isPlaying()) co_await kiln::WaitEndOfFrame();
    if (alive && !alive->destroyed()) world().Destroy(alive->entity());
}
