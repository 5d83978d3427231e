#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <optional>
#include <string_view>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/segment_shapes.h"
#include "compositor/drawing/text/text_layout.h"
#include "compositor/segment_overlay/components/fitted_text.h"
#include "compositor/segment_overlay/components/look_helpers.h"
#include "compositor/segment_overlay/components/progress.h"
#include "compositor/segment_overlay/components/result.h"
#include "compositor/segment_overlay/components/stacked_lines.h"
#include "compositor/widgets/cyberpunk_segments.h"
#include "text_format/time_text.h"

namespace corvanta::compositor::segment_overlay::components::result::cyberpunk {

using drawing::HAlign;
using drawing::VAlign;

namespace {

// The stat columns' grey labels, units and notes: at 0.6 they sank under 3:1 over bright footage
// seen through the card.
Rgba label_grey(float a) { return rgb(1, 1, 1, 0.72f * a); }
constexpr Rgba kOrange = rgb(1.0f, 0.42f, 0.165f, 1);
constexpr Rgba kGold = rgb(1.0f, 0.843f, 0.0f, 1);
constexpr Rgba kGreen = rgb(0.188f, 0.82f, 0.345f, 1);
constexpr Rgba kRed = rgb(1.0f, 0.271f, 0.227f, 1);

// Half away from zero; negative and NaN give 0, huge values saturate.
std::int64_t count_of(float v) {
    const float r = std::round(v);
    if (!(r > 0.0f)) return 0;
    return r >= 1.0e9f ? 1'000'000'000 : static_cast<std::int64_t>(r);
}

Rgba band_colour(float grade) {
    const float a = std::fabs(grade);
    if (grade < -0.5f) return rgb(0.4f, 0.83f, 0.88f, 1);
    if (a < 3.0f) return rgb(0.7f, 0.7f, 0.7f, 1);
    if (a < 6.0f) {
        const float u = (a - 3.0f) / 3.0f;
        return rgb(0.86f + 0.14f * u, 0.78f - 0.12f * u, 0.31f - 0.12f * u, 1);
    }
    if (a < 10.0f) {
        const float u = (a - 6.0f) / 4.0f;
        return rgb(1.0f, 0.55f - 0.2f * u, 0.165f - 0.04f * u, 1);
    }
    const float u = std::fmin((a - 10.0f) / 8.0f, 1.0f);
    return rgb(1.0f, 0.27f - 0.12f * u, 0.23f - 0.08f * u, 1);
}

void draw_bar(DrawTarget& frame, const StatBar& bar, float xi, float y, float s, std::int64_t n, float a) {
    if (n <= 0) return;
    const float h = bar.kind == StatBar::Kind::Gradient ? 6.0f * s : 6.0f;
    const auto cell = [&](std::int64_t k, const std::optional<Rgba>& c) {
        const RectF box{xi + 6.0f * s * static_cast<float>(k), y, 4.0f * s, h};
        // An unlit cell as the look's readouts draw theirs: white at 0.12 alone sank into the card over snow.
        if (!c) return drawing::draw_unlit_cyberpunk_segment(frame, box, a);
        frame.fill(drawing::rect_path(box.x, box.y, box.w, box.h), *c);
    };
    const std::optional<Rgba> unlit;
    switch (bar.kind) {
        case StatBar::Kind::Comparison: {
            const float v = bar.value;
            const float r = bar.reference;
            if (!(v > 0.0f) && !(r > 0.0f)) return;
            const float m = 1.15f * (std::isnan(v) ? r : std::fmax(v, r));
            if (!(m > 0.0f)) return;
            const auto lit = count_of(v / m * static_cast<float>(n));
            for (std::int64_t k = 0; k < n; ++k) cell(k, k < lit ? with_alpha(kOrange, 0.7f * a) : unlit);
            const auto t = count_of(r / m * static_cast<float>(n));
            if (t >= 1 && t <= n)
                frame.fill(drawing::rect_path(xi + 6.0f * s * static_cast<float>(t - 1) + 4.0f * s, y - 2.0f, 1.5f, 10.0f),
                           rgb(1, 1, 1, 0.55f * a));
            return;
        }
        case StatBar::Kind::Gradient: {
            const auto lit = count_of(std::fmin(std::fabs(bar.value) / 15.0f, 1.0f) * static_cast<float>(n));
            const Rgba band = band_colour(bar.value);
            for (std::int64_t k = 0; k < n; ++k)
                cell(k,
                     k < lit ? with_alpha(band, (static_cast<float>(k + 1) / static_cast<float>(lit) * 0.3f + 0.6f) * a) : unlit);
            return;
        }
        case StatBar::Kind::Fraction: {
            const float f = std::isnan(bar.value) ? 0.0f : std::clamp(bar.value, 0.0f, 1.0f);
            const auto lit = count_of(f * static_cast<float>(n));
            for (std::int64_t k = 0; k < n; ++k)
                cell(k, k < lit ? with_alpha(kOrange, (static_cast<float>(k + 1) / static_cast<float>(n) * 0.4f + 0.5f) * a)
                                : unlit);
            return;
        }
    }
}
}  // namespace

std::vector<CyberpunkStat> build_stat_columns(const SegmentOverlayEntry& entry, const SegmentResult& result) {
    std::vector<CyberpunkStat> out;
    if (result.comparison) {
        const float current = result.comparison->power.first.value_or(0.0f);
        const float previous = result.comparison->power.second.value_or(0.0f);
        out.push_back({fmt::format("{:.0f}", current),
                       fmt::format("PR: {:.0f}W", previous),
                       "POWER",
                       "W",
                       {StatBar::Kind::Comparison, current, previous}});
    } else {
        out.push_back({"\u2014", "", "POWER", "W", {StatBar::Kind::Comparison, 0.0f, 0.0f}});
    }
    const float g = entry.average_grade;
    out.push_back({fmt::format("{}{:.1f}", g > 0.0f ? "+" : "", g),
                   fmt::format("max: {:.1f}%", entry.maximum_grade),
                   "GRADIENT",
                   "%",
                   {StatBar::Kind::Gradient, g, 0.0f}});
    const float gain = std::fabs(g) * entry.distance / 100.0f;
    out.push_back({fmt::format("{:.0f}", gain * 3.28084f),
                   fmt::format("{:.0f}m", gain),
                   "ELEV GAIN",
                   "FT",
                   {StatBar::Kind::Fraction, std::fmin(gain / 500.0f, 1.0f), 0.0f}});
    return out;
}

namespace {

// The card's units: 420 across as laid out, its rows and its stat columns each 374 wide. In one
// wide row the stat columns stand a column's gap right of the rows.
constexpr float kCardUnits = 420.0f;
constexpr float kBlockUnits = 374.0f;
constexpr float kWideGapUnits = 24.0f;
constexpr float kWideUnits = 16.0f + kBlockUnits + kWideGapUnits + kBlockUnits + 30.0f;
// About as tall as its rows need at the card's sizes: the drawing fits it to them.
constexpr float kWideHeightUnits = 130.0f;

}  // namespace

RectF fit_card(const RectF& rect) {
    const auto [x0, y0, w0, h0] = rect;
    const bool wide = w0 / h0 > 1.75f;
    const float w = wide ? 1.75f * h0 : w0;
    const float h = wide ? h0 : w0 / 1.75f;
    return {x0 + (w0 - w) / 2.0f, y0 + (h0 - h) / 2.0f, w, h};
}

RectF wide_card(const RectF& rect) {
    const RectF card = fit_card(rect);
    const float s = card.w / kCardUnits;
    const float w = kWideUnits * s, h = kWideHeightUnits * s;
    return {card.x + 0.5f * (card.w - w), card.y + 0.5f * (card.h - h), w, h};
}

namespace {

// How far below a top-anchored line's top its baseline lies, the text drawn at its legible size.
float baseline_below_top(float size, const Font& font) {
    drawing::TextRun run;
    run.content = "0";
    run.size = drawing::readable_size(size, font);
    run.font = font;
    const auto laid = drawing::text::layout_text(run);
    return laid ? laid->baseline - laid->top : size;
}

// A missing value.
constexpr std::string_view kDash = "\u2014";

// How far to move a dash set with its baseline at `baseline`. Text is drawn with its baseline on
// a whole pixel, its casing round the outline where it was placed: half a pixel apart, a dash
// about a pixel thick stands beside its casing rather than inside it (2.8:1 on a 720p upright
// file). A dash whose baseline falls more than 0.4 px of the file from a whole one moves onto it;
// worked out in the file's pixels, so a preview showing the file at another size moves it alike.
float dash_onto_whole_pixel(const drawing::DrawTarget& frame, float baseline) {
    const auto file = drawing::file_frame_lines();
    if (!file || !(file->scale > 0.0f) || !std::isfinite(baseline)) return 0.0f;
    const float origin = drawing::layout_room(frame).y;
    const float at = (baseline - origin) / file->scale;
    const float off = std::round(at) - at;
    return std::fabs(off) > 0.4f ? off * file->scale : 0.0f;
}

// A file pixel, on a file under 1080 lines whose frame holds no place for the card raised and
// draws it in proportion; 0 elsewhere. There its hair-width spaces and its bars and rules, a whole
// pixel or more at any size, stood within a pixel of its small texts.
float in_proportion_px(const drawing::DrawTarget& frame) {
    const auto file = drawing::file_frame_lines();
    if (!file || !(file->lines < 1080.0f) || !(file->scale > 0.0f) || drawing::raised_past_proportion(frame)) return 0.0f;
    return file->scale;
}

}  // namespace

void draw_dashed_line(DrawTarget& frame, float x, float y, float length, float s, float a, const Rgba& colour) {
    const float period = 8.0f * s;
    if (!(period > 0.0f)) return;
    const auto n = count_of(std::floor(length / period));
    for (std::int64_t i = 0; i < std::min<std::int64_t>(n, 100'000); ++i)
        frame.fill(drawing::rect_path(x + period * static_cast<float>(i), y, 5.0f * s, 2.0f), with_alpha(colour, colour.a * a));
}

void draw_cyberpunk_result(DrawTarget& frame, const SegmentOverlayEntry& entry, const SegmentResult& r, const RectF& rect,
                           float a, const std::optional<Font>& font, bool wide, float squash) {
    const auto font_for = [&](std::string_view fallback) {
        Font f = font ? *font : Font::named(fallback);
        if (!font || font->weight == drawing::FontWeight::Normal) f.weight = drawing::FontWeight::Bold;
        f.style = drawing::FontStyle::Normal;
        return f;
    };
    const Font header_font = font_for("Orbitron");
    const Font body_font = font_for("Rajdhani");
    // Drawn shorter, the card keeps the width it has in the whole rectangle, about the same middle.
    const bool shorter = !wide && squash > 0.0f && squash < 1.0f;
    RectF fitted = wide ? rect : fit_card(rect);
    if (shorter) {
        const float whole_h = rect.h / squash;
        const RectF whole = fit_card({rect.x, rect.y + 0.5f * (rect.h - whole_h), rect.w, whole_h});
        fitted = {whole.x, whole.y + 0.5f * (1.0f - squash) * whole.h, whole.w, squash * whole.h};
    }
    const float X = fitted.x, Y = fitted.y, W = fitted.w;
    float H = fitted.h;
    if (!(W > 0.0f) || !(H > 0.0f)) return;
    const float s = W / (wide ? kWideUnits : kCardUnits);
    const float L = X + 16.0f * s;
    // The rows' width; the stat columns' too, at their own left edge.
    const float CW = wide ? kBlockUnits * s : W - 46.0f * s;
    const float SL = wide ? L + CW + kWideGapUnits * s : L;
    const bool highlight = r.is_pr || r.is_kom;
    const Rgba accent = r.is_kom ? kGold : kOrange;
    // A small card raises its texts to stay legible: each line is placed below the one above as
    // drawn, each text fitted to its slot, and the card grows within its rectangle to hold them.
    const auto drawn = [](float size, const Font& f) { return drawing::readable_size(size, f); };
    const auto width_of = [&](std::string_view t, float size, const Font& f) { return text_width(t, drawn(size, f), f); };

    const float px = in_proportion_px(frame);
    float badge_w = 0.0f, badge_h = 24.0f * s;
    const std::string_view badge = r.is_kom ? "KOM!" : "NEW PR!";
    if (highlight) {
        // Its letters keep a clear room from its sides at any size they are raised to, within the
        // card's width.
        badge_w = std::fmin(std::fmax((r.is_kom ? 55.0f : 70.0f) * s, width_of(badge, 14.0f * s, body_font) +
                                                                          2.0f * std::fmax(5.0f * s, drawing::legible_px(6.0f))),
                            CW);
        badge_h = std::fmax(badge_h, 1.3f * drawn(14.0f * s, body_font) + 4.0f * px);
        badge_w = std::fmin(badge_w + 4.0f * px, CW);
    }
    const float badge_x = (wide ? L + CW : X + W - 30.0f * s) - badge_w;
    const auto header =
        fit_text("SEGMENT COMPLETE", 12.0f * s, highlight ? badge_x - std::fmax(6.0f * s, 3.0f * px) - L : CW, header_font);
    const auto name = fit_text(entry.name, 22.0f * s, CW, body_font);
    const std::string time = progress::elapsed_text(r.elapsed);
    const float time_w = width_of(time, 44.0f * s, body_font), time_h = drawn(44.0f * s, body_font);
    std::optional<float> d;
    std::string delta;
    float pill_x = 0.0f, pill_w = 0.0f, pill_h = 0.0f;
    bool pill_below = false;
    if (r.delta_vs_previous_pr) {
        // A PR or KOM card always reads as faster: its stored difference is shown negated in green.
        d = highlight ? -std::fabs(*r.delta_vs_previous_pr) : *r.delta_vs_previous_pr;
        delta = text_format::format_signed_delta(*d) + " vs PR";
        pill_w = std::fmin(std::fmax(110.0f * s, width_of(delta, 14.0f * s, body_font) + 12.0f * s), CW);
        pill_h = std::fmax(26.0f * s, 1.4f * drawn(14.0f * s, body_font));
        pill_x = std::fmax(L + 154.0f * s, L + time_w + 8.0f * s);
        if (pill_x + pill_w > L + CW) {
            // No room beside the time: under it.
            pill_x = L;
            pill_below = true;
        }
    }
    const float label_h = drawn(10.0f * s, header_font);
    const auto value_ink = ink_of("0", 26.0f * s, body_font, 0.0f);
    const float value_h = drawn(26.0f * s, body_font);
    // The rows' places, `v` the card's unit for the room between them (its texts and marks keep
    // their sizes).
    struct Rows {
        float v, head_y, name_y, time_y, pill_y, rows_end, rule_y, label_y, value_y, bar_y, sub_y, content_end;
    };
    const auto rows_at = [&](float v) {
        Rows o{};
        o.v = v;
        o.head_y = Y + 26.0f * v;
        const float row1_end = std::fmax(o.head_y + drawn(header.size, header_font), highlight ? Y + 20.0f * v + badge_h : 0.0f);
        o.name_y = std::fmax(Y + 48.0f * v, row1_end + 3.0f * v);
        o.time_y = std::fmax(Y + 72.0f * v, o.name_y + drawn(name.size, body_font) + 2.0f * v);
        // Figures only: the time's line needs no room below its baseline.
        o.rows_end = o.time_y + 0.8f * time_h;
        if (d) {
            o.pill_y = pill_below ? o.time_y + 0.8f * time_h + 4.0f * v : o.time_y + 2.0f * v;
            o.rows_end = std::fmax(o.rows_end, o.pill_y + pill_h);
        }
        // In one wide row the stat columns' labels stand level with the headline, under the top rule.
        o.rule_y = wide ? Y + 12.0f * s : std::fmax(Y + 112.0f * v, o.rows_end + 4.0f * v);
        o.label_y = o.rule_y + 14.0f * v;
        // Capitals only: the label's line needs no room below its baseline. The values and units
        // under the labels keep a reader's gap from them, both casings on top, at the sizes drawn.
        const auto label_ink = ink_of("ELEV GAIN", 10.0f * s, header_font, o.label_y);
        const float under_labels = label_ink && value_ink
                                       ? label_ink->y + label_ink->h + std::fmax(drawing::legible_px(9.0f), 8.0f) - value_ink->y
                                       : 0.0f;
        o.value_y = std::max({wide ? o.rule_y + 30.0f * s : Y + 142.0f * v, o.label_y + 0.8f * label_h + 3.0f * v, under_labels});
        o.bar_y = std::fmax(o.value_y + 30.0f * v, o.value_y + value_h + 3.0f * v);
        // The bars are 6 px tall at any size (the comparison's mark 8 below their top).
        o.sub_y = std::fmax(o.bar_y + 14.0f * v, px > 0.0f ? o.bar_y + 8.0f + 2.0f * px : 0.0f);
        // The bottom rule, 2 px tall, keeps clear of the notes above it.
        o.content_end =
            o.sub_y + drawn(11.0f * s, body_font) + std::fmax(8.0f * v, px > 0.0f ? 4.0f * v + 2.0f + 2.0f * px : 0.0f);
        return o;
    };
    Rows rows = rows_at(s);
    if (shorter && rows.content_end - Y > H) {
        // Drawn shorter, its rows close up as far as its height needs, the room between them down to
        // a quarter; short of that the card grows to hold them.
        float fits = 0.25f * s, short_of = s;
        if (rows_at(fits).content_end - Y <= H)
            for (int halving = 0; halving < 8; ++halving) {
                const float mid = 0.5f * (fits + short_of);
                (rows_at(mid).content_end - Y <= H ? fits : short_of) = mid;
            }
        rows = rows_at(fits);
    }
    const float v = rows.v, head_y = rows.head_y, name_y = rows.name_y, time_y = rows.time_y, pill_y = rows.pill_y;
    const float rows_end = rows.rows_end, rule_y = rows.rule_y, label_y = rows.label_y, value_y = rows.value_y;
    const float bar_y = rows.bar_y, sub_y = rows.sub_y, content_end = rows.content_end;
    if (wide)
        H = std::fmax(content_end, rows_end + 8.0f * s) - Y;
    else if (shorter)
        H = std::fmax(H, content_end - Y);
    else
        H = std::fmax(H, std::fmin(content_end - Y, rect.y + rect.h - Y));

    const auto panel = drawing::chamfered_rect_path(X, Y, W, H, 14.0f * s);
    // Dark enough that its grey labels read over snow as well as over shade.
    frame.fill(panel, rgb(0.06f, 0.06f, 0.08f, 0.82f * a));
    frame.stroke(panel, drawing::Stroke(with_alpha(accent, highlight ? a : 0.25f * a), highlight ? 1.5f : 1.0f));
    if (highlight) {
        frame.fill(panel, with_alpha(accent, 0.08f * a));
        frame.fill(drawing::rect_path(X, Y, 4.0f * s, H - 14.0f * s), with_alpha(accent, 0.8f * a));
        frame.fill(drawing::rect_path(X, Y, 12.0f * s, H - 14.0f * s), with_alpha(accent, 0.1f * a));
    } else {
        frame.fill(drawing::rect_path(X, Y, 3.0f * s, H - 14.0f * s), with_alpha(kOrange, 0.5f * a));
    }
    draw_dashed_line(frame, L, Y + 12.0f * v, W - 46.0f * s, s, a, accent);
    // The header's and the badge's small letters in the accent lightened: in the accent itself they
    // sank under 3:1 on a small frame over bright footage.
    const Rgba words = lerp_rgb(accent, rgb(1, 1, 1, 1), 0.35f, a);
    text(frame, header.text, L, head_y, words, header.size, HAlign::Left, VAlign::Top, header_font);
    if (highlight) {
        const auto box = drawing::rect_path(badge_x, Y + 20.0f * v, badge_w, badge_h);
        frame.fill(box, with_alpha(accent, 0.15f * a));
        frame.stroke(box, drawing::Stroke(with_alpha(accent, a), 1.5f));
        text(frame, badge, badge_x + badge_w / 2.0f, Y + 20.0f * v + badge_h / 2.0f, words, 14.0f * s, HAlign::Center,
             VAlign::Center, body_font);
    }
    text(frame, name.text, L, name_y, rgb(1, 1, 1, 0.95f * a), name.size, HAlign::Left, VAlign::Top, body_font);
    text(frame, time, L, time_y, rgb(1, 1, 1, 0.95f * a), 44.0f * s, HAlign::Left, VAlign::Top, body_font);
    if (d) {
        const Rgba dc = (*d < 0.0f || highlight) ? kGreen : kRed;
        const auto pill = drawing::rect_path(pill_x, pill_y, pill_w, pill_h);
        frame.fill(pill, with_alpha(dc, 0.12f * a));
        frame.stroke(pill, drawing::Stroke(with_alpha(dc, a), 1.0f));
        const auto t = fit_text(delta, 14.0f * s, pill_w - 8.0f * s, body_font);
        text(frame, t.text, pill_x + pill_w / 2.0f, pill_y + pill_h / 2.0f, with_alpha(dc, a), t.size, HAlign::Center,
             VAlign::Center, body_font);
    }
    if (wide) {
        // The rule between the rows and the stat columns, stood up between them.
        const float period = 8.0f * s, x = SL - 0.5f * kWideGapUnits * s - 1.0f;
        for (float y = rule_y; y + 5.0f * s <= Y + H - 8.0f * s; y += period)
            frame.fill(drawing::rect_path(x, y, 2.0f, 5.0f * s), rgb(1, 1, 1, 0.1f * a));
    } else {
        draw_dashed_line(frame, L, rule_y, CW, s, a, rgb(1, 1, 1, 0.1f));
    }

    // A column's texts keep to it; the last one's reach the card's right edge.
    const float cw = CW / 3.0f;
    const auto n = count_of(std::floor((cw - 20.0f * s) / (6.0f * s)));
    const auto columns = build_stat_columns(entry, r);
    // Raised to its least size a label can fill its column and meet the next one: a middle
    // column's label then starts further left, into the room its left neighbour's label leaves,
    // to keep a column's gap before the next. A word's space between them read as one run of
    // words ("GRADIENT ELEV GAIN"): the gap is three of them, the label's size as drawn.
    const float label_gap = drawn(10.0f * s, header_font);
    float label_end = SL;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto& col = columns[i];
        const float xi = SL + static_cast<float>(i) * cw;
        const float slot = (i + 1 < columns.size() ? xi + cw : X + W - 12.0f * s) - xi - 3.0f * s;
        // Fitted to its slot as ever (the card grows until its labels fit), then moved.
        const auto label = fit_text(col.label, 10.0f * s, slot, header_font);
        const float label_w = width_of(label.text, label.size, header_font);
        float label_x = xi;
        if (i > 0 && i + 1 < columns.size()) {
            const float over = xi + label_w + label_gap - (xi + cw);
            if (over > 0.0f) label_x -= std::fmin(over, std::fmax(xi - (label_end + label_gap), 0.0f));
        }
        label_end = label_x + label_w;
        text(frame, label.text, label_x, label_y, label_grey(a), label.size, HAlign::Left, VAlign::Top, header_font);
        const float unit_w = width_of(col.unit, 11.0f * s, header_font);
        // The unit a word's space after the value, a sign ("%") a hair's; both on the value's baseline.
        const float space =
            col.unit == "%" ? std::fmax(2.0f * s, 2.0f * px) : std::fmax(drawing::word_space(11.0f * s, header_font), 3.0f * px);
        const auto value = fit_text(col.value, 26.0f * s, std::fmax(slot - unit_w - space, 0.5f * slot), body_font);
        const float dash_y =
            value.text == kDash ? dash_onto_whole_pixel(frame, value_y + baseline_below_top(value.size, body_font)) : 0.0f;
        text(frame, value.text, xi, value_y + dash_y, rgb(1, 1, 1, 0.95f * a), value.size, HAlign::Left, VAlign::Top, body_font);
        const float unit_x = xi + width_of(value.text, value.size, body_font) + space;
        if (unit_x + unit_w <= xi + slot + 0.5f)
            text(frame, col.unit, unit_x,
                 value_y + baseline_below_top(value.size, body_font) - baseline_below_top(11.0f * s, header_font), label_grey(a),
                 11.0f * s, HAlign::Left, VAlign::Top, header_font);
        draw_bar(frame, col.bar, xi, bar_y, s, n, a);
        if (!col.sub_text.empty()) {
            const auto sub = fit_text(col.sub_text, 11.0f * s, slot, body_font);
            text(frame, sub.text, xi, sub_y, label_grey(a), sub.size, HAlign::Left, VAlign::Top, body_font);
        }
    }

    draw_dashed_line(frame, X + 14.0f * s + 2.0f, Y + H - 4.0f * v, W - 28.0f * s - 4.0f, s, highlight ? a : 0.25f * a, accent);
}

}  // namespace corvanta::compositor::segment_overlay::components::result::cyberpunk
