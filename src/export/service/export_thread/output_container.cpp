/*
 * Builds the container an export writes into: a partial file with its muxer, an opened video
 * encoder, the streams and the header. The output context comes first, because opening an encoder
 * reads the muxer's flags; the encoder must be open before add_video_stream copies its parameters,
 * and the streams must exist before the header is written. For each candidate, encoder_settings
 * computes the numbers, encoder_option_list turns them into options and try_encoder opens the
 * codec with both. A candidate that fails is noted and the next one tried. A refused header with
 * copied audio replaces the whole output inside the caller's guard, so stream pointers taken
 * earlier are stale after write_header_with_fallback.
 */
#include "export/service/export_thread/output_container.h"

#include <algorithm>
#include <cmath>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/log.h"
#include "core/numeric.h"
#include "export/ffmpeg/input.h"
#include "export/ffmpeg/thread_names.h"
#include "export/service/output_checks.h"

namespace corvanta::export_::service::export_thread::job {

namespace {

constexpr std::string_view kJobTarget = "corvanta::export::service::export_thread::job";

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }
bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}
// Matches by substring, so h264_nvenc and hevc_nvenc both count. Names ending in "_mf" do not, and
// so get neither the higher bit rate nor P010 frames.
bool is_hardware(std::string_view name) { return contains(name, "nvenc") || contains(name, "amf") || contains(name, "qsv"); }
// The software encoders that take the last-resort slot of the cascade on this platform.
bool is_software_fallback(std::string_view name) { return name == "libx264" || name == "libx265"; }

// One per core, at most sixteen (x264's own choice is three per two cores, without a bound).
int x264_threads() {
    constexpr unsigned kMost = 16;
    // hardware_concurrency may return 0 when the core count is unknown. The inner max makes that
    // one thread, since libx264 reads 0 as its own automatic choice.
    return static_cast<int>(std::min(std::max(std::thread::hardware_concurrency(), 1u), kMost));
}

// The enum value is the table index, so kExportFormatTexts must keep the order of ExportFormat.
std::string format_label(ExportFormat f) { return std::string(project::kExportFormatTexts[static_cast<std::size_t>(f)]); }

const char* tier_pick(std::uint8_t tier, const char* t0, const char* t1, const char* t2) {
    return tier == 0 ? t0 : (tier == 1 ? t1 : t2);
}

// Text for the log only: pairs joined as "bf=0,preset=medium", with no escaping of commas or
// equals signs inside a value.
std::string options_text(const OptionList& opts) {
    std::vector<std::string> parts;
    for (const auto& [k, v] : opts) parts.push_back(k + "=" + v);
    return fmt::format("{}", fmt::join(parts, ","));
}

// The option belongs to the muxer's private data, hence the search through child objects. It has
// to be set before the header is written. A muxer without such an option returns an error, which
// callers discard.
int muxer_timescale_option(AVFormatContext* output, int num) {
    return av_opt_set(output, "video_track_timescale", std::to_string(num).c_str(), AV_OPT_SEARCH_CHILDREN);
}

// The muxer options applied when the header is written.
av::DictionaryPtr muxer_options() {
    // Built anew for each header attempt, because avformat_write_header swaps the dictionary it is
    // given for one holding just the entries it did not use.
    AVDictionary* d = nullptr;
    // faststart moves the index to the front of the file in a second pass when the trailer is
    // written, so a player can start before it has the whole file.
    av_dict_set(&d, "movflags", "+faststart+negative_cts_offsets", 0);
    av_dict_set(&d, "use_editlist", "0", 0);
    return av::DictionaryPtr(d);
}

}  // namespace

// 23.98 is 0.004 away from 23.976 and gives 24000/1001, while 24.0 is 0.024 away and gives 24/1.
// Rates outside the three windows lose their fraction: 12.5 becomes 13/1.
av::Rational frame_rate_fraction(double f) {
    if (std::fabs(f - 23.976) < 0.01) return {24000, 1001};
    if (std::fabs(f - 29.97) < 0.01) return {30000, 1001};
    if (std::fabs(f - 59.94) < 0.01) return {60000, 1001};
    return {round_half_away_i32(f), 1};
}

