/*
 * Draws a head-to-head card for two riders: names at the top, then one row per chosen metric with
 * both values, the unit between them and a bar split by their shares. The values and shares come
 * from compare_metric_rows, and this code only lays them out. The height below the heading is
 * divided evenly among the rows, and the text and bar sizes follow from the row height, so adding
 * metrics shrinks everything in a row.
 */
#include <algorithm>
#include <cmath>

#include "compositor/drawing/broadcast_chrome.h"
#include "compositor/drawing/instrument_shapes.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/text_panels.h"
#include "compositor/widgets/rider_widgets.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing {

namespace {

// The pointer refers into the row's own optional, so the row must outlive the returned side. A
// null sample marks a rider without data.
ComparisonSide side_of(const RiderBoardRow& row) { return {row.sample ? &*row.sample : nullptr, row.weight_kg}; }

// The bar from mL over B pixels split by rider A's share.
void draw_share_bar(DrawTarget& frame, float x0, float y, float B, float b, const ComparisonRow& row, const Rgba& a,
                    const Rgba& bcol, float op) {
    const float x1 = x0 + B;
    const Path track = rounded_rect_path(x0, y, B, b, std::fmin(B / 2, b / 2));
    frame.fill(track, {1, 1, 1, 0.09f * op});
    // No share means neither rider has a value, and only the pale track remains.
    if (!row.share) return;
    const float s = clamp_to(*row.share, 0.0f, 1.0f);
    const Rgba fill_a = times_alpha(a, 0.82f * op);
    const Rgba fill_b = times_alpha(bcol, 0.82f * op);
    // At either end one piece would have next to no width, so the whole track is filled in a
    // single colour and keeps both rounded ends.
    if (s <= 0.00000012f) {
        frame.fill(track, fill_b);
    } else if (s >= 0.9999999f) {
        frame.fill(track, fill_a);
    } else {
        // The dividing point: with x0 at 20, a width of 300 and a share of 0.25 it falls at 95.
        // Each piece's radius is capped by its own width, so a sliver does not bulge past this
        // point.
        const float p = x0 + s * B;
        frame.fill(stat_card::bar_left_path(x0, y, p, b, std::fmin(b / 2, p - x0)), fill_a);
        frame.fill(stat_card::bar_right_path(p, y, x1, b, std::fmin(b / 2, x1 - p)), fill_b);
    }
}

}  // namespace

