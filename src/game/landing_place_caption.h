#pragma once
#include <string>

#include "core/component.h"
#include "core/weak_ref.h"

namespace kiln {
class Text;
}

// Under the win dialogue's title: the place the player's racer landed in
// ("You landed 4th of 5"). A race is won by landing, so the title and a
// low place in the standings beside it do not contradict each other.
class LandingPlaceCaption : public kiln::Component {
public:
    kiln::Weak<kiln::Text> text;

    void OnEnable() override;
    // Writes once the standings hold the player: no text work per frame after.
    void OnFrame() override;

    // "1st", "2nd", "3rd", "4th", ... "11th", "12th", "13th", "21st".
    static std::string Ordinal(int place);

private:
    bool Write();
    bool written_ = false;
};
