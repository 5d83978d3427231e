// The segmented-LED speed gauge: twenty axis-aligned LED segments on a 240-degree arc, lit in
// green, amber and red bands, with a monospace readout in the middle.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "compositor/drawing/shapes.h"
#include "compositor/widgets/led_lamps.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/speedometer.h"
#include "compositor/widgets/text_runs.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing::speedometer {

namespace {

constexpr int kSegments = 20;

Rgba band_colour(float u, float alpha) {
    if (u < 0.5f) return {0.1f, 0.9f, 0.3f, alpha};
    if (u < 0.75f) return {1.0f, 0.85f, 0.1f, alpha};
    return {1.0f, 0.2f, 0.2f, alpha};
}

// The size factor of the LED readout by character count.
float led_value_factor(std::string_view value) {
    const std::size_t n = utf8_scalar_count(value);
    return n <= 2 ? 0.28f : n <= 4 ? 0.22f : 0.1584f;
}

}  // namespace

// The look takes no draw-style font, no Bold Labels shadow and no Mach shrink, as designed.
void draw_segmented_led(DrawTarget& frame, const RectF& rect, std::string_view value, std::string_view unit, float fraction,
                        float op, const ElementStyleContext& /*context*/, std::optional<std::string_view> secondary,
                        bool /*bold_labels*/) {
    if (!visible_opacity(op)) return;
    const PointF c{rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f};
    const float s = std::min(rect.w, rect.h);
    const float arc_r = 0.38f * s;
    const float seg_w = 0.065f * s;
    const float seg_h = 0.045f * s;
    const float corner = std::min({0.4f * seg_h, seg_w / 2.0f, seg_h / 2.0f});
    const float f = clamp_to(finite_or_zero(fraction), 0.0f, 1.0f) * kSegments;

    for (int i = 0; i < kSegments; ++i) {
        const float u = static_cast<float>(i) / (kSegments - 1);
        const float t = 5.0f * std::numbers::pi_v<float> / 6.0f + u * 4.0f * std::numbers::pi_v<float> / 3.0f;
        const float left = c.x + arc_r * std::cos(t) - 0.0325f * s;
        const float top = c.y + arc_r * std::sin(t) - 0.0225f * s;
        draw_unlit_led_lamp(frame, {left, top, seg_w, seg_h}, corner, op);
        const float level = clamp_to(f - static_cast<float>(i), 0.0f, 1.0f);
        if (level <= 0.0f) continue;
        if (level >= 0.99f)
            frame.fill(rounded_rect_path(left, top, seg_w, seg_h, corner), band_colour(u, op));
        else
            frame.fill(left_rounded_bar_path(left, top, seg_w * level, seg_h, corner), band_colour(u, op));
    }

    const Font mono{GenericFamily::Monospace, FontWeight::Bold, FontStyle::Normal};
    // The look has no card: the pale value and unit get a thin outline against bright footage.
    fill_text_outlined(frame,
                       make_run(std::string(value), {c.x, c.y + 0.02f * rect.h}, {0.9f, 0.95f, 0.9f, op},
                                led_value_factor(value) * s, mono, HAlign::Center),
                       op);
    fill_text_outlined(
        frame, make_run(upper_full(unit), {c.x, c.y + 0.22f * s}, {0.6f, 0.65f, 0.6f, 0.8f * op}, 0.1f * s, mono, HAlign::Center),
        op);
    if (secondary) {
        frame.fill_text(
            make_run(std::string(*secondary), {c.x, c.y + 0.33f * s}, {1, 1, 1, 0.6f * op}, 0.08f * s, mono, HAlign::Center));
    }
}

}  // namespace corvanta::compositor::drawing::speedometer
