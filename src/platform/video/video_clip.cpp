#include "video/video_clip.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace kiln {

namespace {
std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof(text));
    return text;
}
}  // namespace

struct VideoClip::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scale = nullptr;
    int stream = -1;
    double timeBase = 0.0;
    double frameDuration = 1.0 / 30.0;
    double frameTime = 0.0;
    double nextGuess = 0.0;
    bool draining = false;
    int width = 0;
    int height = 0;

    ~Impl() {
        sws_freeContext(scale);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

VideoClip::VideoClip() = default;
VideoClip::~VideoClip() = default;

bool VideoClip::isOpen() const { return impl_ != nullptr; }
void VideoClip::Close() { impl_.reset(); }
int VideoClip::width() const { return impl_ ? impl_->width : 0; }
int VideoClip::height() const { return impl_ ? impl_->height : 0; }
double VideoClip::frameTime() const { return impl_ ? impl_->frameTime : 0.0; }
double VideoClip::frameDuration() const { return impl_ ? impl_->frameDuration : 0.0; }

bool VideoClip::Open(const std::string& path, std::string& error) {
    Close();
    auto c = std::make_unique<Impl>();
    int r = avformat_open_input(&c->format, path.c_str(), nullptr, nullptr);
    if (r < 0) {
        error = "cannot open video " + path + ": " + AvError(r);
        return false;
    }
    // MP4 headers carry the size already; probing would decode frames
    // ahead and make opening a slow frame of its own.
    bool described = false;
    for (unsigned i = 0; i < c->format->nb_streams; ++i) {
        const AVCodecParameters* par = c->format->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && par->width > 0 && par->height > 0) described = true;
    }
    if (!described) {
        c->format->max_analyze_duration = AV_TIME_BASE / 2;
        r = avformat_find_stream_info(c->format, nullptr);
        if (r < 0) {
            error = "cannot read video " + path + ": " + AvError(r);
            return false;
        }
    }
    const AVCodec* decoder = nullptr;
    c->stream = av_find_best_stream(c->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (c->stream < 0 || !decoder) {
        error = "no video stream in " + path;
        return false;
    }
    AVStream* stream = c->format->streams[c->stream];
    c->codec = avcodec_alloc_context3(decoder);
    if (!c->codec || avcodec_parameters_to_context(c->codec, stream->codecpar) < 0) {
        error = "cannot set up the decoder for " + path;
        return false;
    }
    // Decoding stays on the game thread, within its frame budget.
    c->codec->thread_count = 1;
    r = avcodec_open2(c->codec, decoder, nullptr);
    if (r < 0) {
        error = "cannot open the decoder for " + path + ": " + AvError(r);
        return false;
    }
    c->width = c->codec->width;
    c->height = c->codec->height;
    if (c->width <= 0 || c->height <= 0 || c->width > kMaxSide || c->height > kMaxSide) {
        error = "video " + path + " has an unusable size";
        return false;
    }
    c->timeBase = av_q2d(stream->time_base);
    const AVRational rate = av_guess_frame_rate(c->format, stream, nullptr);
    if (rate.num > 0 && rate.den > 0) c->frameDuration = av_q2d(av_inv_q(rate));
    c->frame = av_frame_alloc();
    c->packet = av_packet_alloc();
    if (!c->frame || !c->packet) {
        error = "out of memory for video " + path;
        return false;
    }
    impl_ = std::move(c);
    return true;
}

bool VideoClip::Rewind(std::string& error) {
    if (!impl_) return false;
    const int r = av_seek_frame(impl_->format, impl_->stream, 0, AVSEEK_FLAG_BACKWARD);
    if (r < 0) {
        error = "cannot rewind the video: " + AvError(r);
        return false;
    }
    avcodec_flush_buffers(impl_->codec);
    impl_->draining = false;
    impl_->nextGuess = 0.0;
    return true;
}

VideoClip::Step VideoClip::DecodeNext(std::string& error) {
    if (!impl_) {
        error = "no video open";
        return Step::Error;
    }
    Impl& c = *impl_;
    while (true) {
        const int got = avcodec_receive_frame(c.codec, c.frame);
        if (got == 0) {
            const int64_t pts = c.frame->best_effort_timestamp;
            c.frameTime = pts == AV_NOPTS_VALUE ? c.nextGuess : static_cast<double>(pts) * c.timeBase;
            c.nextGuess = c.frameTime + c.frameDuration;
            if (c.frame->width != c.width || c.frame->height != c.height) {
                error = "the video changed its size mid-clip";
                return Step::Error;
            }
            return Step::Frame;
        }
        if (got == AVERROR_EOF) return Step::End;
        if (got != AVERROR(EAGAIN)) {
            error = "cannot decode the video: " + AvError(got);
            return Step::Error;
        }
        if (c.draining) return Step::End;
        const int read = av_read_frame(c.format, c.packet);
        if (read == AVERROR_EOF) {
            c.draining = true;
            avcodec_send_packet(c.codec, nullptr);
            continue;
        }
        if (read < 0) {
            error = "cannot read the video: " + AvError(read);
            return Step::Error;
        }
        if (c.packet->stream_index != c.stream) {
            av_packet_unref(c.packet);
            continue;
        }
        const int sent = avcodec_send_packet(c.codec, c.packet);
        av_packet_unref(c.packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            error = "cannot decode the video: " + AvError(sent);
            return Step::Error;
        }
    }
}

void VideoClip::ConvertTo(uint8_t* rgba) {
    if (!impl_) return;
    Impl& c = *impl_;
    c.scale = sws_getCachedContext(c.scale, c.width, c.height, static_cast<AVPixelFormat>(c.frame->format), c.width,
                                   c.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!c.scale) return;
    uint8_t* dst[4] = {rgba, nullptr, nullptr, nullptr};
    int stride[4] = {c.width * 4, 0, 0, 0};
    sws_scale(c.scale, c.frame->data, c.frame->linesize, 0, c.height, dst, stride);
}

}  // namespace kiln
