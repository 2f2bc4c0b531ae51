#pragma once

namespace kiln {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// The device screen as the game sees it. The window (or a test) sets it;
// headless runs keep the defaults, a portrait phone screen.
struct Screen {
    static inline int width = 1080;
    static inline int height = 1920;
    static inline ScreenOrientation orientation = ScreenOrientation::Portrait;
};

}  // namespace kiln
