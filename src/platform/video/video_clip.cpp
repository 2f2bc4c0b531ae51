/*
 * Decodes one video file with the FFmpeg libraries, which are opened at run time and reached
 * through a table of bound function pointers. Open builds the decoding state in a local Impl and
 * installs it only when its steps have succeeded, so a clip is either closed or complete.
 * DecodeNext pulls frames out of the codec and feeds it packets when it runs dry. ConvertTo turns
 * the frame left behind into RGBA and must run before the next DecodeNext replaces it. Rewind
 * seeks, then clears the codec and the end state for another pass.
 */
#include "video/video_clip.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "device/shared_library.h"

namespace kiln {

namespace {

// The decoding libraries (and the codec libraries behind them, about a
// hundred) are opened by the first clip, not at program start: loading and
// relocating them made every start slower, and most sessions never show a
// video. The file names follow the headers we build against.
#define SG_AV_SONAME(lib, major) "lib" lib ".so." AV_STRINGIFY(major)

// The pointer types come from the headers through decltype, so a call through the table is
// type-checked like a direct one. The pointers may be called only when ok is true.
struct AvLibraries {
    SharedLibrary util{SG_AV_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR)};
    SharedLibrary codec{SG_AV_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR)};
    SharedLibrary format{SG_AV_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR)};
    SharedLibrary scale{SG_AV_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR)};

    decltype(&::av_strerror) strerror = nullptr;
    decltype(&::av_frame_alloc) frame_alloc = nullptr;
    decltype(&::av_frame_free) frame_free = nullptr;

    decltype(&::avcodec_alloc_context3) alloc_context3 = nullptr;
    decltype(&::avcodec_parameters_to_context) parameters_to_context = nullptr;
    decltype(&::avcodec_open2) open2 = nullptr;
    decltype(&::avcodec_free_context) free_context = nullptr;
    decltype(&::avcodec_flush_buffers) flush_buffers = nullptr;
    decltype(&::avcodec_receive_frame) receive_frame = nullptr;
    decltype(&::avcodec_send_packet) send_packet = nullptr;
    decltype(&::av_packet_alloc) packet_alloc = nullptr;
    decltype(&::av_packet_free) packet_free = nullptr;
    decltype(&::av_packet_unref) packet_unref = nullptr;

    decltype(&::avformat_open_input) open_input = nullptr;
    decltype(&::avformat_find_stream_info) find_stream_info = nullptr;
    decltype(&::avformat_close_input) close_input = nullptr;
    decltype(&::av_find_best_stream) find_best_stream = nullptr;
    decltype(&::av_guess_frame_rate) guess_frame_rate = nullptr;
    decltype(&::av_seek_frame) seek_frame = nullptr;
    decltype(&::av_read_frame) read_frame = nullptr;

    decltype(&::sws_getCachedContext) getCachedContext = nullptr;
    decltype(&::sws_scale) scale_frame = nullptr;
    decltype(&::sws_freeContext) freeContext = nullptr;

    bool ok = false;
    std::string error;

    AvLibraries() {
        // The chain stops at the first Bind that returns false and leaves the pointers after it
        // null, which is why Open tests ok before it calls anything.
        ok = util.Bind(strerror, "av_strerror") && util.Bind(frame_alloc, "av_frame_alloc") &&
             util.Bind(frame_free, "av_frame_free") && codec.Bind(alloc_context3, "avcodec_alloc_context3") &&
             codec.Bind(parameters_to_context, "avcodec_parameters_to_context") &&
             codec.Bind(open2, "avcodec_open2") && codec.Bind(free_context, "avcodec_free_context") &&
             codec.Bind(flush_buffers, "avcodec_flush_buffers") &&
             codec.Bind(receive_frame, "avcodec_receive_frame") && codec.Bind(send_packet, "avcodec_send_packet") &&
             codec.Bind(packet_alloc, "av_packet_alloc") && codec.Bind(packet_free, "av_packet_free") &&
             codec.Bind(packet_unref, "av_packet_unref") && format.Bind(open_input, "avformat_open_input") &&
             format.Bind(find_stream_info, "avformat_find_stream_info") &&
             format.Bind(close_input, "avformat_close_input") &&
             format.Bind(find_best_stream, "av_find_best_stream") &&
             format.Bind(guess_frame_rate, "av_guess_frame_rate") && format.Bind(seek_frame, "av_seek_frame") &&
             format.Bind(read_frame, "av_read_frame") && scale.Bind(getCachedContext, "sws_getCachedContext") &&
             scale.Bind(scale_frame, "sws_scale") && scale.Bind(freeContext, "sws_freeContext");
        if (!ok) {
            for (const SharedLibrary* lib : {&util, &codec, &format, &scale}) {
                if (!lib->error().empty()) {
                    error = lib->error();
                    break;
                }
            }
        }
    }
};

