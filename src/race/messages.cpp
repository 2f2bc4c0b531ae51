/*
 * Shows three pop-up texts and plays the animation found on each. OnFirstFrame hides the texts,
 * reserves their room and looks up the animations, so a message triggered before it would be
 * hidden again. The Trigger methods format into stack buffers and hand them to Show, which skips a
 * text that is gone.
 */
#include "race/messages.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "core/entity.h"

namespace {

// Gives an empty reference when the text or its animation is missing, which the Trigger methods
// test before playing.
kiln::Weak<kiln::Animation> AnimationOf(const kiln::Weak<kiln::Text>& text) {
    if (!text) return {};
    kiln::Animation* animation = text->entity().Get<kiln::Animation>();
    return animation ? animation->weak<kiln::Animation>() : kiln::Weak<kiln::Animation>();
}

// Copied into the text's own room: a message during play does not reach the heap.
void Show(const kiln::Weak<kiln::Text>& text, std::string_view value) {
    if (!text) return;
    text->SetEnabled(true);
    text->AssignText(value);
}

}  // namespace

void Messages::OnCreate() { instance = this; }

void Messages::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

void Messages::OnFirstFrame() {
    for (const auto* text : {&landingMessage, &pointMessage, &skyMessage}) {
        if (!*text) continue;
        (*text)->SetEnabled(false);
        // Room for the longest message, so showing one does not reach the heap.
        (*text)->ReserveText(48);
    }
    landingMessageAnimation = AnimationOf(landingMessage);
    pointMessageAnimation = AnimationOf(pointMessage);
    skyMessageAnimation = AnimationOf(skyMessage);
}

void Messages::TriggerLandingMessage(int value) {
    // Any other grade still goes through Show, so its empty text replaces the previous message.
    const char* text = value == 4 ? "PERFECT LANDING\nX4" : value == 2 ? "SMOOTH LANDING\nX2" : "";
    Show(landingMessage, text);
    // A message still running is not rewound.
    if (landingMessageAnimation) landingMessageAnimation->Play();
}

void Messages::TriggerPointMessage(int value) {
    // A sign and an int of at most 11 characters fit with the terminator, so n is the full length
    // and the view stays inside the buffer.
    char text[24];
    const int n = std::snprintf(text, sizeof text, "+%d", value);
    // snprintf returns a negative number on failure, which would turn into a huge length; the
    // clamp makes it an empty text.
    Show(pointMessage, std::string_view(text, static_cast<size_t>(std::max(n, 0))));
    if (pointMessageAnimation) pointMessageAnimation->Play();
}

void Messages::TriggerSkyMessage(int value, int type) {
    char text[48] = "";
    // Stays 0 for any type but 1 and 2, which shows an empty text. The longest line has 17 fixed
    // characters and up to 11 for the number, well within 48.
    int n = 0;
    if (type == 1) n = std::snprintf(text, sizeof text, "TO THE STARS...\n+%d", value);
    if (type == 2) n = std::snprintf(text, sizeof text, "...AND BEYOND!\n+%d", value);
    Show(skyMessage, std::string_view(text, static_cast<size_t>(std::max(n, 0))));
    if (skyMessageAnimation) {
        skyMessageAnimation->Stop();
        skyMessageAnimation->Play();
    }
}
