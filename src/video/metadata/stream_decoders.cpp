/*
 * Each listed stream goes through the same steps, from the index and media type checks to
 * avcodec_open2, and the first failure leaves the loop at once; the vector and the current handle
 * own the contexts, so that return frees them.
 */
#include "video/metadata/stream_decoders.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <string>

namespace corvanta::video::insv_frames {

namespace {

std::string ffmpeg_text(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

}  // namespace

// FFmpeg gets the address of the parameter, so it nulls only this local copy.
void DecoderCloser::operator()(AVCodecContext* ctx) const noexcept { avcodec_free_context(&ctx); }

Result<std::vector<StreamDecoder>> open_stream_decoders(std::span<const int> stream_indices, const AVFormatContext& input) {
    std::vector<StreamDecoder> decoders;
    for (const int index : stream_indices) {
        if (index < 0 || static_cast<unsigned>(index) >= input.nb_streams) return fail("missing stream");
        const AVCodecParameters* par = input.streams[index]->codecpar;
        if (par->codec_type != AVMEDIA_TYPE_VIDEO) return fail("decoder: " + ffmpeg_text(AVERROR(EINVAL)));
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        if (!codec) return fail("decoder: " + ffmpeg_text(AVERROR_DECODER_NOT_FOUND));
        StreamDecoder ctx(avcodec_alloc_context3(codec));
        if (!ctx) return fail("decoder: " + ffmpeg_text(AVERROR(ENOMEM)));
        // Has to come before avcodec_open2: it brings in the container's extradata, which decoders
        // such as H.264 in MP4 need when they open.
        if (const int rc = avcodec_parameters_to_context(ctx.get(), par); rc < 0) return fail("decoder: " + ffmpeg_text(rc));
        if (const int rc = avcodec_open2(ctx.get(), codec, nullptr); rc < 0) return fail("decoder: " + ffmpeg_text(rc));
        decoders.push_back(std::move(ctx));
    }
    return decoders;
}

}  // namespace corvanta::video::insv_frames
