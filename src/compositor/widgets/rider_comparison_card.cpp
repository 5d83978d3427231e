/*
 * Draws two riders' names facing each other, the distance between them in large text and, when one
 * leads, who is ahead. The gap text is worked out first and also decides whether there is a
 * leader, which sets its colour and the line below. A trend arrow against a reference gap is
 * judged separately, from the distances themselves.
 */
#include <cmath>
#include <fmt/format.h>

#include "compositor/drawing/broadcast_chrome.h"
#include "compositor/drawing/text_panels.h"
#include "compositor/widgets/rider_widgets.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing {

namespace {
constexpr Rgba kGrey{0.7f, 0.72f, 0.75f, 1.0f};

// A NaN or infinite distance counts as absent, so it can't reach the subtraction or the
// formatting.
bool known(const std::optional<double>& d) { return d && std::isfinite(*d); }
}  // namespace

std::string comparison_gap_text(std::optional<double> a, std::optional<double> b) {
    if (!known(a) || !known(b)) return "--";
    const double d = std::fabs(*a - *b);
    // Distances of 5230 and 3996 differ by 1234 and read "1.23 km"; swapping the riders gives the
    // same text, as the sign is dropped.
    if (d < 1.0) return "EVEN";
    if (d < 1000.0) return fixed(d, 0) + " m";
    return fixed(d / 1000.0, 2) + " km";
}

void draw_rider_comparison_card(DrawTarget& frame, const RectF& r, const ComparisonRider& a, const ComparisonRider& b,
                                std::optional<double> reference_gap_m, float op) {
    if (!(op > 0.0f)) return;
    broadcast_chrome::draw_card(frame, r.x, r.y, r.w, r.h, 0.12f * r.h, {0.06f, 0.07f, 0.09f, 0.82f * op});
    const Rgba grey = times_alpha(kGrey, op);
    const Font regular = Font::named("Inter");
    const Font semibold = Font::named("Inter", FontWeight::SemiBold);

    const float row = r.y + 0.24f * r.h;
    const float g = 0.14f * r.h;
    const float u = std::fmax(0.53f * 0.13f * r.h, 1.0f);
    // A name may run from its start at 0.05 w + 0.21 h to 0.44 w, which keeps it clear of "vs". On
    // a 600 by 200 card that is 192 pixels at about 13.8 per character, so 13 characters.
    const auto limit = static_cast<std::size_t>(std::fmax(std::floor(std::fmax(0.0f, 0.39f * r.w - 0.21f * r.h) / u), 2.0f));
    broadcast_chrome::draw_accent_bar(frame, r.x + 0.05f * r.w, row - 0.07f * r.h, g, times_alpha(a.colour, op));
    draw_text(frame, broadcast_chrome::truncate_with_ellipsis(a.name, limit), r.x + 0.05f * r.w + 1.5f * g, row,
              times_alpha(a.colour, op), 0.13f * r.h, semibold, HAlign::Left, VAlign::Center);
    draw_text(frame, "vs", r.x + 0.5f * r.w, row, grey, 0.1f * r.h, regular, HAlign::Center, VAlign::Center);
    // Mirrors the first rider's side; g is subtracted because the bar is placed by its left edge.
    broadcast_chrome::draw_accent_bar(frame, r.x + 0.95f * r.w - g, row - 0.07f * r.h, g, times_alpha(b.colour, op));
    draw_text(frame, broadcast_chrome::truncate_with_ellipsis(b.name, limit), r.x + 0.95f * r.w - 1.5f * g, row,
              times_alpha(b.colour, op), 0.13f * r.h, semibold, HAlign::Right, VAlign::Center);

    const std::string gap = comparison_gap_text(a.distance_m, b.distance_m);
    // These literals must match what comparison_gap_text returns. Ruling out "--" is what makes it
    // valid to dereference both distances on the next line.
    const bool has_leader = gap != "--" && gap != "EVEN";
    // Without a leader this binds to b, but neither its colour nor its name is then used.
    const ComparisonRider& leader = (has_leader && *a.distance_m > *b.distance_m) ? a : b;
    draw_text(frame, gap, r.x + 0.5f * r.w, r.y + 0.6f * r.h, has_leader ? times_alpha(leader.colour, op) : grey, 0.32f * r.h,
              Font::named("Inter", FontWeight::Bold), HAlign::Center, VAlign::Center);
    if (has_leader)
        draw_text(frame, broadcast_chrome::truncate_with_ellipsis(leader.name, 12) + " ahead", r.x + 0.5f * r.w,
                  r.y + 0.86f * r.h, grey, 0.11f * r.h, regular, HAlign::Center, VAlign::Center);

    // Against a reference gap: up when the riders are further apart, down when closer.
    if (reference_gap_m && std::isfinite(*reference_gap_m) && known(a.distance_m) && known(b.distance_m)) {
        // A gap of 120 m against a reference of 100 m gives +20, so up; changes under 1 m either
        // way stay level. This also runs when the gap reads "EVEN".
        const double diff = std::fabs(*a.distance_m - *b.distance_m) - *reference_gap_m;
        const auto trend = diff >= 1.0    ? broadcast_chrome::DeltaTrend::Up
                           : diff <= -1.0 ? broadcast_chrome::DeltaTrend::Down
                                          : broadcast_chrome::DeltaTrend::Level;
        broadcast_chrome::draw_delta_indicator(frame, trend, r.x + 0.88f * r.w, r.y + 0.6f * r.h, 0.2f * r.h, op);
    }
}

}  // namespace corvanta::compositor::drawing
