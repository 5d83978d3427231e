#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "compositor/drawing/distance_text.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/segment_shapes.h"
#include "compositor/segment_overlay/components/banner.h"
#include "compositor/segment_overlay/components/fitted_text.h"
#include "compositor/segment_overlay/components/look_helpers.h"
#include "compositor/segment_overlay/components/stacked_lines.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::segment_overlay::components::banner::cyberpunk {

using drawing::HAlign;
using drawing::VAlign;

namespace {
constexpr Rgba kOrange = rgb(1.0f, 0.42f, 0.165f, 1);
constexpr Rgba kCyan = rgb(0.4f, 0.83f, 0.88f, 1);
}  // namespace

void draw_cyberpunk_banner_backdrop(DrawTarget& frame, const RectF& rect, float a) {
    const auto [x, y, w, h] = rect;
    const float c = 0.1077f * h;
    const auto panel = drawing::chamfered_rect_path(x, y, w, h, c);
    frame.fill(panel, rgb(0.06f, 0.06f, 0.08f, 0.5f * a));
    frame.stroke(panel, drawing::Stroke(with_alpha(kOrange, 0.25f * a), 1.0f));
    frame.fill(drawing::rect_path(x, y, 0.00714f * w, h - c), with_alpha(kOrange, 0.7f * a));
    frame.fill(drawing::rect_path(x, y, 0.01905f * w, h - c), with_alpha(kOrange, 0.15f * a));
}

void draw_dash_row(DrawTarget& frame, float x, float y, float width, float s, float a, const Rgba& colour) {
    const float d = 0.0119f * s;
    const float p = d + 0.00714f * s;
    if (!(p > 0.0f) || !(width >= p)) return;
    const auto n = static_cast<std::int64_t>(std::floor(std::fmin(width / p, 1.0e5f)));
    for (std::int64_t i = 0; i < n; ++i)
        frame.fill(drawing::rect_path(x + static_cast<float>(i) * p, y, d, 2.0f), with_alpha(colour, colour.a * a));
}

std::string_view category_text(std::uint8_t category) {
    static constexpr std::string_view kTexts[] = {"CAT 4", "CAT 3", "CAT 2", "CAT 1", "HC"};
    return category >= 1 && category <= 5 ? kTexts[category - 1] : std::string_view{};
}

