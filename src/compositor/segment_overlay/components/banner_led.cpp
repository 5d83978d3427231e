#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "compositor/drawing/distance_text.h"
#include "compositor/segment_overlay/components/banner.h"
#include "compositor/segment_overlay/components/fitted_text.h"
#include "compositor/segment_overlay/components/look_helpers.h"
#include "compositor/segment_overlay/components/stacked_lines.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::segment_overlay::components::banner::led {

using drawing::HAlign;
using drawing::VAlign;

std::string_view category_from_grade(float g) {
    if (!(g > 3.0f)) return {};
    if (g >= 10.0f) return "HC";
    if (g >= 8.0f) return "CAT1";
    if (g >= 6.0f) return "CAT2";
    if (g >= 4.5f) return "CAT3";
    return "CAT4";
}

std::string banner_name(std::string_view name) {
    if (utf8_scalar_count(name) <= 28) return std::string(name);
    return utf8_take(name, 25) + "...";
}

void draw_led_banner_background(DrawTarget& frame, const RectF& rect, const SegmentColors& colours, float a) {
    const auto [x, y, w, h] = rect;
    const Rgba accent = to_rgba(colours.progress_fill);
    const auto panel = drawing::rounded_rect_clamped(x, y, w, h, 0.08f * h);
    frame.fill(panel, rgb(0.08f, 0.08f, 0.10f, 0.85f * a));
    frame.stroke(panel, drawing::Stroke(rgb(0.30f, 0.30f, 0.32f, 0.60f * a), 1.0f));
    // Fixed pixel offsets from the bottom edge, whatever the height.
    fill_rounded(frame, x + 0.03f * w - 2.0f, y + h - 10.0f, 0.94f * w + 4.0f, 5.0f, 2.0f, with_alpha(accent, 0.2f * a));
    fill_rounded(frame, x + 0.03f * w, y + h - 9.0f, 0.94f * w, 3.0f, 1.5f, with_alpha(accent, 0.9f * a));
}

void draw_led_banner(DrawTarget& frame, const SegmentOverlayEntry& entry, const BannerConfig& config,
                     const SegmentColors& colours, float cx, float y, float cw, float h, float a, bool metric) {
    const Rgba accent = to_rgba(colours.progress_fill);
    const float L = cx + 0.04f * cw;
    const float R = cx + cw - 0.04f * cw;
    const float label_size = std::fmax(0.12f * h, 9.0f);
    const float ds = std::fmax(0.16f * h, 11.0f);
    // The character cut may still leave a name wider than the card: it stops short of the badge.
    const auto badge = category_from_grade(entry.average_grade);
    const float room = R - L - (badge.empty() ? 0.0f : text_width(badge, 1.1f * ds) + 0.03f * cw);
    const auto name = fit_text(banner_name(entry.name), std::fmax(0.26f * h, 14.0f), room);

    std::string details;
    if (config.show_distance) details = drawing::format_distance(entry.distance, metric);
    if (config.show_gradient && std::fabs(entry.average_grade) > 0.1f) {
        if (!details.empty()) details += "   ";
        details += fmt::format("{:+.1f}% AVG", entry.average_grade);
    }
    // Where the name's descenders and shadow come too near the details under it, the label, name
    // and badge rise by the room they lack, as far as the card's top leaves the label a margin,
    // and the details go down by the rest. The shadow stands a pixel below the name.
    const float short_by =
        details.empty() ? 0.0f
                        : short_of_gap(name.size, {}, 0.45f * h + 1.0f, details, ds, {}, 0.72f * h, VAlign::Center);
    const auto label_ink = ink_of("SEGMENT", label_size, {}, 0.22f * h, VAlign::Center);
    const float above = label_ink ? label_ink->y - 0.1f * h : 0.0f;
    const float lift = std::clamp(short_by, 0.0f, std::fmax(above, 0.0f));
    const float name_y = y + (0.45f * h - lift);
    text(frame, "SEGMENT", L, y + (0.22f * h - lift), rgb(0.7f * accent.r, 0.7f * accent.g, 0.6f * accent.b, a), label_size,
         HAlign::Left, VAlign::Center);
    text(frame, name.text, L + 1.0f, name_y + 1.0f, rgb(0, 0, 0, 0.4f * a), name.size, HAlign::Left, VAlign::Center);
    text(frame, name.text, L, name_y, rgb(0.90f, 0.95f, 0.90f, a), name.size, HAlign::Left, VAlign::Center);
    if (!details.empty())
        text(frame, details, L, y + (0.72f * h + short_by - lift), rgb(0.60f, 0.65f, 0.60f, 0.8f * a), ds, HAlign::Left,
             VAlign::Center);
    // The badge follows the grade, not the stored category or the category switch.
    if (!badge.empty())
        text(frame, badge, R, name_y, with_alpha(accent, accent.a * a), 1.1f * ds, HAlign::Right, VAlign::Center);
}

}  // namespace corvanta::compositor::segment_overlay::components::banner::led