EncoderSettings encoder_settings(std::string_view encoder, const ExportJob& job, std::uint32_t width, std::uint32_t height,
                                 double source_fps) {
    EncoderSettings s;
    s.frame_rate = frame_rate_fraction(source_fps);
    // The inverse of the frame rate, so one tick is one frame: 30000/1001 gives 1001/30000.
    s.time_base = {s.frame_rate.den, s.frame_rate.num};
    // Two seconds of frames, counted from the rounded rate: 29.97 rounds to 30 and gives 60.
    s.gop_size = ends_with(encoder, "_mf") ? 0 : saturating_cast<int>(2.0 * round_half_away_i32(source_fps));

    std::int64_t base = 0;
    // The clamp keeps the row index of kTable in bounds; a tier above 2 behaves like 2.
    const std::uint8_t tier = std::min<std::uint8_t>(job.quality_tier, 2);
    // The 1440p setting has its own rates and ignores the actual width. Its middle tier, 28
    // Mbit/s, lies between the 15 and 50 of the table below.
    if (job.resolution.kind == ExportResolution::Kind::Qhd1440) {
        base = tier == 0 ? 14'000'000 : (tier == 1 ? 28'000'000 : 45'000'000);
    } else {
        // Rows are quality tiers, columns are width classes: 3840 and up, 1920 and up, then the
        // rest. Tier 1 at 1920 wide gives 15 Mbit/s; at 1919 it gives 8.
        static constexpr std::int64_t kTable[3][3] = {
            {25'000'000, 8'000'000, 4'000'000}, {50'000'000, 15'000'000, 8'000'000}, {80'000'000, 25'000'000, 12'000'000}};
        const int col = width >= 3840 ? 0 : (width >= 1920 ? 1 : 2);
        base = kTable[tier][col];
    }
    // fmax ignores NaN, so a NaN scale counts as the 0.05 floor.
    std::int64_t rate = saturating_cast<std::int64_t>(std::round(std::fmax(job.bitrate_scale, 0.05) * static_cast<double>(base)));
    // Hardware encoders get half as much again: 15 Mbit/s becomes 22.5. The multiplication comes
    // first so that the integer division drops at most a fraction of one bit.
    if (is_hardware(encoder)) rate = rate * 3 / 2;
    s.bit_rate = rate;

    // Only the last branch sets a level; H.265 and HDR exports leave it empty, so no level option
    // is passed and the encoder picks one.
    if (job.format == ExportFormat::Mp4H265) {
        s.profile = job.hdr ? "main10" : "main";
    } else if (job.hdr) {
        s.profile = "main10";
    } else {
        // Reached by each remaining SDR format, not just H.264. For ProRes the result has no
        // effect on the options, as that branch of encoder_option_list does not read profile or
        // level.
        const H264ProfileLevel pl = h264_level_for(width, height, source_fps);
        s.profile = std::string(pl.profile);
        s.level = std::string(pl.level);
    }
    return s;
}

