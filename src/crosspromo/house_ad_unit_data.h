#pragma once
// The parts of a unit's template that set-up fills, wired by the template.
#include "core/weak_ref.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/raw_image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

namespace Ostrel::OstrelAds {

struct IconData {
    kiln::Weak<kiln::Text> Name;
    kiln::Weak<kiln::RawImage> Icon;
    kiln::Weak<kiln::Button> DownloadBtn;
};

struct InterstitialData {
    kiln::Weak<kiln::Text> Name;
    kiln::Weak<kiln::Text> PromoText;
    kiln::Weak<kiln::RawImage> Icon;
    kiln::Weak<kiln::RawImage> AdBG;
    kiln::Weak<kiln::RawImage> AdImage;
    kiln::Weak<kiln::Button> CloseBtn;
    kiln::Weak<kiln::Image> CloseFill;
    kiln::Weak<kiln::Button> DownloadBtn;
};

}  // namespace Ostrel::OstrelAds
