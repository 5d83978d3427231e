#include <cmath>
#include <optional>
#include <string>

#include "compositor/drawing/segment_shapes.h"
#include "compositor/segment_overlay/components/fitted_text.h"
#include "compositor/segment_overlay/components/look_helpers.h"
#include "compositor/segment_overlay/components/progress.h"
#include "compositor/segment_overlay/components/stacked_lines.h"
#include "compositor/widgets/cyberpunk_segments.h"
#include "core/numeric.h"
#include "text_format/time_text.h"

namespace corvanta::compositor::segment_overlay::components::progress {

using drawing::Font;
using drawing::FontWeight;
using drawing::HAlign;
using drawing::VAlign;

namespace {
constexpr Rgba kOrange{1.0f, 0.42f, 0.165f, 1.0f};

// The style's family when set, else the look's own; Bold unless the style asks another weight.
Font look_font(const std::optional<Font>& style, std::string_view family) {
    Font f = Font::named(family, FontWeight::Bold);
    if (style) {
        f.family = style->family;
        if (style->weight != FontWeight::Normal) f.weight = style->weight;
    }
    return f;
}
}  // namespace

void draw_cyberpunk_progress(DrawTarget& frame, const SegmentOverlayEntry& entry, const ProgressConfig& config, const RectF& rect,
                             const ProgressValues& v, const std::optional<Font>& text_font) {
    const auto [x, y, w, h] = rect;
    const float a = v.alpha;
    const float c = 0.1091f * h;
    const float tx = x + 0.0381f * w;
    const float rx = x + w - 0.0381f * w - c;
    const Font body = look_font(text_font, "Rajdhani");
    const Font marker = look_font(text_font, "Orbitron");

    const auto panel = drawing::chamfered_rect_path(x, y, w, h, c);
    frame.fill(panel, rgb(0.06f, 0.06f, 0.08f, 0.5f * a));
    frame.stroke(panel, drawing::Stroke(with_alpha(kOrange, 0.25f * a), 1.0f));
    frame.fill(drawing::rect_path(x, y, 0.00714f * w, h - c), with_alpha(kOrange, 0.6f * a));
    const std::string elapsed = config.show_elapsed ? elapsed_text(v.elapsed) : std::string();
    // A long name stops short of the elapsed time.
    const float room = rx - tx - (elapsed.empty() ? 0.0f : text_width(elapsed, 0.1636f * h, body) + 0.03f * w);
    const auto name = fit_text(entry.name, 0.1455f * h, room, body);
    const std::string distance = config.show_distance ? distance_pair_text(v.progress, entry.distance, v.metric) : std::string();
    // Where the name's descenders come too near the distance under it, the top line rises by the
    // room it lacks, as far as the card's top margin allows (the distance has the segments right
    // under it), and the distance goes down by the rest.
    const float short_by = config.show_segment_name && !distance.empty()
                               ? short_of_gap(name.size, body, 0.145f * h, distance, 0.1182f * h, body, 0.3f * h)
                               : 0.0f;
    const float lift = std::fmin(short_by, 0.08f * h);
    const float top_line = y + (0.145f * h - lift);
    if (config.show_segment_name)
        text(frame, name.text, tx, top_line, rgb(1, 1, 1, 0.95f * a), name.size, HAlign::Left, VAlign::Top, body);
    if (config.show_elapsed)
        text(frame, elapsed, rx, top_line, rgb(1, 1, 1, 0.95f * a), 0.1636f * h, HAlign::Right, VAlign::Top, body);
    if (!distance.empty())
        text(frame, distance, tx, y + (0.3f * h + (short_by - lift)), rgb(1, 1, 1, 0.55f * a), 0.1182f * h, HAlign::Left,
             VAlign::Top, body);

    // LED segments.
    const float sw = 0.01429f * w;
    const float gap = 0.00714f * w;
    const float pitch = sw + gap;
    const std::int32_t n = std::max(floor_sat_i32((rx - tx) / pitch), 0);
    if (n == 0) return;
    const float top = y + 0.4727f * h;
    const float sh = 0.1273f * h;
    const float bottom = top + sh;
    const auto seg_x = [&](std::int32_t i) { return tx + static_cast<float>(i) * pitch; };
    const std::int32_t lit = round_half_away_i32(static_cast<double>(v.progress * static_cast<float>(n)));
    const float label = 0.0818f * h;
    std::optional<std::int32_t> ghost;
    if (v.ghost && config.show_ghost_bar) {
        const std::int32_t g = round_half_away_i32(static_cast<double>(clamp_to(*v.ghost, 0.0f, 1.0f) * static_cast<float>(n)));
        if (g < n) ghost = g;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        // The segments still to ride as the look's readouts draw theirs: white at 0.12 alone sank
        // into the card over snow. The best effort's segment is its own mark, drawn below.
        if (i >= lit) {
            if (ghost == i) continue;
            // On whole pixels: an edge straddling a pixel column drew it half light, half casing.
            const float x0 = std::round(seg_x(i));
            drawing::draw_unlit_cyberpunk_segment(frame, {x0, std::round(top), std::round(seg_x(i) + sw) - x0, std::round(sh)},
                                                  a);
            continue;
        }
        frame.fill(drawing::rect_path(seg_x(i), top, sw, sh),
                   with_alpha(kOrange, (0.6f + 0.4f * static_cast<float>(i) / static_cast<float>(n)) * a));
    }
    if (ghost) {
        const float cx = seg_x(*ghost) + sw / 2.0f;
        frame.fill(drawing::rect_path(seg_x(*ghost), top, sw, sh), rgb(1, 1, 1, 0.5f * a));
        text(frame, "PR", cx, top - 1.2f * label, rgb(1, 1, 1, 0.55f * a), label, HAlign::Center, VAlign::Top, marker);
        // Base at top - 4, apex at top + 0.5.
        frame.fill(drawing::marker_triangle_down_path(cx, top - 1.0f, 3.0f), rgb(1, 1, 1, 0.55f * a));
    }
    if (lit > 0) {
        const std::int32_t k = std::min(n - 1, lit - 1);
        const float cx = seg_x(k) + sw / 2.0f;
        // Base at bottom + 4, apex at bottom - 0.5.
        frame.fill(drawing::marker_triangle_up_path(cx, bottom + 1.0f, 3.0f), with_alpha(kOrange, a));
        text(frame, "YOU", cx, bottom + 0.8f * label, with_alpha(kOrange, a), label, HAlign::Center, VAlign::Top, marker);
    }
    if (config.show_delta_pr && v.pr_delta) {
        const Rgba k = delta_colour(*v.pr_delta, 1.0f);
        const float bw = 0.1905f * w;
        const float bh = 0.2182f * h;
        const float bx = rx - bw;
        const float by = bottom + 0.055f * h;
        frame.fill(drawing::rect_path(bx, by, bw, bh), with_alpha(k, 0.15f * a));
        frame.stroke(drawing::rect_path(bx, by, bw, bh), drawing::Stroke(with_alpha(k, a), 1.0f));
        text(frame, text_format::format_signed_delta(*v.pr_delta) + " vs PR", bx + bw / 2.0f, by + bh / 2.0f, with_alpha(k, a),
             0.1182f * h, HAlign::Center, VAlign::Center, body);
    }
    const float tw = 0.0119f * w;
    const float tick_pitch = gap + tw;
    const std::int32_t m = std::max(floor_sat_i32((w - 2.0f * c - 4.0f) / tick_pitch), 0);
    for (std::int32_t j = 0; j < m; ++j)
        frame.fill(drawing::rect_path(x + c + 2.0f + static_cast<float>(j) * tick_pitch, y + h - 4.0f, tw, 2.0f),
                   with_alpha(kOrange, 0.25f * a));
}

}  // namespace corvanta::compositor::segment_overlay::components::progress