// The first matching branch wins and the final else takes whatever matched no test, so a new
// encoder family needs its own branch before that else. Tiers choose the presets and quality
// numbers; the rate comes from the settings already computed.
OptionList encoder_option_list(std::string_view name, const ExportJob& job, const EncoderSettings& s) {
    OptionList o;
    const std::uint8_t tier = std::min<std::uint8_t>(job.quality_tier, 2);
    const std::string rate = std::to_string(s.bit_rate);
    // Peak is twice the target and the buffer four times: 15 Mbit/s gives a 30 Mbit/s peak and a
    // 60 Mbit buffer, which is two seconds at peak rate.
    const std::string maxrate = std::to_string(s.bit_rate * 2);
    const std::string bufsize = std::to_string(s.bit_rate * 4);
    const std::string profile = s.profile.value_or("");
    if (contains(name, "prores")) {
        o = {{"profile", tier_pick(tier, "1", "2", "3")}, {"vendor", "apl0"}, {"threads", "auto"}};
    } else if (contains(name, "nvenc")) {
        std::string preset;
        // An explicit choice is counted from zero, so 0 gives p1 and 6 gives p7. A larger value
        // leaves it to the tier: 7 with tier 1 gives p4.
        if (job.nvenc_preset <= 6)
            preset = "p" + std::to_string(job.nvenc_preset + 1);
        else
            preset = tier_pick(tier, "p1", "p4", "p7");
        // Going up a tier lowers cq, which means better quality. bf 0 turns off B-frames, as in
        // the AMF, Quick Sync and software branches, so frames are coded in display order.
        o = {{"profile", profile}, {"rc", "vbr"},        {"b", rate},
             {"maxrate", maxrate}, {"bufsize", bufsize}, {"cq", tier_pick(tier, "28", "23", "19")},
             {"preset", preset},   {"spatial-aq", "1"},  {"temporal-aq", "1"},
             {"bf", "0"}};
    } else if (contains(name, "amf")) {
        o = {{"profile", profile}, {"rc", "vbr_latency"}, {"b", rate},
             {"maxrate", maxrate}, {"bufsize", bufsize},  {"quality", tier_pick(tier, "speed", "balanced", "quality")},
             {"bf", "0"}};
    } else if (contains(name, "qsv")) {
        o = {{"profile", profile},
             {"b", rate},
             {"maxrate", maxrate},
             {"bufsize", bufsize},
             {"global_quality", tier_pick(tier, "28", "23", "19")}};
        // Compared by full name, so hevc_qsv never gets look_ahead, and neither does tier 0.
        if (name == "h264_qsv" && tier >= 1) o.emplace_back("look_ahead", "1");
        o.emplace_back("preset", tier_pick(tier, "veryfast", "medium", "veryslow"));
        o.emplace_back("bf", "0");
    } else if (ends_with(name, "_mf")) {
        // There is no profile entry here: try_encoder sets the H.264 profile of these encoders
        // directly on the codec context.
        o = {{"hw_encoding", "0"}, {"b", rate}, {"quality", tier_pick(tier, "60", "75", "90")}};
    } else {
        // Software encoders are steered by crf, where a lower number means better quality, so the
        // list carries no b, maxrate or bufsize. An absent profile arrives as an empty string and
        // is left out rather than passed on.
        if (!profile.empty()) o.emplace_back("profile", profile);
        if (s.level) o.emplace_back("level", *s.level);
        o.emplace_back("bf", "0");
        o.emplace_back("preset", tier_pick(tier, "fast", "medium", "slow"));
        o.emplace_back("crf", tier_pick(tier, "24", "20", "16"));
        if (name == "libx264") {
            // x264's own choice holds gigabytes at 4K: one and a half frame threads per core, each
            // with its pictures in flight, and preset slow's 50 pictures of lookahead. A thread per
            // core and 20 pictures take 40% less at the same crf for about a tenth more time; fewer
            // threads leave cores idle and cost a third more. Its own count of lookahead threads is
            // too many on many-core machines and runs slower for them.
            o.emplace_back("threads", std::to_string(x264_threads()));
            // These options belong to libx264, so the test above is for that exact name and
            // libx265 keeps its own defaults. Inside the value, colons separate the entries.
            o.emplace_back("x264-params", "lookahead-threads=4:rc-lookahead=20");
        }
    }
    return o;
}

// Opens the muxer on the partial file, not on the final path. The returned guard owns the format
// context and the descriptor, and carries the path and mode that a header retry needs to call this
// again.
ExportOutcome<utils::OutputContextGuard> create_output(const std::filesystem::path& output_path,
                                                       std::optional<unsigned> file_mode) {
    const std::filesystem::path write_path = partial_output_path(output_path);
    // The format is guessed from the final path, so the partial file's name does not have to end
    // in the container's extension.
    const AVOutputFormat* format = av_guess_format(nullptr, output_path.c_str(), nullptr);
    if (format == nullptr)
        return export_fail(ExportError::output_file("Failed to create output: " + av::error_text(AVERROR_MUXER_NOT_FOUND)));
    AVFormatContext* raw = nullptr;
    if (int r = avformat_alloc_output_context2(&raw, format, nullptr, write_path.c_str()); r < 0 || raw == nullptr)
        return export_fail(ExportError::output_file("Failed to create output: " + av::error_text(r < 0 ? r : AVERROR(ENOMEM))));
    av::OutputPtr output(raw);
    platform::OpenFile hold;
    // Muxers flagged AVFMT_NOFILE do their own file handling. For them no partial file is made
    // here and hold stays empty.
    if (!(format->flags & AVFMT_NOFILE)) {
        auto made = create_partial_output(write_path, file_mode);
        if (!made) return export_fail(ExportError::output_file("Failed to create output: " + made.error().message));
        // hold must be filled before the open below: /proc/self/fd/N names the file only while
        // descriptor N is open in this process.
        hold = std::move(*made);
        // The muxer opens the very file made above through its descriptor's name, whatever is put
        // at the path meanwhile.
        const std::string opened = fmt::format("/proc/self/fd/{}", hold.fd());
        AVDictionary* opts = nullptr;
        // Limits FFmpeg to its plain file protocol for this open.
        av_dict_set(&opts, "protocol_whitelist", "file", 0);
        const int r = avio_open2(&output->pb, opened.c_str(), AVIO_FLAG_WRITE, nullptr, &opts);
        // avio_open2 may replace the dictionary, so it is freed here, before the result is
        // checked, to cover success and failure alike.
        av_dict_free(&opts);
        if (r < 0) {
            // The descriptor and context clean up after themselves on return, but the file's name
            // on disk has to be removed by hand.
            remove_partial_output(write_path);
            return export_fail(ExportError::output_file("Failed to create output: " + av::error_text(r)));
        }
    }
    return utils::OutputContextGuard(output_path, write_path, std::move(output), std::move(hold), file_mode);
}

