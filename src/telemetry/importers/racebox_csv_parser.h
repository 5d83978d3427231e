#pragma once
// CSV exports of a RaceBox lap timer ("Telemetry Overlay" export): optional metadata rows with
// laps and sectors, then one sample per row with position, speed and the motorsport channels.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "telemetry/importers/import_error.h"
#include "telemetry/track.h"

namespace corvanta::telemetry::racebox_csv_parser {

using Cells = std::vector<std::string_view>;

template <typename T>
using Parsed = tl::expected<T, TelemetryImportError>;

// Trimmed, without white space, fully lower-cased: "Speed (km/h)" -> "speed(km/h)".
[[nodiscard]] std::string normalize_header(std::string_view header);
// The name a column is matched by: the normalised text before the first "(" ("Speed (km/h)" ->
// "speed").
[[nodiscard]] std::string header_name(std::string_view cell);
[[nodiscard]] bool is_header_row(const Cells& cells);

// Cuts a line at every delimiter outside double quotes, each cell trimmed of Unicode white space
// and of the quotes around it (a quoted "36,00" is one cell).
[[nodiscard]] Cells split_row(std::string_view line, char delimiter = ',');

struct RaceBoxColumns {
    std::size_t time = 0;
    std::size_t latitude = 0;
    std::size_t longitude = 0;
    std::optional<std::size_t> speed;
    bool speed_in_kmh = false;
    std::optional<std::size_t> g_force_x;
    std::optional<std::size_t> altitude;
    std::optional<std::size_t> lap;
    std::optional<std::size_t> heading;
    std::optional<std::size_t> lean_angle;
    std::optional<std::size_t> gyro_x, gyro_y, gyro_z;

    [[nodiscard]] static Parsed<RaceBoxColumns> from_header(const Cells& header);
};

[[nodiscard]] Parsed<std::size_t> required_column(const std::vector<std::pair<std::string, std::size_t>>& map,
                                                  std::string_view name);
[[nodiscard]] Parsed<std::optional<double>> parse_optional_f64(std::optional<std::string_view> cell, std::string_view label);
[[nodiscard]] Parsed<std::optional<std::uint16_t>> parse_optional_u16(std::optional<std::string_view> cell,
                                                                      std::string_view label);

[[nodiscard]] Parsed<void> apply_metadata_row(const Cells& cells, LapTiming& timing);
[[nodiscard]] Parsed<LapRecord> parse_lap_row(const Cells& cells, std::optional<std::uint16_t> lap_number, bool complete);
// Absent when a value is not a number or the position is off the globe (the row is left out).
[[nodiscard]] Parsed<std::optional<TelemetryPoint>> parse_data_row(const Cells& cells, const RaceBoxColumns& columns,
                                                                   std::size_t line);

[[nodiscard]] ImportResult<TelemetryTrack> parse_racebox_text(std::string_view text, const std::filesystem::path& path);
[[nodiscard]] ImportResult<TelemetryTrack> parse_racebox_csv(const std::filesystem::path& path);

}  // namespace corvanta::telemetry::racebox_csv_parser
