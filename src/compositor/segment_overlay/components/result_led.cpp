/*
 * Paints the result of a segment as an LED-style card, back to front, with nearly every measure a
 * fraction of the card's height or width. Texts are fitted first, place() then turns a starting
 * height into row positions without drawing, and lines() paints those rows. That split lets a card
 * without statistics be measured, shifted and drawn once. The statistics start where the placed
 * rows end, the badge band sits on the bottom edge, and scanlines go over all but the band.
 */
#include <algorithm>
#include <cmath>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/segment_shapes.h"
#include "compositor/segment_overlay/components/fitted_text.h"
#include "compositor/segment_overlay/components/led_meter.h"
#include "compositor/segment_overlay/components/look_helpers.h"
#include "compositor/segment_overlay/components/progress.h"
#include "compositor/segment_overlay/components/result.h"
#include "compositor/widgets/svg_icons/icon_path.h"
#include "core/text_helpers.h"
#include "text_format/time_text.h"

namespace corvanta::compositor::segment_overlay::components::result {

using drawing::HAlign;
using drawing::VAlign;

namespace {
constexpr Rgba kGold = rgb(1.0f, 0.85f, 0.3f, 1);
constexpr Rgba kTeal = rgb(0.2f, 0.95f, 0.85f, 1);
constexpr Rgba kAmber = rgb(1.0f, 0.78f, 0.2f, 1);
constexpr Rgba kDimAmber = rgb(0.6f, 0.5f, 0.2f, 1);
constexpr Rgba kGreen = rgb(0.3f, 1.0f, 0.5f, 1);
constexpr Rgba kRed = rgb(1.0f, 0.35f, 0.3f, 1);
constexpr Rgba kPanel = rgb(0.02f, 0.02f, 0.018f, 1);
// Its own alpha of 0.5 counts where draw_glow_text receives it directly, as for a nearly unchanged
// delta: the sharp text is then drawn at 0.5 * a.
constexpr Rgba kHeader = rgb(0.5f, 0.4f, 0.15f, 0.5f);
}  // namespace

// Lays three faint copies below the text, the nearest one strongest, then the sharp text on top.
// With glow 0.8 and a 1 the copies get alphas 0.064, 0.12 and 0.2. The copies leave out c.a, which
// scales the sharp text alone. The offsets are fixed and do not grow with size.
void draw_glow_text(DrawTarget& frame, std::string_view s, float x, float y, const Rgba& c, float size, float a, HAlign align,
                    const Font& font, float glow) {
    const float dy[3] = {1.8f, 1.2f, 0.6f};
    const float k[3] = {0.08f, 0.15f, 0.25f};
    for (int i = 0; i < 3; ++i)
        drawing::draw_text(frame, s, x, y + dy[i], with_alpha(c, k[i] * glow * a), size, font, align, VAlign::Top);
    drawing::draw_text(frame, s, x, y, with_alpha(c, c.a * a), size, font, align, VAlign::Top);
}

// The opacity a is worked into the colours of each layer, so the card fades as a whole. Where a
// result is both KOM and PR, the KOM wording, icon and colours win throughout.
void draw_led_result(DrawTarget& frame, const SegmentOverlayEntry& entry, const SegmentResult& r, const ResultConfig& config,
                     const RectF& card, float a, const std::optional<Font>& font) {
    const Font regular = font ? *font : Font::named("Inter");
    Font bold = regular;
    // A caller's font that is already heavier than normal, or lighter, keeps its weight, and bold
    // and regular are then the same.
    if (!font || font->weight == drawing::FontWeight::Normal) bold.weight = drawing::FontWeight::Bold;
    const auto plain = [&](std::string_view s, float x, float y, const Rgba& c, float size, HAlign h, const Font& f) {
        drawing::draw_text(frame, s, x, y, c, size, f, h, VAlign::Top);
    };
    // Plain names, not a structured binding: the lambdas below capture them.
    const float x = card.x, y = card.y, w = card.w, h = card.h;
    // Serves as the card's corner radius and also as the size of the headline icon, so changing it
    // moves the headline layout too.
    const float r0 = 0.052f * h;
    const bool badge = r.is_pr || r.is_kom;
    // Sizes as drawn: a small card raises its texts to stay legible, and lays them out as raised.
    const auto drawn = [](float size, const Font& f) { return drawing::readable_size(size, f); };
    // At h 400 the band is 40 high; the text term takes over once the raised text exceeds two
    // thirds of that. It is zero without a badge, so later code can subtract it unconditionally.
    const float bh = badge ? std::fmax(0.1f * h, 1.5f * drawn(0.038f * h, bold)) : 0.0f;
    const std::string_view headline = r.is_kom ? "KING OF THE MOUNTAIN" : (r.is_pr ? "PERSONAL RECORD" : "SEGMENT COMPLETE");
    const Rgba accent = r.is_kom ? kGold : (r.is_pr ? kTeal : with_alpha(kDimAmber, 0.7f));

    // 1-2. Body and top highlight.
    const auto body = drawing::rounded_rect_clamped(x, y, w, h, r0);
    frame.fill(body, rgb(0.04f, 0.04f, 0.035f, 0.92f * a));
    frame.stroke(body, drawing::Stroke(rgb(0.25f, 0.24f, 0.22f, 0.6f * a), 0.003f * h));
    // Inset by the corner radius at both ends, so that the highlight covers just the straight part
    // of the top edge.
    frame.fill(drawing::rect_path(x + r0, y, w - 2.0f * r0, 1.0f), rgb(0.4f, 0.38f, 0.35f, 0.3f * a));

    // 3-7. The lines from the headline to the pill. Their texts are fitted once; only where they
    // stand depends on the top y0 they are laid out from.
    const auto plain_on = [&](DrawTarget& target, std::string_view s, float px, float py, const Rgba& c, float size, HAlign ha,
                              const Font& f) { drawing::draw_text(target, s, px, py, c, size, f, ha, VAlign::Top); };
    const float s1 = 0.029f * h;
    // The badge's disc (0.9 r0 round a centre r0 / 2 in) and a clear gap before the headline.
    const float icon = 1.4f * r0 + drawing::legible_px(5.0f);
    // With a badge, icon and headline are centred as one group, so the icon's share comes off the
    // width the text may take.
    const auto head = fit_text(headline, s1, badge ? 0.92f * w - icon : 0.92f * w, regular);
    const float head_size = head.size;
    const auto name = fit_text(upper_full(entry.name), 0.043f * h, 0.88f * w, bold);
    const float s3 = 0.155f * h;
    const auto pill = config.show_improvement ? choose_pill(r) : std::nullopt;
    const float L = std::fmax(0.069f * h, 1.5f * drawn(0.036f * h, bold));
    const float R = 0.04f * w;
    // Tops of the rows. yt is the top of the time's text; its panel begins 0.15 * s3 higher.
    struct Rows {
        float yh, yn, yt, pill, top;  // headline, name, time, pill; where the statistics would start
    };
    // Only computes positions, and y0 shifts them all equally. For h 400, y0 0 and texts neither
    // raised nor shrunk: yh 19.2, yn 50.96, yt 82.56, and top 174.46, or 219.34 once a pill of
    // 27.6 and its gap are added.
    const auto place = [&](float y0) {
        Rows p{};
        p.yh = y0 + 0.048f * h;
        // The second term is the reach of the icon's lower half below yh. Taking the larger keeps
        // the name clear of the icon when the headline is small.
        p.yn = p.yh + std::fmax(drawn(head_size, regular), r0 / 2.0f + 0.6f * s1) + 0.036f * h;
        p.yt = p.yn + drawn(name.size, bold) + 0.036f * h;
        p.top = p.yt - 0.15f * s3 + 1.4f * s3 + 0.036f * h;
        p.pill = p.top;
        if (pill) p.top += L + 1.2f * 0.036f * h;
        return p;
    };
    const auto lines = [&](DrawTarget& target, const Rows& p) {
        // 3. Headline.
        const float yh = p.yh;
        if (badge) {
            // Measured at the drawn size, not the nominal one, or a raised headline would sit off
            // centre.
            const float gw = icon + text_width(head.text, drawn(head.size, regular), regular);
            const float gl = x + (w - gw) / 2.0f;
            const drawing::PointF ic{gl + r0 / 2.0f, yh + 0.6f * drawn(head_size, regular)};
            target.fill(drawing::Path::circle(ic, 0.9f * r0), with_alpha(accent, 0.25f * a));
            // The trophy has a gold of its own instead of the teal accent; the crown takes the
            // accent.
            target.fill(svg_icons::parse_path(r.is_kom ? kCrownIcon : kTrophyIcon, ic.x, ic.y, r0),
                        r.is_kom ? with_alpha(accent, accent.a * a) : rgb(1.0f, 0.88f, 0.35f, a));
            draw_glow_text(target, head.text, gl + icon, yh, accent, head.size, a, HAlign::Left, regular, 1.0f);
        } else {
            draw_glow_text(target, head.text, x + w / 2.0f, yh, accent, head.size, a, HAlign::Center, regular, 0.5f);
        }

        // 4. Name, upper-cased in full and fitted inside the card.
        draw_glow_text(target, name.text, x + w / 2.0f, p.yn, kAmber, name.size, a, HAlign::Center, bold, 0.8f);

        // 5. Time panel.
        const float yt = p.yt;
        const auto time_panel = drawing::rounded_rect_clamped(x + 0.125f * w, yt - 0.15f * s3, 0.75f * w, 1.4f * s3, r0 / 2.0f);
        target.fill(time_panel, with_alpha(kPanel, 0.95f * a));
        target.stroke(time_panel, drawing::Stroke(rgb(0.15f, 0.14f, 0.12f, 0.5f * a), 1.0f));
        // Without a badge the time is full amber, not the dimmed accent of the headline, so it
        // remains the brightest line.
        draw_glow_text(target, progress::elapsed_text(r.elapsed), x + w / 2.0f, yt, r.is_kom ? kGold : (r.is_pr ? kTeal : kAmber),
                       s3, a, HAlign::Center, bold, badge ? 1.5f : 1.0f);

        // 7. Improvement pill.
        if (pill) {
            const float top = p.pill;
            // The pill is as wide as its texts are drawn, label and delta apart.
            const std::string label = pill->label == "vs KOM" ? "VS KOM" : "VS PR";
            const std::string delta = text_format::format_signed_delta(pill->delta);
            // Must add up the same pieces that are drawn below: label, gap and delta, or icon,
            // half a margin and text. Changing one side alone makes the pill too wide or too
            // narrow.
            const float texts = pill->kind == Pill::Kind::Delta
                                    ? text_width(label, drawn(0.029f * h, regular), regular) +
                                          text_width(delta, drawn(0.036f * h, bold), bold) + 0.03f * w
                                    : 0.6f * L + R / 2.0f +
                                          text_width(pill->kind == Pill::Kind::Matched ? "MATCHED PR!" : "FIRST ATTEMPT",
                                                     drawn(0.036f * h, regular), regular);
            // For w 600 the margin R is 24 and the width lies between 210 and 540: texts of 180
            // give 228. The other kinds start from 231, so the same texts give 231 there.
            const float M = std::fmin(std::fmax(0.35f * w, texts + 2.0f * R), 0.9f * w);
            const float mw =
                pill->kind == Pill::Kind::Delta ? M : std::fmin(std::fmax(1.1f * 0.35f * w, texts + 2.0f * R), 0.9f * w);
            // A negative delta means a faster time and is green. A Delta pill at exactly zero
            // falls through to red; equal times are green through the Matched kind.
            const Rgba c = pill->kind == Pill::Kind::FirstAttempt                      ? kTeal
                           : (pill->kind == Pill::Kind::Matched || pill->delta < 0.0f) ? kGreen
                                                                                       : kRed;
            const float g = x + (w - mw) / 2.0f;
            // The halo reaches 3 units past the sides and 2 past top and bottom. Its radius grows
            // by the same 2, half of the added height, so the ends stay fully round.
            fill_rounded(target, g - 3.0f, top - 2.0f, mw + 6.0f, L + 4.0f, 2.0f + L / 2.0f, with_alpha(c, 0.2f * a));
            // On the panel's colour made opaque: its glow, laid under it too, lit what the small label lies on.
            fill_rounded(target, g, top, mw, L, L / 2.0f, with_alpha(kPanel, a));
            fill_rounded(target, g, top, mw, L, L / 2.0f, with_alpha(c, 0.15f * a));
            if (pill->kind == Pill::Kind::Delta) {
                // Thin and small, the label in its lamp's colour lightened, not faded, or it sinks into the pill.
                plain_on(target, label, g + R, top + (L - drawn(0.029f * h, regular)) / 2.0f,
                         lerp_rgb(c, rgb(1, 1, 1, 1), 0.65f, a), 0.029f * h, HAlign::Left, regular);
                // M equals mw for this kind, so the delta ends one margin inside the pill's right
                // edge.
                draw_glow_text(target, delta, g + M - R, top + (L - drawn(0.036f * h, bold)) / 2.0f, c, 0.036f * h, a,
                               HAlign::Right, bold, 0.8f);
            } else {
                const bool matched = pill->kind == Pill::Kind::Matched;
                const float q = 0.6f * L;
                target.fill(svg_icons::parse_path(matched ? kTargetIcon : kRocketIcon, g + R + q / 2.0f, top + L / 2.0f, q),
                            with_alpha(c, a));
                draw_glow_text(target, matched ? "MATCHED PR!" : "FIRST ATTEMPT", g + R + q + R / 2.0f,
                               top + (L - drawn(0.036f * h, regular)) / 2.0f, c, 0.036f * h, a, HAlign::Left, regular, 0.8f);
            }
        }
    };
    // Without statistics the lines stand in the middle of the room above the band, not at its top.
    float shift = 0.0f;
    // For h 400 with y 0, a badge and a pill, the lines run from 19.2 to 202.06 in a room of 360,
    // which gives a shift of 69.37. The floor of zero keeps tall content from being pushed up past
    // the card's top margin. The gap taken off is the one place() adds after a pill.
    if (!r.comparison) {
        const float last = place(y).top - 1.2f * 0.036f * h;
        const float first = y + 0.048f * h;
        shift = std::fmax(0.0f, ((y + y + h - bh) - (first + last)) / 2.0f);
    }
    const Rows placed = place(y + shift);
    lines(frame, placed);
    float top = placed.top;

    // 8. Statistics.
    if (r.comparison) {
        // Takes what is left above the bottom margin and the band, but at least four row heights.
        // At h 400 with a badge and no pill, top 174.46 leaves 166.34, above the minimum of 118.4.
        const float ph = std::fmax(y + h - top - 0.048f * h - (badge ? 0.1f * h : 0.048f * h), 4.0f * 0.074f * h);
        const auto panel = drawing::rounded_rect_clamped(x + 0.06f * w, top, 0.88f * w, ph, 0.038f * h);
        frame.fill(panel, with_alpha(kPanel, 0.95f * a));
        frame.stroke(panel, drawing::Stroke(rgb(0.2f, 0.2f, 0.18f, 0.4f * a), 1.0f));
        const float N = x + 0.105f * w;
        const float S = 0.79f * w;
        // Right edges of the three value columns. Headings and values are both right-aligned to
        // them, so they line up whatever their length.
        const float ends[3] = {N + 0.56f * S, N + 0.82f * S, N + S};
        const char* heads[3] = {"THIS RIDE", "PR", "DELTA"};
        for (int i = 0; i < 3; ++i)
            plain(heads[i], ends[i], top + 0.036f * h, with_alpha(kHeader, 0.5f * a), 0.024f * h, HAlign::Right, regular);
        frame.fill(drawing::rect_path(N, top + 0.078f * h, S, 1.0f), rgb(0.2f, 0.2f, 0.18f, 0.4f * a));
        // full_scale is the reading that fills the meter: 200 W of 400 fills half. lower_is_better
        // turns the delta's colours round, so a lower heart rate shows green.
        const struct {
            const char* label;
            const char* unit;
            const std::pair<std::optional<float>, std::optional<float>>& values;
            float full_scale;
            bool lower_is_better;
        } rows[] = {{"POWER", "W", r.comparison->power, 400.0f, false},
                    {"HR", "BPM", r.comparison->heart_rate, 200.0f, true},
                    {"CADENCE", "RPM", r.comparison->cadence, 120.0f, false}};
        for (int i = 0; i < 3; ++i) {
            const auto& [current, previous] = rows[i].values;
            if (!current && !previous) continue;  // the slot stays empty
            // The slot follows from the row's index, not from the rows drawn so far, so a missing
            // reading does not move the ones after it.
            const float v = top + 0.096f * h + static_cast<float>(i) * 0.074f * h;
            const float ti = v + (0.074f * h - 0.033f * h) / 2.0f;
            if (i < 2) frame.fill(drawing::rect_path(N, v + 0.074f * h, S, 1.0f), rgb(0.2f, 0.2f, 0.18f, 0.2f * a));
            plain(rows[i].label, N, ti, with_alpha(kDimAmber, 0.7f * a), 0.029f * h, HAlign::Left, regular);
            if (current) {
                const float f = *current / rows[i].full_scale;
                // NaN is caught first because std::clamp would hand it back unchanged. A reading
                // of 500 W gives 1.25 and is held at a full meter.
                drawing::draw_led_meter(frame, N, ti + 0.029f * h + 2.0f, 0.21f * S, 3.0f,
                                        std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f), kAmber, a);
                draw_glow_text(frame, whole_text(*current) + " " + rows[i].unit, ends[0], ti, kAmber, 0.033f * h, a,
                               HAlign::Right, bold, 0.6f);
            }
            if (previous)
                plain(whole_text(*previous) + " " + rows[i].unit, ends[1], ti, with_alpha(kDimAmber, 0.7f * a), 0.033f * h,
                      HAlign::Right, regular);
            // A delta needs both readings; with one of them missing its column is left blank.
            if (current && previous) {
                const float d = *current - *previous;
                const bool better = rows[i].lower_is_better ? d < 0.0f : d > 0.0f;
                // Differences under half a unit count as unchanged and get the neutral colour. A
                // fall of 6 is green for heart rate and red for power.
                const Rgba dc = std::fabs(d) < 0.5f ? kHeader : (better ? kGreen : kRed);
                draw_glow_text(frame, whole_delta_text(d), ends[2], ti, dc, 0.031f * h, a, HAlign::Right, bold, 0.7f);
            }
        }
    }

