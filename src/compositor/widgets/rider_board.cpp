/*
 * Lays out and draws a table with one row per rider and one column per chosen statistic. All cell
 * texts are formatted first, because the column widths and then the shared text sizes are derived
 * from them. Drawing follows from back to front: card, header, then the rows.
 */
#include <algorithm>
#include <cmath>

#include "compositor/drawing/broadcast_chrome.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/text_panels.h"
#include "compositor/widgets/rider_widgets.h"

namespace corvanta::compositor::drawing::rider_board {

namespace {
// The share of the inner width given to names shrinks as columns are added: 0.64 for one, 0.31 for
// seven, 0.28 beyond that. Zero columns would also get 0.28, but the caller returns before asking.
float name_fraction(std::size_t columns) {
    constexpr float table[] = {0.64f, 0.56f, 0.49f, 0.43f, 0.40f, 0.34f, 0.31f};
    return columns >= 1 && columns <= 7 ? table[columns - 1] : 0.28f;
}
}  // namespace

void draw_rider_board(DrawTarget& frame, const RectF& r, std::span<const RiderBoardRow> rows, const StatColumnSettings& settings,
                      float op) {
    const std::size_t n = rows.size();
    const std::size_t c = settings.columns.size();
    // Written as a negated comparison so that a NaN opacity returns here too.
    if (n == 0 || !(op > 0.0f) || c == 0) return;
    broadcast_chrome::draw_card(frame, r.x, r.y, r.w, r.h, 0.06f * r.h, {0.06f, 0.07f, 0.09f, 0.85f * op});

    const float L = r.x + 0.032f * r.w;
    const float R = r.x + r.w - 0.032f * r.w;
    // Names run from L to H and the values from V to R, with A the width the value columns share.
    const float H = L + std::fmax(R - L, 1.0f) * name_fraction(c);
    const float V = H + 0.012f * r.w;
    const float A = std::fmax(R - V, 1.0f);

    std::vector<std::vector<std::string>> cells(n);
    for (std::size_t k = 0; k < n; ++k)
        for (const auto column : settings.columns)
            cells[k].push_back(format_stat_value(column, rows[k].sample ? &*rows[k].sample : nullptr,
                                                 rows[k].weight_kg.has_value(), rows[k].weight_kg.value_or(0.0f),
                                                 settings.imperial, settings.decimals));
    const auto metrics = unit_labels(settings.columns, 0, settings.imperial, cells);
    float weights = 0.0f;
    for (const auto& m : metrics) weights += m.width;
    std::vector<float> widths;
    std::vector<float> right_edges;
    float edge = V;
    for (const auto& m : metrics) {
        // Each column takes its share of A by weight: weights 2 and 3 over 500 pixels give 200 and
        // 300, and the last right edge then lands on R. A weight sum below 1 is not stretched to
        // fill A.
        widths.push_back(m.width * A / std::fmax(weights, 1.0f));
        edge += widths.back();
        right_edges.push_back(edge);
    }

    const float M = 0.18f * r.h;
    const float T = r.y + M;
    // The header takes 18% of the height and the bottom margin 4%, so four rows on a 400 pixel
    // card are 312 / 4 = 78 high.
    const float RH = std::fmax(1.0f, std::fmax(1.0f, r.y + r.h - 0.04f * r.h - T) / static_cast<float>(n));
    const float D0 = std::fmin(0.36f * RH, 0.74f * M);
    float O = D0;
    // Starts huge so that the first column's fit replaces it.
    float S_fit = 1e30f;
    for (std::size_t i = 0; i < c; ++i) {
        // The tightest column sets one value size for the whole table: 100 pixels wide with a
        // widest value of 4 allows at most 19.
        O = std::fmin(O, widths[i] * 0.76f / std::fmax(metrics[i].widest_value, 0.66f));
        S_fit = std::fmin(S_fit, widths[i] * 0.78f / std::fmax(metrics[i].unit_width, 0.54f));
    }
    O = std::fmax(1.0f, O);
    const float P = std::fmin(1.18f * O, D0);
    float N = 1.0f;
    for (const auto& row : rows) N = std::fmax(N, estimate_text_width(row.name));
    // The longest name counts for at most 10.5 here, so one very long name is cut with an ellipsis
    // below instead of shrinking every name.
    const float NF =
        std::fmax(1.0f, std::fmin(P, std::fmax(1.0f, (H - L) - 6.0f - 0.55f * D0 - 0.018f * r.w) / std::fmin(N, 10.5f)));
    const float Q = std::fmin(0.36f * M, 0.68f * NF);
    const float S = std::fmax(1.0f, std::fmin(Q, S_fit));

    const Rgba muted{0.6f, 0.62f, 0.66f, op};
    const Font regular = Font::named("Inter");
    const Font semibold = Font::named("Inter", FontWeight::SemiBold);
    const float header_y = r.y + 0.55f * M;
    for (std::size_t i = 0; i < c; ++i)
        draw_text(frame, stat_unit_label(settings.columns[i], settings.imperial), right_edges[i], header_y, muted, S, regular,
                  HAlign::Right, VAlign::Center);
    draw_text(frame, "RIDER", L, header_y, muted, Q, regular, HAlign::Left, VAlign::Center);
    const Rgba rule{1, 1, 1, 0.08f * op};
    frame.stroke(line_path({L, T}, {R, T}), Stroke(rule, 1.0f));

    const float CW = std::fmin(6.0f, std::fmax(3.0f, 0.17f * NF));
    const float CH = std::fmax(CW, std::fmin(0.34f * RH, 0.92f * NF));
    const float X = L + CW + 0.55f * NF;
    // Characters that fit, at 0.53 of the text size each: 200 pixels at size 20 give 18.8, floored
    // to 18. The limit never drops below 2.
    const float room = std::fmax(1.0f, H - X - 0.018f * r.w) / std::fmax(1.0f, 0.53f * NF);
    const auto limit = static_cast<std::size_t>(std::fmax(2.0f, std::floor(room)));
    for (std::size_t k = 0; k < n; ++k) {
        const float cy = T + (static_cast<float>(k) + 0.5f) * RH;
        frame.fill(rounded_rect_path(L, cy - CH / 2, CW, CH, std::fmin(CW / 2, CH / 2)), times_alpha(rows[k].colour, op));
        draw_text(frame, broadcast_chrome::truncate_with_ellipsis(rows[k].name, limit), X, cy, {0.92f, 0.92f, 0.94f, op}, NF,
                  semibold, HAlign::Left, VAlign::Center);
        for (std::size_t i = 0; i < c; ++i) {
            const bool missing = cells[k][i] == kMissingValue;
            draw_text(frame, cells[k][i], right_edges[i], cy, missing ? muted : Rgba{0.96f, 0.96f, 0.97f, op}, O, semibold,
                      HAlign::Right, VAlign::Center);
        }
        // The last row gets no rule beneath it.
        if (k + 1 < n) {
            const float y = T + static_cast<float>(k + 1) * RH;
            frame.stroke(line_path({X, y}, {R, y}), Stroke(rule, 1.0f));
        }
    }
}

}  // namespace corvanta::compositor::drawing::rider_board