#undef SG_AV_SONAME

// Never closed: the codec libraries keep allocations in their own globals,
// which unloading them at exit would strand (and a clip's destructor may run
// after static destruction has begun).
const AvLibraries& Av() {
    // Built once, on the first call. A failed load is kept too, so later clips get the same error
    // without another try.
    static const AvLibraries* av = new AvLibraries;
    return *av;
}

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    Av().strerror(code, text, sizeof(text));
    return text;
}
}  // namespace

// Owns the FFmpeg objects of one open clip. The pointers start null and the FFmpeg free functions
// accept that, so an Impl that Open abandons halfway is released by the same destructor.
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
    // Time given to the next frame if it carries no timestamp: the last frame's time plus one
    // frame duration.
    double nextGuess = 0.0;
    bool draining = false;
    int width = 0;
    int height = 0;

    // Only made once the libraries are bound.
    ~Impl() {
        const AvLibraries& av = Av();
        av.freeContext(scale);
        av.packet_free(&packet);
        av.frame_free(&frame);
        av.free_context(&codec);
        av.close_input(&format);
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
    // Closed first, so a failed Open leaves no clip rather than the old one.
    Close();
    const AvLibraries& av = Av();
    if (!av.ok) {
        error = "cannot open video " + path + ": the video libraries are not available: " + av.error;
        return false;
    }
    auto c = std::make_unique<Impl>();
    // On failure avformat_open_input frees the context and nulls the pointer, so the destructor
    // finds nothing to close.
    int r = av.open_input(&c->format, path.c_str(), nullptr, nullptr);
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
        r = av.find_stream_info(c->format, nullptr);
        if (r < 0) {
            error = "cannot read video " + path + ": " + AvError(r);
            return false;
        }
    }
    const AVCodec* decoder = nullptr;
    // The two -1 arguments ask for no particular stream index and no related stream. A negative
    // result means no match.
    c->stream = av.find_best_stream(c->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (c->stream < 0 || !decoder) {
        error = "no video stream in " + path;
        return false;
    }
    AVStream* stream = c->format->streams[c->stream];
    c->codec = av.alloc_context3(decoder);
    if (!c->codec || av.parameters_to_context(c->codec, stream->codecpar) < 0) {
        error = "cannot set up the decoder for " + path;
        return false;
    }
    // Decoding stays on the game thread, within its frame budget.
    c->codec->thread_count = 1;
    r = av.open2(c->codec, decoder, nullptr);
    if (r < 0) {
        error = "cannot open the decoder for " + path + ": " + AvError(r);
        return false;
    }
    c->width = c->codec->width;
    c->height = c->codec->height;
    // Both sides must lie between 1 and kMaxSide, which also bounds the RGBA buffer: 4096 x 4096 x
    // 4 bytes is 64 MiB.
    if (c->width <= 0 || c->height <= 0 || c->width > kMaxSide || c->height > kMaxSide) {
        error = "video " + path + " has an unusable size";
        return false;
    }
    c->timeBase = av_q2d(stream->time_base);
    const AVRational rate = av.guess_frame_rate(c->format, stream, nullptr);
    // The duration is the rate inverted: 25/1 becomes 1/25, or 0.04 s. An unknown rate comes back
    // as 0/1, fails the test and leaves the default of 1/30 s.
    if (rate.num > 0 && rate.den > 0) c->frameDuration = av_q2d(av_inv_q(rate));
    c->frame = av.frame_alloc();
    c->packet = av.packet_alloc();
    if (!c->frame || !c->packet) {
        error = "out of memory for video " + path;
        return false;
    }
    impl_ = std::move(c);
    return true;
}

