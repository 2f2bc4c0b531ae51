#pragma once
// Plays a video file into a named texture, shown by any raw image or sprite
// that uses that name. Frames advance in real (unscaled) time, so a paused
// game does not freeze an ad. Decoding happens in the frame step within a
// time budget: a frame that would take longer is left for the next frame,
// so playback never stalls the game for more than the budget plus one
// frame's decode.
//
// Events: clip ended (the last frame has had its time; with looping on the
// clip starts again) and error (the file cannot be opened or decoded; the
// player stops and does not report an end, so nothing restarts a broken file
// every frame).
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/component.h"
#include "video/video_clip.h"

namespace kiln {

class VideoPlayer : public Component {
public:
    using ClipEndedHandler = std::function<void(VideoPlayer&)>;
    using ErrorHandler = std::function<void(VideoPlayer&, const std::string&)>;
    using Handle = uint64_t;

    VideoPlayer();

    // A file path (a "file://" prefix is accepted).
    std::string url;
    bool playOnAwake = false;
    bool isLooping = false;
    // Milliseconds of decoding a frame step may begin.
    float frameBudgetMs = 3.0f;

    // The texture the frames go to: unique per player.
    const std::string& texture() const { return texture_; }

    // Starts from the beginning when stopped, carries on when paused. A
    // changed url opens the new file.
    void Play();
    void Pause();
    void Stop();
    bool isPlaying() const { return playing_; }
    // A frame is in the texture.
    bool hasFrame() const { return framesShown_ > 0; }
    int64_t framesShown() const { return framesShown_; }
    double time() const { return playTime_; }
    const std::string& lastError() const { return lastError_; }

    Handle AddClipEnded(ClipEndedHandler handler);
    void RemoveClipEnded(Handle handle);
    Handle AddError(ErrorHandler handler);
    void RemoveError(Handle handle);

    // Moves playback on by seconds of real time (the frame hook passes the
    // unscaled frame time).
    void Advance(double seconds);

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void Fail(const std::string& error);
    void ShowPending();
    bool OpenSource();

    VideoClip clip_;
    std::string texture_;
    std::string openedUrl_;
    std::vector<std::pair<Handle, ClipEndedHandler>> endedHandlers_;
    std::vector<std::pair<Handle, ErrorHandler>> errorHandlers_;
    Handle nextHandle_ = 1;
    std::string lastError_;
    double playTime_ = 0.0;
    int64_t framesShown_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool pending_ = false;     // a decoded frame waits for its time
    bool reachedEnd_ = false;  // every frame has been decoded
    double lastFrameTime_ = 0.0;
    // Cost of a recent decode or convert step (slowly forgotten).
    std::chrono::duration<double, std::milli> lastStep_{0.0};
};

}  // namespace kiln
