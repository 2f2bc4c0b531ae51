#pragma once
#include <vector>

#include "core/component.h"
#include "core/entity.h"

// The decoration variants of a hill, one per environment.
class Variations : public kiln::Component {
public:
    std::vector<kiln::Entity*> HillVariations;  // children of the hill

    // Hides every variant, then shows entry index if there is one.
    void ActivateVariation(int index);
};
