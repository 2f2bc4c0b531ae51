#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace kiln {
class RenderService;
class ScriptedInput;
class World;
}  // namespace kiln

// Walks the game by a script: one step a line, "#" starts a comment, times
// in seconds of unscaled game time.
//   wait S          let S seconds pass
//   until NAME [S]  wait for an active object named NAME (at most S, 120)
//   click NAME      click the centre of the active button named or labelled NAME
//   press X Y       press the pointer at window pixel (X, Y), origin top left
//   release         release the pointer
//   hold S          press where the pointer is, release S seconds later
//   key KEY         press and release a key (A..Z, 0..9, F1..F12, Space, ...)
//   shot FILE       write a screenshot (into the screenshot folder when given)
//   quit            end the program
// A step that cannot be done fails the script with a line naming it.
class ScriptRunner {
public:
    enum class State { Running, Done, Failed };

    // Parses the text; false with the reason (and line) when a line is bad.
    bool Load(const std::string& text, const std::string& fileName, std::string& error);
    void SetScreenshotDir(std::string dir) { screenshotDir_ = std::move(dir); }

    // Called before each frame: queues this frame's input and moves on
    // through the steps that are done.
    State Advance(kiln::World& world, kiln::ScriptedInput& input, kiln::RenderService* render, glm::vec2 screen);
    State state() const { return state_; }
    // "script FILE line N: STEP: reason".
    const std::string& failure() const { return failure_; }

private:
    enum class Op { Wait, Until, Click, Press, Release, Hold, Key, Shot, Quit };
    struct Step {
        Op op;
        int line;
        std::string text;  // the step as written
        std::string arg;
        double seconds = 0.0;
        glm::vec2 point{0.0f};
    };
    bool Run(Step& step, kiln::World& world, kiln::ScriptedInput& input, kiln::RenderService* render,
             glm::vec2 screen);
    void Fail(const Step& step, const std::string& reason);

    std::vector<Step> steps_;
    std::string fileName_;
    std::string screenshotDir_;
    size_t next_ = 0;
    State state_ = State::Running;
    std::string failure_;
    // Progress of the running step.
    bool started_ = false;
    double startedAt_ = 0.0;
    int phase_ = 0;
    glm::vec2 pointer_{-1.0f};
};