bool VideoClip::Rewind(std::string& error) {
    if (!impl_) return false;
    // The backward flag picks a keyframe at or before timestamp 0, since decoding can only start
    // cleanly from a keyframe.
    const int r = Av().seek_frame(impl_->format, impl_->stream, 0, AVSEEK_FLAG_BACKWARD);
    if (r < 0) {
        error = "cannot rewind the video: " + AvError(r);
        return false;
    }
    // The codec may still hold frames from before the seek, and once drained it takes no packets
    // until it is flushed.
    Av().flush_buffers(impl_->codec);
    impl_->draining = false;
    impl_->nextGuess = 0.0;
    return true;
}

VideoClip::Step VideoClip::DecodeNext(std::string& error) {
    if (!impl_) {
        error = "no video open";
        return Step::Error;
    }
    const AvLibraries& av = Av();
    Impl& c = *impl_;
    while (true) {
        // The codec is asked first, because one packet may yield several frames or none; a packet
        // is read only when it answers EAGAIN.
        const int got = av.receive_frame(c.codec, c.frame);
        if (got == 0) {
            const int64_t pts = c.frame->best_effort_timestamp;
            // With a time base of 1/12800, a timestamp of 512 gives 0.04 s.
            c.frameTime = pts == AV_NOPTS_VALUE ? c.nextGuess : static_cast<double>(pts) * c.timeBase;
            c.nextGuess = c.frameTime + c.frameDuration;
            // ConvertTo reads the frame with the size fixed at Open, so a frame of another size
            // cannot be passed on.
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
        // The codec wants input but the file has none left, so the clip ends here instead of
        // reading on.
        if (c.draining) return Step::End;
        const int read = av.read_frame(c.format, c.packet);
        if (read == AVERROR_EOF) {
            c.draining = true;
            // A null packet starts draining: the codec hands out the frames it held back, then
            // reports AVERROR_EOF.
            av.send_packet(c.codec, nullptr);
            continue;
        }
        if (read < 0) {
            error = "cannot read the video: " + AvError(read);
            return Step::Error;
        }
        if (c.packet->stream_index != c.stream) {
            av.packet_unref(c.packet);
            continue;
        }
        const int sent = av.send_packet(c.codec, c.packet);
        // The codec keeps its own reference to the data it accepts, so ours is released before the
        // result is looked at.
        av.packet_unref(c.packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            error = "cannot decode the video: " + AvError(sent);
            return Step::Error;
        }
    }
}

void VideoClip::ConvertTo(uint8_t* rgba) {
    if (!impl_) return;
    const AvLibraries& av = Av();
    Impl& c = *impl_;
    // The context is reused while size and pixel format stay the same and remade otherwise. The
    // source format comes from the frame, so one must have been decoded first.
    c.scale = av.getCachedContext(c.scale, c.width, c.height, static_cast<AVPixelFormat>(c.frame->format), c.width,
                                   c.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!c.scale) return;
    uint8_t* dst[4] = {rgba, nullptr, nullptr, nullptr};
    // RGBA is one packed plane, so only the first entry counts: a 1280-wide frame has rows of 5120
    // bytes with no padding.
    int stride[4] = {c.width * 4, 0, 0, 0};
    av.scale_frame(c.scale, c.frame->data, c.frame->linesize, 0, c.height, dst, stride);
}

}  // namespace kiln
