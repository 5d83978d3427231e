#pragma once
// The sector times table: per timing sector the previous lap's time, the current lap's time and
// the difference to the best (or previous) time of that sector.
#include <optional>
#include <string>
#include <vector>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "telemetry/profiles/lap_profile.h"

namespace corvanta::compositor::drawing {

// "42.7" under a minute, "1:05.3" from a minute on; negative times "0.0"; "--" when not finite.
[[nodiscard]] std::string format_sector_time(double seconds);

// The three per-sector lists the table reads; lists may differ in length.
struct SectorLists {
    std::vector<std::optional<double>> current;   // the running lap's finished sectors
    std::vector<std::optional<double>> previous;  // the previous lap
    std::vector<std::optional<double>> best;      // best of each sector so far
    double elapsed_in_lap = 0.0;
};
[[nodiscard]] SectorLists sector_lists(const telemetry::LapState& state);

struct SectorTimesOptions {
    bool show_panel = true;
    bool outline = false;
    bool reference_last = false;  // deltas against the previous lap instead of the best sectors
    bool show_delta = true;
    float hold_seconds = 5.0f;  // keep the finished lap on screen this long into the next one
};

// Rows shown for the lists (3 without any).
[[nodiscard]] std::size_t sector_row_count(const std::optional<SectorLists>& lists);
// Whether the just-finished lap stands in for the new one.
[[nodiscard]] bool sector_hold_mode(const std::optional<SectorLists>& lists, float hold_seconds);

void draw_sector_times(DrawTarget& frame, const RectF& rect, const std::optional<SectorLists>& lists, float opacity,
                       const ElementStyleContext& style, const SectorTimesOptions& options);
void draw_sector_times(DrawTarget& frame, const RectF& rect, const std::optional<telemetry::LapState>& state, float opacity,
                       const ElementStyleContext& style, const SectorTimesOptions& options);

}  // namespace corvanta::compositor::drawing
