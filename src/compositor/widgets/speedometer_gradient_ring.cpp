// The gradient-ring speed gauge: a 270-degree ring filled in 50 short steps through the accent
// gradient, rounded by two caps and marked by a tip dot.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "compositor/palettes/accent_palette.h"
#include "compositor/widgets/gauge_paths.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/speedometer.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing::speedometer {

// The painting order matters. The steps are stroked with flat ends, so the two caps must come
// after them to round the start and the tip, and the white dot must come last to stay visible on
// the tip. Mach readings get their smaller size and steady figures from the shared value helpers.
void draw_gradient_ring(DrawTarget& frame, const RectF& rect, std::string_view value, std::string_view unit, float fraction,
                        float op, const ElementStyleContext& context, bool theme_background,
                        std::optional<std::string_view> secondary, bool bold_labels) {
    if (!visible_opacity(op)) return;
    constexpr float start = 3.0f * std::numbers::pi_v<float> / 4.0f;
    constexpr float sweep = 3.0f * std::numbers::pi_v<float> / 2.0f;
    constexpr int steps = 50;
    const PointF c{rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f};
    const float big_r = std::min(rect.w, rect.h) * 0.5f * 0.9f;
    const float ring_r = 0.78f * big_r;
    const float width = 0.22f * big_r;
    const AccentPalette palette = AccentPalette::from_accent(context.gradient_accent_color);
    const Rgba& a = palette.accent;
    const Rgba& b = palette.accent_secondary;

    if (theme_background) frame.fill(Path::circle(c, big_r), {0.0f, 0.0f, 0.0f, 0.6f * op});
    frame.stroke(speed_ring_arc_path(c, ring_r, start, sweep), Stroke({1, 1, 1, 0.08f * op}, width, LineCap::Round));

    const float level = finite_or_zero(fraction);
    if (level > 0.0f) {
        // Limiting the level to 1 keeps the tip from running past the end of the track.
        const float v = std::min(level, 1.0f);
        for (int i = 0; i < steps; ++i) {
            const float from = static_cast<float>(i) / steps;
            // At 0.25 the last step drawn is the one starting at 0.24, cut off at 0.25 by the
            // limit on its end. The next would start at 0.26, so the loop stops after 13 steps.
            if (v <= from) break;
            // Each step runs 0.03 into the next so that no seam shows between them.
            const float to = std::min(static_cast<float>(i + 1) / steps + 0.03f, v);
            // Each step has one flat colour, taken at its middle: the first, from 0 to 0.05, is
            // mixed at 0.025.
            frame.stroke(speed_ring_segment_path(c, ring_r, start, sweep, from, to),
                         Stroke(mix_rgb(a, b, (from + to) / 2.0f, op), width, LineCap::Butt));
        }
        // Half the ring's width, so the caps match the stroke exactly.
        const float cap_r = 0.11f * big_r;
        // The factors are the cosine and sine of the 135-degree start angle, which puts this cap
        // on the ring's lower left end.
        frame.fill(Path::circle({c.x - 0.70710677f * ring_r, c.y + 0.70710677f * ring_r}, cap_r), {a.r, a.g, a.b, a.a * op});
        const float t = start + sweep * v;
        const PointF tip{c.x + ring_r * std::cos(t), c.y + ring_r * std::sin(t)};
        frame.fill(Path::circle(tip, cap_r), mix_rgb(a, b, v, op));
        // The dot has 0.8 of the cap's radius, so a rim in the gradient colour stays around it.
        frame.fill(Path::circle(tip, 0.088f * big_r), {1, 1, 1, op});
    }

    const Font font = label_font(context, bold_labels);
    draw_monospaced_value(frame, value, unit, c.x, c.y - 0.02f * big_r, TextAlign::Centre, {1, 1, 1, op},
                          ring_value_size(value, unit, big_r), font, op, bold_labels ? Backing::Shadow : Backing::None);
    draw_run(frame,
             make_run(std::string(unit), {c.x, c.y + 0.38f * big_r}, {b.r, b.g, b.b, b.a * 0.8f * op}, 0.16f * big_r, font,
                      HAlign::Center),
             op, bold_labels);
    if (secondary) {
        frame.fill_text(make_run(std::string(*secondary), {c.x, c.y + 0.55f * big_r}, {1, 1, 1, 0.6f * op}, 0.12f * big_r,
                                 default_font(), HAlign::Center));
    }
}

}  // namespace corvanta::compositor::drawing::speedometer
