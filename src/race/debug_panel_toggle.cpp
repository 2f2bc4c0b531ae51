/*
 * Hides the panel on the first frame, then flips it at each key press if developerBuild is set.
 */
#include "race/debug_panel_toggle.h"

#include "input/input.h"

void DebugPanelToggle::OnFirstFrame() {
    if (kiln::Entity* p = panel.get()) p->SetActive(false);
}

void DebugPanelToggle::OnFrame() {
    if (!developerBuild || !kiln::Input::keyDown(key)) return;
    if (kiln::Entity* p = panel.get()) p->SetActive(!p->activeSelf());
}