void draw_cyberpunk_banner(DrawTarget& frame, const SegmentOverlayEntry& entry, const BannerConfig& config, float X, float Y,
                           float W, float H, float a, bool metric, const std::optional<drawing::Font>& font) {
    const auto font_for = [&](std::string_view fallback) {
        drawing::Font f = font ? *font : drawing::Font::named(fallback);
        if (!font || font->weight == drawing::FontWeight::Normal) f.weight = drawing::FontWeight::Bold;
        f.style = drawing::FontStyle::Normal;
        return f;
    };
    const drawing::Font label_font = font_for("Orbitron");
    const drawing::Font body_font = font_for("Rajdhani");
    const float l = 0.0381f * W;
    const float L = X + l;
    const float c = 0.1077f * H;
    const float B = W - 2.0f * l - c;

    draw_dash_row(frame, L, Y + 0.092f * H, B, W, a, kOrange);
    // A long name stops short of the category tag, or of the card's edge without one.
    const auto tag = category_text(entry.climb_category);
    const bool tagged = config.show_climb_category && !tag.empty();
    // On a narrow square file, whose banner keeps its laid-out width, the name raised to fill its
    // room ran up to the tag's edge: it keeps a gap from it.
    const float tag_gap = drawing::on_narrow_square_file(frame) ? 0.5f * drawing::readable_size(0.0923f * H, body_font) : 0.0f;
    const auto name = fit_text(entry.name, 0.2f * H, tagged ? 0.464f * W - tag_gap : B, body_font);
    const std::string distance = config.show_distance ? drawing::format_distance(entry.distance, metric) : std::string();
    const float line_size = 0.1385f * H;
    // Where the name's descenders come too near the distance under it, the label, name and tag
    // rise by the room they lack, as far as the dashes over the label leave a gap, and the
    // distance goes down by the rest, the profile's bars kept that much lower.
    const float short_by =
        distance.empty() ? 0.0f : short_of_gap(name.size, body_font, 0.365f * H, distance, line_size, body_font, 0.585f * H);
    const auto label_ink = ink_of("SEGMENT", 0.0846f * H, label_font, 0.2f * H);
    const float above = label_ink ? label_ink->y - (0.092f * H + 2.0f) - std::fmax(drawing::legible_px(4.0f), 3.0f) : 0.0f;
    const float lift = std::clamp(short_by, 0.0f, std::fmax(above, 0.0f));
    const float drop = short_by - lift;
    text(frame, "SEGMENT", L, Y + (0.2f * H - lift), with_alpha(kOrange, a), 0.0846f * H, HAlign::Left, VAlign::Top, label_font);
    text(frame, name.text, L, Y + (0.365f * H - lift), rgb(1, 1, 1, 0.95f * a), name.size, HAlign::Left, VAlign::Top, body_font);

    if (tagged) {
        // The tag holds its text as drawn, raised to stay legible on a small banner, about its middle.
        const float drawn = drawing::readable_size(0.0923f * H, body_font);
        const float bw = std::fmax(0.114f * W, text_width(tag, drawn, body_font) + 0.8f * drawn);
        const float bh = std::fmax(0.169f * H, 1.6f * drawn);
        const float bx = L + 0.474f * W;
        const float by = Y + (0.3925f * H - lift) - 0.5f * bh;
        const auto box = drawing::rect_path(bx, by, bw, bh);
        frame.fill(box, with_alpha(kOrange, 0.2f * a));
        frame.stroke(box, drawing::Stroke(with_alpha(kOrange, a), 1.0f));
        text(frame, tag, bx + 0.5f * bw, by + 0.5f * bh, with_alpha(kOrange, a), 0.0923f * H, HAlign::Center, VAlign::Center,
             body_font);
    }

    if (!distance.empty()) {
        const float line_y = Y + (0.585f * H + drop);
        text(frame, distance, L, line_y, rgb(1, 1, 1, 0.95f * a), line_size, HAlign::Left, VAlign::Top, body_font);
        if (config.show_gradient && std::fabs(entry.average_grade) > 0.1f) {
            // The distance's width is estimated, never measured.
            const float gx = L + 0.55f * line_size * static_cast<float>(utf8_scalar_count(distance)) + 0.5f * l;
            text(frame, fmt::format("{:.1f}% avg", entry.average_grade), gx, line_y, rgb(1, 1, 1, 0.55f * a), line_size,
                 HAlign::Left, VAlign::Top, body_font);
        }
    }

    const float bw = 0.0119f * W;
    const float bp = bw + 0.00476f * W;
    const float nbf = bp > 0.0f && B >= bp ? std::floor(std::fmin(B / bp, 1.0e5f)) : 0.0f;
    const auto nb = static_cast<std::int64_t>(nbf);
    const float yb = Y + (0.723f + 0.169f) * H;
    const float F = std::fmax(0.169f * H - drop, 0.0f);
    // The profile's bars are opaque: faded in from 0.3 to 0.7 they sank into the card over sky,
    // grey and snow, and only the whole orange stands out from the card laid over grey.
    const auto bar = [&](std::int64_t i, float hb, const Rgba& colour) {
        frame.fill(drawing::rect_path(L + static_cast<float>(i) * bp, yb - hb, bw, hb), with_alpha(colour, a));
    };
    if (entry.gradient_profile && !entry.gradient_profile->empty()) {
        const auto& profile = *entry.gradient_profile;
        float lo = INFINITY;
        float hi = -INFINITY;
        for (float v : profile) {
            if (std::isnan(v)) continue;
            lo = std::fmin(lo, v);
            hi = std::fmax(hi, v);
        }
        if (lo > hi) lo = hi = 0.0f;
        const float range = std::fmax(hi - lo, 1.0f);
        const float last = static_cast<float>(profile.size() - 1);
        for (std::int64_t i = 0; i < nb; ++i) {
            const auto k = std::min(static_cast<std::size_t>(std::floor(static_cast<float>(i) / nbf * last)), profile.size() - 1);
            const float v = std::isnan(profile[k]) ? lo : profile[k];  // a missing sample stands on the floor
            bar(i, ((v - lo) / range * 0.8f + 0.2f) * F, v < -0.5f ? kCyan : kOrange);
        }
    } else {
        const float g = std::isnan(entry.average_grade) ? 0.0f : entry.average_grade;
        const float amp = 0.8f * std::fmin(std::fabs(g), 20.0f) / 20.0f;
        const bool down = g < 0.0f;
        for (std::int64_t i = 0; i < nb; ++i) {
            const float P = static_cast<float>(i) / nbf;
            bar(i, ((down ? 1.0f - P : P) * amp + 0.2f) * F, down ? kCyan : kOrange);
        }
    }

    draw_dash_row(frame, X + c + 2.0f, Y + 0.969f * H, W - 2.0f * c - 4.0f, W, 0.4f * a, kOrange);
}

}  // namespace corvanta::compositor::segment_overlay::components::banner::cyberpunk
