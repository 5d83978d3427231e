#pragma once
// GPX 1.1 track logs into a track: a strict structural pass (with one sanitised retry for
// known non-standard exports), a forgiving pass for the Garmin-style extension channels, and
// distance, speed and grade derived from the positions where the device recorded none.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "telemetry/importers/import_error.h"
#include "telemetry/track.h"

namespace corvanta::telemetry::gpx_parser {

struct GpxPoint {
    double latitude = 0.0;
    double longitude = 0.0;
    std::optional<double> elevation;
    std::optional<UtcTime> time;
    // The receiver said it had no fix: its position and height are not measured.
    bool no_fix = false;
    std::optional<double> speed_mps;  // the device's own reading (GPX 1.0 <speed>)
};

struct GpxTrack {
    std::optional<std::string> name;
    std::optional<std::string> type;
    std::vector<std::vector<GpxPoint>> segments;
};

struct GpxRoute {
    std::optional<std::string> name;
    std::vector<GpxPoint> points;
};

struct GpxDocument {
    std::vector<GpxTrack> tracks;
    std::vector<GpxRoute> routes;
};

// The strict structural reader: a "gpx" root with version 1.1 (or a plain 1.0 document), only
// the elements of the schema outside "extensions". Error text on rejection.
[[nodiscard]] tl::expected<GpxDocument, std::string> parse_gpx_strict(std::string_view text);

// The strict reader, then once more on a sanitised copy (version fixed to 1.1 under the 1.1
// namespace, <siv> blocks removed). ParseError "Failed to parse GPX: <first error>".
[[nodiscard]] ImportResult<GpxDocument> parse_gpx_lenient(std::string_view text);

// The sanitised copy (equal to the input when nothing applies).
[[nodiscard]] std::string sanitize_gpx(std::string_view text);

// Extension values of one trkpt or rtept element.
struct ExtensionRecord {
    std::optional<std::uint16_t> power;
    std::optional<std::uint8_t> heart_rate;
    std::optional<std::uint8_t> cadence;
    std::optional<std::int8_t> temperature;
};

struct ExtensionRecords {
    std::vector<ExtensionRecord> track_points;
    std::vector<ExtensionRecord> route_points;
};

// The forgiving pass over the file's text.
[[nodiscard]] ExtensionRecords read_extensions(std::string_view text);

// Distance, speed and grade in list order. Indices in `breaks` start a new segment: nothing is
// added or computed across one (the running distance carries on unchanged).
void derive_gpx_channels(std::vector<TelemetryPoint>& points, const std::vector<std::size_t>& breaks = {});

// Sport guessed from the track's figures (used when no track type names one).
[[nodiscard]] std::optional<SportType> sport_heuristic(const TrackSummary& summary);

[[nodiscard]] ImportResult<TelemetryTrack> parse_gpx_text(std::string_view text, const std::filesystem::path& path);
[[nodiscard]] ImportResult<TelemetryTrack> parse_gpx_file(const std::filesystem::path& path);

}  // namespace corvanta::telemetry::gpx_parser
