/*
 * Builds a modal panel out of ordinary UI entities and runs the chosen button's action. Open makes
 * the root with its canvas and stores the content, then Build lays everything out from the top
 * down and moves the button actions into a list. That list, the labels and the buttons share one
 * index, which each button's listener hands to Press. Press closes the dialog before it runs the
 * action.
 */
#include "services/native_dialog.h"

#include <algorithm>

#include "core/entity.h"
#include "core/world.h"
#include "device/log.h"
#include "render/color.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

namespace kiln {
namespace {

// Canvas units (a 1080 x 1920 reference, so the panel fits portrait and landscape).
constexpr float kPanelWidth = 840.0f;
constexpr float kPadding = 40.0f;
constexpr float kTitleHeight = 64.0f;
constexpr float kLineHeight = 44.0f;
constexpr float kButtonHeight = 110.0f;
constexpr float kGap = 24.0f;
constexpr int kTitleSize = 44;
constexpr int kMessageSize = 32;
constexpr int kButtonTextSize = 34;
// Wrap counts characters, not drawn widths, so this limit belongs with kMessageSize and the 760
// units between the paddings; change them together.
constexpr std::size_t kCharsPerLine = 42;
constexpr int kSortingOrder = 30000;

const Color kShade = ColorFromBytes(0, 0, 0, 140);
const Color kPanel = ColorFromBytes(246, 244, 240);
const Color kInk = ColorFromBytes(34, 34, 38);
const Color kButtonColor = ColorFromBytes(40, 110, 220);
const Color kButtonText = ColorFromBytes(255, 255, 255);

// In UTF-8 every byte of a character after its first has the form 10xxxxxx. Counting the other
// bytes therefore counts characters: C3 A9 is one.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t CharCount(std::string_view s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return !IsContinuationByte(c); }));
}

// Byte offset just after the first n characters of s.
std::size_t OffsetOfChar(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < s.size(); ++i) {
        // Stops at the first byte of the character after the n wanted, so a cut never splits one.
        // With n = 1, a two-byte character followed by "a" gives 2; a text of n characters or
        // fewer gives its full size.
        if (!IsContinuationByte(s[i]) && seen++ == n) break;
    }
    return i;
}

RectTransform& Place(Entity& e, glm::vec2 anchor, glm::vec2 at, glm::vec2 size) {
    auto& rt = e.Add<RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    // The pivot is the middle of the top edge, so a position names where an element's top lies and
    // y falls as the layout goes down.
    rt.pivot = {0.5f, 1.0f};
    rt.anchoredPosition = at;
    rt.sizeDelta = size;
    return rt;
}

Text& AddText(Entity& e, const std::string& s, int size, Color color) {
    Text& t = e.Add<Text>();
    t.SetText(s);
    t.fontSize = size;
    t.color = color;
    t.richText = false;  // what callers show is plain text
    return t;
}

}  // namespace

