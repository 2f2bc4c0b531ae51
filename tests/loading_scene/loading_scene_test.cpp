// The shipped loading scene, headless: it is reached by its name, holds and
// connects its controller, bar, fill and icon, and a load of "GamePlay"
// through it ends on the race scene's menu with the race music faded in.
#include "game/loading_scene.h"

#include <gtest/gtest.h>

#include "audio/audio_source.h"
#include "core/entity.h"
#include "framework/fade_system.h"
#include "framework/game_manager.h"
#include "framework/lumo_loading_screen.h"
#include "framework/lumo_sfx_controller.h"
#include "framework/save_data.h"
#include "game/game_route.h"
#include "menus/lumo_main_menu.h"
#include "storage/data_folder.h"
#include "storage/preference_store.h"
#include "support/fresh_session.h"
#include "ui/image.h"

namespace {

using Ostrel::Lumo::Scenes;

class LoadingSceneTest : public ::testing::Test, protected FreshSession {
protected:
    // The route's world, switched to the loading scene by its name.
    Lumo_LoadingScreen* OpenLoadingScreen(GameRoute& route, Scenes next) {
        GameManager::Instance().NextSceneToLoad = next;
        route.world().LoadSceneNow("LoadingScreen");
        return route.world().Find<Lumo_LoadingScreen>();
    }
};

TEST_F(LoadingSceneTest, TheShippedSceneHoldsAndConnectsItsControllerBarFillAndIcon) {
    GameRoute route(3);
    kiln::World& world = route.world();
    ASSERT_TRUE(world.HasScene("LoadingScreen"));
    Lumo_LoadingScreen* screen = OpenLoadingScreen(route, Scenes::GamePlay);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(world.activeScene(), "LoadingScreen");
    EXPECT_EQ(screen->LoadingType, Lumo_LoadingScreen::LoadingTypes::Bar);
    EXPECT_FLOAT_EQ(screen->DelayTime, 3.0f);
    kiln::Entity* bar = screen->LoadingBar.get();
    kiln::Image* fill = screen->LoadingBarFill.get();
    kiln::Entity* icon = screen->LoadingIcon.get();
    ASSERT_TRUE(bar && fill && icon);
    EXPECT_EQ(fill->entity().transform().parent(), &bar->transform());  // the fill goes with its bar
    EXPECT_EQ(fill->fillMethod, kiln::FillMethod::Horizontal);
    EXPECT_NE(icon, bar);
    EXPECT_TRUE(GameManager::Instance().IsSFXControllerAvailable());  // for the switch to the race music

    world.Step(1.0 / 60.0);
    EXPECT_TRUE(bar->activeInHierarchy());
    EXPECT_FALSE(icon->activeInHierarchy());
    EXPECT_EQ(fill->fillAmount(), 0.0f);
    world.RunFor(3.5);
    ASSERT_TRUE(screen->Async);  // loading "GamePlay", held back
    EXPECT_FALSE(screen->Async->allowActivation);
    EXPECT_GT(fill->fillAmount(), 0.0f);
}

TEST_F(LoadingSceneTest, LoadingGamePlayEndsOnItsMenuWithTheRaceMusicFadedIn) {
    GameRoute route(3);
    kiln::World& world = route.world();
    GameManager::Instance().InitializeGame();
    kiln::Weak<Lumo_LoadingScreen> screen = OpenLoadingScreen(route, Scenes::GamePlay)->weak<Lumo_LoadingScreen>();
    Lumo_SFXController* audio = Lumo_SFXController::Instance;
    ASSERT_NE(audio, nullptr);
    kiln::AudioSource* music = audio->BGAudioSource.get();
    ASSERT_NE(music, nullptr);
    world.Step(1.0 / 60.0);
    audio->PlayMusicLoop(Ostrel::Lumo::SoundType::MenusMusic);  // the menu loop plays on arrival
    ASSERT_TRUE(audio->initialized());

    ASSERT_TRUE(world.RunUntil([&] { return screen && screen->LevelLoadComplete; }, 10.0));
    world.Step(1.0 / 60.0);
    EXPECT_FALSE(audio->initialized());  // the menu loop's flag is cleared by the switch
    EXPECT_GT(music->volume, audio->GamePlayVolume);  // the fade-out half has begun
    EXPECT_EQ(world.activeScene(), "LoadingScreen");

    ASSERT_TRUE(world.RunUntil([&] {
        route.AnswerConsent();
        const FadeSystem* fade = FadeSystem::Instance;
        return world.activeScene() == "GamePlay" && Lumo_MainMenu::instance &&
               Lumo_MainMenu::instance->isActiveAndEnabled() && !(fade && fade->fading());
    }, 10.0));
    EXPECT_FALSE(screen);
    // Both halves of every fade end at GamePlayVolume on the race loop.
    world.RunFor(3.0);
    EXPECT_EQ(music->clip(), audio->GamePlayMusic);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume, audio->GamePlayVolume);
    world.RunFor(1.0);
    EXPECT_FLOAT_EQ(music->volume, audio->GamePlayVolume);
}

}  // namespace
