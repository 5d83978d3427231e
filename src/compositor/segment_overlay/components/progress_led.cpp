/*
 * Draws the segment as a panel of ten LED cells, in one row for the rider alone or in two when a
 * ghost is present and its bar is switched on. The name and percentage stand above the cells, the
 * distance and one chosen readout below. Both layouts take their columns from the same cell
 * positions, but the two-row one fills cells partly, while the single row lights whole cells. Text
 * sizes have lower limits in pixels, so small panels keep them readable.
 */
#include <cmath>
#include <fmt/format.h>

#include "compositor/segment_overlay/components/fitted_text.h"
#include "compositor/segment_overlay/components/look_helpers.h"
#include "compositor/segment_overlay/components/progress.h"
#include "core/numeric.h"
#include "text_format/time_text.h"

namespace corvanta::compositor::segment_overlay::components::progress {

using drawing::HAlign;
using drawing::VAlign;

namespace {
constexpr Rgba kLabel{0.60f, 0.65f, 0.60f, 1.0f};
// An unlit cell: a pale wash over the card, which shows over dark and bright footage alike (a grey
// of the card's own darkness vanishes into the card over bright footage).
constexpr Rgba kUnlit{1.0f, 1.0f, 1.0f, 0.15f};
// The cell routine multiplies this alpha by the element's, so the ghost's cells fade with the
// rest.
constexpr Rgba kGhost{0.50f, 0.55f, 0.65f, 0.90f};
}  // namespace

void draw_led_cell(DrawTarget& frame, float x, float y, float w, float h, float r, float level, const Rgba& colour, float alpha) {
    // The wash goes under the whole cell at each level, so the unfilled part of a partly lit cell
    // still shows.
    fill_rounded(frame, x, y, w, h, r, with_alpha(kUnlit, kUnlit.a * alpha));
    level = clamp_to(level, 0.0f, 1.0f);
    if (!(level > 0.0f)) return;
    // From 0.99 up the cell is drawn with the full rounded shape. Below that the lit part is cut
    // at its share of the width: a 30-pixel cell at 0.5 is lit for 15.
    if (level >= 0.99f) {
        fill_rounded(frame, x, y, w, h, r, with_alpha(colour, colour.a * alpha));
        return;
    }
    frame.fill(drawing::left_rounded_bar_path(x, y, w * level, h, r), with_alpha(colour, colour.a * alpha));
}

void draw_led_progress(DrawTarget& frame, const SegmentOverlayEntry& entry, const ProgressConfig& config,
                       const SegmentColors& colours, const RectF& rect, const ProgressValues& v) {
    // Named copies, not a structured binding: a lambda below captures them.
    const float x = rect.x, y = rect.y, W = rect.w, H = rect.h;
    const float a = v.alpha;
    const float p = v.progress;
    const float panel_r = std::fmin(std::fmin(0.08f * H, W / 2.0f), H / 2.0f);
    frame.fill(drawing::rounded_rect_clamped(x, y, W, H, panel_r), rgb(0.08f, 0.08f, 0.10f, 0.85f * a));
    frame.stroke(drawing::rounded_rect_clamped(x, y, W, H, panel_r), drawing::Stroke(rgb(0.30f, 0.30f, 0.32f, 0.60f * a), 1.0f));

    const Rgba bright = rgb(0.90f, 0.95f, 0.90f, a);
    const Rgba label = with_alpha(kLabel, 0.8f * a);
    const float left = x + 0.04f * W;
    const float right = x + 0.96f * W;
    // Rounded to the nearest whole number, so a progress of 0.996 already reads 100%.
    const auto percent = fmt::format("{}%", round_half_away_i64(static_cast<double>(100.0f * p)));
    // A long name stops short of the percentage on the right.
    const float room = right - left - text_width(percent, std::fmax(0.16f * H, 10.0f)) - 0.03f * W;
    const auto name = fit_text(entry.name, std::fmax(0.14f * H, 10.0f), room);
    text(frame, name.text, left, y + 0.15f * H, bright, name.size, HAlign::Left, VAlign::Center);
    text(frame, percent, right, y + 0.15f * H, bright, std::fmax(0.16f * H, 10.0f), HAlign::Right, VAlign::Center);
    if (config.show_distance)
        text(frame, distance_pair_text(p, entry.distance, v.metric), left, y + 0.85f * H, label, std::fmax(0.12f * H, 9.0f),
             HAlign::Left, VAlign::Center);

    // The right-hand text: the first rule whose setting is on decides.
    const float small = std::fmax(0.12f * H, 9.0f);
    const auto delta_text = [&](std::string_view prefix, float d) {
        const Rgba c = to_rgba(d < 0.0f ? colours.delta_ahead : colours.delta_behind);
        text(frame, std::string(prefix) + text_format::format_signed_delta(d), right, y + 0.85f * H, with_alpha(c, c.a * a),
             small, HAlign::Right, VAlign::Center);
    };
    // A setting that is on claims the place even without a value: with show_delta_pr on and no PR
    // delta it stays empty, and neither the KOM delta nor the elapsed time steps in.
    if (config.show_delta_pr) {
        if (v.pr_delta) delta_text("PR ", *v.pr_delta);
    } else if (config.show_delta_kom) {
        if (v.kom_delta) delta_text("KOM ", *v.kom_delta);
    } else if (config.show_elapsed) {
        text(frame, elapsed_text(v.elapsed), right, y + 0.85f * H, label, small, HAlign::Right, VAlign::Center);
    }

    // The cells' colour depends on which deltas exist, not on the settings that show them: the PR
    // delta first, then the KOM one, and the plain fill colour with neither. A delta of zero takes
    // the behind colour.
    Rgba led = to_rgba(colours.progress_fill);
    if (const auto chosen = v.pr_delta ? v.pr_delta : v.kom_delta)
        led = to_rgba(*chosen < 0.0f ? colours.delta_ahead : colours.delta_behind);

    const float row_x = x + 0.12f * W;
    const float rw = 0.80f * W;
    const float gap = 0.015f * rw;
    // Ten cells and nine gaps fill the row exactly: W = 1000 gives a row of 800, gaps of 12 and
    // cells of 69.2.
    const float c = (rw - 9.0f * gap) / 10.0f;
    const auto cell_x = [&](int i) { return row_x + static_cast<float>(i) * (c + gap); };

    if (v.ghost && config.show_ghost_bar) {
        const float row1 = y + 0.29f * H;
        const float row2 = y + 0.53f * H;
        const float rh = 0.18f * H;
        const float r = std::fmin(0.09f * H, 3.0f);
        const float label_size = std::fmax(0.10f * H, 8.0f);
        const auto row = [&](float top, float value, const Rgba& colour) {
            // A value of 0.37 becomes 3.7 cells: the first three are full, the fourth is lit to
            // 0.7 and the others stay unlit.
            const float filled = 10.0f * clamp_to(value, 0.0f, 1.0f);
            for (int i = 0; i < 10; ++i)
                draw_led_cell(frame, cell_x(i), top, c, rh, r, clamp_to(filled - static_cast<float>(i), 0.0f, 1.0f), colour, a);
        };
        text(frame, "YOU", left, row1 + rh / 2.0f, label, label_size, HAlign::Left, VAlign::Center);
        row(row1, p, led);
        text(frame, config.ghost_label, left, row2 + rh / 2.0f, label, label_size, HAlign::Left, VAlign::Center);
        row(row2, *v.ghost, kGhost);
        // Without this return the single row would be drawn across the two.
        return;
    }
    // Rounding up lights a cell as soon as progress leaves zero: 0.31 gives 3.1 and lights four.
    // The limits keep the count within the ten cells.
    const int lit = std::min(std::max(ceil_sat_i32(static_cast<double>(10.0f * p)), 0), 10);
    const float r = std::fmin(std::fmin(0.175f * H, c / 2.0f), 3.0f);
    for (int i = 0; i < 10; ++i)
        fill_rounded(frame, cell_x(i), y + 0.305f * H, c, 0.35f * H, r,
                     i < lit ? with_alpha(led, led.a * a) : with_alpha(kUnlit, kUnlit.a * a));
}

}  // namespace corvanta::compositor::segment_overlay::components::progress
