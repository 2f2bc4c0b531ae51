#pragma once
#include <array>

#include "framework/enum_names.h"

namespace Ostrel::Vantor {

// The mediated banner's size; each stands for the network's standard size
// of the same name.
enum class BannerSizes : int { LARGE = 0, RECTANGLE = 1, BANNER = 2, SMART = 3 };

constexpr auto EnumEntries(BannerSizes) {
    using enum BannerSizes;
    return std::to_array<EnumEntry<BannerSizes>>(
        {{LARGE, "LARGE"}, {RECTANGLE, "RECTANGLE"}, {BANNER, "BANNER"}, {SMART, "SMART"}});
}

}  // namespace Ostrel::Vantor
