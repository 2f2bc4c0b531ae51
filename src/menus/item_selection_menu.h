#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/weak_ref.h"
#include "render/color.h"
#include "routine/routine.h"

namespace kiln {
class Button;
class Image;
class Text;
}  // namespace kiln
class ItemMenu;

// The item selection screen: three item menus (balls, grounds, worlds) on
// tabs, the unlock text of the item under the snap point and the select
// button that hands the item to the race's world graphics.
class ItemSelectionMenu : public kiln::Component {
public:
    ItemMenu* currentMenu = nullptr;
    std::vector<ItemMenu*> menus;
    int currentMenuItem = 0;
    kiln::Weak<kiln::Text> infoMessage;
    kiln::Weak<kiln::Button> selectButton;
    bool infoMessageActive = false;
    bool setButtonActive = false;
    kiln::Color currentInfoMessageColor{1.0f};
    kiln::Color fadedInfoMessageColor{1.0f, 1.0f, 1.0f, 0.0f};
    kiln::Color currentSetButtonColor{1.0f};
    kiln::Color fadedSetButtonColor{1.0f, 1.0f, 1.0f, 0.0f};
    std::vector<kiln::Weak<kiln::Button>> navigationButtons;
    std::vector<kiln::Weak<kiln::Text>> infoTextButtons;
    std::vector<kiln::Weak<kiln::Image>> fillImageButtons;
    // Index 0 ball, 1 world, 2 ground.
    std::vector<std::string> savedMenuSelectPrefs{"ITEMBALL", "ITEMWORLD", "ITEMGROUND"};
    std::array<int, 3> savedMenuSelectInts{0, 0, 0};

    static inline ItemSelectionMenu* instance = nullptr;

    void OnCreate() override { instance = this; }
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

    void ActivateMenu(int menuId);
    void SetItem(int byButton);
    void LoadPrefs();
    void SavePrefs();

    // Seconds a fade of the info text or the select button lasts.
    static constexpr float kFadeSeconds = 0.2f;

private:
    void CheckInfosNumber();
    void ControlSelectButtons();
    kiln::Routine InfoMessageFade();
    kiln::Routine SetButtonFade();

    // Counter texts last written, so they are rebuilt only when they change.
    std::array<int, 3> shownUnlocked_{-1, -1, -1};
};
