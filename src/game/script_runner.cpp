/*
 * Plays a small text script against the running game. Load turns each line into a Step and refuses
 * the whole script at the first bad one; Advance, called once a frame, then works through the
 * steps. Run returns true when a step is finished and false when it needs another frame or has
 * ended the script. Between frames next_, started_, startedAt_ and phase_ hold the place in the
 * script and in the current step, and pointer_ holds the last pointer position.
 */
#include "game/script_runner.h"

#include <charconv>
#include <sstream>

#include "core/entity.h"
#include "core/world.h"
#include "framework/fade_system.h"
#include "input/key.h"
#include "input/scripted_input.h"
#include "render/render_service.h"
#include "storage/files.h"
#include "ui/button.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "ui/toggle.h"

namespace {

constexpr double kDefaultUntilSeconds = 120.0;
// A click waits at most this long for a fade to uncover the screen.
constexpr double kClickFadeSeconds = 10.0;

// The whole text has to be a number: "1.5" passes, while "1.5s", an empty text and "-1" are
// refused. Also used for the coordinates of press, which must not be negative either.
bool ParseSeconds(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out >= 0.0;
}

// Names are case-sensitive. Letters, digits and function keys are computed as offsets, so each of
// these groups must stay consecutive in kiln::Key: "C" is A + 2 and "F12" is F1 + 11. "F" alone is
// the letter, and "F13" matches nothing.
bool ParseKey(const std::string& name, kiln::Key& out) {
    using kiln::Key;
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        out = static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'A'));
        return true;
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        out = static_cast<Key>(static_cast<int>(Key::Alpha0) + (name[0] - '0'));
        return true;
    }
    if (name.size() >= 2 && name[0] == 'F') {
        int n = 0;
        auto [ptr, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
        if (ec == std::errc() && ptr == name.data() + name.size() && n >= 1 && n <= 12) {
            out = static_cast<Key>(static_cast<int>(Key::F1) + n - 1);
            return true;
        }
    }
    const struct {
        const char* name;
        Key key;
    } named[] = {{"Space", Key::Space}, {"Escape", Key::Escape}, {"Return", Key::Return}, {"Tab", Key::Tab},
                 {"Backspace", Key::Backspace}, {"Left", Key::Left}, {"Right", Key::Right}, {"Up", Key::Up},
                 {"Down", Key::Down}};
    for (const auto& k : named) {
        if (name == k.name) {
            out = k.key;
            return true;
        }
    }
    return false;
}

bool LabelIs(const kiln::Entity& e, const std::string& name) {
    const kiln::Transform* label = e.transform().Find("Label");
    const kiln::Text* text = label ? label->entity().Get<kiln::Text>() : nullptr;
    return text && text->text() == name;
}

// The active button (or toggle) named NAME, else the first labelled NAME.
kiln::Entity* FindClickable(kiln::World& world, const std::string& name) {
    // Only a fallback: a label match is kept while the search goes on, so a toggle whose object
    // has the name still wins over a button that merely shows it.
    kiln::Entity* labelled = nullptr;
    // Returns true only for a match by object name, which ends the search. Entries that are not
    // interactable are passed over for both kinds of match.
    auto consider = [&](kiln::Entity& e, bool interactable) -> bool {
        if (!interactable) return false;
        if (e.name() == name) return true;
        if (!labelled && LabelIs(e, name)) labelled = &e;
        return false;
    };
    for (kiln::Button* b : world.FindAll<kiln::Button>()) {
        if (b->isActiveAndEnabled() && consider(b->entity(), b->interactable)) return &b->entity();
    }
    for (kiln::Toggle* t : world.FindAll<kiln::Toggle>()) {
        if (t->isActiveAndEnabled() && consider(t->entity(), t->interactable)) return &t->entity();
    }
    return labelled;
}

bool ActiveNamed(const kiln::World& world, const std::string& name) {
    const kiln::Entity* e = world.FindByName(name);
    if (e && e->activeInHierarchy()) return true;
    // FindByName gives the first of that name; look at the others too.
    for (kiln::Component* c : world.FindAll<kiln::Component>()) {
        if (c->entity().name() == name) return true;
    }
    return false;
}

}  // namespace

