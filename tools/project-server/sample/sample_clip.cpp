/*
 * Turns a run of painted RGBA pictures into an MP4 file, one picture at a time. EncodeClip sets up
 * muxer, encoder and scaler, then converts each picture to YUV 4:2:0 and sends it to the encoder,
 * while Drain moves finished packets into the file. The header must precede the first packet, and
 * the trailer must follow the last. An Encoder on the stack holds the FFmpeg state, so an early
 * return releases whatever was set up by then.
 */
#include "sample/sample_clip.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace sample {

namespace {
struct Encoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scale = nullptr;
    bool opened = false;
    ~Encoder() {
        sws_freeContext(scale);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format) {
            // The muxer context doesn't close its own output, so this must happen before the
            // context is freed; opened is set only once avio_open succeeds.
            if (opened) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

bool Drain(Encoder& e, AVStream* stream, std::string& error) {
    while (true) {
        const int r = avcodec_receive_packet(e.codec, e.packet);
        // EAGAIN means the encoder wants another frame first, and EOF that a flush is complete;
        // both end the loop as success.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) {
            error = "encoding failed";
            return false;
        }
        // Writing the header may change the stream's time base. At 25 fps with a stream base of
        // 1/12800, pts 3 becomes 3 * 512 = 1536.
        av_packet_rescale_ts(e.packet, e.codec->time_base, stream->time_base);
        e.packet->stream_index = stream->index;
        // The muxer takes over the packet's reference and leaves it blank, ready for the next
        // receive.
        if (av_interleaved_write_frame(e.format, e.packet) < 0) {
            error = "writing a packet failed";
            return false;
        }
    }
}
}  // namespace

bool EncodeClip(const GameLook& look, const std::string& path, int width, int height, int fps, int frames,
                std::string& error) {
    Encoder e;
    if (avformat_alloc_output_context2(&e.format, nullptr, "mp4", path.c_str()) < 0 || !e.format) {
        error = "no mp4 muxer";
        return false;
    }
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) {
        error = "no MPEG-4 encoder";
        return false;
    }
    AVStream* stream = avformat_new_stream(e.format, nullptr);
    e.codec = avcodec_alloc_context3(codec);
    e.codec->width = width;
    e.codec->height = height;
    e.codec->time_base = AVRational{1, fps};
    e.codec->framerate = AVRational{fps, 1};
    e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    e.codec->gop_size = fps;
    e.codec->bit_rate = 120'000;
    // Must be set before the encoder opens, so that its headers land in extradata, which is then
    // copied to the stream.
    if (e.format->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(e.codec, codec, nullptr) < 0) {
        error = "cannot open the encoder";
        return false;
    }
    avcodec_parameters_from_context(stream->codecpar, e.codec);
    stream->time_base = e.codec->time_base;
    if (avio_open(&e.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
        error = "cannot write " + path;
        return false;
    }
    e.opened = true;
    if (avformat_write_header(e.format, nullptr) < 0) {
        error = "cannot write the header";
        return false;
    }
    e.frame = av_frame_alloc();
    e.frame->format = e.codec->pix_fmt;
    e.frame->width = width;
    e.frame->height = height;
    av_frame_get_buffer(e.frame, 0);
    e.packet = av_packet_alloc();
    e.scale = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                             nullptr, nullptr);
    for (int i = 0; i < frames; ++i) {
        const kiln::PixelImage img = PaintClipFrame(look, width, height, i, frames);
        // The encoder may still hold the previous picture's buffer; this gives the frame a fresh
        // one in that case.
        av_frame_make_writable(e.frame);
        const uint8_t* src[1] = {img.rgba.data()};
        const int stride[1] = {width * 4};
        sws_scale(e.scale, src, stride, 0, height, e.frame->data, e.frame->linesize);
        e.frame->pts = i;
        if (avcodec_send_frame(e.codec, e.frame) < 0 || !Drain(e, stream, error)) return false;
    }
    // A null frame starts the flush, so Drain now collects delayed packets until EOF.
    if (avcodec_send_frame(e.codec, nullptr) < 0 || !Drain(e, stream, error)) return false;
    if (av_write_trailer(e.format) < 0) {
        error = "cannot write the trailer";
        return false;
    }
    return true;
}

}  // namespace sample
