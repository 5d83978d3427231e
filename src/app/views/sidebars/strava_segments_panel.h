#pragma once
// The SEGMENTS content of the telemetry clip inspector: the Strava activity's segments with the
// connection badge, the loading block, the filters and one toggle row per segment.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/segment_list/strava_segment.h"
#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views {

ui::Element strava_segments_panel(const AppState& state);

// Texts of a segment row (characters, not bytes, are counted).
[[nodiscard]] std::string segment_row_name(std::string_view name);        // 18 whole, else 15 + "..."
[[nodiscard]] std::string segment_track_badge(std::string_view name);     // 10 whole, else 7 + "..."
[[nodiscard]] std::string segment_distance(float metres, bool imperial);  // "350.0m", "1.5km", "250.0ft", "1.2mi"
[[nodiscard]] std::string segment_elapsed(std::uint32_t seconds);         // "4:07", "75:03"

// The loading line of a running activity load: "Loading segments..." until a segment is named,
// then the name (15 whole, else 12 + "...") with its 1-based place out of the total, "Col (3/12)".
[[nodiscard]] std::string segment_loading_label(const std::optional<std::pair<std::uint64_t, std::string>>& progress,
                                                std::uint64_t total);
// The share of the load's bar that is filled (index / total, 0 before a segment is named); none
// while the total is unknown (0), when no bar is shown.
[[nodiscard]] std::optional<double> segment_loading_fraction(const std::optional<std::pair<std::uint64_t, std::string>>& progress,
                                                             std::uint64_t total);

// The row icon's role: crown, star, trophy, mountains or none.
enum class SegmentIcon : std::uint8_t { None, Crown, Star, Trophy, Climb };
[[nodiscard]] SegmentIcon segment_icon(const strava_types::StravaSegment& segment);

}  // namespace corvanta::app::views
