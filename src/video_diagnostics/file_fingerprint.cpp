/*
 * Describes a media file in the log by opening it through FFmpeg and reporting the container, then
 * its streams in index order. The name, extension and size are gathered before the open, so the
 * warning for an unreadable file still carries them. Video streams go through a briefly opened
 * decoder, which supplies the pixel format, profile and colour details; the other streams are
 * logged from their container parameters alone. A video stream whose decoder does not open costs
 * one warning, and the streams after it are still logged.
 */
#include "video_diagnostics/file_fingerprint.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/pixdesc.h>
}

#include <fmt/format.h>
#include <memory>
#include <system_error>
#include <vector>

#include "core/log.h"
#include "core/text_helpers.h"
#include "video/metadata/media_input.h"

namespace corvanta::video_diagnostics {

namespace {

constexpr std::string_view k_log = "corvanta::video_diagnostics";

// Text passes when the lossy conversion has nothing to change in it.
bool is_utf8(std::string_view s) { return utf8_lossy(s) == s; }

// Kept as a fraction: 30000/1001 stays exact, and an unset 0/0 is printed without dividing by
// zero.
std::string rational_text(AVRational r) { return fmt::format("{}/{}", r.num, r.den); }
// FFmpeg's name lookups return null for values they do not know, and a std::string must not be
// built from null.
std::string name_or(const char* name, std::string_view fallback = "unknown") {
    return name ? std::string(name) : std::string(fallback);
}

struct CodecContextFree {
    // FFmpeg takes the address of the pointer and nulls it; here that is the parameter's own copy,
    // which unique_ptr does not look at again.
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};

// Container metadata worth a line: what made the file and what it claims to be.
std::string listed_metadata(const AVDictionary* metadata) {
    // Keys must be written in lower case here, because they are compared with a lower-cased tag
    // name.
    static constexpr std::string_view kKeys[] = {"encoder",           "major_brand",  "minor_version",
                                                 "compatible_brands", "handler_name", "com.apple.quicktime.software"};
    std::vector<std::string> out;
    const AVDictionaryEntry* e = nullptr;
    // Passing the previous entry back continues the walk after it; null both starts and ends the
    // walk.
    while ((e = av_dict_get(metadata, "", e, AV_DICT_IGNORE_SUFFIX))) {
        // Only the comparison uses the lowered form: a tag ENCODER with value x matches "encoder"
        // and is listed as ENCODER=x.
        const std::string key = ascii_lower(e->key);
        for (auto k : kKeys)
            if (key == k) out.push_back(fmt::format("{}={}", e->key, e->value));
    }
    return fmt::format("[{}]", fmt::join(out, ", "));
}

void log_video_stream(const AVStream* st, const std::string& codec) {
    const AVCodecParameters* par = st->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
    std::unique_ptr<AVCodecContext, CodecContextFree> ctx(avcodec_alloc_context3(decoder));
    // The order matters: the parameters have to be in the context before avcodec_open2, since
    // decoders read their setup data from it, and the null tests must come before both calls.
    if (!decoder || !ctx || avcodec_parameters_to_context(ctx.get(), par) < 0 || avcodec_open2(ctx.get(), decoder, nullptr) < 0) {
        log::event(log::Level::Warn, k_log, "file fingerprint: video stream - could not open decoder context",
                   {{"stream_index", st->index}, {"codec", codec}});
        return;
    }
    // Size, pixel format and colour are read from the opened context, while the frame rates and
    // time base come from the stream, which holds the container's view of them.
    const AVCodecContext* c = ctx.get();
    log::event(log::Level::Info, k_log, "file fingerprint: video stream",
               {{"stream_index", st->index},
                {"codec", codec},
                {"width", c->width},
                {"height", c->height},
                {"pix_fmt", name_or(av_get_pix_fmt_name(c->pix_fmt), "none")},
                {"profile", name_or(avcodec_profile_name(c->codec_id, c->profile), "none")},
                {"bit_rate", c->bit_rate},
                {"avg_frame_rate", rational_text(st->avg_frame_rate)},
                {"r_frame_rate", rational_text(st->r_frame_rate)},
                {"time_base", rational_text(st->time_base)},
                {"color_space", name_or(av_color_space_name(c->colorspace))},
                {"color_range", name_or(av_color_range_name(c->color_range))},
                {"color_primaries", name_or(av_color_primaries_name(c->color_primaries))},
                {"color_transfer", name_or(av_color_transfer_name(c->color_trc))}});
}

}  // namespace

std::string fingerprint_file_name(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    // A path ending in a separator, such as "clips/", has an empty filename and takes this branch.
    if (name.empty() || !is_utf8(name)) return "<unknown>";
    return name;
}

std::string fingerprint_extension(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    if (!is_utf8(name)) return {};
    const auto dot = name.rfind('.');
    // "Clip.MP4" has its last dot at 4 and gives "mp4"; ".env" has it at 0 and gives nothing;
    // "clip." passes this test but leaves an empty tail.
    if (dot == std::string::npos || dot == 0) return {};
    return ascii_lower(name.substr(dot + 1));
}

void log_file_fingerprint(const std::filesystem::path& path) {
    const std::string file_name = fingerprint_file_name(path), extension = fingerprint_extension(path);
    std::error_code ec;
    // The error_code overload reports a missing or unreadable file through ec instead of throwing;
    // the log then says "none", distinct from "0" for an empty file.
    const auto size = std::filesystem::file_size(path, ec);
    const std::string file_size = ec ? std::string("none") : std::to_string(size);

    auto input = video::open_media_input(path.string());
    if (!input) {
        log::event(log::Level::Warn, k_log, "file fingerprint: ffmpeg failed to open file",
                   {{"file_name", file_name},
                    {"extension", extension},
                    {"file_size_bytes", file_size},
                    {"error", input.error().message}});
        return;
    }
    // Borrowed from input, as are the stream pointers below, so input has to live until the loop
    // ends.
    const AVFormatContext* fmt = input->get();
    // FFmpeg counts the container's duration in microseconds: 12'500'000 becomes 12.5. Its marker
    // for an unknown duration is negative and is logged as -1.
    const double duration = fmt->duration < 0 ? -1.0 : static_cast<double>(fmt->duration) / 1'000'000.0;
    log::event(log::Level::Info, k_log, "file fingerprint: container",
               {{"file_name", file_name},
                {"extension", extension},
                {"file_size_bytes", file_size},
                {"container", name_or(fmt->iformat ? fmt->iformat->name : nullptr)},
                {"container_long", name_or(fmt->iformat ? fmt->iformat->long_name : nullptr)},
                {"duration_seconds", duration},
                {"stream_count", fmt->nb_streams},
                {"metadata", listed_metadata(fmt->metadata)}});
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVStream* st = fmt->streams[i];
        // avcodec_get_name gives a text even for an unknown codec id, so this needs no name_or.
        const std::string codec = avcodec_get_name(st->codecpar->codec_id);
        switch (st->codecpar->codec_type) {
            case AVMEDIA_TYPE_VIDEO: log_video_stream(st, codec); break;
            case AVMEDIA_TYPE_AUDIO:
                log::event(log::Level::Info, k_log, "file fingerprint: audio stream",
                           {{"stream_index", st->index}, {"codec", codec}});
                break;
            default:
                log::event(log::Level::Info, k_log, "file fingerprint: other stream",
                           {{"stream_index", st->index},
                            {"codec", codec},
                            {"medium", name_or(av_get_media_type_string(st->codecpar->codec_type))}});
                break;
        }
    }
}

}  // namespace corvanta::video_diagnostics
