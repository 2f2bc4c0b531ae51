#pragma once
// The game's stand-in for the device's native dialogs: one- and two-button
// alerts, the share sheet and the store-rating prompt, drawn as popups over
// every canvas of the running world. The answer arrives on a later frame,
// when a button of the popup is clicked.
#include <functional>
#include <string>

namespace NativeDialogs {

struct Shown {
    std::string title;
    std::string message;
};

// A one-button alert ("Ok" unless named otherwise).
void ShowAlert(const std::string& title, const std::string& message, const std::string& button = "Ok");
// A two-button alert; done receives the text of the pressed button.
void ShowTwoButtonAlert(const std::string& title, const std::string& message, const std::string& first,
                        const std::string& second, std::function<void(const std::string&)> done);
// The share sheet; done(true) when the player shared, done(false) when the
// sheet was closed.
void ShowShareSheet(const std::string& text, const std::string& url, std::function<void(bool)> done);
// The store-rating prompt.
void ShowRatingPrompt();

// What the last dialog showed, and how many were shown (tests and scripts).
const Shown& last();
int shownCount();
void ResetForTests();

}  // namespace NativeDialogs
