/*
 * Opens a media file, lets FFmpeg choose the best video stream and describes its codec, profile,
 * pixel format and bit rate. A decoder is opened from the stream's parameters, but no packet is
 * sent to it. Failing to open the file, find a stream or open the decoder returns an error text,
 * while an unknown profile, pixel format or bit rate just leaves its field at the default.
 */
#include "export/service/export_thread/source_diagnostics.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include "export/ffmpeg/input.h"

namespace corvanta::export_::service::export_thread::job {

Result<SourceVideoDiagnostics> probe_source_video_diagnostics(const std::string& path) {
    auto input = av::open_input_file(path);
    if (!input) return fail("Failed to open input \"" + path + "\" for diagnostics: " + input.error().message);
    AVFormatContext* in = input->get();
    const int index = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) return fail("No video stream found");
    const AVStream* st = in->streams[index];

    SourceVideoDiagnostics d;
    d.source_codec = avcodec_get_name(st->codecpar->codec_id);

    const AVCodec* decoder = avcodec_find_decoder(st->codecpar->codec_id);
    av::CodecContextPtr ctx(avcodec_alloc_context3(decoder));
    if (!ctx) return fail("Failed to create diagnostics decoder context: " + av::error_text(AVERROR(ENOMEM)));
    if (int r = avcodec_parameters_to_context(ctx.get(), st->codecpar); r < 0)
        return fail("Failed to create diagnostics decoder context: " + av::error_text(r));
    // A missing decoder is rejected only here, since allocating the context and copying the
    // parameters both work without one.
    if (decoder == nullptr || ctx->codec_type != AVMEDIA_TYPE_VIDEO)
        return fail("Failed to open diagnostics decoder: " + av::error_text(AVERROR_DECODER_NOT_FOUND));
    if (int r = avcodec_open2(ctx.get(), decoder, nullptr); r < 0)
        return fail("Failed to open diagnostics decoder: " + av::error_text(r));

    if (const char* profile = avcodec_profile_name(st->codecpar->codec_id, ctx->profile)) d.source_profile = profile;
    if (ctx->pix_fmt != AV_PIX_FMT_NONE) {
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(ctx->pix_fmt);
        // A format without a descriptor is reported by its number.
        d.source_pix_fmt = desc ? std::string(desc->name) : std::to_string(static_cast<int>(ctx->pix_fmt));
    }
    // Tried from most to least specific: stream, decoder, then the container, whose rate also
    // covers audio and other streams. Zero means unknown.
    std::int64_t rate = 0;
    if (st->codecpar->bit_rate > 0)
        rate = st->codecpar->bit_rate;
    else if (ctx->bit_rate != 0)
        rate = ctx->bit_rate;
    else if (in->bit_rate > 0)
        rate = in->bit_rate;
    if (rate != 0) {
        d.source_bitrate_bps = static_cast<std::uint64_t>(rate);
        // Decimal megabits: 12500000 becomes 12.5.
        d.source_bitrate_mbps = static_cast<double>(static_cast<std::uint64_t>(rate)) / 1'000'000.0;
    }
    return d;
}

}  // namespace corvanta::export_::service::export_thread::job
