/*
 * Formats total work with grouped digits and passes it, with a fill fraction, to the shared metric
 * drawing.
 */
#include "compositor/widgets/kilojoules.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"

namespace corvanta::compositor::drawing {

std::string format_thousands(std::int32_t value) {
    // Widened first because negating the smallest 32-bit value would overflow.
    const std::int64_t v = value;
    const std::string digits = std::to_string(v < 0 ? -v : v);
    std::string out;
    if (v < 0) out.push_back('-');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::size_t following = digits.size() - i;
        // For 1234567 the commas go in where 6 and 3 digits remain; the i > 0 test prevents a
        // leading comma.
        if (i > 0 && following % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

void draw_kilojoules(DrawTarget& frame, const RectF& rect, std::optional<float> total_kj, float opacity, style::MetricStyle style,
                     const ElementStyleContext& context, bool theme_background, bool bold_labels, bool icon_labels,
                     const VoxelLuxeControls& controls) {
    // Written as a negation so that a NaN opacity also draws nothing.
    if (!(opacity > 0.0f)) return;
    std::string value = "--";
    float fraction = 0.0f;
    // A missing, zero, negative or NaN total keeps "--" and an empty scale; 2500 kJ gives "2,500"
    // and 0.5.
    if (total_kj && *total_kj > 0.0f) {
        value = format_thousands(round_half_away_i32(*total_kj));
        fraction = std::min(*total_kj / 5000.0f, 1.0f);
    }
    draw_metric(frame, rect, layout::OverlayType::Kilojoules, "kJ", value, "", {1, 1, 1, 1}, opacity, fraction, style, context,
                theme_background, bold_labels, icon_labels, controls);
}

}  // namespace corvanta::compositor::drawing
