/*
 * Checks that toggling vibration keeps a static flag, the button's sprite and a stored integer in
 * step. Each test builds a button on a new entity, runs a frame so that the world can drive it,
 * and then compares the three. The flag is static and so not tied to one button; across a restart
 * it is the stored value that must bring the choice back.
 */
#include "menus/vibration_button.h"

#include <optional>

#include "menus_fixture.h"
#include "ui/image.h"

namespace {

class VibrationButtonTest : public MenusTest {
protected:
    VibrationButton& NewButton() {
        auto& e = world.Create("VibrationButton");
        image = &e.Add<kiln::Image>();
        auto& b = e.Add<VibrationButton>();
        b.vibrationSprites = {"vibration_on", "vibration_off"};
        return b;
    }
    // Gives -1 for a missing key, which differs from the 0 and 1 that toggling stores.
    int Stored() { return kiln::PreferenceStore::Current().GetInt("Vibration_Mode", -1); }
    kiln::Image* image = nullptr;
};

TEST_F(VibrationButtonTest, TogglesFlipTheSwitchTheSpriteAndThePreference) {
    VibrationButton& b = NewButton();
    world.Step(0.02);
    EXPECT_TRUE(VibrationButton::vibrationEnabled) << "no key: on";
    EXPECT_EQ(image->texture, "vibration_on");

    b.ToggleVibrationMode();
    world.Step(0.02);
    EXPECT_FALSE(VibrationButton::vibrationEnabled);
    EXPECT_EQ(image->texture, "vibration_off");
    EXPECT_EQ(Stored(), 0);
    EXPECT_EQ(kiln::Haptics::totalPlayed(), 0) << "switching off does not vibrate";

    b.ToggleVibrationMode();
    world.Step(0.02);
    EXPECT_TRUE(VibrationButton::vibrationEnabled);
    EXPECT_EQ(image->texture, "vibration_on");
    EXPECT_EQ(Stored(), 1);
    EXPECT_EQ(kiln::Haptics::playedCount(kiln::HapticKind::Vibrate), 1);
    // The total is still 1, so the one pulse came from switching back on.
    EXPECT_EQ(kiln::Haptics::totalPlayed(), 1);
}

TEST_F(VibrationButtonTest, TheSettingSurvivesARestart) {
    NewButton();
    world.Step(0.02);
    VibrationButton::instance->ToggleVibrationMode();
    Restart();
    VibrationButton::vibrationEnabled = true;  // a new process starts with the default
    NewButton();
    world.Step(0.02);
    EXPECT_FALSE(VibrationButton::vibrationEnabled);
    EXPECT_EQ(image->texture, "vibration_off");
}

class StoredVibrationMode : public VibrationButtonTest, public ::testing::WithParamInterface<std::optional<int>> {};

TEST_P(StoredVibrationMode, NonZeroOrMissingMeansOn) {
    // With std::nullopt nothing is written and the button meets a missing key. Of the stored
    // values, 0 alone means off; 5 and -1 count as on.
    if (GetParam()) kiln::PreferenceStore::Current().SetInt("Vibration_Mode", *GetParam());
    NewButton();
    world.Step(0.02);
    EXPECT_EQ(VibrationButton::vibrationEnabled, !GetParam() || *GetParam() != 0);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredVibrationMode, ::testing::Values(std::nullopt, 0, 1, 5, -1));

}  // namespace