void draw_stat_card(DrawTarget& frame, const RectF& r, const RiderBoardRow& ra, const RiderBoardRow& rb,
                    const StatColumnSettings& settings, float op) {
    // The empty check also protects the division by the row count further down.
    if (!(op > 0.0f) || settings.columns.empty()) return;
    const float cx = r.x + r.w / 2;
    const float mL = r.x + 0.045f * r.w;
    const float mR = r.x + r.w - 0.045f * r.w;
    broadcast_chrome::draw_card(frame, r.x, r.y, r.w, r.h, 0.045f * r.h, {0.06f, 0.07f, 0.09f, 0.88f * op});

    const Rgba muted{0.6f, 0.62f, 0.66f, op};
    const Font regular = Font::named("Inter");
    const Font semibold = Font::named("Inter", FontWeight::SemiBold);
    const float yh = r.y + 0.11f * r.h;
    const float c = clamp_to(0.008f * r.w, 3.0f, 6.0f);
    // The name size follows whichever is tighter, height or width, and never drops below one
    // pixel, which keeps the character budget's divisor positive.
    const float n = std::fmax(std::fmin(0.0704f * r.h, 0.052f * r.w), 1.0f);
    const float ch = std::fmax(0.86f * n, c);
    const float radius = std::fmin(c / 2, ch / 2);
    frame.fill(rounded_rect_path(mL, yh - ch / 2, c, ch, radius), times_alpha(ra.colour, op));
    frame.fill(rounded_rect_path(mR - c, yh - ch / 2, c, ch, radius), times_alpha(rb.colour, op));
    const float left_anchor = mL + c + 0.52f * n;
    const float right_anchor = mR - c - 0.52f * n;
    // Turns free width into a character limit at 0.53 of the text size per character. Negative
    // room is raised to zero and the result to at least two, so the conversion to an unsigned type
    // never sees a negative number.
    const auto budget = [&](float room) {
        return static_cast<std::size_t>(std::fmax(2.0f, std::floor(std::fmax(room, 0.0f) / (0.53f * n))));
    };
    const Rgba name_colour{0.92f, 0.92f, 0.94f, op};
    // Stopping 6.5% of the width short of the centre keeps both names clear of the "VS".
    draw_text(frame, broadcast_chrome::truncate_with_ellipsis(ra.name, budget(cx - left_anchor - 0.065f * r.w)), left_anchor, yh,
              name_colour, n, semibold, HAlign::Left, VAlign::Center);
    draw_text(frame, broadcast_chrome::truncate_with_ellipsis(rb.name, budget(right_anchor - cx - 0.065f * r.w)), right_anchor,
              yh, name_colour, n, semibold, HAlign::Right, VAlign::Center);
    draw_text(frame, "VS", cx, yh, muted, 0.62f * n, regular, HAlign::Center, VAlign::Center);
    const Rgba rule{1, 1, 1, 0.08f * op};
    broadcast_chrome::draw_footer(frame, mL, r.y + 0.22f * r.h, mR, r.y + 0.22f * r.h, rule, 1.0f);

    std::vector<ComparisonRow> rows;
    compare_metric_rows(settings.columns, side_of(ra), side_of(rb), settings.imperial, settings.decimals, rows);
    const auto M = static_cast<float>(rows.size());
    // Rows fill the card from 0.22 to 0.965 of its height. At a height of 400 with five rows, each
    // gets 298 / 5 = 59.6 pixels.
    const float rh = std::fmax(0.745f * r.h, 1.0f) / M;
    // The value size is the smallest of three limits. For a card 600 wide and 400 high with five
    // rows these are 36.6, 27.4 and 31.2, so the row height decides.
    const float v = std::fmax(std::fmin(std::fmin(0.061f * r.w, 0.46f * rh), 0.078f * r.h), 1.0f);
    const float u = std::fmax(std::fmin(0.66f * v, 0.32f * rh), 1.0f);
    // The bar thickness stays between 3 and 8 pixels, however many rows there are.
    const float b = clamp_to(0.11f * rh, 3.0f, 8.0f);
    const float B = std::fmax(mR - mL, 0.0f);
    const Rgba value_colour{0.97f, 0.97f, 0.98f, op};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ComparisonRow& row = rows[i];
        const float t = r.y + 0.22f * r.h + static_cast<float>(i) * rh;
        const float line = t + 0.37f * rh;
        // A missing value is recognised by its text, so it must be exactly kMissingValue to be
        // muted.
        broadcast_chrome::draw_header(frame, row.rider_text, cx - 0.115f * r.w, line,
                                      row.rider_text == kMissingValue ? muted : value_colour, v, HAlign::Right, VAlign::Center);
        draw_text(frame, stat_unit_label(row.kind, settings.imperial), cx, line, muted, u, regular, HAlign::Center,
                  VAlign::Center);
        broadcast_chrome::draw_header(frame, row.comparison_text, cx + 0.115f * r.w, line,
                                      row.comparison_text == kMissingValue ? muted : value_colour, v, HAlign::Left,
                                      VAlign::Center);
        if (B > 0.0f) draw_share_bar(frame, mL, t + 0.72f * rh, B, b, row, ra.colour, rb.colour, op);
        // Separators go only between rows; the last one has none.
        if (i + 1 < rows.size()) broadcast_chrome::draw_footer(frame, mL, t + rh, mR, t + rh, rule, 1.0f);
    }
}

}  // namespace corvanta::compositor::drawing
