/*
 * Each frame shows one of two propeller entities according to engenOn and spins the blurred one.
 */
#include "race/aeroplane.h"

#include "core/world.h"

namespace {
// Scaled by the frame time, so a 0.02 s frame turns the propeller 20 degrees.
constexpr float kPropellerDegreesPerSecond = 1000.0f;
}

void Aeroplane::OnFirstFrame() {
    if (world().unseen()) LeaveFrameLoop();  // all of it is for the eye
}

void Aeroplane::OnFrame() {
    if (kiln::Entity* still = prop.get()) still->SetActive(!engenOn);
    kiln::Entity* blurred = propBlured.get();
    if (!blurred) return;
    blurred->SetActive(engenOn);
    if (engenOn) {
        blurred->transform().Rotate(glm::vec3(1, 0, 0),
                                    world().time().deltaTime * kPropellerDegreesPerSecond);
    }
}
