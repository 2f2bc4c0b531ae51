/*
 * Checks how one-shot sounds are created and removed, and how the global sound switch reaches
 * playing sources. The fixture builds a manager with a base source at volume 0.7, whose settings
 * the temporary sources take over. Those sources are children of the manager, so Temps() finds
 * them there and they go when the manager is destroyed. Time moves in 0.02 s steps, and the switch
 * is read back after a step.
 */
#include "menus/sounds_manager.h"

#include <vector>

#include "audio/audio_listener.h"
#include "audio/audio_mixer.h"
#include "core/entity.h"
#include "menus_fixture.h"

namespace {

// Makes a silent clip: the samples are all zero and only their number matters, as it sets how long
// the clip plays.
std::shared_ptr<kiln::AudioClip> Clip(const char* name, double seconds) {
    return kiln::AudioClip::FromMono(name,
                                     std::vector<float>(static_cast<size_t>(seconds * kiln::AudioClip::kSampleRate)));
}

class SoundsManagerTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        auto& e = world.Create("SoundsManager");
        manager = &e.Add<SoundsManager>();
        auto& base = world.Create("BaseSource", &e.transform()).Add<kiln::AudioSource>();
        base.volume = 0.7f;
        manager->baseSource = base.weak<kiln::AudioSource>();
    }
    // Lists the living one-shot sources among the manager's children. The base source is a child
    // as well and is left out by name.
    std::vector<kiln::AudioSource*> Temps() {
        std::vector<kiln::AudioSource*> out;
        for (kiln::Transform* child : manager->transform().children()) {
            auto* s = child->entity().Get<kiln::AudioSource>();
            if (s && child->entity().name() != "BaseSource" && !child->entity().destroyed()) out.push_back(s);
        }
        return out;
    }
    SoundsManager* manager = nullptr;
};

TEST_F(SoundsManagerTest, EachOneShotHasItsOwnSourceThatGoesWhenItEnds) {
    manager->Play(Clip("coin", 0.2));
    manager->Play(Clip("splash", 0.5));
    auto temps = Temps();
    ASSERT_EQ(temps.size(), 2u);
    EXPECT_EQ(temps[0]->entity().name(), "coin_AudioSource");
    EXPECT_EQ(temps[1]->entity().name(), "splash_AudioSource");
    EXPECT_TRUE(temps[0]->isPlaying());
    EXPECT_TRUE(temps[1]->isPlaying());
    EXPECT_FLOAT_EQ(temps[1]->volume, 0.7f) << "settings come from the base source";

    // After 0.3 s the 0.2 s coin has ended and the 0.5 s splash still plays; at 0.6 s both are
    // over. The list is fetched anew each time because the old pointers may refer to destroyed
    // sources.
    Run(0.3);
    temps = Temps();
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_EQ(temps[0]->entity().name(), "splash_AudioSource");
    Run(0.3);
    EXPECT_TRUE(Temps().empty());
    EXPECT_EQ(world.routines().CountOwnedBy(manager), 0u);
    const size_t entities = world.entityCount();
    Run(0.5);
    EXPECT_EQ(world.entityCount(), entities) << "nothing left behind";
}

TEST_F(SoundsManagerTest, NothingToPlayLeavesNothingBehind) {
    const size_t before = world.entityCount();
    manager->Play(nullptr);
    // A valid clip without a base source must be refused before any entity is created, just like
    // the null clip.
    manager->baseSource.reset();
    manager->Play(Clip("coin", 0.2));
    world.Step(0.02);
    EXPECT_EQ(world.entityCount(), before);
}

TEST_F(SoundsManagerTest, TheSwitchSilencesEverySourceThroughTheListener) {
    kiln::AudioMixer mixer("Mixer");
    auto& music = world.Create("Music").Add<kiln::AudioSource>();
    music.outputGroup = mixer.AddGroup("Music", "MusicVolume");
    music.SetClip(Clip("loop", 4.0));
    music.loop = true;
    music.volume = 0.5f;
    music.Play();

    // Setting the switch changes no source by itself; the listener's volume follows on the next
    // step. The music keeps its own volume of 0.5, so switching back on restores it without a
    // restart.
    SoundsManager::audioEnabled = false;
    world.Step(0.02);
    EXPECT_FLOAT_EQ(kiln::AudioListener::volume(), 0.0f);
    EXPECT_FLOAT_EQ(music.effectiveVolume(), 0.0f);
    EXPECT_TRUE(music.isPlaying()) << "silent, not stopped";

    SoundsManager::audioEnabled = true;
    world.Step(0.02);
    EXPECT_FLOAT_EQ(music.effectiveVolume(), 0.5f);
}

TEST_F(SoundsManagerTest, DestroyingTheManagerTakesItsSoundsWithIt) {
    manager->Play(Clip("long", 5.0));
    world.Step(0.02);
    // The clip would last 5 s, so only the manager's destruction can explain the source being gone
    // after one step. The static instance must be cleared too, or it would point to a dead object.
    world.Destroy(manager->entity());
    world.Step(0.02);
    EXPECT_EQ(world.FindByName("long_AudioSource"), nullptr);
    EXPECT_EQ(SoundsManager::instance, nullptr);
}

}  // namespace