// Fills each line greedily. "go to the sea" at 6 gives "go to", "the", "sea", since "go to the"
// would need 9. Each line feed ends a line, so empty lines are kept and an empty text yields one
// empty line.
std::vector<std::string> NativeDialog::Wrap(std::string_view text, std::size_t maxChars) {
    std::vector<std::string> lines;
    // With a limit of 0 the cutting loop below would never shorten the word and never end.
    if (maxChars == 0) maxChars = 1;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        std::string line;
        std::size_t at = 0;
        while (at < para.size()) {
            std::size_t end = para.find(' ', at);
            std::string_view word = para.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
            at = end == std::string_view::npos ? para.size() : end + 1;
            // At 3, "abcdefgh" gives the lines "abc" and "def"; the rest, "gh", goes on as a
            // normal word and may share its line with the next one.
            while (CharCount(word) > maxChars) {
                // The words gathered so far come before the cut word, so their line goes out
                // first.
                if (!line.empty()) lines.push_back(std::move(line)), line.clear();
                const std::size_t cut = OffsetOfChar(word, maxChars);
                lines.emplace_back(word.substr(0, cut));
                word = word.substr(cut);
            }
            // Two spaces in a row give an empty word; skipping it folds runs of spaces into one.
            if (word.empty()) continue;
            if (!line.empty() && CharCount(line) + 1 + CharCount(word) > maxChars) {
                lines.push_back(std::move(line));
                line.clear();
            }
            if (!line.empty()) line += ' ';
            line += word;
        }
        lines.push_back(std::move(line));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

NativeDialog* NativeDialog::Open(World& world, DialogContent content, Component* owner) {
    std::size_t count = 0;
    for (const auto& row : content.buttonRows) count += row.size();
    if (count == 0) {
        LogWarning("dialog without buttons not shown: " + content.title);
        return nullptr;
    }
    // The first dialog gets 30000, and one opened while it is still open 30001, so each new dialog
    // sorts above those already there.
    const int order = kSortingOrder + static_cast<int>(OpenDialogs(world).size());
    world.BeginBuild();
    Entity& root = world.Create("Native Dialog");
    auto& canvas = root.Add<Canvas>();
    canvas.sortingOrder = order;
    root.Add<RectTransform>();
    NativeDialog& dialog = root.Add<NativeDialog>();
    dialog.content_ = std::move(content);
    if (owner) {
        dialog.owner_ = owner->weak<Component>();
        // Remembered apart from the weak reference, so that Press can tell an owner that is gone
        // from none having been named.
        dialog.hasOwner_ = true;
    }
    dialog.Build(world);
    world.KeepAcrossScenes(root);
    world.EndBuild();
    LogInfo("dialog shown: " + dialog.content_.title);
    return &dialog;
}

void NativeDialog::Build(World& world) {
    Transform* root = &transform();
    Entity& shade = world.Create("Shade", root);
    auto& shadeRect = shade.Add<RectTransform>();
    shadeRect.anchorMin = {0, 0};
    shadeRect.anchorMax = {1, 1};
    shadeRect.sizeDelta = {0, 0};
    shade.Add<Image>().color = kShade;  // catches every touch meant for the game

    const std::vector<std::string> messageLines =
        content_.message.empty() ? std::vector<std::string>{} : Wrap(content_.message, kCharsPerLine);
    std::vector<std::string> listLines;
    for (const std::string& entry : content_.listLines) {
        for (std::string& l : Wrap(entry, kCharsPerLine)) listLines.push_back(std::move(l));
    }
    const float messageHeight = kLineHeight * static_cast<float>(messageLines.size());
    const float listHeight = kLineHeight * static_cast<float>(listLines.size());
    const float rows = static_cast<float>(content_.buttonRows.size());
    // Must add up to the same steps that y takes below. Two message lines, no list and one button
    // row give 40 + 64 + 24 + 88 + 24 + 110 + 40 = 390.
    const float height = kPadding + kTitleHeight + kGap + messageHeight + (listLines.empty() ? 0.0f : kGap + listHeight) +
                         kGap + rows * kButtonHeight + (rows - 1.0f) * kGap + kPadding;

    Entity& panel = world.Create("Panel", root);
    auto& panelRect = panel.Add<RectTransform>();
    panelRect.sizeDelta = {kPanelWidth, height};
    panel.Add<Image>().color = kPanel;
    Transform* p = &panel.transform();
    const glm::vec2 top{0.5f, 1.0f};
    const float inner = kPanelWidth - 2.0f * kPadding;

    float y = -kPadding;
    Entity& title = world.Create("Title", p);
    Place(title, top, {0, y}, {inner, kTitleHeight});
    AddText(title, content_.title, kTitleSize, kInk);
    y -= kTitleHeight + kGap;

    if (!messageLines.empty()) {
        std::string joined;
        for (std::size_t i = 0; i < messageLines.size(); ++i) joined += (i ? "\n" : "") + messageLines[i];
        Entity& message = world.Create("Message", p);
        Place(message, top, {0, y}, {inner, messageHeight});
        AddText(message, joined, kMessageSize, kInk);
        y -= messageHeight;
    }
    if (!listLines.empty()) {
        y -= kGap;
        for (std::size_t i = 0; i < listLines.size(); ++i) {
            Entity& line = world.Create("List " + std::to_string(i), p);
            Place(line, top, {0, y}, {inner, kLineHeight});
            AddText(line, listLines[i], kMessageSize, kInk).align = TextAlign::Left;
            y -= kLineHeight;
        }
    }
    y -= kGap;

    for (auto& row : content_.buttonRows) {
        const float n = static_cast<float>(row.size());
        // Two buttons share 760 less one gap of 24, so each is 368 wide, with centres at -196 and
        // 196. The max avoids a division by zero for an empty row, which still takes up its
        // height.
        const float width = (inner - (n - 1.0f) * kGap) / std::max(n, 1.0f);
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Taken before the push, so it is the slot this button gets in all three lists.
            const std::size_t index = actions_.size();
            actions_.push_back(std::move(row[i].onPress));
            labels_.push_back(row[i].label);
            const float x = -inner * 0.5f + width * 0.5f + static_cast<float>(i) * (width + kGap);
            Entity& b = world.Create("Button " + row[i].label, p);
            Place(b, top, {x, y}, {width, kButtonHeight});
            b.Add<Image>().color = kButtonColor;
            Button& button = b.Add<Button>();
            // Captures the index rather than the action, so that a click passes the closed and
            // owner checks in Press.
            button.AddListener([this, index] { Press(index); });
            buttons_.push_back(&button);
            Entity& label = world.Create("Label", &b.transform());
            auto& labelRect = label.Add<RectTransform>();
            labelRect.anchorMin = {0, 0};
            labelRect.anchorMax = {1, 1};
            labelRect.sizeDelta = {0, 0};
            AddText(label, row[i].label, kButtonTextSize, kButtonText);
        }
        y -= kButtonHeight + kGap;
    }
    content_.buttonRows.clear();  // the actions live in actions_
}

// Where several buttons have the same label, the first one wins; null when there is none.
Button* NativeDialog::ButtonLabelled(std::string_view label) const {
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        if (labels_[i] == label) return buttons_[i];
    }
    return nullptr;
}

void NativeDialog::Press(std::size_t index) {
    if (closed_ || index >= actions_.size()) return;
    // Set before anything else, so a second press does nothing and OpenDialogs leaves this dialog
    // out at once, even while the action runs.
    closed_ = true;
    // The lines below still read members, so they depend on the component outliving this call.
    world().Destroy(entity());
    LogInfo("dialog answered: " + content_.title + " -> " + labels_[index]);
    // The dialog has closed by now even if the owner is gone; only the action is dropped.
    if (hasOwner_ && (!owner_ || owner_->destroyed())) return;
    // Moved out: the action may open the next dialog.
    std::function<void()> action = std::move(actions_[index]);
    // A button without an action just closes the dialog.
    if (action) action();
}

std::vector<NativeDialog*> NativeDialog::OpenDialogs(World& world) {
    std::vector<NativeDialog*> open = world.FindAll<NativeDialog>();
    // A pressed dialog may still be found in the world, so closed ones are filtered out here.
    std::erase_if(open, [](NativeDialog* d) { return d->closed(); });
    return open;
}

}  // namespace kiln
