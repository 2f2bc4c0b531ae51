/*
 * Tells whether the player is in the area, with zero for undecided, and names each value.
 */
#pragma once
#include <array>

#include "framework/enum_names.h"

enum class EEARegionStatus : int { Unknown = 0, InEEA = 1, NotInEEA = 2 };

constexpr auto EnumEntries(EEARegionStatus) {
    using enum EEARegionStatus;
    return std::to_array<EnumEntry<EEARegionStatus>>({{Unknown, "Unknown"}, {InEEA, "InEEA"}, {NotInEEA, "NotInEEA"}});
}