namespace {

// Holds either an opened encoder or the text saying why there is none. A failed candidate is no
// export error yet; open_video_encoder decides that after the last one.
struct AttemptResult {
    std::optional<OpenedVideoEncoder> opened;
    std::string error;
};

// Fills the codec context completely before avcodec_open2, since size, pixel format, colours,
// flags and rates are read during the open. Every early return leaves opened empty and releases
// the context.
AttemptResult try_encoder(const std::string& name, AVFormatContext* output, const ExportJob& job, std::uint32_t width,
                          std::uint32_t height, double fps) {
    AttemptResult res;
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (codec == nullptr) {
        res.error = av::error_text(AVERROR_ENCODER_NOT_FOUND);
        return res;
    }
    av::CodecContextPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx) {
        res.error = av::error_text(AVERROR(ENOMEM));
        return res;
    }
    // A lookup by name can also find an audio or subtitle encoder. The allocation has already set
    // codec_type from the codec, so the check works before the open.
    if (ctx->codec_type != AVMEDIA_TYPE_VIDEO && ctx->codec_type != AVMEDIA_TYPE_UNKNOWN) {
        res.error = av::error_text(AVERROR_INVALIDDATA);
        return res;
    }
    OpenedVideoEncoder enc;
    enc.name = name;
    enc.is_prores = contains(name, "prores");
    enc.is_media_foundation = ends_with(name, "_mf");
    enc.is_nvenc = contains(name, "nvenc");
    enc.is_amf = contains(name, "amf");
    enc.is_qsv = contains(name, "qsv");
    // Set for H.265 and for HDR of any format. It makes add_video_stream write the hvc1 tag and
    // keeps the H.264 profile constants below off the context.
    enc.fixed_hevc_profile = job.format == ExportFormat::Mp4H265 || job.hdr;

    ctx->width = static_cast<int>(width);
    ctx->height = static_cast<int>(height);
    if (job.hdr) {
        // Hardware encoders take 10-bit frames with interleaved chroma (P010), the others three
        // separate planes. The flag tells later stages which layout was chosen.
        if (is_hardware(name)) {
            ctx->pix_fmt = AV_PIX_FMT_P010LE;
            enc.ten_bit_hardware = true;
        } else {
            ctx->pix_fmt = AV_PIX_FMT_YUV420P10LE;
        }
        // BT.2020 colour with the HLG transfer curve. add_video_stream copies these fields to the
        // stream, so the file is labelled the way the frames are meant to be read.
        ctx->color_primaries = AVCOL_PRI_BT2020;
        ctx->color_trc = AVCOL_TRC_ARIB_STD_B67;
        ctx->colorspace = AVCOL_SPC_BT2020_NCL;
    } else {
        // The adapter matters only for SDR; the HDR branch picks its format without asking.
        const bool nv12_rule = is_intel_hd_5500_adapter(job, job.adapter_name);
        switch (encoder_pixel_format(name, nv12_rule)) {
            case EncoderPixelFormat::Yuv420p: ctx->pix_fmt = AV_PIX_FMT_YUV420P; break;
            case EncoderPixelFormat::Nv12: ctx->pix_fmt = AV_PIX_FMT_NV12; break;
            case EncoderPixelFormat::Yuv422p10le: ctx->pix_fmt = AV_PIX_FMT_YUV422P10LE; break;
        }
        ctx->color_primaries = AVCOL_PRI_BT709;
        ctx->color_trc = AVCOL_TRC_BT709;
        ctx->colorspace = AVCOL_SPC_BT709;
    }
    // Limited range: 8-bit luma runs from 16 to 235.
    ctx->color_range = AVCOL_RANGE_MPEG;

    if (enc.is_prores) {
        // The composited frames keep the chroma of every row: the step only widens the samples.
        enc.prores_scaler.reset(sws_getContext(ctx->width, ctx->height, job.hdr ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV422P,
                                               ctx->width, ctx->height, AV_PIX_FMT_YUV422P10LE, SWS_BILINEAR | SWS_ACCURATE_RND,
                                               nullptr, nullptr, nullptr));
        if (!enc.prores_scaler) {
            res.error = "Failed to create ProRes scaler";
            return res;
        }
    }

