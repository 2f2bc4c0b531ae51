#pragma once
#include "core/component.h"
#include "core/entity.h"

// An aeroplane of the scenery: while its engine runs the still propeller is
// swapped for a blurred one that spins.
class Aeroplane : public kiln::Component {
public:
    kiln::Weak<kiln::Entity> prop;
    kiln::Weak<kiln::Entity> propBlured;
    bool engenOn = false;

    void OnFirstFrame() override;
    void OnFrame() override;
};
