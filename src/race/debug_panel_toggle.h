#pragma once
#include "core/component.h"
#include "core/entity.h"
#include "input/key.h"

// Shows and hides a developer panel with a key. Release builds leave the
// panel hidden; a developer build (assertions on) listens for the key.
class DebugPanelToggle : public kiln::Component {
public:
#ifdef NDEBUG
    static constexpr bool kDeveloperBuild = false;
#else
    static constexpr bool kDeveloperBuild = true;
#endif

    kiln::Weak<kiln::Entity> panel;
    kiln::Key key = kiln::Key::F1;
    bool developerBuild = kDeveloperBuild;

    void OnFirstFrame() override;
    void OnFrame() override;
};