    const EncoderSettings s = encoder_settings(name, job, width, height, fps);
    ctx->framerate = AVRational{s.frame_rate.num, s.frame_rate.den};
    ctx->time_base = AVRational{s.time_base.num, s.time_base.den};
    // Containers such as MP4 keep the parameter sets in the header, not in the packets. The flag
    // must be set before the open, when the encoder produces that extradata.
    if (output->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ctx->gop_size = s.gop_size;
    ctx->bit_rate = s.bit_rate;

    const OptionList opts = encoder_option_list(name, job, s);
    if (enc.is_media_foundation && !enc.fixed_hevc_profile) {
        if (s.profile == "high") ctx->profile = FF_PROFILE_H264_HIGH;
        if (s.profile == "main") ctx->profile = FF_PROFILE_H264_MAIN;
    }

    const char* pix_name = av_get_pix_fmt_name(ctx->pix_fmt);
    log::event(log::Level::Info, kJobTarget, "Opening video encoder",
               {{"encoder", name},
                {"codec", format_label(job.format)},
                {"output_width", width},
                {"output_height", height},
                {"source_fps", fps},
                {"fps_num", s.frame_rate.num},
                {"fps_den", s.frame_rate.den},
                {"time_base_num", s.time_base.num},
                {"time_base_den", s.time_base.den},
                {"pixel_format", pix_name ? pix_name : "none"},
                {"bitrate", s.bit_rate},
                {"gop_size", s.gop_size},
                {"profile", s.profile.value_or("none")},
                {"level", s.level.value_or("auto")},
                {"is_hdr_export", job.hdr},
                {"open_mode", "primary"},
                {"options", options_text(opts)}});

    AVDictionary* dict = nullptr;
    for (const auto& [k, v] : opts) av_dict_set(&dict, k.c_str(), v.c_str(), 0);
    av::DictionaryPtr dict_holder;
    // The lambda confines the thread name to the avcodec_open2 call, during which the encoder
    // starts its worker threads.
    const int r = [&] {
        const av::ThreadNamedFor named(av::kEncoderThreads);
        return avcodec_open2(ctx.get(), codec, &dict);
    }();
    // After the open, dict holds the entries the encoder did not recognise; they do not fail the
    // open. Taking ownership before the check frees them on both paths.
    dict_holder.reset(dict);
    if (r < 0) {
        res.error = av::error_text(r);
        return res;
    }

    if (enc.is_nvenc) {
        std::int64_t preset = 0;
        // Asks the encoder which preset is in force instead of trusting the requested one. If the
        // read fails, the export goes on and effective_preset stays empty.
        const int pr = av_opt_get_int(ctx.get(), "preset", AV_OPT_SEARCH_CHILDREN, &preset);
        if (pr < 0) {
            log::event(log::Level::Warn, kJobTarget, "Could not read the effective NVENC preset after opening the encoder",
                       {{"ffmpeg_error", pr}});
        } else if (preset >= 12 && preset <= 18) {
            // The accepted values 12 to 18 map to p1 to p7: 15 gives p4.
            enc.effective_preset = "p" + std::to_string(preset - 11);
        } else {
            log::event(log::Level::Warn, kJobTarget, "NVENC reported an unrecognized effective preset value",
                       {{"preset_value", preset}});
            enc.effective_preset = std::to_string(preset);
        }
    }
    // Only SDR h264_nvenc gets this copy of its settings. It is taken after the open because
    // extradata is filled there, and by value because the context moves on to another owner.
    if (name == "h264_nvenc" && !job.hdr) {
        NativeEncoderConfig nc;
        nc.options = opts;
        nc.time_base = s.time_base;
        nc.frame_rate = s.frame_rate;
        nc.sample_aspect_ratio = {ctx->sample_aspect_ratio.num, ctx->sample_aspect_ratio.den};
        if (ctx->extradata != nullptr && ctx->extradata_size > 0)
            nc.extradata.assign(ctx->extradata, ctx->extradata + ctx->extradata_size);
        nc.width = ctx->width;
        nc.height = ctx->height;
        nc.gop_size = ctx->gop_size;
        nc.global_header = (ctx->flags & AV_CODEC_FLAG_GLOBAL_HEADER) != 0;
        enc.native_config = std::move(nc);
    }
    enc.time_base = s.time_base;
    enc.frame_rate = s.frame_rate;
    enc.pixel_format = ctx->pix_fmt;
    enc.gop_size = s.gop_size;
    enc.bit_rate = s.bit_rate;
    enc.profile = s.profile;
    enc.level = s.level;
    enc.codec = codec;
    // The move leaves ctx null, so whatever is read from it, such as pix_fmt above, has to come
    // before this line.
    enc.context = std::move(ctx);
    res.opened = std::move(enc);
    return res;
}

}  // namespace