    // 9. Badge band.
    if (badge) {
        const Rgba band = r.is_kom ? kGold : kTeal;
        const float bt = y + h - bh;
        // The glow sticks out 2 units at the sides and the top but ends level with the card's
        // bottom, as bt - 2 + bh + 2 is y + h. It goes first so that the band covers its middle.
        frame.fill(drawing::bottom_rounded_rect_path(x - 2.0f, bt - 2.0f, w + 4.0f, bh + 2.0f,
                                                     std::fmin(r0, std::fmin((w + 4.0f) / 2.0f, (bh + 2.0f) / 2.0f))),
                   with_alpha(band, 0.3f * a));
        frame.fill(drawing::bottom_rounded_rect_path(x, bt, w, bh, std::fmin(r0, std::fmin(w / 2.0f, bh / 2.0f))),
                   with_alpha(band, a));
        const auto t = fit_text(r.is_kom ? "KING OF THE MOUNTAIN" : "PERSONAL BEST", 0.038f * h, 0.92f * w, bold);
        const float ty = bt + (bh - drawn(t.size, bold)) / 2.0f;
        // A shadow one unit right and down, drawn before the near-black text it belongs to.
        plain(t.text, x + w / 2.0f + 1.0f, ty + 1.0f, rgb(0, 0, 0, 0.4f * a), t.size, HAlign::Center, bold);
        plain(t.text, x + w / 2.0f, ty, rgb(0.05f, 0.04f, 0.02f, 0.95f * a), t.size, HAlign::Center, bold);
    }

    // 10. Scanlines over everything above the band; bounded so a huge card cannot stall a frame.
    const float end = y + h - bh;
    // A card of h 400 without a badge gets 134 lines, one unit high and 3 apart. The cap is
    // reached only beyond 300,000 units.
    for (int i = 0; i < 100'000; ++i) {
        const float yy = y + 3.0f * static_cast<float>(i);
        // Written as a negated comparison so that a NaN position or end stops the loop as well.
        if (!(yy < end)) break;
        frame.fill(drawing::rect_path(x, yy, w, 1.0f), rgb(0, 0, 0, 0.04f * a));
    }
}

}  // namespace corvanta::compositor::segment_overlay::components::result
