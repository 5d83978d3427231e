/*
 * Draws the segment result card in its gradient and modern looks with one shared layout. Each
 * public routine fills a CardLook with its colours and passes it to draw_card, which paints from
 * the card's back to the ribbon and works its way down, placing each block from the drawn height
 * of the one above. Painter applies the card's opacity at the moment of drawing, so the colours in
 * a look are stated without it. choose_pill and the whole-number texts feed that layout and hold
 * no state.
 */
#include <cmath>
#include <fmt/format.h>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/segment_shapes.h"
#include "compositor/segment_overlay/components/fitted_text.h"
#include "compositor/segment_overlay/components/look_helpers.h"
#include "compositor/segment_overlay/components/progress.h"
#include "compositor/segment_overlay/components/result.h"
#include "compositor/widgets/svg_icons/icon_path.h"
#include "text_format/time_text.h"

namespace corvanta::compositor::segment_overlay::components::result {

using drawing::HAlign;
using drawing::VAlign;

std::optional<Pill> choose_pill(const SegmentResult& r) {
    // Exactly 0.001 still counts as a delta, while -0.0004 is a match. The signed value is kept,
    // because the card takes the pill's colour from its sign.
    const auto delta = [](std::string_view label, float d) {
        return Pill{std::fabs(d) < 0.001f ? Pill::Kind::Matched : Pill::Kind::Delta, label, d};
    };
    if (r.is_kom && r.delta_vs_kom) return delta("vs KOM", *r.delta_vs_kom);
    if (r.delta_vs_previous_pr) return delta("vs PR", *r.delta_vs_previous_pr);
    // The label stays empty, as draw_card writes its own words for a first attempt.
    if (r.first_pr) return Pill{Pill::Kind::FirstAttempt, {}, 0.0f};
    return std::nullopt;
}

std::string whole_text(float v) { return fmt::format("{:.0f}", v); }
// The sign is chosen before rounding: 3.2 gives "+3" and 0.3 gives "+0". The table shows
// differences that small in its neutral colour.
std::string whole_delta_text(float d) { return d > 0.0f ? "+" + whole_text(d) : whole_text(d); }

namespace {

// Every colour of one look, alphas before the opacity. A colour with alpha 0 is not drawn.
struct CardLook {
    // Both looks below fill this struct by position. A field added, removed or moved here needs
    // the same change in both lists, and since most neighbours are of type Rgba, a swapped pair
    // would still compile and just paint the wrong colours.
    Rgba outer_glow;
    // The fill is also used a second time, made opaque, as the ground under the comparison pill.
    Rgba card_fill, card_rim;
    Rgba kom, pr, complete;
    Rgba crown, trophy;
    float halo_alpha;           // circle behind the icon, in the headline colour
    float headline_glow_alpha;  // copy at (+1, +1) in the headline colour
    Rgba name_glow, name;
    Rgba time_plain;
    // One alpha for each of the three copies drawn below the time, nearest first; used only for a
    // PR or KOM.
    float time_glows[3];
    Rgba faster, slower;
    // Strength of the larger shape behind the pill; 0 leaves it out.
    float pill_glow_alpha;
    Rgba first_pill, first_text;  // first attempt: pill fill colour (alpha 0.18 applied) and icon/text
    Rgba table_fill, table_rim;
    Rgba header, header_rule, row_rule, row_name, pr_value, current_value, neutral;
    Rgba ribbon_kom, ribbon_pr, ribbon_text, ribbon_shadow;
    float headline_lift;  // how far the headline's thin letters are mixed toward white
};

// Carries what every drawing step needs, so that opacity and the skipping of invisible colours are
// handled in one place. It refers to the frame rather than owning it, and so lives only as long as
// one draw_card call.
struct Painter {
    DrawTarget& frame;
    float opacity;
    Font regular;
    Font bold;

