/*
 * Describes a video file for analytics as JSON, using buckets, a cleaned extension and what FFmpeg
 * reads from the container. One path fills a VideoImportContext in steps:
 * video_file_analytics_base starts it, a probe or an error may be added, and
 * video_import_failure_properties writes it out. The other, video_file_analytics_properties,
 * probes the file itself and writes the result directly. The wording of the probe's errors
 * matters, because metadata_error_kind sorts them by searching their text.
 */
#include "app/video_analytics/video_properties.h"

#include <cmath>
#include <fmt/format.h>
#include <memory>
#include <system_error>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include "video/metadata/sample_tables.h"

namespace corvanta::app {

namespace {

// FFmpeg's close and free calls take the address of a pointer so that they can null it. Here that
// is the deleter's own parameter, which is enough because the unique_ptr gives up its copy itself.
struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};

std::string av_error_text(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

std::string codec_text(AVCodecID id) {
    // Answered before the upper-casing below, which would turn FFmpeg's own name for it into
    // "NONE". Other names come out like "h264" to "H264".
    if (id == AV_CODEC_ID_NONE) return "None";
    std::string name = avcodec_get_name(id);
    for (auto& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// Keeps the exact fraction, such as "30000/1001", and shows an unset 0/0 rate without dividing by
// zero.
std::string rate_text(AVRational r) { return fmt::format("{}/{}", r.num, r.den); }

json::Value optional_text(const std::optional<std::string>& v) { return v ? json::Value(*v) : json::Value(nullptr); }
// JSON has no NaN or infinity, so those become null just as a missing value does.
json::Value finite_or_null(std::optional<double> v) { return v && std::isfinite(*v) ? json::Value(*v) : json::Value(nullptr); }

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Absolute paths inside a free text (an error that names the file) become "<path>".
std::string without_paths(std::string_view text) {
    std::string out;
    // A slash starts a path only at the beginning of the text or after a blank, quote, bracket,
    // equals sign or colon, so "and/or" is kept. "Failed to open file: /a b/c.mp4: No such file"
    // becomes "Failed to open file: <path>: No such file". The skipping loop passes at least the
    // slash itself, so the scan always moves on.
    for (std::size_t i = 0; i < text.size();) {
        const bool starts =
            text[i] == '/' && (i == 0 || std::string_view(" \t\"'(=:").find(text[i - 1]) != std::string_view::npos);
        if (!starts) {
            out += text[i++];
            continue;
        }
        out += "<path>";
        // Names hold spaces: a path ends at a quote, a line end or ": " (the usual "path: reason").
        while (i < text.size() && std::string_view("\n\"'").find(text[i]) == std::string_view::npos &&
               !(text[i] == ':' && i + 1 < text.size() && text[i + 1] == ' '))
            ++i;
    }
    return out;
}

}  // namespace

// Keeps ASCII letters and digits, lower-cased, and stops at 16 kept characters; dropped ones do
// not count. "MP4" gives "mp4" and "mp4 (1)" gives "mp41". The result can be empty.
std::string analytics_extension(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (out.size() == 16) break;
        if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += c;
    }
    return out;
}

std::optional<std::string> analytics_extension_of(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    // ".." needs its own test because its last dot is at position 1 and would pass the check
    // below. A leading dot alone, as in ".mp4", marks a hidden name with no extension, while
    // "clip." yields an empty extension rather than none.
    if (name.empty() || name == "..") return std::nullopt;
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return std::nullopt;
    // Bytes that are not valid text are dropped by the cleaning, which keeps ASCII only.
    return analytics_extension(std::string_view(name).substr(dot + 1));
}

// Tests run from small to large, so each needs only its upper bound. Bounds below 1 GB are
// exclusive and the later ones inclusive: exactly 500 MB (524,288,000 bytes) falls in "500MB-1GB",
// and so does exactly 1 GB.
std::string file_size_bucket(std::optional<std::uint64_t> size) {
    constexpr std::uint64_t MB = 1'048'576, GB = 1'073'741'824;
    if (!size) return "unknown";
    const std::uint64_t s = *size;
    if (s == 0) return "0";
    if (s < 10 * MB) return "1-10MB";
    if (s < 100 * MB) return "10-100MB";
    if (s < 500 * MB) return "100-500MB";
    if (s <= GB) return "500MB-1GB";
    if (s <= 2 * GB) return "1-2GB";
    if (s <= 5 * GB) return "2-5GB";
    return "5GB+";
}

std::string file_size_bucket_of(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overload does not throw for a missing or unreadable file; the failure ends up
    // as "unknown".
    const auto size = std::filesystem::file_size(path, ec);
    return file_size_bucket(ec ? std::nullopt : std::optional<std::uint64_t>(size));
}

// Rounding gathers the fractional broadcast rates: 23.976 goes to "24", 29.97 to "30" and 59.94 to
// "60". 25 shares the "24" bucket, and 50 is "other".
std::string fps_bucket(double fps) {
    if (!std::isfinite(fps) || fps <= 0) return "other";
    const double r = std::round(fps);
    if (r == 24 || r == 25) return "24";
    if (r == 30) return "30";
    if (r == 60) return "60";
    return "other";
}

// The first match wins, after ASCII lower-casing. The probe's "No video stream found" gives
// "no_video_stream" and its "Failed to open file: ..." gives "open_failed", so rewording those
// messages changes the kind reported.
std::string metadata_error_kind(std::string_view error) {
    std::string lower(error);
    for (auto& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (contains(lower, "no video stream")) return "no_video_stream";
    if (contains(lower, "open") || contains(lower, "read")) return "open_failed";
    if (contains(lower, "ffmpeg init")) return "ffmpeg_init_failed";
    return "unknown";
}

// Fills only what is known without opening the video. The probe, metadata error, iCloud and
// quarantine fields are not set here.
VideoImportContext video_file_analytics_base(const std::filesystem::path& path, bool first_clip, std::string import_branch) {
    VideoImportContext c;
    c.extension = analytics_extension_of(path);
    c.file_size_bucket = file_size_bucket_of(path);
    c.import_branch = std::move(import_branch);
    c.platform = std::string(kAnalyticsPlatform);
    c.is_first_clip = first_clip;
    return c;
}

Result<VideoProbe> probe_video_for_analytics(const std::filesystem::path& path) {
    // FFmpeg would size its index by the counts the file declares.
    if (auto tables = video::check_sample_tables_of(path.string()); !tables)
        return fail("Failed to open file: " + tables.error().message);
    AVFormatContext* raw = nullptr;
    AVDictionary* options = nullptr;
    // Local files only: a path must never make the probe reach the network.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&raw, path.c_str(), nullptr, &options);
    // FFmpeg hands back the options it did not use, so the dictionary is freed before the result
    // is tested, covering both outcomes.
    av_dict_free(&options);
    if (opened < 0) return fail("Failed to open file: " + av_error_text(opened));
    // Ownership starts only after a successful open, since a failed one frees the context itself.
    // From here each return closes the file.
    std::unique_ptr<AVFormatContext, FormatCloser> format(raw);
    // Without stream info the rates of some containers stay unset; a failure still leaves the header's.
    (void)avformat_find_stream_info(format.get(), nullptr);

    VideoProbe p;
    p.container = format->iformat && format->iformat->name ? format->iformat->name : "";
    // FFmpeg counts the container's duration in microseconds: 12,500,000 becomes 12.5 seconds. An
    // unknown duration leaves the field at its default.
    if (format->duration >= 0 && format->duration != AV_NOPTS_VALUE)
        p.duration_seconds = static_cast<double>(format->duration) / 1'000'000.0;

    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) return fail("No video stream found");
    const AVStream* stream = format->streams[index];
    const AVRational avg = stream->avg_frame_rate, base = stream->r_frame_rate;
    p.fps = timeline::fps::fps_from_stream_rates(timeline::fps::StreamRate{avg.num, avg.den},
                                                 timeline::fps::StreamRate{base.num, base.den});
    p.codec = codec_text(stream->codecpar->codec_id);
    p.ffmpeg_avg_frame_rate = rate_text(avg);
    p.ffmpeg_r_frame_rate = rate_text(base);

    // The decoder is opened only to learn the picture size. If there is no decoder or a step
    // fails, the resolution stays unset and the rest of the probe is still returned. Negative
    // sizes are raised to 0 first, as the unsigned cast would turn -1 into 4,294,967,295.
    if (const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id)) {
        std::unique_ptr<AVCodecContext, CodecFreer> ctx(avcodec_alloc_context3(decoder));
        if (ctx && avcodec_parameters_to_context(ctx.get(), stream->codecpar) >= 0 &&
            avcodec_open2(ctx.get(), decoder, nullptr) >= 0)
            p.resolution = std::pair<std::uint32_t, std::uint32_t>(static_cast<std::uint32_t>(std::max(ctx->width, 0)),
                                                                   static_cast<std::uint32_t>(std::max(ctx->height, 0)));
    }
    return p;
}

json::Value video_import_failure_properties(const VideoImportContext& c, std::string_view failure) {
    json::Value m = json::Value::object();
    m.set("error", without_paths(failure));
    m.set("extension", optional_text(c.extension));
    m.set("file_size_bucket", c.file_size_bucket);
    m.set("is_first_clip", c.is_first_clip);
    m.set("import_branch", c.import_branch);
    m.set("platform", c.platform);
    m.set("icloud_offloaded", c.icloud_offloaded ? json::Value(*c.icloud_offloaded) : json::Value(nullptr));
    m.set("quarantine_removed", c.quarantine_removed ? json::Value(*c.quarantine_removed) : json::Value(nullptr));
    // Without a probe these keys are left out altogether, whereas a value the probe could not find
    // is written as null.
    if (c.probe) {
        const VideoProbe& p = *c.probe;
        m.set("metadata_probe", "ffmpeg");
        m.set("duration_seconds", finite_or_null(p.duration_seconds));
        // Written as an array of two numbers, such as [1920, 1080];
        // video_file_analytics_properties writes the same size as the text "1920x1080".
        if (p.resolution) {
            json::Value r = json::Value::array();
            r.as_array().emplace_back(static_cast<std::uint64_t>(p.resolution->first));
            r.as_array().emplace_back(static_cast<std::uint64_t>(p.resolution->second));
            m.set("resolution", std::move(r));
        } else {
            m.set("resolution", nullptr);
        }
        m.set("container", optional_text(p.container));
        m.set("codec", optional_text(p.codec));
        m.set("ffmpeg_avg_frame_rate", optional_text(p.ffmpeg_avg_frame_rate));
        m.set("ffmpeg_r_frame_rate", optional_text(p.ffmpeg_r_frame_rate));
        m.set("selected_metadata_fps", finite_or_null(p.fps.fps));
        m.set("selected_metadata_fps_source", p.fps.source);
        m.set("selected_metadata_fps_sanitized", p.fps.sanitized);
        m.set("selected_metadata_fps_raw", finite_or_null(p.fps.raw));
    }
    if (c.metadata_error) m.set("metadata_error", *c.metadata_error);
    return m;
}

// A failed probe is reported in the properties rather than returned as an error, so the caller
// gets an object either way.
json::Value video_file_analytics_properties(const std::filesystem::path& path) {
    json::Value m = json::Value::object();
    m.set("source_extension", optional_text(analytics_extension_of(path)));
    m.set("source_file_size_bucket", file_size_bucket_of(path));
    m.set("metadata_probe", "ffmpeg");
    auto probe = probe_video_for_analytics(path);
    if (probe) {
        m.set("source_container", optional_text(probe->container));
        m.set("source_codec", optional_text(probe->codec));
        m.set("source_resolution", probe->resolution
                                       ? json::Value(fmt::format("{}x{}", probe->resolution->first, probe->resolution->second))
                                       : json::Value(nullptr));
        m.set("source_fps_bucket", fps_bucket(probe->fps.fps));
        m.set("source_fps_sanitized", probe->fps.sanitized);
        m.set("metadata_probe_failed", false);
    } else {
        // The same source keys are present as after a successful probe, only null. The error goes
        // out as a kind, not as its text, which could name the file.
        for (const char* key :
             {"source_container", "source_codec", "source_resolution", "source_fps_bucket", "source_fps_sanitized"})
            m.set(key, nullptr);
        m.set("metadata_probe_failed", true);
        m.set("metadata_error_kind", metadata_error_kind(probe.error().message));
    }
    return m;
}

}  // namespace corvanta::app
