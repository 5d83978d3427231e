#pragma once
// RaceLogic VBO files (the text format of VBOX data loggers) into a motorsport track, with the
// file's timing lines, venue and serial number kept in the track's lap timing.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "telemetry/importers/import_error.h"
#include "telemetry/track.h"

namespace corvanta::telemetry::vbo_parser {

using ColumnMap = std::vector<std::pair<std::string, std::size_t>>;

struct VboContent {
    LapTiming lap_timing;
    std::vector<TelemetryPoint> points;  // file order
    std::size_t dropped = 0;             // rows left out by is_sound_point
};

// The column index of the first name present.
[[nodiscard]] std::optional<std::size_t> find_column(const ColumnMap& map, std::initializer_list<std::string_view> names);

// Time of day of a data row ("HHMMSS.ss" or "h:m:s[.f]") in nanoseconds, or the reason text.
[[nodiscard]] tl::expected<std::int64_t, std::string> parse_time_of_day(std::string_view word);

// The failure text is always a ParseError's.
[[nodiscard]] tl::expected<VboContent, std::string> parse_vbo_text(std::string_view text);

[[nodiscard]] ImportResult<TelemetryTrack> parse_vbo_content(std::string_view text, const std::filesystem::path& path);
[[nodiscard]] ImportResult<TelemetryTrack> parse_vbo_file(const std::filesystem::path& path);

}  // namespace corvanta::telemetry::vbo_parser
