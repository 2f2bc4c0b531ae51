#pragma once
// One video file opened with the FFmpeg libraries: frames are decoded one at
// a time on the calling thread and converted to RGBA on request. Buffers are
// made when the clip opens and reused for every frame.
#include <cstdint>
#include <memory>
#include <string>

namespace kiln {

class VideoClip {
public:
    enum class Step { Frame, End, Error };

    VideoClip();
    ~VideoClip();
    VideoClip(const VideoClip&) = delete;
    VideoClip& operator=(const VideoClip&) = delete;

    // Frames larger than this on either side are refused.
    static constexpr int kMaxSide = 4096;

    bool Open(const std::string& path, std::string& error);
    void Close();
    bool isOpen() const;
    // Back to the first frame; false (with the reason) when the file cannot seek.
    bool Rewind(std::string& error);

    // Decodes the next frame. End once every frame has come out.
    Step DecodeNext(std::string& error);
    // Presentation time of the frame decoded last, in seconds from the start.
    double frameTime() const;
    // Seconds one frame stays on screen (from the stream's frame rate).
    double frameDuration() const;
    // The frame decoded last as RGBA rows, top to bottom (width*height*4 bytes).
    void ConvertTo(uint8_t* rgba);

    int width() const;
    int height() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kiln
