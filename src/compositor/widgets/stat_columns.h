#pragma once
// The metric columns the rider board and the stat card share: the column vocabulary, its unit
// labels, cell formatting, the per-character width estimate the tables lay out with, column
// measures and the two-rider comparison rows.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "telemetry/point.h"
#include "telemetry/vocabulary.h"

namespace corvanta::compositor::drawing {

// Codes 0 Speed .. 7 Temperature, in table order.
using RiderBoardColumn = telemetry::RiderBoardColumn;
inline constexpr std::uint8_t kRiderBoardColumnCount = 8;

// The text of a value that cannot be shown.
inline constexpr std::string_view kMissingValue = "\u2014";

// The codes that occur in the list, each once, in code order; the five defaults when none does.
[[nodiscard]] std::vector<RiderBoardColumn> parse_stat_columns(std::span<const RiderBoardColumn> codes);
[[nodiscard]] std::string_view stat_unit_label(RiderBoardColumn column, bool imperial);
// One table cell without its unit; "—" when the sample lacks the channel (W/kg also needs a weight above 0).
[[nodiscard]] std::string format_stat_value(RiderBoardColumn column, const telemetry::TelemetryPoint* sample, bool has_weight,
                                            float weight_kg, bool imperial, std::uint8_t decimals);
// Advance of the text in ems from a fixed per-character table; at most 256 characters are read.
[[nodiscard]] float estimate_text_width(std::string_view text);

// The settings a board or card draws its columns with.
struct StatColumnSettings {
    std::vector<RiderBoardColumn> columns;
    bool imperial = false;
    std::uint8_t decimals = 0;  // 0..2
};

// Column settings from the element's optional stored values and the canvas-wide unit system.
[[nodiscard]] StatColumnSettings resolve_stat_columns(const std::optional<std::vector<RiderBoardColumn>>& columns,
                                                      std::optional<bool> imperial, bool global_imperial,
                                                      std::optional<std::uint8_t> decimals);

// One rider's side of a comparison.
struct ComparisonSide {
    const telemetry::TelemetryPoint* sample = nullptr;
    std::optional<float> weight_kg;
};

struct ComparisonRow {
    std::string rider_text;
    std::string comparison_text;
    std::optional<float> share;  // the rider's part of the bar, 0..1
    RiderBoardColumn kind = RiderBoardColumn::Speed;
};

// Appends one row per column, in the list's order.
void compare_metric_rows(std::span<const RiderBoardColumn> kinds, const ComparisonSide& rider, const ComparisonSide& comparison,
                         bool imperial, std::uint8_t decimals, std::vector<ComparisonRow>& out);

namespace rider_board {
struct ColumnMetrics {
    float width = 0.0f;         // ems
    float widest_value = 0.0f;  // ems, at least the width of "—"
    float unit_width = 0.0f;    // ems
};
// Measures each column over the rows' value texts; the value of column j of a row is at
// first_value + j of its list (rows without that entry are skipped).
[[nodiscard]] std::vector<ColumnMetrics> unit_labels(std::span<const RiderBoardColumn> columns, std::size_t first_value,
                                                     bool imperial, std::span<const std::vector<std::string>> values);
}  // namespace rider_board

}  // namespace corvanta::compositor::drawing
