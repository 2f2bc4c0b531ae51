/*
 * Plays a clip into a registered texture, driven by one Advance per frame. Play only resets the
 * state; the next Advance opens the file, and later ones add to the play clock, decode a frame
 * ahead and hold it as pending until the clock reaches its time. When the last frame has had its
 * duration, the clip rewinds or playback stops, and the end handlers run. Failures in opening,
 * decoding or rewinding go through Fail, which stops playback before it tells the error handlers.
 */
#include "video/video_player.h"

#include <algorithm>
#include <chrono>

#include "core/world.h"
#include "device/log.h"
#include "render/texture_registry.h"

namespace kiln {

namespace {
// The count never goes down, so a destroyed player's texture name is not handed out again. The
// first player gets "video/1".
uint64_t& PlayerCount() {
    static uint64_t count = 0;
    return count;
}
}  // namespace

VideoPlayer::VideoPlayer() : texture_("video/" + std::to_string(++PlayerCount())) {}

void VideoPlayer::OnCreate() {
    if (playOnAwake) Play();
}

void VideoPlayer::OnFrame() { Advance(world().time().unscaledDeltaTime); }

void VideoPlayer::OnDestroyed() {
    clip_.Close();
    TextureRegistry::Shared().Remove(texture_);
}

void VideoPlayer::Play() {
    if (playing_ && !paused_ && url == openedUrl_) return;
    // Resuming keeps the clock and any pending frame. A player paused before its file was opened
    // has no clip and takes the full restart below.
    if (paused_ && url == openedUrl_ && clip_.isOpen()) {
        paused_ = false;
        playing_ = true;
        return;
    }
    // From the beginning (of this file or a new one).
    clip_.Close();
    openedUrl_.clear();
    playing_ = true;
    paused_ = false;
    pending_ = false;
    reachedEnd_ = false;
    playTime_ = 0.0;
    lastError_.clear();
}

void VideoPlayer::Pause() {
    if (playing_) paused_ = true;
}

void VideoPlayer::Stop() {
    // The texture is left registered with its last picture; only OnDestroyed removes it.
    playing_ = false;
    paused_ = false;
    clip_.Close();
    openedUrl_.clear();
}

VideoPlayer::Handle VideoPlayer::AddClipEnded(ClipEndedHandler handler) {
    // Both handler lists draw from one counter starting at 1, so a handle is unique across them
    // and 0 is never given out.
    endedHandlers_.emplace_back(nextHandle_, std::move(handler));
    return nextHandle_++;
}

void VideoPlayer::RemoveClipEnded(Handle handle) {
    std::erase_if(endedHandlers_, [handle](const auto& h) { return h.first == handle; });
}

VideoPlayer::Handle VideoPlayer::AddError(ErrorHandler handler) {
    errorHandlers_.emplace_back(nextHandle_, std::move(handler));
    return nextHandle_++;
}

void VideoPlayer::RemoveError(Handle handle) {
    std::erase_if(errorHandlers_, [handle](const auto& h) { return h.first == handle; });
}

void VideoPlayer::Fail(const std::string& error) {
    playing_ = false;
    paused_ = false;
    clip_.Close();
    lastError_ = error;
    LogWarning("video: " + error);
    // A copy, because a handler may add or remove handlers while the loop runs. State is settled
    // first, so a handler may also call Play.
    const auto handlers = errorHandlers_;
    for (const auto& [handle, fn] : handlers) fn(*this, error);
}

bool VideoPlayer::OpenSource() {
    std::string path = url;
    if (path.rfind("file://", 0) == 0) path = path.substr(7);
    std::string error;
    if (path.empty() || !clip_.Open(path, error)) {
        Fail(path.empty() ? std::string("no video source set") : error);
        return false;
    }
    // Kept with its prefix, since Play compares it with url as written.
    openedUrl_ = url;
    // The texture exists (black) from the start so that a unit can show it.
    TextureRegistry& registry = TextureRegistry::Shared();
    const PixelImage* current = registry.Has(texture_) ? registry.Get(texture_) : nullptr;
    // A texture that already has the right size is kept, so a replay shows the old picture until
    // its first frame is due.
    if (!current || current->width != clip_.width() || current->height != clip_.height()) {
        PixelImage blank(clip_.width(), clip_.height());
        for (size_t i = 3; i < blank.rgba.size(); i += 4) blank.rgba[i] = 255;
        registry.Register(texture_, std::move(blank));
    }
    return true;
}

void VideoPlayer::ShowPending() {
    // Straight into the texture's pixels: no copy of a whole frame.
    PixelImage* pixels = TextureRegistry::Shared().MutablePixels(texture_);
    if (pixels && pixels->width == clip_.width() && pixels->height == clip_.height()) {
        clip_.ConvertTo(pixels->rgba.data());
        TextureRegistry::Shared().MarkChanged(texture_);
    }
    pending_ = false;
    lastFrameTime_ = clip_.frameTime();
    ++framesShown_;
}

void VideoPlayer::Advance(double seconds) {
    if (!playing_ || paused_) return;
    using Clock = std::chrono::steady_clock;
    // Opening is a frame's work of its own.
    if (!clip_.isOpen()) {
        // The result can be ignored: on failure Fail has cleared playing_, so the next call
        // returns at the top.
        OpenSource();
        return;
    }
    const auto start = Clock::now();
    const auto budget = std::chrono::duration<double, std::milli>(frameBudgetMs);
    playTime_ += seconds;

    // One step at a time (decode a frame, or convert a due one), while the
    // budget lasts: a step that would run past it waits for the next frame,
    // so a large clip spreads its work over the frames. The first step of a
    // frame always runs, or playback could starve.
    bool first = true;
    while (true) {
        const auto now = Clock::now();
        // Predicts the next step from the recent cost: with a budget of 3 ms, 1.5 ms spent and a
        // last step of 2 ms, 3.5 exceeds 3 and the loop stops.
        if (!first && (now - start) + lastStep_ > budget) break;
        first = false;
        const auto stepStart = now;
        if (!pending_) {
            if (reachedEnd_) break;
            std::string error;
            const VideoClip::Step step = clip_.DecodeNext(error);
            if (step == VideoClip::Step::Error) {
                Fail(error);
                return;
            }
            if (step == VideoClip::Step::End) {
                reachedEnd_ = true;
                break;
            }
            pending_ = true;
            // A costlier step counts at once, a cheaper one fades in: after 2 ms, a 1 ms step
            // leaves 1.8 ms.
            lastStep_ = std::max(lastStep_ * 0.9, std::chrono::duration<double, std::milli>(Clock::now() - stepStart));
            continue;
        }
        // The frame is early and stays pending, so the next call tests it again without decoding.
        if (clip_.frameTime() > playTime_) break;
        ShowPending();
        lastStep_ = std::max(lastStep_ * 0.9, std::chrono::duration<double, std::milli>(Clock::now() - stepStart));
    }

    // A last frame at 1.96 s lasting 0.04 s ends the clip at 2.0 s, not when it appears.
    if (reachedEnd_ && !pending_ && playTime_ >= lastFrameTime_ + clip_.frameDuration()) {
        if (isLooping) {
            std::string error;
            if (!clip_.Rewind(error)) {
                Fail(error);
                return;
            }
            reachedEnd_ = false;
            playTime_ = 0.0;
        } else {
            playing_ = false;
        }
        const auto handlers = endedHandlers_;
        for (const auto& [handle, fn] : handlers) fn(*this);
    }
}

}  // namespace kiln
