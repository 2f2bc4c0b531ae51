#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/weak_ref.h"

namespace kiln {

class Text;

// A one-line text box: a click focuses it, typed text goes in, Backspace
// takes the last character out, Return or a click elsewhere ends the edit.
// textComponent shows the text; placeholder shows while it is empty.
class InputField : public Component {
public:
    bool interactable = true;
    int characterLimit = 0;  // characters (not bytes); 0: none
    Weak<Text> textComponent;
    Weak<Text> placeholder;

    const std::string& text() const { return text_; }
    // Listeners of value changes hear it; the limit applies.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    bool isFocused() const { return focused_; }

    void AddValueChangedListener(std::function<void(const std::string&)> fn) { changed_.push_back(std::move(fn)); }
    void AddEndEditListener(std::function<void(const std::string&)> fn) { endEdit_.push_back(std::move(fn)); }
    void RemoveAllListeners() {
        changed_.clear();
        endEdit_.clear();
    }

    // Called by the UI service.
    void Focus() { focused_ = interactable; }
    void EndEdit();
    void Type(std::string_view utf8);
    void Backspace();

private:
    std::string Limited(std::string value) const;
    std::string text_;
    bool focused_ = false;
    std::vector<std::function<void(const std::string&)>> changed_;
    std::vector<std::function<void(const std::string&)>> endEdit_;
};

}  // namespace kiln
