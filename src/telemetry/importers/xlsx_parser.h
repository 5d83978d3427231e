#pragma once
// Spreadsheets of timed speed samples: "Time (s)" and "Speed (m/s)" columns, optionally
// "Distance (m)" and a "Timestamp (ms)" that corrects a time column that starts again at zero.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "telemetry/importers/import_error.h"
#include "telemetry/importers/spreadsheet/workbook.h"
#include "telemetry/track.h"

namespace corvanta::telemetry::xlsx_parser {

struct ColumnIndices {
    std::size_t time = 0;
    std::size_t speed = 0;
    std::optional<std::size_t> distance;
    std::optional<std::size_t> timestamp;
};

// Header text of a cell: text as written, numbers in their shortest form, else empty.
[[nodiscard]] std::string header_text(const spreadsheet::Cell& cell);

// The first column whose lower-cased name equals `name` and whose unit is absent, empty or `unit`.
[[nodiscard]] std::optional<std::size_t> find_column(const std::vector<spreadsheet::Cell>& header, std::string_view name,
                                                     std::string_view unit);

[[nodiscard]] tl::expected<ColumnIndices, TelemetryImportError> resolve_columns(const std::vector<spreadsheet::Cell>& header);

// The track of an already-read used range (the first sheet's).
[[nodiscard]] ImportResult<TelemetryTrack> track_from_range(const spreadsheet::Range& range, const std::filesystem::path& path);

[[nodiscard]] ImportResult<TelemetryTrack> parse_xlsx_file(const std::filesystem::path& path);

}  // namespace corvanta::telemetry::xlsx_parser