// Tries the candidates in list order and returns the first that opens. A failed attempt has
// released its context before the next begins. An empty list goes straight to the failure message,
// with nothing listed as tried.
ExportOutcome<OpenedVideoEncoder> open_video_encoder(AVFormatContext* output, const ExportJob& job, const EncoderList& candidates,
                                                     std::uint32_t width, std::uint32_t height, double source_fps) {
    std::vector<EncoderAttempt> attempts;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::string& name = candidates[i];
        AttemptResult r = try_encoder(name, output, job, width, height, source_fps);
        if (r.opened) {
            if (!attempts.empty())
                log::info(kJobTarget, "Encoder cascade succeeded with '{}' after {} failed attempt(s)", name, attempts.size());
            return std::move(*r.opened);
        }
        // Only changes the wording of the warning; the loop ends by itself.
        const bool last = i + 1 == candidates.size();
        log::event(log::Level::Warn, kJobTarget,
                   last ? "Encoder candidate failed to open; no more candidates"
                        : "Encoder candidate failed to open; trying next candidate",
                   {{"encoder", name}, {"error", r.error}, {"attempt", i + 1}, {"total", candidates.size()}});
        attempts.push_back({name, r.error});
    }
    return encoding_fail(encoder_failure_message(attempts, job.format));
}

// The wording depends on whether libx264 or libx265 was among the attempts. With libx264 tried for
// MP4 H.264, the text says H.264, names libx264 and suggests ProRes; without either, it speaks of
// hardware encoders alone. If both were tried, the later one is named.
std::string encoder_failure_message(const std::vector<EncoderAttempt>& attempts, ExportFormat format) {
    std::vector<std::string> tried;
    bool software = false;
    std::string software_name;
    for (const EncoderAttempt& a : attempts) {
        tried.push_back(encoder_attempt_text(a.encoder, a.error));
        if (is_software_fallback(a.encoder)) {
            software = true;
            software_name = a.encoder;
        }
    }
    const std::string list = fmt::format("{}", fmt::join(tried, "; "));
    if (software) {
        std::string codec = "video";
        std::string advice = "try another export format";
        if (format == ExportFormat::Mp4H264) {
            codec = "H.264";
            advice = "try ProRes";
        } else if (format == ExportFormat::Mp4H265) {
            codec = "H.265/HEVC";
            advice = "try MP4 H.264 or ProRes";
        }
        return "No compatible " + codec + " encoder available. Tried: " + list +
               ". On this system neither a supported hardware encoder nor the " + software_name +
               " software encoder could open. Update graphics drivers, check that your FFmpeg libraries include " +
               software_name + ", or " + advice + ".";
    }
    return "No hardware encoder available. Tried: " + list +
           ". On this system no supported hardware encoder is available (NVENC for NVIDIA, Quick Sync or VAAPI for "
           "Intel and AMD). Try ProRes if no hardware encoder works.";
}

ExportOutcome<int> add_video_stream(AVFormatContext* output, const OpenedVideoEncoder& encoder) {
    AVStream* st = avformat_new_stream(output, encoder.codec);
    if (st == nullptr) return encoding_fail("Failed to add output stream: " + av::error_text(AVERROR(ENOMEM)));
    // Needs an opened encoder: the copied parameters include the extradata produced by the open.
    if (int r = avcodec_parameters_from_context(st->codecpar, encoder.context.get()); r < 0)
        return encoding_fail("Failed to add output stream: " + av::error_text(r));
    // hvc1 declares that the parameter sets sit in the sample description. Apple players expect
    // this tag, whereas FFmpeg would pick hev1 for MP4.
    if (encoder.fixed_hevc_profile) st->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
    // One tick is 1/num of a second, so at 30000/1001 a frame lasts 1001 whole ticks. This is a
    // request: the muxer may change it while writing the header.
    st->time_base = AVRational{1, encoder.frame_rate.num};
    return st->index;
}

namespace {

// The gap between 1 and the next larger float, so a volume that is off by rounding alone still
// counts as unchanged.
constexpr float kVolumeEpsilon = 1.1920929e-7F;

// For logs and error texts only, so a missing stream yields a word and not a failure.
std::string source_audio_codec_name(const AudioSource& source) {
    if (source.input == nullptr || source.stream_index < 0) return "none";
    if (static_cast<unsigned>(source.stream_index) >= source.input->nb_streams) return "unknown";
    return av::codec_id_name(source.input->streams[source.stream_index]->codecpar->codec_id);
}

}  // namespace

