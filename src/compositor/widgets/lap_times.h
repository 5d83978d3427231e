#pragma once
// The lap times table: finished laps with their times, the running lap marked, the fastest lap
// kept in view when there are more laps than rows.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "telemetry/profiles/lap_profile.h"

namespace corvanta::compositor::drawing::lap_times {

inline constexpr std::uint16_t kMaxRowsCap = 20;

struct LapRow {
    double time = 0.0;
    std::uint16_t lap_number = 0;
    bool best = false;
    bool current = false;
    bool operator==(const LapRow&) const = default;
};

// Rows to show; `max_rows` 0 means automatic (8, or 1 for a reference size of 0 or not finite),
// anything above 20 counts as 20.
[[nodiscard]] std::vector<LapRow> visible_lap_rows(const std::optional<telemetry::LapState>& state, float reference_size,
                                                   std::uint16_t max_rows);

void draw_lap_times(DrawTarget& frame, const RectF& rect, const std::optional<telemetry::LapState>& state, float opacity,
                    const ElementStyleContext& style, bool show_panel, std::uint16_t max_rows, bool highlight_current,
                    bool outline);

// The panel's natural (width, height) for reference size t, divided by the two divisors; none
// without rows.
[[nodiscard]] std::optional<std::pair<float, float>> natural_size(float t, float width_divisor, float height_divisor,
                                                                  const std::optional<telemetry::LapState>& state,
                                                                  std::uint16_t max_rows);

}  // namespace corvanta::compositor::drawing::lap_times