// Replaces the steps but not the playback position or state, so it belongs before the first
// Advance. On failure, steps from the lines before the bad one remain in steps_.
bool ScriptRunner::Load(const std::string& text, const std::string& fileName, std::string& error) {
    fileName_ = fileName;
    steps_.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the number in a message is the
        // line in the script file.
        ++number;
        // A # starts a comment anywhere in the line, so no argument can contain one.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string op;
        if (!(words >> op)) continue;
        Step step{Op::Quit, number, line, "", 0.0, {0.0f, 0.0f}};
        // Besides blanks this drops the carriage return that a file with Windows line ends leaves.
        // The trimmed text is what error messages quote.
        while (!step.text.empty() && (step.text.back() == ' ' || step.text.back() == '\r' || step.text.back() == '\t')) {
            step.text.pop_back();
        }
        step.text.erase(0, step.text.find_first_not_of(" \t"));
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        // Always returns false, so that a branch can set the message and leave Load in one
        // statement.
        auto bad = [&](const std::string& why) {
            error = "script " + fileName + " line " + std::to_string(number) + ": " + step.text + ": " + why;
            return false;
        };
        if (op == "wait") {
            step.op = Op::Wait;
            if (args.size() != 1 || !ParseSeconds(args[0], step.seconds)) return bad("needs seconds");
        } else if (op == "until") {
            step.op = Op::Until;
            // Set first and overwritten only by a second argument: "until Shop" waits up to 120 s,
            // "until Shop 5" up to 5 s.
            step.seconds = kDefaultUntilSeconds;
            if (args.empty() || args.size() > 2 || (args.size() == 2 && !ParseSeconds(args[1], step.seconds))) {
                return bad("needs a name and optional seconds");
            }
            step.arg = args[0];
        } else if (op == "click") {
            step.op = Op::Click;
            if (args.empty()) return bad("needs a button name");
            // A label may hold spaces.
            step.arg = args[0];
            // The words are joined by single spaces, so a label containing two spaces in a row
            // cannot be matched.
            for (size_t i = 1; i < args.size(); ++i) step.arg += " " + args[i];
        } else if (op == "press") {
            step.op = Op::Press;
            double x = 0.0, y = 0.0;
            if (args.size() != 2 || !ParseSeconds(args[0], x) || !ParseSeconds(args[1], y)) return bad("needs X Y");
            step.point = {static_cast<float>(x), static_cast<float>(y)};
        } else if (op == "release") {
            step.op = Op::Release;
            if (!args.empty()) return bad("takes nothing");
        } else if (op == "hold") {
            step.op = Op::Hold;
            if (args.size() != 1 || !ParseSeconds(args[0], step.seconds)) return bad("needs seconds");
        } else if (op == "key") {
            step.op = Op::Key;
            kiln::Key k;
            // The name is checked here and stored as text; Run parses it again and relies on this
            // check.
            if (args.size() != 1 || !ParseKey(args[0], k)) return bad("needs a key name");
            step.arg = args[0];
        } else if (op == "shot") {
            step.op = Op::Shot;
            if (args.size() != 1) return bad("needs a file name");
            step.arg = args[0];
        } else if (op == "quit") {
            step.op = Op::Quit;
        } else {
            return bad("unknown step");
        }
        steps_.push_back(std::move(step));
    }
    return true;
}

// Only records the failure. The caller must also return false, which ends the loop in Advance, and
// the Failed state keeps later calls from running anything.
void ScriptRunner::Fail(const Step& step, const std::string& reason) {
    state_ = State::Failed;
    failure_ = "script " + fileName_ + " line " + std::to_string(step.line) + ": " + step.text + ": " + reason;
}

// Steps that finish at once run one after another in the same frame; the loop stops at the first
// one that has to wait. Once the state is Done or Failed, a call changes no step and just returns
// it.
ScriptRunner::State ScriptRunner::Advance(kiln::World& world, kiln::ScriptedInput& input, kiln::RenderService* render,
                                          glm::vec2 screen) {
    // A negative x stands for no position yet. A hold before any click or press therefore lands in
    // the middle, (640, 360) on a 1280 x 720 screen.
    if (pointer_.x < 0.0f) pointer_ = screen * 0.5f;
    while (state_ == State::Running) {
        if (next_ >= steps_.size()) {
            state_ = State::Done;
            break;
        }
        Step& step = steps_[next_];
        if (!started_) {
            started_ = true;
            // Each step is timed from the frame it is first reached. Unscaled time keeps scripts
            // running while the game's own time is slowed or stopped.
            startedAt_ = world.time().unscaledTime;
            phase_ = 0;
        }
        if (!Run(step, world, input, render, screen)) break;  // waits for a later frame
        started_ = false;
        ++next_;
    }
    return state_;
}