ExportOutcome<AudioSetup> setup_audio_stream(AVFormatContext* output, const AudioSource& source) {
    AudioSetup setup;
    // Muted or absent audio is a normal result with mode None. The negative index must be caught
    // here, before the unsigned cast below turns it into a huge number.
    if (source.muted || source.input == nullptr || source.stream_index < 0) return setup;
    if (static_cast<unsigned>(source.stream_index) >= source.input->nb_streams) return encoding_fail("Audio stream not found");
    // Copied packets cannot be scaled, so a changed volume forces a decode and encode. A volume of
    // 0 also goes this way and keeps an audio track; only muted drops it.
    if (std::fabs(source.volume - 1.0F) > kVolumeEpsilon) {
        auto re = setup_audio_reencode(source.input, source.stream_index, source.volume, output);
        if (!re) return tl::unexpected(re.error());
        log::event(log::Level::Info, kJobTarget, "Audio re-encode: AAC-LC 192kbps stereo", {{"volume", source.volume}});
        setup.mode = AudioMode::Reencode;
        setup.output_stream_index = re->output_stream_index;
        setup.reencode = std::move(*re);
        return setup;
    }
    const AVCodecParameters* par = source.input->streams[source.stream_index]->codecpar;
    const AVCodec* codec = avcodec_find_encoder(par->codec_id);
    // Copy mode too requires that FFmpeg has an encoder for the source codec, although the packets
    // are not encoded again.
    if (codec == nullptr) return encoding_fail("Unsupported audio codec: " + av::codec_id_name(par->codec_id));
    AVStream* st = avformat_new_stream(output, codec);
    if (st == nullptr) return encoding_fail("Failed to add audio stream: " + av::error_text(AVERROR(ENOMEM)));
    if (int r = avcodec_parameters_copy(st->codecpar, par); r < 0)
        return encoding_fail("Failed to add audio stream: " + av::error_text(r));
    // The source's tag may mean nothing in the output container; 0 lets the muxer choose a fitting
    // one.
    st->codecpar->codec_tag = 0;
    st->time_base = source.input->streams[source.stream_index]->time_base;
    setup.mode = AudioMode::Copy;
    setup.output_stream_index = st->index;
    return setup;
}

