/*
 * Renders a track's source as a single diagnostic line. source_debug picks the form by the
 * variant's alternative and turns stored format texts into enum names, while the smaller functions
 * build each line and pass paths and names through debug_quoted, so a line break inside them
 * cannot split the output.
 */
#include "telemetry/vocabulary.h"

#include <fmt/format.h>

#include "core/json/enum_table.h"
#include "telemetry/track_source.h"

namespace corvanta::telemetry {

std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    // Read as unsigned so that bytes from 0x80 up are not negative and miss the control test; they
    // are copied unchanged, which keeps UTF-8 text intact.
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (c < 0x20 || c == 0x7f)
                    out += fmt::format("\\u{{{:x}}}", c);
                else
                    out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

std::string file_source_debug(const std::filesystem::path& path, TelemetryFileFormat format) {
    // Doubled braces produce literal ones in the format string.
    return fmt::format("File {{ path: {}, format: {} }}", debug_quoted(path.native()), json::to_text(format));
}

std::string embedded_video_source_debug(const std::filesystem::path& path, EmbeddedTelemetrySource source) {
    return fmt::format("EmbeddedVideo {{ path: {}, source: {} }}", debug_quoted(path.native()), json::to_text(source));
}

std::string dji_source_debug(const std::filesystem::path& path) {
    return fmt::format("DjiMp4Metadata {{ path: {} }}", debug_quoted(path.native()));
}

std::string strava_source_debug(std::int64_t activity_id, std::string_view activity_name) {
    return fmt::format("Strava {{ activity_id: {}, activity_name: {} }}", activity_id, debug_quoted(activity_name));
}

namespace {

std::string file_format_text(const std::string& format) {
    static constexpr std::pair<std::string_view, TelemetryFileFormat> kByExtension[] = {
        {"gpx", TelemetryFileFormat::Gpx}, {"fit", TelemetryFileFormat::Fit}, {"csv", TelemetryFileFormat::RaceBoxCsv},
        {"vbo", TelemetryFileFormat::Vbo}, {"srt", TelemetryFileFormat::Srt}, {"xlsx", TelemetryFileFormat::Xlsx},
    };
    for (const auto& [ext, f] : kByExtension) {
        if (format == ext) return std::string(json::to_text(f));
    }
    // An unlisted format is shown as stored, without quotes; matching is exact, so "GPX" also ends
    // up here.
    return format;
}

EmbeddedTelemetrySource embedded_source(const std::string& format) {
    if (format == "gopro_gpmf") return EmbeddedTelemetrySource::GoproGpmf;
    if (format == "dji_srt") return EmbeddedTelemetrySource::DjiSrt;
    return EmbeddedTelemetrySource::Unknown;
}

}  // namespace

std::string source_debug(const ProjectTelemetryTrackSource& source) {
    struct Visitor {
        std::string operator()(const ProjectTelemetryTrackSource::File& f) const {
            // Built here and not through file_source_debug, because a stored format need not have
            // an enum value.
            return fmt::format("File {{ path: {}, format: {} }}", debug_quoted(f.path), file_format_text(f.format));
        }
        std::string operator()(const ProjectTelemetryTrackSource::Strava& s) const {
            return strava_source_debug(s.activity_id, s.activity_name);
        }
        std::string operator()(const ProjectTelemetryTrackSource::EmbeddedVideo& e) const {
            return embedded_video_source_debug(e.path, embedded_source(e.format));
        }
        std::string operator()(const ProjectTelemetryTrackSource::DjiMp4Metadata& d) const { return dji_source_debug(d.path); }
    };
    // The visitor needs an overload for each alternative, so a new kind of source does not compile
    // until one handles it.
    return std::visit(Visitor{}, source.kind);
}

}  // namespace corvanta::telemetry