bool ScriptRunner::Run(Step& step, kiln::World& world, kiln::ScriptedInput& input, kiln::RenderService* render,
                       glm::vec2 screen) {
    const double elapsed = world.time().unscaledTime - startedAt_;
    switch (step.op) {
        // The small tolerance absorbs rounding in summed frame times: ten frames of 0.1 s add up
        // to just under 1.0 and would otherwise cost "wait 1" an extra frame.
        case Op::Wait: return elapsed + 1e-9 >= step.seconds;
        case Op::Until:
            // Looked at before the time limit, so an object that appears on the very last frame
            // still counts.
            if (ActiveNamed(world, step.arg)) return true;
            if (elapsed >= step.seconds) Fail(step, "no active object named \"" + step.arg + "\" within " + std::to_string(static_cast<int>(step.seconds)) + " s");
            return false;
        // Takes at least three frames: press, release, and one more for the button to react before
        // the next step starts.
        case Op::Click: {
            if (phase_ == 0) {
                // The fader covers the buttons while it moves.
                const FadeSystem* fade = FadeSystem::Instance;
                // Once the limit has passed the click is tried even if the fade is still moving.
                if (fade && fade->fading() && elapsed < kClickFadeSeconds) return false;
                kiln::Entity* target = FindClickable(world, step.arg);
                const auto* rect = target ? target->Get<kiln::RectTransform>() : nullptr;
                if (!rect) {
                    Fail(step, "no active button named \"" + step.arg + "\"");
                    return false;
                }
                // phase_ stays 0, so the next frame searches for the target afresh.
                if (rect->screenRect.z <= 0.0f) return false;  // laid out next frame
                // screenRect holds x, y, width and height, so this is its centre: (100, 200, 300,
                // 80) gives (250, 240).
                pointer_ = glm::vec2(rect->screenRect.x + rect->screenRect.z * 0.5f,
                                     rect->screenRect.y + rect->screenRect.w * 0.5f);
                input.Press(pointer_);
                phase_ = 1;
                return false;
            }
            if (phase_ == 1) {
                input.Release();
                phase_ = 2;
                return false;
            }
            return true;  // the frame after the release has run its listeners
        }
        case Op::Press:
            // Scripts count Y from the top and the input counts it from the bottom: Y 100 on a 720
            // high screen becomes 620.
            pointer_ = {step.point.x, screen.y - step.point.y};
            input.Press(pointer_);
            return true;
        case Op::Release:
            input.Release();
            return true;
        case Op::Hold:
            // Presses wherever the pointer was last put. The time runs from this press, and even
            // "hold 0" keeps it down until the next frame.
            if (phase_ == 0) {
                input.Press(pointer_);
                phase_ = 1;
                return false;
            }
            if (elapsed + 1e-9 < step.seconds) return false;
            input.Release();
            return true;
        case Op::Key: {
            kiln::Key k = kiln::Key::Unknown;
            ParseKey(step.arg, k);
            // The key is down for one frame and let go on the next, so the game gets a frame in
            // which to see it pressed.
            if (phase_ == 0) {
                input.PressKey(k);
                phase_ = 1;
                return false;
            }
            input.ReleaseKey(k);
            return true;
        }
        case Op::Shot: {
            if (!render) {
                Fail(step, "no picture to take without a renderer");
                return false;
            }
            if (phase_ == 0) {
                const std::string path = screenshotDir_.empty() ? step.arg : kiln::files::JoinPath(screenshotDir_, step.arg);
                render->RequestScreenshot(path);
                phase_ = 1;
                return false;
            }
            // The step waits until the picture is finished, so later steps cannot change the scene
            // before it is taken. The failure flag is read only after that.
            if (render->screenshotPending()) return false;
            if (render->screenshotFailed()) {
                Fail(step, "cannot write the screenshot");
                return false;
            }
            return true;
        }
        case Op::Quit:
            // False although nothing is left to wait for: it leaves the loop in Advance with Done
            // set, and any steps after quit are not run.
            state_ = State::Done;
            return false;
    }
    return true;
}