    // Scales the colour's own alpha: 0.82 at opacity 0.5 becomes 0.41. fill and text already call
    // this, so a colour passed to them must not have been through it, or it would fade twice.
    // Direct strokes on the frame have to call it themselves.
    Rgba o(const Rgba& c) const { return with_alpha(c, c.a * opacity); }
    void fill(const drawing::Path& p, const Rgba& c) const {
        // This test is what lets a look switch off a part by giving it a colour with no alpha.
        if (c.a > 0.0f) frame.fill(p, o(c));
    }
    void text(std::string_view s, float x, float y, const Rgba& c, float size, HAlign h, bool heavy) const {
        if (c.a > 0.0f) drawing::draw_text(frame, s, x, y, o(c), size, heavy ? bold : regular, h, VAlign::Top);
    }
    void icon(std::string_view svg, float cx, float cy, float side, const Rgba& c) const {
        fill(svg_icons::parse_path(svg, cx, cy, side), c);
    }
};

// A text's width as the card draws it.
float drawn_width(std::string_view text, float size, const Font& font) {
    // Size and font must be the ones the text is later drawn with; otherwise the boxes and
    // centring worked out from this width no longer match the text.
    drawing::TextRun run;
    run.content = std::string(text);
    run.size = size;
    run.font = font;
    return drawing::readable_width(run);
}

// Lays out and paints the whole card. Two running positions matter: y, the top of the body, and l,
// the top of the next block below the time, which the pill moves down before the table reads it.
// Blocks are painted in order of depth, so glows and shadows come just before what they lie
// behind, and the ribbon comes last.
void draw_card(DrawTarget& frame, const SegmentOverlayEntry& entry, const SegmentResult& r, const ResultConfig& config,
               const RectF& card, float opacity, const CardLook& k, const std::optional<Font>& font) {
    const Font regular = font ? *font : Font::named("Inter");
    Font bold = regular;
    // Only a missing or normal-weight font is made bold. A font given with another weight keeps
    // it, and then the regular and heavy texts look the same.
    if (!font || font->weight == drawing::FontWeight::Normal) bold.weight = drawing::FontWeight::Bold;
    const Painter p{frame, opacity, regular, bold};
    const auto [x, full_y, w, h] = card;
    const float cx = x + w / 2.0f;
    const bool achieved = r.is_pr || r.is_kom;
    // The ribbon holds its text at the size it is drawn at, which a small card raises.
    const float rb = achieved ? std::fmax(0.1f * h, 1.5f * drawing::readable_size(0.038f * h, bold)) : 0.0f;
    const float hs = 0.029f * h;
    // Chosen before the layout, because the height of a card without a table depends on whether
    // there is a pill.
    const auto pill = config.show_improvement ? choose_pill(r) : std::nullopt;
    // Without the effort table the card ends below the time and the pill, centred where the full
    // card would stand, instead of keeping the table's room empty.
    // Lines follow each other as drawn: a small card raises its texts to stay legible.
    const auto drawn = [](float size, const Font& f) { return drawing::readable_size(size, f); };
    // At least 1.4 times the drawn height of the delta text, so that the pill still holds it when
    // a small card raises it.
    const float ph = std::fmax(0.069f * h, 1.4f * drawn(0.036f * h, bold));
    float y = full_y, body_h = h;
    if (!r.comparison) {
        // This sum repeats the steps taken further down, gap by gap, so a change to a gap there
        // belongs here too. With h = 1000, no raised texts and no pill it is 48 + 29 + 36 + 43 +
        // 36 + 155 + 36 + 12 = 395; a pill adds 69 + 43.2.
        const float content = 0.048f * h + drawn(hs, regular) + 0.036f * h + drawn(0.043f * h, bold) + 0.036f * h +
                              drawn(0.155f * h, bold) + 0.036f * h + (pill ? ph + 1.2f * 0.036f * h : 0.0f) + 0.012f * h;
        // The ribbon's height is added on top, since it covers the bottom of the body. If raised
        // texts make the body taller than h, it reaches past the rectangle equally above and
        // below.
        body_h = content + rb;
        y = full_y + (h - body_h) / 2.0f;
    }

    // 1-2. Card.
    {
        // The glow reaches 0.02 h past every side, and its corner radius is larger by the same
        // 0.02 h, which keeps its corners parallel to the card's.
        const float gx = x - 0.02f * h, gy = y - 0.02f * h, gw = w + 0.04f * h, gh = body_h + 0.04f * h;
        p.fill(drawing::rounded_rect_clamped(gx, gy, gw, gh, 0.072f * h), k.outer_glow);
        const auto body = drawing::rounded_rect_clamped(x, y, w, body_h, 0.052f * h);
        p.fill(body, k.card_fill);
        // A stroke does not pass through the painter's fill, so the alpha test and the opacity are
        // applied here.
        if (k.card_rim.a > 0.0f) frame.stroke(body, drawing::Stroke(p.o(k.card_rim), 0.003f * h));
    }

    // 3. Headline.
    const float y1 = y + 0.048f * h;
    // A segment that is both a KOM and a PR is shown as a KOM; the colours, icon and ribbon below
    // test in the same order.
    const std::string_view headline = r.is_kom ? "King of the Mountain" : (r.is_pr ? "Personal Record" : "Segment Complete");
    const Rgba hc = r.is_kom ? k.kom : (r.is_pr ? k.pr : k.complete);
    // The lift changes the hue only and keeps the headline's alpha. At 0 the colour stays as it
    // is.
    const Rgba headline_ink = lerp_rgb(hc, rgb(1, 1, 1, 1), k.headline_lift, hc.a);
    if (achieved) {
        // The icon and the headline centred as one group, as wide as the headline is drawn. The icon
        // stands on the headline's line as drawn: as tall as its capitals at least, centred on them,
        // a clear gap before them (a small card raises the headline and left a small icon above it).
        drawing::TextRun caps;
        // One capital stands in for the headline: its measured ink gives the height and the middle
        // of the line the icon is set on.
        caps.content = "H";
        caps.position = {0.0f, y1};
        caps.size = hs;
        caps.font = regular;
        const auto cap = drawing::readable_ink(caps);
        const float side = std::fmax(0.052f * h, cap ? 1.3f * cap->h : 0.0f);
        const float gap = std::fmax(0.024f * h, drawing::legible_px(5.0f));
        const float gw = side + gap + drawn_width(headline, hs, regular);
        const float gx = x + (w - gw) / 2.0f;
        // If the letter yields no ink, the icon's centre falls back to 0.6 of the text size below
        // the line's top.
        const drawing::PointF ic{gx + 0.5f * side, cap ? cap->y + 0.5f * cap->h : y1 + 0.6f * hs};
        // A radius of 0.8 sides makes the circle 1.6 times as wide as the icon, so it shows all
        // round it.
        if (k.halo_alpha > 0.0f) p.fill(drawing::Path::circle(ic, 0.8f * side), with_alpha(hc, k.halo_alpha));
        p.icon(r.is_kom ? kCrownIcon : kTrophyIcon, ic.x, ic.y, side, r.is_kom ? k.crown : k.trophy);
        const float tx = gx + side + gap;
        if (k.headline_glow_alpha > 0.0f)
            p.text(headline, tx + 1.0f, y1 + 1.0f, with_alpha(hc, k.headline_glow_alpha), hs, HAlign::Left, false);
        p.text(headline, tx, y1, headline_ink, hs, HAlign::Left, false);
    } else {
        p.text(headline, cx, y1, headline_ink, hs, HAlign::Center, false);
    }

    // 4. Name, fitted inside the card.
    const float y2 = y1 + drawn(hs, regular) + 0.036f * h;
    // Fitting can return a shorter text and another size, so the drawing and the next line's place
    // both use name.size rather than the size asked for. The width of 0.88 w is the same as the
    // table's.
    const auto name = fit_text(entry.name, 0.043f * h, 0.88f * w, bold);
    p.text(name.text, cx + 1.0f, y2 + 1.0f, k.name_glow, name.size, HAlign::Center, true);
    p.text(name.text, cx, y2, k.name, name.size, HAlign::Center, true);

    // 5. Time.
    const float y3 = y2 + drawn(name.size, bold) + 0.036f * h;
    const std::string time = progress::elapsed_text(r.elapsed);
    // A PR or KOM time takes the headline's colour; a plain finish has its own, brighter or not as
    // the look decides.
    const Rgba tc = r.is_kom ? k.kom : (r.is_pr ? k.pr : k.time_plain);
    if (achieved) {
        // These offsets are in pixels, not shares of h, so the glow stays close under the figures
        // on a large card as well.
        const float dy[3] = {0.6f, 1.2f, 2.0f};
        for (int i = 0; i < 3; ++i)
            p.text(time, cx, y3 + dy[i], with_alpha(tc, k.time_glows[i]), 0.155f * h, HAlign::Center, true);
    }
    p.text(time, cx, y3, tc, 0.155f * h, HAlign::Center, true);
    // From here on l marks where the next block starts. Without a pill the table moves up to this
    // place.
    float l = y3 + drawn(0.155f * h, bold) + 0.036f * h;

    // 6. Comparison pill.
    if (pill) {
        // The pill's width by kind: on a card 500 wide, 175 for a delta, 201.25 for a match and
        // 192.5 for a first attempt. Only the delta pill is widened to its measured texts: 150 px
        // of them need 150 + 60 = 210, two insets and a middle gap of 0.04 w each.
        float pw = 0.35f * w;
        if (pill->kind == Pill::Kind::Matched) pw *= 1.15f;
        if (pill->kind == Pill::Kind::FirstAttempt) pw *= 1.1f;
        // Wide enough for its label and delta as drawn, with the insets between them.
        if (pill->kind == Pill::Kind::Delta)
            pw = std::fmin(0.96f * w,
                           std::fmax(pw, 0.12f * w + drawn_width(pill->label, hs, regular) +
                                             drawn_width(text_format::format_signed_delta(pill->delta), 0.036f * h, bold)));
        const float pad = 0.015f * h;
        const float px = x + (w - pw) / 2.0f;
        // A negative delta means less time than the reference, so it takes the faster colour.
        const Rgba c = pill->kind == Pill::Kind::FirstAttempt                      ? k.first_pill
                       : (pill->kind == Pill::Kind::Matched || pill->delta < 0.0f) ? k.faster
                                                                                   : k.slower;
        if (k.pill_glow_alpha > 0.0f)
            p.fill(drawing::rounded_rect_clamped(px - pad, l - pad, pw + 2 * pad, ph + 2 * pad, ph / 2.0f + pad),
                   with_alpha(c, k.pill_glow_alpha));
        // The pill stands on the card's colour made opaque, so that bright footage seen through the
        // card does not lighten what its small texts lie on.
        const auto pill_shape = drawing::rounded_rect_clamped(px, l, pw, ph, ph / 2.0f);
        // A look whose card has no fill gets no opaque ground here either, as alpha 0 is skipped.
        p.fill(pill_shape, with_alpha(k.card_fill, k.card_fill.a > 0.0f ? 1.0f : 0.0f));
        p.fill(pill_shape, with_alpha(c, 0.18f));
        if (pill->kind == Pill::Kind::Delta) {
            // The label is thin and small: its pill's colour lightened, not faded, so that it reads on
            // the pill at every size.
            p.text(pill->label, px + 0.04f * w, l + (ph - drawn(hs, regular)) / 2.0f, lerp_rgb(c, rgb(1, 1, 1, 1), 0.6f, 1.0f),
                   hs, HAlign::Left, false);
            // The delta is anchored to the right inset and the label to the left one, so any spare
            // width falls between them. Each is centred on the pill by its own drawn height.
            p.text(text_format::format_signed_delta(pill->delta), px + pw - 0.04f * w, l + (ph - drawn(0.036f * h, bold)) / 2.0f,
                   with_alpha(c, 1.0f), 0.036f * h, HAlign::Right, true);
        } else {
            const bool matched = pill->kind == Pill::Kind::Matched;
            const Rgba ic = matched ? with_alpha(c, 1.0f) : k.first_text;
            // The icon is sized from the pill's height, and the text starts 0.02 w after it, so
            // the two move together when the pill grows.
            const float s = 0.6f * ph;
            p.icon(matched ? kTargetIcon : kRocketIcon, px + 0.04f * w + s / 2.0f, l + ph / 2.0f, s, ic);
            p.text(matched ? "Matched PR!" : "First Attempt", px + 0.04f * w + s + 0.02f * w,
                   l + (ph - drawn(0.036f * h, regular)) / 2.0f, ic, 0.036f * h, HAlign::Left, false);
        }
        // The same step is counted in the height of a card without a table.
        l += ph + 1.2f * 0.036f * h;
    }

    // 7. Effort comparison table.
    if (r.comparison) {
        const float tx = x + 0.06f * w;
        const float tw = 0.88f * w;
        // Room kept free at the bottom: the ribbon's usual 0.1 h for a PR or KOM, otherwise the
        // card's plain margin.
        const float bottom = achieved ? 0.1f * h : 0.048f * h;
        // The panel takes what is left above that room, less a margin. With h = 1000, y = 0, a
        // pill, a ribbon and no raised texts, l is 495.2 and the panel is 1000 - 100 - 495.2 - 48
        // = 356.8 tall.
        const float th = std::fmax(4.0f * 0.074f * h, y + h - bottom - l - 0.048f * h);
        const auto panel = drawing::rounded_rect_clamped(tx, l, tw, th, 0.038f * h);
        p.fill(panel, k.table_fill);
        if (k.table_rim.a > 0.0f) frame.stroke(panel, drawing::Stroke(p.o(k.table_rim), 1.0f));
        const float c = 0.045f * w;
        const float iw = tw - 2.0f * c;
        // The three value columns are right edges, at 56, 82 and 100 % of the inner width, so
        // figures line up whatever their length. With w = 1000 they lie 547.4, 752.8 and 895 px
        // from the card's left edge.
        const float c1 = tx + c + 0.56f * iw;
        const float c2 = tx + c + 0.82f * iw;
        const float c3 = tx + c + iw;
        const float hy = l + 0.036f * h;
        p.text("This Ride", c1, hy, k.header, 0.024f * h, HAlign::Right, false);
        p.text("PR", c2, hy, k.header, 0.024f * h, HAlign::Right, false);
        p.text("Delta", c3, hy, k.header, 0.024f * h, HAlign::Right, false);
        p.fill(drawing::rect_path(tx + c, hy + 0.042f * h, iw, 1.0f), k.header_rule);
        // The flag says which direction counts as an improvement: a lower heart rate is better,
        // more power or cadence is better.
        const struct {
            const char* name;
            const char* unit;
            const std::pair<std::optional<float>, std::optional<float>>& values;
            bool lower_is_better;
        } rows[] = {{"Power", "W", r.comparison->power, false},
                    {"Heart Rate", "bpm", r.comparison->heart_rate, true},
                    {"Cadence", "rpm", r.comparison->cadence, false}};
        for (int i = 0; i < 3; ++i) {
            const auto& [current, previous] = rows[i].values;
            if (!current && !previous) continue;  // the slot stays empty
            // The row's top comes from its index, not from a running position, so the rows after a
            // skipped one keep their places.
            const float rt = hy + 0.06f * h + static_cast<float>(i) * 0.074f * h;
            if (i < 2) p.fill(drawing::rect_path(tx + c, rt + 0.074f * h, iw, 1.0f), k.row_rule);
            const float ty = rt + (0.074f * h - 0.033f * h) / 2.0f;
            p.text(rows[i].name, tx + c, ty, k.row_name, hs, HAlign::Left, false);
            if (current)
                p.text(whole_text(*current) + " " + rows[i].unit, c1, ty, k.current_value, 0.033f * h, HAlign::Right, true);
            if (previous)
                p.text(whole_text(*previous) + " " + rows[i].unit, c2, ty, k.pr_value, 0.033f * h, HAlign::Right, false);
            // A difference needs both efforts; with one missing, the row shows only the value it
            // has.
            if (current && previous) {
                const float d = *current - *previous;
                const bool better = rows[i].lower_is_better ? d < 0.0f : d > 0.0f;
                // Differences under half a unit are neutral. A heart rate of 150 against 155 gives
                // -5, which is better for that row and takes the faster colour.
                const Rgba dc = std::fabs(d) < 0.5f ? k.neutral : with_alpha(better ? k.faster : k.slower, 1.0f);
                p.text(whole_delta_text(d), c3, ty, dc, 0.031f * h, HAlign::Right, true);
            }
        }
    }

    // 8. Achievement ribbon.
    if (achieved) {
        // Laid over the bottom of the body, with only its lower corners rounded to follow the
        // card's. It measures from body_h, so it also sits right on a card shortened for want of a
        // table.
        p.fill(
            drawing::bottom_rounded_rect_path(x, y + body_h - rb, w, rb, std::fmin(std::fmin(0.05f * h, 0.052f * h), w / 2.0f)),
            r.is_kom ? k.ribbon_kom : k.ribbon_pr);
        const auto ribbon = fit_text(r.is_kom ? "King of the Mountain" : "Personal Best", 0.038f * h, 0.92f * w, bold);
        // Centred by the fitted size as drawn, not by the size asked for, so a shortened text
        // still stands in the middle of the band.
        const float ry = y + body_h - rb + (rb - drawing::readable_size(ribbon.size, bold)) / 2.0f;
        p.text(ribbon.text, cx + 1.0f, ry + 1.0f, k.ribbon_shadow, ribbon.size, HAlign::Center, true);
        p.text(ribbon.text, cx, ry, k.ribbon_text, ribbon.size, HAlign::Center, true);
    }
}

// Alpha 0 makes the painter skip the part, and the two rims test for it before stroking.
constexpr Rgba kNone{0, 0, 0, 0};

}  // namespace

// Takes most colours from the palette, with fixed tones for the KOM, the PR and the faster and
// slower marks. This look turns on the glows, the icon's circle and the lightened headline.
void draw_gradient_result(DrawTarget& frame, const SegmentOverlayEntry& entry, const SegmentResult& result,
                          const ResultConfig& config, const RectF& card, float opacity, const drawing::AccentPalette& pal,
                          const std::optional<Font>& font) {
    constexpr Rgba gold = rgb(1.0f, 0.78f, 0.55f, 1);
    constexpr Rgba violet = rgb(0.65f, 0.45f, 0.95f, 1);
    // The table's rim is the card's border at half its alpha, so that the inner frame stays
    // quieter than the outer one.
    const Rgba border_half = with_alpha(pal.border, pal.border.a / 2.0f);
    const CardLook look{
        pal.halo,
        pal.panel,
        pal.border,
        gold,
        violet,
        pal.text_secondary,
        gold,
        rgb(1.0f, 0.82f, 0.4f, 1),
        0.2f,
        0.3f,
        pal.halo,
        pal.text,
        pal.text,
        {0.3f, 0.2f, 0.1f},
        rgb(0.45f, 0.9f, 0.7f, 1),
        rgb(0.95f, 0.55f, 0.55f, 1),
        0.15f,
        violet,
        violet,
        pal.track,
        border_half,
        pal.text_muted,
        pal.border,
        pal.border,
        pal.text_secondary,
        pal.text_secondary,
        pal.text,
        pal.text_muted,
        rgb(1.0f, 0.715f, 0.575f, 1),
        lerp_rgb(pal.accent, pal.accent_secondary, 0.5f, 1.0f),
        rgb(0.06f, 0.04f, 0.1f, 1.0f),  // dark enough to read on the violet band on a small frame too
        rgb(0, 0, 0, 0.3f),
        0.45f,  // the violet on the dark violet card read dim
    };
    draw_card(frame, entry, result, config, card, opacity, look, font);
}

// The caller's accent stands for everything about a PR or a first attempt, while a KOM stays gold.
// Its glows behind the card, icon, headline, name and pill are switched off with empty colours or
// zero alphas; only the copies under the time remain.
void draw_modern_result(DrawTarget& frame, const SegmentOverlayEntry& entry, const SegmentResult& result,
                        const ResultConfig& config, const RectF& card, float opacity, const Rgba& accent,
                        const std::optional<Font>& font) {
    constexpr Rgba gold = rgb(1.0f, 0.84f, 0.0f, 1);
    const CardLook look{
        kNone,
        rgb(0.11f, 0.11f, 0.118f, 0.82f),
        rgb(1, 1, 1, 0.08f),
        gold,
        accent,
        rgb(1, 1, 1, 0.55f),
        gold,
        gold,  // the trophy keeps full alpha whatever the accent's
        0.0f,
        0.0f,
        kNone,
        rgb(1, 1, 1, 0.95f),
        rgb(1, 1, 1, 0.95f),
        {0.25f, 0.15f, 0.08f},
        rgb(0.188f, 0.82f, 0.345f, 1),
        rgb(1.0f, 0.271f, 0.227f, 1),
        0.0f,
        accent,
        accent,
        rgb(1, 1, 1, 0.04f),
        kNone,
        rgb(1, 1, 1, 0.35f),
        rgb(1, 1, 1, 0.08f),
        rgb(1, 1, 1, 0.04f),
        rgb(1, 1, 1, 0.55f),
        rgb(1, 1, 1, 0.55f),
        rgb(1, 1, 1, 0.95f),
        rgb(1, 1, 1, 0.35f),
        gold,
        accent,
        rgb(0, 0, 0, 0.9f),
        kNone,
        0.0f,
    };
    draw_card(frame, entry, result, config, card, opacity, look, font);
}

}  // namespace corvanta::compositor::segment_overlay::components::result