ExportOutcome<OutputStreams> write_header_with_fallback(utils::OutputContextGuard& guard, OpenedVideoEncoder& encoder,
                                                        AudioSetup& audio, const AudioSource& source, const HeaderContext& ctx) {
    const std::string audio_name = source_audio_codec_name(source);
    const std::string fps_text = fmt::format("{}", ctx.source_fps);
    // Built before the first attempt because both header failures, first and retry, append it.
    const std::string bracket = fmt::format(" (source_audio_codec={}, source_video={}, output={}x{}@{}, encoder={})", audio_name,
                                            ctx.source_video_codec, ctx.output_width, ctx.output_height, fps_text, encoder.name);
    (void)muxer_timescale_option(guard.get(), encoder.frame_rate.num);
    log::info(kJobTarget, "write_header: source_audio_codec={}, source_video={}, output={}x{}@{}, encoder={}", audio_name,
              ctx.source_video_codec, ctx.output_width, ctx.output_height, fps_text, encoder.name);

    int video_index = -1;
    for (unsigned i = 0; i < guard.get()->nb_streams; ++i)
        if (guard.get()->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            video_index = static_cast<int>(i);
            break;
        }

    av::DictionaryPtr opts = muxer_options();
    // avformat_write_header replaces the pointer it gets, so ownership is given up for the call
    // and taken back right after it, before any return.
    AVDictionary* raw = opts.release();
    int r = avformat_write_header(guard.get(), &raw);
    opts.reset(raw);
    if (r < 0) {
        // Only copied audio has something to fall back to; the other modes fail at once.
        if (audio.mode != AudioMode::Copy) return encoding_fail("Failed to write header: " + av::error_text(r) + bracket);
        log::warn(kJobTarget, "write_header failed with audio passthrough ({}): {} — retrying with AAC re-encode", audio_name,
                  av::error_text(r));
        // Path and mode must be read out before the guard is overwritten, as they are the input
        // for the new output.
        const std::filesystem::path target = guard.path();
        const std::optional<unsigned> mode = guard.file_mode();
        guard = utils::OutputContextGuard();  // closes the half-written output
        remove_partial_output(partial_output_path(target));
        auto again = create_output(target, mode);
        if (!again) {
            const auto* e = again.error().get_if<ExportError::OutputFile>();
            std::string text = e ? e->text : again.error().display();
            const std::string prefix = "Failed to create output: ";
            // Cuts the prefix the inner error already has, so the message does not say "Failed to
            // create output" twice.
            if (text.rfind(prefix, 0) == 0) text = text.substr(prefix.size());
            return export_fail(ExportError::output_file("Failed to create output (retry with AAC): " + text));
        }
        guard = std::move(*again);
        if (avcodec_find_encoder_by_name(encoder.name.c_str()) == nullptr)
            return encoding_fail("Encoder '" + encoder.name + "' not found on retry");
        // The new context has no streams, so both are added again, video first. The opened encoder
        // is reused as it is and not opened a second time.
        auto vs = add_video_stream(guard.get(), encoder);
        if (!vs) {
            const auto* e = vs.error().get_if<ExportError::Encoding>();
            std::string text = e ? e->text : "";
            const std::string prefix = "Failed to add output stream: ";
            if (text.rfind(prefix, 0) == 0) text = text.substr(prefix.size());
            return encoding_fail("Failed to add output stream (retry): " + text);
        }
        video_index = *vs;
        (void)muxer_timescale_option(guard.get(), encoder.frame_rate.num);
        if (source.input == nullptr || source.stream_index < 0 ||
            static_cast<unsigned>(source.stream_index) >= source.input->nb_streams)
            return encoding_fail("Audio stream not found");
        auto re = setup_audio_reencode(source.input, source.stream_index, source.volume, guard.get());
        if (!re) return tl::unexpected(re.error());
        log::event(log::Level::Info, kJobTarget, "Fallback: audio passthrough → AAC re-encode (192kbps stereo)",
                   {{"source_codec", audio_name}});
        // The caller's AudioSetup is changed in place, so later stages see Reencode and its new
        // stream index instead of Copy.
        audio.mode = AudioMode::Reencode;
        audio.output_stream_index = re->output_stream_index;
        audio.reencode = std::move(*re);
        av::DictionaryPtr opts2 = muxer_options();
        AVDictionary* raw2 = opts2.release();
        r = avformat_write_header(guard.get(), &raw2);
        opts2.reset(raw2);
        if (r < 0) return encoding_fail("Failed to write header: " + av::error_text(r) + bracket);
        log::info(kJobTarget, "write_header succeeded with AAC re-encode fallback");
    }

    OutputStreams streams;
    AVFormatContext* out = guard.get();
    // Also catches the -1 left when the search above found no video stream.
    if (video_index < 0 || static_cast<unsigned>(video_index) >= out->nb_streams)
        return encoding_fail("Output video stream not found");
    streams.video_index = video_index;
    // Read only now because the muxer settles the time base while writing the header; packets must
    // be stamped in this one, not in the encoder's.
    AVRational tb = out->streams[video_index]->time_base;
    if (tb.den == 0) {
        log::warn(kJobTarget, "Muxer returned invalid timebase {}/{}, using fallback 1/90000", tb.num, tb.den);
        tb = AVRational{1, 90000};
    } else {
        if (tb.num != encoder.time_base.num || tb.den != encoder.time_base.den)
            log::debug(kJobTarget, "Muxer adjusted timebase: encoder={}/{}, output={}/{}", encoder.time_base.num,
                       encoder.time_base.den, tb.num, tb.den);
        const double seconds = static_cast<double>(tb.num) / static_cast<double>(tb.den < 2 ? 1 : tb.den);
        // Warns when a tick is longer than a millisecond: 1/30 is about 33 ms and warns, 1/1000
        // and 1/90000 do not.
        if (seconds > 0.001)
            log::warn(kJobTarget, "Unusual output timebase {}/{} ({}ms precision) - may cause timing issues", tb.num, tb.den,
                      seconds * 1000.0);
    }
    streams.video_time_base = {tb.num, tb.den};
    // Covers the continuous track as well, whose stream index must have been put into audio before
    // this call.
    if (audio.mode != AudioMode::None) {
        if (audio.output_stream_index < 0 || static_cast<unsigned>(audio.output_stream_index) >= out->nb_streams)
            return encoding_fail("Output audio stream not found");
        streams.has_audio = true;
        streams.audio_index = audio.output_stream_index;
        const AVRational atb = out->streams[audio.output_stream_index]->time_base;
        streams.audio_time_base = av::Rational{atb.num, atb.den};
    }
    return streams;
}

}  // namespace corvanta::export_::service::export_thread::job
