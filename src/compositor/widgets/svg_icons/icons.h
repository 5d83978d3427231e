#pragma once
// The metric pictograms: static SVG documents (viewBox 0 0 256 256, one path) picked by a
// metric's label, and the filler that draws one in a colour with an optional drop shadow.
#include <string_view>

#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::svg_icons {

enum class Icon : unsigned char {
    Heartbeat,
    LightningBolt,
    ChartInSquare,
    DashboardDial,
    Speedometer,
    TrendArrow,
    Battery,
    CircularArrows,
    Dumbbell,
    Mountains,
    Thermometer,
    Route,
    Clock,
    Stopwatch,
    InformationDisc,
};

// The SVG document of a pictogram; lives for the whole run.
[[nodiscard]] std::string_view icon_svg(Icon icon);

// The pictogram of a metric label (byte-exact, case-sensitive); the information disc when no rule
// matches.
[[nodiscard]] Icon icon_kind_for_label(std::string_view label);
[[nodiscard]] std::string_view icon_for_label(std::string_view label);

// Fills the icon scaled to size x size and centred on (x, y) in `colour` (used unchanged). With
// the shadow, first a black copy at alpha 0.45 * opacity moved right and down by 0.06 * size.
void fill_icon(drawing::DrawTarget& frame, std::string_view icon, float x, float y, float size, drawing::Rgba colour,
               float opacity, bool with_shadow);

}  // namespace corvanta::compositor::svg_icons
