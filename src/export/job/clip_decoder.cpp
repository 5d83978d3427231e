/*
 * Opens clips for decoding and turns each decoded picture into the output frames it stands for.
 * The job's first file is probed and opened a second time for use, further clips are opened one by
 * one, on VAAPI where that works. For each picture the decode step picks the output instants it
 * covers, has it filtered by worker threads or on the spot, and sends one frame downstream for
 * each instant. The context passed along holds the counters, scratch frames and queue these steps
 * share, so pictures must come in time order and those in flight must leave before a later one.
 */
#include "export/job/clip_decoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/hwcontext.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <fmt/format.h>

#include "core/decoder_threads.h"
#include "core/log.h"
#include "export/ffmpeg/input.h"
#include "export/ffmpeg/thread_names.h"
#include "export/job/sampling.h"
#include "export/service/tiles/tile_prefetch.h"
#include "export/service/utils/rotation.h"
#include "telemetry/ride_progress.h"

namespace corvanta::export_::job {

namespace {

constexpr std::string_view kTarget = "corvanta::export::service::export_thread::job";
using Clock = std::chrono::steady_clock;
using service::PipelineMessage;

// Each frame thread of a decoder holds a context and pictures of its own. Four decode pictures of
// up to 1080p many times faster than the encoder takes them; more would only raise the export's
// peak memory (by about 25 MiB at 1080p) and its threads' kernel work. Larger pictures keep all.
int decoder_threads_for(const AVCodecParameters& p) {
    // 1088 rows also admit a 1080p picture whose height is given in whole 16-row macroblocks.
    constexpr std::int64_t k_1080p = std::int64_t{1920} * 1088;
    constexpr int k_most_up_to_1080p = 4;
    const int most = decoder_threads();
    // Compared by area, so an upright 1080x1920 picture is limited too, while 3840x2160 has
    // 8294400 pixels against the limit of 2088960 and keeps the full count. The 64-bit product
    // cannot overflow as an int could.
    return std::int64_t{p.width} * p.height <= k_1080p ? std::min(most, k_most_up_to_1080p) : most;
}

// libavcodec calls this with the formats it can deliver, ended by AV_PIX_FMT_NONE. Where VAAPI is
// not among them the first entry is taken, so a decoder set up for hardware may still give
// software pictures; filter_source therefore looks at the format of each picture.
AVPixelFormat pick_vaapi(AVCodecContext*, const AVPixelFormat* formats) {
    for (const AVPixelFormat* f = formats; *f != AV_PIX_FMT_NONE; ++f)
        if (*f == AV_PIX_FMT_VAAPI) return *f;
    return formats[0];
}

// Admits 8-bit 4:2:0 H.264 and HEVC; a 10-bit HEVC clip has another pixel format and stays with
// the software decoder.
bool eligible_for_hw(const AVCodecParameters* p) {
    const bool codec = p->codec_id == AV_CODEC_ID_H264 || p->codec_id == AV_CODEC_ID_HEVC;
    const bool fmt = p->format == AV_PIX_FMT_YUV420P || p->format == AV_PIX_FMT_YUVJ420P || p->format == AV_PIX_FMT_NV12;
    return codec && fmt;
}

// Reads up to the first decoded video frame for its display matrix; bounded on broken files.
std::int32_t first_frame_rotation(AVFormatContext* input, AVCodecContext* decoder, int stream) {
    av::PacketPtr pkt(av_packet_alloc());
    av::FramePtr frame(av_frame_alloc());
    int errors = 0;
    while (true) {
        const int rc = av_read_frame(input, pkt.get());
        if (rc == AVERROR_EOF) return 0;
        if (rc < 0) {
            // Counts failures in a row, since a good read sets it back to 0: the 65th ends the
            // search with no rotation.
            if (++errors > 64) return 0;
            continue;
        }
        errors = 0;
        // A decoder may want several packets before it gives a picture. A failed send or receive
        // is therefore no error here, and the loop goes on with the next packet.
        if (pkt->stream_index == stream && avcodec_send_packet(decoder, pkt.get()) >= 0 &&
            avcodec_receive_frame(decoder, frame.get()) >= 0) {
            av_packet_unref(pkt.get());
            return service::utils::frame_rotation(frame.get()).value_or(0);
        }
        av_packet_unref(pkt.get());
    }
}

// On success video is a valid index into the streams of input, and decoder is open for that
// stream.
struct Opened {
    av::InputPtr input;
    av::CodecContextPtr decoder;
    int video = -1;
};

// The message texts are parameters because the probe and the second opening share these steps but
// report differently. The prefixes go before libav's error text, while no_stream and bad_index are
// used whole. threads is an upper limit, which decoder_threads_for may lower further.
Result<Opened> open_decoder(const std::filesystem::path& path, std::string_view open_prefix, std::string_view no_stream,
                            std::string_view bad_index, std::string_view ctx_prefix, std::string_view open_fail_prefix,
                            int threads) {
    auto in = av::open_input_file(path);
    if (!in) return fail(std::string(open_prefix) + in.error().message);
    Opened o;
    o.input = std::move(*in);
    o.video = av_find_best_stream(o.input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (o.video < 0) return fail(std::string(no_stream));
    if (static_cast<unsigned>(o.video) >= o.input->nb_streams) return fail(std::string(bad_index));
    const AVStream* st = o.input->streams[o.video];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (codec == nullptr) return fail("Decoder not found");
    o.decoder.reset(avcodec_alloc_context3(codec));
    if (!o.decoder) return fail(std::string(ctx_prefix) + av::error_text(AVERROR(ENOMEM)));
    if (int rc = avcodec_parameters_to_context(o.decoder.get(), st->codecpar); rc < 0)
        return fail(std::string(ctx_prefix) + av::error_text(rc));
    // The codec parameters do not carry the unit of the packet timestamps, so it is set
    // separately.
    o.decoder->pkt_timebase = st->time_base;
    o.decoder->thread_count = std::min(threads, decoder_threads_for(*st->codecpar));
    // Thread count and type must be set before avcodec_open2, which starts the threads.
    o.decoder->thread_type = FF_THREAD_FRAME;
    // Stays in scope across avcodec_open2, during which libavcodec creates its frame threads.
    const av::ThreadNamedFor named(av::kDecoderThreads);
    if (int rc = avcodec_open2(o.decoder.get(), codec, nullptr); rc < 0)
        return fail(std::string(open_fail_prefix) + av::error_text(rc));
    return o;
}

}  // namespace

// Reads the properties and, if needed, the first picture from one opening and returns the other,
// so the caller gets an input that has not been read past its start. audio_muted only leaves
// audio_stream unset.
Result<VideoInput> open_video_input(const std::filesystem::path& path, bool audio_muted) {
    const std::string quoted = "\"" + path.string() + "\"";
    // The pipeline's own opening, from the beginning, goes on beside the probe.
    std::optional<Result<Opened>> again;
    // Writes nothing but again, which the calling thread does not touch before the join, so the
    // two openings need no lock.
    const auto reopen = [&] {
        again.emplace(open_decoder(path, "Failed to reopen input: ", "Video stream not found after reopen",
                                   "Video stream not found after reopen",
                                   "Failed to recreate decoder context: ", "Failed to reopen decoder: ", decoder_threads()));
    };
    // Declared after again and reopen: on an early return it is destroyed, and so joined, before
    // the object its thread writes to.
    std::jthread beside;  // joined on every way out
    try {
        beside = std::jthread(reopen);
    } catch (const std::system_error&) {
        // Opened after the probe, then.
    }
    // The probe decodes only up to the first picture: one thread gives it after a packet or two,
    // where frame threads would start a thread per core and take a packet for each before it.
    auto first = open_decoder(path, "Failed to open input " + quoted + ": ", "No video stream found", "Video stream not found",
                              "Failed to create decoder context: ", "Failed to open decoder: ", 1);
    // A failed probe is reported whatever the second opening gives, so an unreadable file gets the
    // message of the first one.
    if (!first) return tl::unexpected(first.error());
    VideoInput v;
    v.video_stream = first->video;
    if (audio_muted) {
        log::info(kTarget, "Audio muted — skipping audio stream");
    } else {
        const int a = av_find_best_stream(first->input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (a >= 0) v.audio_stream = a;
    }
    const AVStream* st = first->input->streams[v.video_stream];
    v.width = static_cast<std::uint32_t>(first->decoder->width);
    v.height = static_cast<std::uint32_t>(first->decoder->height);
    // A container that gives no rate leaves 0/0 here, which would turn into NaN; the rate is then
    // 0.0.
    v.fps = st->avg_frame_rate.den != 0 ? av_q2d(st->avg_frame_rate) : 0.0;
    v.time_base = {st->time_base.num, st->time_base.den};
    v.codec_id = st->codecpar->codec_id;
    v.pixel_format = first->decoder->pix_fmt;
    // Stream probing found no picture it could decode: the coded data is broken.
    if (v.pixel_format == AV_PIX_FMT_NONE || v.width == 0 || v.height == 0)
        return fail("Decode error: no video frame could be decoded from " + quoted);
    v.color_space = first->decoder->colorspace;
    v.color_range = first->decoder->color_range;
    v.color_trc = first->decoder->color_trc;
    v.rotation = service::utils::stream_rotation(first->input.get(), v.video_stream);
    // Only a stream without a rotation of its own pays for decoding a picture. This uses up
    // packets of the probe's opening, which is why its input and decoder are not the ones
    // returned.
    if (v.rotation == 0) v.rotation = first_frame_rotation(first->input.get(), first->decoder.get(), v.video_stream);

    // The join also makes what the thread wrote to again visible here. Where no thread could be
    // started, the same opening runs now.
    if (beside.joinable())
        beside.join();
    else
        reopen();
    if (!*again) return tl::unexpected(again->error());
    v.input = std::move((*again)->input);
    v.decoder = std::move((*again)->decoder);
    // A quarter turn swaps the sides: 1920x1080 at 90 degrees is displayed as 1080x1920, while at
    // 180 it stays 1920x1080.
    const bool swap = v.rotation == -90 || v.rotation == 90 || v.rotation == 270;
    v.display_width = swap ? v.height : v.width;
    v.display_height = swap ? v.width : v.height;
    if (v.rotation != 0)
        log::info(kTarget, "Video rotation: {}° — coded {}x{}, display {}x{}", v.rotation, v.width, v.height, v.display_width,
                  v.display_height);
    return v;
}

namespace {

void log_opened(const OpenedClip& c, std::size_t clip_index) {
    // The name is null for a format libavutil does not know, hence the "none" below.
    const char* fmt_name = av_get_pix_fmt_name(c.decoder->pix_fmt);
    log::info(kTarget, "QOR-1063: Clip {} decoder opened, format={}, hw_configured={}", clip_index, fmt_name ? fmt_name : "none",
              c.hw_configured ? "true" : "false");
}

}  // namespace

// Takes over the input and decoder that open_video_input prepared, so the file is not opened
// again; first has neither afterwards.
OpenedClip opened_clip_from(VideoInput&& first, std::size_t clip_index) {
    OpenedClip c;
    c.input = std::move(first.input);
    c.decoder = std::move(first.decoder);
    c.video_stream = first.video_stream;
    // Searched again rather than taken from first, whose audio_stream also stays unset when the
    // audio is muted.
    const int a = av_find_best_stream(c.input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    c.audio_stream = a >= 0 ? a : -1;
    // The probe's turn, which a turn held only in the pictures also gives.
    c.rotation = first.rotation;
    log_opened(c, clip_index);
    return c;
}

// A null hw_device means software decoding. Otherwise the decoder takes a reference of its own, so
// the caller keeps its own. A hardware decoder that fails to open is replaced once by a software
// one, and only if that fails too does the clip fail.
ExportOutcome<OpenedClip> open_clip(const std::filesystem::path& path, std::size_t clip_index, AVBufferRef* hw_device) {
    auto in = av::open_input_file(path);
    if (!in)
        return encoding_fail(fmt::format("Failed to open clip {} \"{}\": {}", clip_index, path.string(), in.error().message));
    OpenedClip c;
    c.input = std::move(*in);
    c.video_stream = av_find_best_stream(c.input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (c.video_stream < 0) return encoding_fail(fmt::format("No video stream found in clip {}", clip_index));
    if (static_cast<unsigned>(c.video_stream) >= c.input->nb_streams)
        return encoding_fail(fmt::format("Video stream not found in clip {}", clip_index));
    const int a = av_find_best_stream(c.input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    c.audio_stream = a >= 0 ? a : -1;
    c.rotation = service::utils::stream_rotation(c.input.get(), c.video_stream);
    // A turn held only in the pictures, read as the job's probe reads the first clip's: from the
    // first picture of an opening of its own (in software), so this one still starts at the
    // beginning whatever decodes it. A file that fails there fails below with its reason.
    if (c.rotation == 0) {
        // The texts are empty because a failure of this extra opening is dropped, not reported.
        if (auto probe = open_decoder(path, "", "", "", "", "", 1))
            c.rotation = first_frame_rotation(probe->input.get(), probe->decoder.get(), probe->video);
    }
    const AVStream* st = c.input->streams[c.video_stream];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (codec == nullptr) return encoding_fail(fmt::format("Decoder not found for clip {}", clip_index));

    // A function of its own because the software retry needs a new context, one without the device
    // reference and without pick_vaapi.
    auto make_context = [&]() -> ExportOutcome<av::CodecContextPtr> {
        av::CodecContextPtr ctx(avcodec_alloc_context3(codec));
        // A failed allocation becomes ENOMEM, so both failures share one message.
        int rc = ctx ? avcodec_parameters_to_context(ctx.get(), st->codecpar) : AVERROR(ENOMEM);
        if (rc < 0) return encoding_fail(fmt::format("Failed to create decoder for clip {}: {}", clip_index, av::error_text(rc)));
        ctx->pkt_timebase = st->time_base;
        ctx->thread_count = decoder_threads_for(*st->codecpar);
        ctx->thread_type = FF_THREAD_FRAME;
        return ctx;
    };
    auto ctx = make_context();
    if (!ctx) return tl::unexpected(ctx.error());
    // Kept apart from hw_configured, so that the log can tell a clip that wanted hardware and did
    // not get it from one that was never eligible.
    const bool attempted = hw_device != nullptr && eligible_for_hw(st->codecpar);
    if (attempted && decoder_supports_vaapi(codec)) {
        (*ctx)->hw_device_ctx = av_buffer_ref(hw_device);
        if ((*ctx)->hw_device_ctx == nullptr) {
            log::event(log::Level::Warn, kTarget, "hardware decoder setup failed; retrying with software decode",
                       {{"clip", std::to_string(clip_index)}, {"error", "out of memory"}});
        } else {
            (*ctx)->get_format = pick_vaapi;
            c.hw_configured = true;
        }
    }
    // Holds ctx by reference, so after the context has been replaced a second call opens the new
    // one.
    const auto open = [&] {
        const av::ThreadNamedFor named(av::kDecoderThreads);
        return avcodec_open2(ctx->get(), codec, nullptr);
    };
    int rc = open();
    if (rc < 0 && c.hw_configured) {
        // Kept as text because rc is overwritten by the retry, and the final message names both
        // errors.
        const std::string hw_error = av::error_text(rc);
        log::event(log::Level::Warn, kTarget, "hardware decoder open failed; retrying clip with software decode",
                   {{"clip", std::to_string(clip_index)}, {"error", hw_error}});
        // Cleared before the retry, so that the returned clip and the log lines below report
        // software decoding.
        c.hw_configured = false;
        ctx = make_context();
        if (!ctx) return tl::unexpected(ctx.error());
        rc = open();
        if (rc < 0)
            return encoding_fail(fmt::format("Failed to open hardware decoder for clip {} ({}) and software fallback ({})",
                                             clip_index, hw_error, av::error_text(rc)));
    } else if (rc < 0) {
        return encoding_fail(fmt::format("Failed to open decoder for clip {}: {}", clip_index, av::error_text(rc)));
    }
    c.decoder = std::move(*ctx);
    if (c.hw_configured)
        log::event(log::Level::Info, kTarget, "hardware decoder configured",
                   {{"clip", std::to_string(clip_index)}, {"backend", "vaapi"}});
    else if (attempted)
        log::event(log::Level::Info, kTarget, "hardware decoder unavailable; using software decode",
                   {{"clip", std::to_string(clip_index)}});
    log_opened(c, clip_index);
    return c;
}

// Counts the multiples of step, from 0 on, that lie below seconds * output_fps - 0.5. Two seconds
// at 30 fps give 59.5, so 60 frames with step 1; with step 2, 29.75 rounds up to 30.
std::int64_t clip_output_frames(double seconds, double output_fps, std::int64_t step) {
    // Written as negated comparisons so that NaN also gives 0.
    if (!(seconds > 0) || !(output_fps > 0) || step < 1) return 0;
    const double open = seconds * output_fps - 0.5;
    if (!(open > 0)) return 0;
    const double frames = std::ceil(open / static_cast<double>(step));
    // Converting a double beyond the 64-bit range is undefined, so the count is capped; 9.2e18
    // lies just below the largest value, about 9.223e18.
    return frames >= 9.2e18 ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(frames);
}

// Counts up to the clip's start and up to its end on the whole timeline and subtracts, so rounding
// does not add up from clip to clip. With before 1.02, seconds 1, 30 fps and step 1, the counts
// are 31 and 61: 30 frames, the first at 31/30 s, which is about 0.013 s into the clip.
ClipGrid clip_grid(double before, double seconds, double output_fps, std::int64_t step) {
    const std::int64_t first = clip_output_frames(before, output_fps, step);
    const std::int64_t end = clip_output_frames(before + seconds, output_fps, step);
    // A very short clip can fall between two output instants and gets no frames. A rate that is
    // not positive also ends here, as both counts are then 0, before the division below.
    if (end <= first) return {};
    // Half an output frame early at most (the count's rounding): the clip's first frame then.
    const double at = static_cast<double>(first) * static_cast<double>(step) / output_fps;
    return {end - first, std::fmax(0.0, at - before)};
}

// Gives later steps definite tags: a missing matrix becomes BT.709, and any range not marked as
// full, unspecified included, becomes limited. The pixels are not changed.
void normalize_frame_color_tags(AVFrame* frame) {
    if (frame->colorspace == AVCOL_SPC_UNSPECIFIED || frame->colorspace == AVCOL_SPC_NB) frame->colorspace = AVCOL_SPC_BT709;
    if (frame->color_range != AVCOL_RANGE_JPEG) frame->color_range = AVCOL_RANGE_MPEG;
}

// Writes the three planes without row padding. An 8-bit 4:2:0 picture of 1920x1080 gives 2073600
// bytes of y and 518400 each of u and v; 10 bits double all three, and 4:2:2 doubles the chroma.
void pack_yuv420_planes(const AVFrame* frame, service::Bytes& y, service::Bytes& u, service::Bytes& v) {
    const auto* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    const std::size_t b = desc != nullptr && desc->comp[0].depth > 8 ? 2 : 1;
    const auto w = static_cast<std::size_t>(frame->width);
    const auto h = static_cast<std::size_t>(frame->height);
    // 4:2:2 pictures (ProRes 422) keep every chroma row.
    const std::size_t ch = desc != nullptr && desc->log2_chroma_h == 0 ? h : h / 2;
    auto copy = [](service::Bytes& dst, const std::uint8_t* src, std::size_t stride, std::size_t row, std::size_t rows) {
        dst.clear();
        dst.resize(row * rows);
        // Rows that lie end to end are copied in one go; otherwise the stride includes padding,
        // which the loop below leaves out.
        if (stride == row) {
            std::memcpy(dst.data(), src, row * rows);
            return;
        }
        for (std::size_t r = 0; r < rows; ++r) std::memcpy(dst.data() + r * row, src + r * stride, row);
    };
    copy(y, frame->data[0], static_cast<std::size_t>(frame->linesize[0]), w * b, h);
    copy(u, frame->data[1], static_cast<std::size_t>(frame->linesize[1]), (w / 2) * b, ch);
    copy(v, frame->data[2], static_cast<std::size_t>(frame->linesize[2]), (w / 2) * b, ch);
}

namespace {

// The picture handed to the filter graph: the decoded frame, its NV12 transfer or conversion.
ExportOutcome<AVFrame*> filter_source(DecodeContext& ctx, AVFrame* decoded) {
    if (decoded->format == AV_PIX_FMT_VAAPI) {
        ctx.hw_transferred = true;
        // ctx.nv12 is a scratch frame used again for each picture, so it has to be emptied before
        // it takes new buffers. A pointer to it that is returned from here is good only until the
        // next call.
        av_frame_unref(ctx.nv12);
        // Setting the format asks the transfer for NV12 instead of leaving the choice to
        // libavutil.
        ctx.nv12->format = AV_PIX_FMT_NV12;
        int rc = av_hwframe_transfer_data(ctx.nv12, decoded, 0);
        // The transfer brings over only the pixels; timestamps and colour tags need this second
        // copy.
        if (rc >= 0) rc = av_frame_copy_props(ctx.nv12, decoded);
        if (rc < 0) {
            av_frame_unref(ctx.nv12);
            return encoding_fail("HW frame transfer failed: " + av::error_text(rc));
        }
        return ctx.nv12;
    }
    if (!ctx.filter_expects_nv12) return decoded;
    ctx.sw_met_nv12_filter = true;
    if (decoded->format == AV_PIX_FMT_NV12) return decoded;
    const char* src_name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(decoded->format));
    const std::string src = src_name ? src_name : "none";
    auto& key = *ctx.converter_key;
    // The converter is kept while size and format stay the same. The key is written only after a
    // new converter exists, so a failed creation is tried again with the next picture.
    if (key.width != decoded->width || key.format != decoded->format || key.height != decoded->height) {
        log::event(log::Level::Warn, kTarget, "software decode frame requires conversion to NV12",
                   {{"clip", std::to_string(ctx.clip_index)},
                    {"source_format", src},
                    {"width", std::to_string(decoded->width)},
                    {"height", std::to_string(decoded->height)}});
        // Both sides have the same width and height, so only the pixel format changes.
        SwsContext* s = sws_getContext(decoded->width, decoded->height, static_cast<AVPixelFormat>(decoded->format),
                                       decoded->width, decoded->height, AV_PIX_FMT_NV12, SWS_POINT, nullptr, nullptr, nullptr);
        if (s == nullptr)
            return encoding_fail(fmt::format("Failed to create {}->NV12 converter for clip {}: {}", src, ctx.clip_index,
                                             av::error_text(AVERROR(EINVAL))));
        ctx.nv12_converter->reset(s);
        key = {decoded->width, decoded->format, decoded->height};
    }
    av_frame_unref(ctx.nv12);
    if (!*ctx.nv12_converter) return encoding_fail("NV12 fallback converter was not initialized");
    ctx.nv12->format = AV_PIX_FMT_NV12;
    ctx.nv12->width = decoded->width;
    ctx.nv12->height = decoded->height;
    // Allocates by the format and size just set, which the unref above had cleared.
    int rc = av_frame_get_buffer(ctx.nv12, 32);
    if (rc >= 0) rc = sws_scale_frame(ctx.nv12_converter->get(), ctx.nv12, decoded);
    if (rc < 0)
        return encoding_fail(fmt::format("{}->NV12 conversion failed for clip {}: {}", src, ctx.clip_index, av::error_text(rc)));
    // Without this the graph would get a picture with no timestamp and no colour tags.
    if (int p = av_frame_copy_props(ctx.nv12, decoded); p < 0)
        return encoding_fail("Failed to preserve decoded frame properties: " + av::error_text(p));
    return ctx.nv12;
}

// The graph for this picture: the export's when it has the first clip's shape and turn, else the
// fitting graph of its own shape and turn.
ExportOutcome<AVFilterGraph*> graph_for(DecodeContext& ctx, const AVFrame& picture) {
    const PictureShape shape{picture.width, picture.height, picture.format, ctx.turn_from_first};
    // The export's graph also serves where the context offers no means to build a fitting one.
    if (shape == ctx.graph_shape || ctx.fit_graph == nullptr || ctx.fit_shape == nullptr || !ctx.build_fit_graph)
        return ctx.graph;
    // One fitting graph is kept at a time, and its shape is stored only after a successful build.
    // Pictures that switch between two other shapes therefore rebuild it at each change.
    if (!*ctx.fit_graph || !(*ctx.fit_shape == shape)) {
        auto built = ctx.build_fit_graph(picture, shape.turn);
        if (!built) return tl::unexpected(built.error());
        *ctx.fit_graph = std::move(*built);
        *ctx.fit_shape = shape;
    }
    // Borrowed from the context: the pointer ends with the next rebuild.
    return ctx.fit_graph->get();
}

// Numbers one output frame, attaches the telemetry of its instant and sends it. The pts is the
// running count of output frames, while t, in the clip's own seconds, only selects what the frame
// carries.
ExportOutcome<DecodeStepOutcome> send_video_frame(DecodeContext& ctx, AVFrame* out, double t) {
    const ExportJob& job = *ctx.job;
    out->pts = static_cast<std::int64_t>(*ctx.output_frames);
    *ctx.output_frames += 1;

    PipelineMessage::VideoFrame vf;
    vf.pts = out->pts;
    // With t 12, an in_point of 10 and a timeline_offset of 30 the frame stands at 32 s on the
    // timeline.
    vf.timeline_time = t - ctx.in_point + ctx.timeline_offset;
    auto [a, sample] = sampling::clip_sample_at(job, *ctx.clip, vf.timeline_time);
    vf.telemetry_time = a;
    vf.sample = sample;
    const auto times = sampling::frame_track_times(job, a);
    vf.track_time = times.track_time;
    vf.entry_track_time = times.entry_track_time;
    if (const auto* active = job.tracks.active_entry()) vf.heading = active->track.heading_at(vf.track_time, 2.0);
    // Without a sample a null pointer is passed, and a missing progress becomes 0.
    vf.route_progress = telemetry::ride_progress(vf.sample ? &*vf.sample : nullptr, ctx.route_length_m).value_or(0.0f);
    vf.rotation = ctx.rotation;
    // The map the tile maps fall back to: the current one while the rider stays inside its view.
    if (ctx.tile_index && !job.tile_state.empty() && vf.sample && vf.sample->latitude && vf.sample->longitude) {
        *ctx.tile_index =
            service::tiles::nearest_tile_map(job.tile_state, *ctx.tile_index, *vf.sample->longitude, *vf.sample->latitude);
        vf.tile_index = *ctx.tile_index;
    }
    // The riders at the clip's own time, as the preview places them.
    if (ctx.rider_samples) vf.track_samples = sampling::track_samples_at(job, a);

    // Passing a picture on as it lies needs 8-bit planar 4:2:0 or 4:2:2, even sides and strides
    // that cover a whole row. Others, such as 10-bit pictures or those with a negative stride, are
    // packed below.
    const bool zero_copy = ctx.zero_copy && (out->format == AV_PIX_FMT_YUV420P || out->format == AV_PIX_FMT_YUV422P) &&
                           out->width > 0 && out->height > 0 && out->width % 2 == 0 && out->height % 2 == 0 && out->data[0] &&
                           out->data[1] && out->data[2] && out->linesize[0] >= out->width && out->linesize[1] >= out->width / 2 &&
                           out->linesize[2] >= out->width / 2;
    // Recycled plane buffers carry the packed picture. A picture passed on as it lies takes none
    // here: the one that must be copied (the decoder still holds it) takes its set where it is
    // copied, so no set waits beside the picture on the way.
    if (ctx.plane_return != nullptr && !zero_copy) {
        if (auto bufs = ctx.plane_return->try_recv()) {
            vf.y = std::move(bufs->y);
            vf.u = std::move(bufs->u);
            vf.v = std::move(bufs->v);
        }
    }
    if (zero_copy) {
        // The clone is a new reference to the same pixels, so out can be unreferenced and used
        // again while the frame is on its way. The strides go with it because the rows may carry
        // padding.
        vf.frame.reset(av_frame_clone(out));
        vf.y_stride = static_cast<std::size_t>(out->linesize[0]);
        vf.u_stride = static_cast<std::size_t>(out->linesize[1]);
        vf.v_stride = static_cast<std::size_t>(out->linesize[2]);
    } else {
        pack_yuv420_planes(out, vf.y, vf.u, vf.v);
        const std::size_t b = out->format == AV_PIX_FMT_YUV420P10LE || out->format == AV_PIX_FMT_YUV420P10BE ? 2 : 1;
        // Packed rows have no padding, so the stride is the row length: a 10-bit 4:2:0 picture
        // 1920 wide has 3840 for y and 1920 for u and v.
        vf.y_stride = static_cast<std::size_t>(out->width) * b;
        vf.u_stride = vf.v_stride = static_cast<std::size_t>(out->width / 2) * b;
    }
    // Runs after the count has gone up but before the send; an error here ends the step without
    // the frame going out.
    if (ctx.frame_counted) {
        if (auto r = ctx.frame_counted(*ctx.output_frames); !r) return tl::unexpected(r.error());
    }
    // Tested after the copying, so a cancel that came meanwhile still stops this frame.
    if (ctx.cancel->load()) return export_fail(ExportError::cancelled());
    // A closed receiver is an outcome and not an error; the callers hand it up and send nothing
    // more.
    if (!ctx.frame_tx->send(std::move(vf))) return DecodeStepOutcome::DownstreamClosed;
    return DecodeStepOutcome::Continue;
}

// Seconds of the clip between two output frames.
double output_spacing(const DecodeContext& ctx) {
    // At 30000/1001 with step 2 this is 2 * 1001 / 30000, about 0.0667 s. A rate that is not set
    // gives 0.
    return ctx.output_rate.num > 0 && ctx.output_rate.den > 0
               ? static_cast<double>(ctx.frame_step) * ctx.output_rate.den / ctx.output_rate.num
               : 0.0;
}

// The output frames one filtered picture shows; a repeated picture carries the telemetry of its
// own instant.
ExportOutcome<DecodeStepOutcome> send_filtered(DecodeContext& ctx, AVFrame* out, const DecodeContext::InFlight& f) {
    const double spacing = output_spacing(ctx);
    for (std::int64_t k = 0; k < f.repeats; ++k) {
        // The first frame keeps the picture's own time, later ones take their place on the grid:
        // with in_point 10, phase 0, spacing 1/60 and first_target 30, k = 1 lies at 10 + 31/60 s.
        // A picture past the Out point uses the grid from the start, as its own time is outside
        // the clip.
        const double at =
            k == 0 && !f.past_out ? f.t : ctx.in_point + ctx.grid_phase + static_cast<double>(f.first_target + k) * spacing;
        auto sent = send_video_frame(ctx, out, at);
        if (!sent || *sent != DecodeStepOutcome::Continue) return sent;
    }
    return DecodeStepOutcome::Continue;
}

// in_flight and the workers' results run side by side: the front entry describes the picture that
// take_oldest returns. Both must be taken together, or later frames would get the times of another
// picture.
ExportOutcome<DecodeStepOutcome> send_oldest_in_flight(DecodeContext& ctx) {
    // A copy, because pop_front destroys the entry.
    const DecodeContext::InFlight f = ctx.in_flight.front();
    ctx.in_flight.pop_front();
    auto frames = ctx.workers->take_oldest();
    if (!frames) return tl::unexpected(frames.error());
    // The graph may return several frames for one picture, or none; each is sent with the same
    // instants.
    for (auto& frame : *frames) {
        auto sent = send_filtered(ctx, frame.get(), f);
        if (!sent || *sent != DecodeStepOutcome::Continue) return sent;
    }
    return DecodeStepOutcome::Continue;
}

}  // namespace

// Empties the queue oldest first and does nothing without workers. It stops early on an error or a
// closed receiver, leaving the rest queued.
ExportOutcome<DecodeStepOutcome> send_frames_in_flight(DecodeContext& ctx) {
    while (ctx.workers != nullptr && !ctx.in_flight.empty()) {
        auto sent = send_oldest_in_flight(ctx);
        if (!sent || *sent != DecodeStepOutcome::Continue) return sent;
    }
    return DecodeStepOutcome::Continue;
}

// Works out which output instants the picture covers, then filters it once and sends it for each
// of them. Pictures before the In point and those that cover no instant return early, before the
// cost of transfer and filtering.
ExportOutcome<DecodeStepOutcome> decode_filter_step(DecodeContext& ctx, AVFrame* decoded) {
    const double tb = ctx.time_base.den != 0 ? static_cast<double>(ctx.time_base.num) / ctx.time_base.den : 0.0;
    // The best-effort timestamp comes first, then the plain one; a picture with neither counts as
    // time 0.
    const std::int64_t pts = decoded->best_effort_timestamp != AV_NOPTS_VALUE ? decoded->best_effort_timestamp
                             : decoded->pts != AV_NOPTS_VALUE                 ? decoded->pts
                                                                              : 0;
    const double t = static_cast<double>(pts) * tb;
    // Half a source frame: at 30 fps, about 0.0167 s, so a picture at 9.99 s still counts for an
    // In point of 10.
    const double tolerance = ctx.clip_fps > 0 ? 0.5 / ctx.clip_fps : 0.000001;
    // Raised before the In point test, so skipped pictures count as decoded too, and never lowered
    // by an earlier timestamp.
    ctx.decoded_until = std::fmax(ctx.decoded_until, t + (ctx.clip_fps > 0 ? 1.0 / ctx.clip_fps : 0.0));
    if (t < ctx.in_point - tolerance) return DecodeStepOutcome::Continue;
    // The first frame at the Out point shows the clip's instants its last frame left open.
    const bool past_out = t >= ctx.out_point - tolerance;
    if (past_out && ctx.next_target >= ctx.clip_targets) return DecodeStepOutcome::ClipFinished;
    if (!past_out) ++ctx.in_window_frames;
    // The output instants this frame shows: those still open before the next frame is due (three
    // quarters of a frame on, so that a jittered timestamp does not take its neighbour's instant).
    const double spacing = output_spacing(ctx);
    // With a 30 fps clip and 60 fps output, a picture at 1.0 s is shown until 1.025 and covers the
    // instants 1.0 and 1.0167. With 60 fps in and 30 fps out, every second picture covers none.
    const double shown_until = t + (ctx.clip_fps > 0 ? 0.75 / ctx.clip_fps : 0.75 * spacing);
    // The first instant still open, which may lie before this picture: after a gap in the clip the
    // loop fills the missed instants with it.
    const std::int64_t first_target = ctx.next_target;
    while (ctx.next_target < ctx.clip_targets &&
           (past_out || ctx.in_point + ctx.grid_phase + static_cast<double>(ctx.next_target) * spacing < shown_until))
        ++ctx.next_target;
    const std::int64_t repeats = ctx.next_target - first_target;
    if (repeats == 0) return DecodeStepOutcome::Continue;
    // Chosen now but returned only after sending, since a picture past the Out point may still
    // have instants to fill.
    const DecodeStepOutcome done = past_out ? DecodeStepOutcome::ClipFinished : DecodeStepOutcome::Continue;
    // Comes before filter_source, which copies these tags to its NV12 frame.
    normalize_frame_color_tags(decoded);
    // The renderer applies the rotation; the display matrix must not rotate it a second time.
    if (ctx.rotation != 0) av_frame_remove_side_data(decoded, AV_FRAME_DATA_DISPLAYMATRIX);
    auto source = filter_source(ctx, decoded);
    if (!source) return tl::unexpected(source.error());

    auto graph = graph_for(ctx, **source);
    if (!graph) return tl::unexpected(graph.error());
    // Kept with the picture, because with workers its frames leave in a later call, when
    // next_target has moved on.
    const DecodeContext::InFlight shown{t, first_target, repeats, past_out};
    // The workers serve the export's own graph; a picture that needs the fitting one is filtered
    // on this thread.
    if (ctx.workers != nullptr && *graph == ctx.graph) {
        if (auto r = ctx.workers->submit(**source); !r) return tl::unexpected(r.error());
        ctx.in_flight.push_back(shown);
        // Up to depth() pictures stay in flight: with a depth of 3, the fourth one submitted makes
        // the oldest leave.
        while (ctx.in_flight.size() > ctx.workers->depth()) {
            auto sent = send_oldest_in_flight(ctx);
            if (!sent || *sent != DecodeStepOutcome::Continue) return sent;
        }
        // No later picture will push out the remaining ones, so the end of the clip sends them
        // all.
        if (done == DecodeStepOutcome::ClipFinished) {
            auto sent = send_frames_in_flight(ctx);
            if (!sent || *sent != DecodeStepOutcome::Continue) return sent;
        }
        return done;
    }
    // A picture filtered here leaves after those in flight.
    if (auto sent = send_frames_in_flight(ctx); !sent || *sent != DecodeStepOutcome::Continue) return sent;
    AVFilterContext* in = avfilter_graph_get_filter(*graph, "in");
    if (in == nullptr) return encoding_fail("Failed to get input filter from graph");
    auto start = Clock::now();
    // KEEP_REF leaves the picture with its owner; without it the graph would take over the
    // reference and leave the decoder's frame or ctx.nv12 empty.
    if (int rc = av_buffersrc_add_frame_flags(in, *source, AV_BUFFERSRC_FLAG_KEEP_REF); rc < 0)
        return encoding_fail("Filter input error: " + av::error_text(rc));
    service::add_duration(ctx.timings->filter_ns, Clock::now() - start);
    AVFilterContext* out = avfilter_graph_get_filter(*graph, "out");
    if (out == nullptr) return encoding_fail("Failed to get output filter from graph");
    while (true) {
        av_frame_unref(ctx.filtered);
        // Started anew for each frame, so that time spent sending, which may wait for the
        // receiver, does not count as filtering.
        start = Clock::now();
        // One picture may give several frames or none yet, so the sink is read until it has
        // nothing more to give.
        if (av_buffersink_get_frame(out, ctx.filtered) < 0) break;
        service::add_duration(ctx.timings->filter_ns, Clock::now() - start);
        auto sent = send_filtered(ctx, ctx.filtered, shown);
        if (!sent || *sent != DecodeStepOutcome::Continue) return sent;
    }
    return done;
}

}  // namespace corvanta::export_::job
