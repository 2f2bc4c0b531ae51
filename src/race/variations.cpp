/*
 * Shows at most one of a hill's variants; hiding them all first means an index out of range leaves
 * none visible.
 */
#include "race/variations.h"

void Variations::ActivateVariation(int index) {
    for (kiln::Entity* v : HillVariations) {
        if (v) v->SetActive(false);
    }
    if (index >= 0 && index <= static_cast<int>(HillVariations.size()) - 1 && HillVariations[static_cast<size_t>(index)]) {
        HillVariations[static_cast<size_t>(index)]->SetActive(true);
    }
}
