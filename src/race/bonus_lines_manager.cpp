/*
 * Hides the marker lines, fades the bottom line and forwards line pickups to Messages. OnCreate
 * records the bottom line's scene colour and derives a transparent twin; OnFirstFrame then applies
 * the twin, so the line starts invisible. Fades run between those two colours.
 */
#include "race/bonus_lines_manager.h"

#include <glm/glm.hpp>

#include "core/world.h"
#include "race/messages.h"

namespace {
// Only the sprites are switched off; the line's entity itself is left as it was.
void HideRenderers(const kiln::Weak<kiln::Entity>& line) {
    if (!line) return;
    std::vector<kiln::Sprite*> sprites;
    line->GetAll<kiln::Sprite>(sprites);
    for (kiln::Sprite* s : sprites) s->SetEnabled(false);
}
}  // namespace

void BonusLinesManager::OnCreate() {
    // Must be read before OnFirstFrame overwrites the sprite's colour, or fading in would end on a
    // transparent line.
    if (bottomLineSprite) bottomLineSpriteStartColor = bottomLineSprite->color;
    bottomLineFadeColor = bottomLineSpriteStartColor;
    bottomLineFadeColor.a = 0.0f;
    HideRenderers(topLine);
    HideRenderers(skyLine);
    instance = this;
}

void BonusLinesManager::OnDestroyed() {
    // A later instance may have taken over the pointer, so only its current holder clears it.
    if (instance == this) instance = nullptr;
}

void BonusLinesManager::OnFirstFrame() {
    if (bottomLineSprite) bottomLineSprite->color = bottomLineFadeColor;
}

void BonusLinesManager::FadeBottomLine(bool inOut) {
    if (inOut) {
        StartRoutine(Fade(bottomLineFadeColor, bottomLineSpriteStartColor));
    } else {
        StartRoutine(Fade(bottomLineSpriteStartColor, bottomLineFadeColor));
    }
}

kiln::Routine BonusLinesManager::Fade(kiln::Color from, kiln::Color to) {
    float t = 0.0f;
    while (t <= 1.0f) {
        if (bottomLineSprite) bottomLineSprite->color = glm::mix(from, to, t);
        co_await kiln::WaitEndOfFrame();
        t += world().time().deltaTime / kBottomLineFadeSeconds;
    }
    // Summed frame steps rarely land on exactly 1: finish on the end colour.
    if (bottomLineSprite) bottomLineSprite->color = to;
}

void BonusLinesManager::TakeBottomLine() {
    if (Messages::instance) Messages::instance->TriggerPointMessage(0);
}

void BonusLinesManager::TakeTopLine() {
    // The top and sky lines differ only in the second argument, 1 or 2.
    if (Messages::instance) Messages::instance->TriggerSkyMessage(0, 1);
}

void BonusLinesManager::TakeSkyLine() {
    if (Messages::instance) Messages::instance->TriggerSkyMessage(0, 2);
}
