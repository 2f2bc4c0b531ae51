#include "race/messages.h"

#include <string>

#include "core/entity.h"

namespace {

kiln::Weak<kiln::Animation> AnimationOf(const kiln::Weak<kiln::Text>& text) {
    if (!text) return {};
    kiln::Animation* animation = text->entity().Get<kiln::Animation>();
    return animation ? animation->weak<kiln::Animation>() : kiln::Weak<kiln::Animation>();
}

void Show(const kiln::Weak<kiln::Text>& text, std::string value) {
    if (!text) return;
    text->SetEnabled(true);
    text->SetText(std::move(value));
}

}  // namespace

void Messages::OnCreate() { instance = this; }

void Messages::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

void Messages::OnFirstFrame() {
    for (const auto* text : {&landingMessage, &pointMessage, &skyMessage}) {
        if (*text) (*text)->SetEnabled(false);
    }
    landingMessageAnimation = AnimationOf(landingMessage);
    pointMessageAnimation = AnimationOf(pointMessage);
    skyMessageAnimation = AnimationOf(skyMessage);
}

void Messages::TriggerLandingMessage(int value) {
    const char* text = value == 4 ? "PERFECT LANDING\nX4" : value == 2 ? "SMOOTH LANDING\nX2" : "";
    Show(landingMessage, text);
    // A message still running is not rewound.
    if (landingMessageAnimation) landingMessageAnimation->Play();
}

void Messages::TriggerPointMessage(int value) {
    // Built in place: g++ 12 warns falsely (-Wrestrict) on "+" + std::to_string.
    std::string text(1, '+');
    text += std::to_string(value);
    Show(pointMessage, std::move(text));
    if (pointMessageAnimation) pointMessageAnimation->Play();
}

void Messages::TriggerSkyMessage(int value, int type) {
    std::string text;
    if (type == 1) text = "TO THE STARS...\n+" + std::to_string(value);
    if (type == 2) text = "...AND BEYOND!\n+" + std::to_string(value);
    Show(skyMessage, std::move(text));
    if (skyMessageAnimation) {
        skyMessageAnimation->Stop();
        skyMessageAnimation->Play();
    }
}
