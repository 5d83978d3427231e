/*
 * Draws a card that shows the fastest rider in large type on the left and up to three runners-up
 * in a column on the right. Entries without a finite speed are dropped, and the rest are ranked by
 * speed before anything but the card is painted. Name lengths on the right are limited by an
 * estimate of the free width.
 */
#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "compositor/drawing/broadcast_chrome.h"
#include "compositor/drawing/text_panels.h"
#include "compositor/widgets/rider_widgets.h"

namespace corvanta::compositor::drawing {

namespace {
// Whole km/h, halves away from zero. The callout shows km/h whatever the display units.
std::string kmh(double mps) { return fmt::format("{:.0f}", std::round(mps * 3.6)); }
}  // namespace

void draw_sprint_callout(DrawTarget& frame, const RectF& r, std::span<const SprintEntry> entries, float op) {
    // Written as a negation so that a NaN opacity also returns.
    if (!(op > 0.0f)) return;
    // The card is painted before the ranking is checked, so it stays visible, but empty, while
    // nobody has a usable speed.
    broadcast_chrome::draw_card(frame, r.x, r.y, r.w, r.h, 0.1f * r.h, {0.06f, 0.07f, 0.09f, 0.82f * op});
    // Points into entries, which must stay alive during the call; sorting moves pointers only.
    std::vector<const SprintEntry*> ranking;
    for (const auto& e : entries)
        if (e.speed_mps && std::isfinite(*e.speed_mps)) ranking.push_back(&e);
    if (ranking.empty()) return;
    // Equal speeds keep their input order, so tied riders do not swap places between frames given
    // the same order. Filtering out NaN beforehand is required, since it would break the ordering
    // the sort relies on.
    std::stable_sort(ranking.begin(), ranking.end(),
                     [](const SprintEntry* a, const SprintEntry* b) { return *a->speed_mps > *b->speed_mps; });

    const Rgba title{0.7f, 0.72f, 0.75f, op};
    const Font semibold = Font::named("Inter", FontWeight::SemiBold);
    const float left = r.x + 0.05f * r.w;
    const SprintEntry& leader = *ranking.front();
    const Rgba leader_colour = times_alpha(leader.colour, op);
    draw_text(frame, "TOP SPEED", left, r.y + 0.16f * r.h, title, 0.11f * r.h, semibold, HAlign::Left, VAlign::Center);
    draw_text(frame, kmh(*leader.speed_mps), left, r.y + 0.46f * r.h, leader_colour, 0.34f * r.h,
              Font::named("Inter", FontWeight::Bold), HAlign::Left, VAlign::Center);
    draw_text(frame, "km/h", left, r.y + 0.7f * r.h, title, 0.12f * r.h, Font::named("Inter"), HAlign::Left, VAlign::Center);
    draw_text(frame, broadcast_chrome::truncate_with_ellipsis(leader.name, 12), left, r.y + 0.86f * r.h, leader_colour,
              0.13f * r.h, semibold, HAlign::Left, VAlign::Center);

    const float p = 0.22f * r.h;
    const float C = 0.3f * p;
    const float A = 0.32f * p;
    const float L = r.x + 0.58f * r.w;
    const float B = r.x + r.w - 0.05f * r.w;
    // Estimates how many characters fit between the accent bar and the speed, at 0.53 of the text
    // size each. A card of 400 by 200 leaves about 102.9 pixels at 7.0 per character, which gives
    // a limit of 14.
    const float room = std::fmax(B - 1.8f * A - (L + 1.5f * C), 0.0f) / std::fmax(0.53f * C, 1.0f);
    const auto limit = static_cast<std::size_t>(std::fmax(std::floor(room), 2.0f));
    // Starts at the second place. Comparing k + 1 with the size avoids an unsigned subtraction.
    for (std::size_t k = 0; k < 3 && k + 1 < ranking.size(); ++k) {
        const SprintEntry& e = *ranking[k + 1];
        const float J = r.y + 0.3f * r.h + static_cast<float>(k) * p;
        broadcast_chrome::draw_accent_bar(frame, L, J - C / 2, C, times_alpha(e.colour, op));
        draw_text(frame, broadcast_chrome::truncate_with_ellipsis(e.name, limit), L + 1.5f * C, J, {0.9f, 0.9f, 0.92f, op}, C,
                  semibold, HAlign::Left, VAlign::Center);
        broadcast_chrome::draw_header(frame, kmh(*e.speed_mps), B, J, title, A, HAlign::Right, VAlign::Center);
    }
}

}  // namespace corvanta::compositor::drawing
