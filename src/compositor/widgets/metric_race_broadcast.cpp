// The race-broadcast readout: a dark card, a caps label, the value in fixed glyph cells and a
// progress bar, or for the gradient kind a "%" and a ramp coloured by steepness.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/themed_text.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing {

namespace {

using layout::OverlayType;

constexpr Rgba rgb255(int r, int g, int b, float a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}

struct GradeStop {
    float grade;
    Rgba colour;
};
constexpr GradeStop kGradeScale[] = {
    {-5.0f, rgb255(58, 175, 228, 1)}, {-2.0f, rgb255(76, 199, 190, 1)}, {0.0f, rgb255(111, 170, 51, 1)},
    {3.0f, rgb255(183, 186, 43, 1)},  {5.0f, rgb255(242, 195, 29, 1)},  {8.0f, rgb255(235, 122, 32, 1)},
    {12.0f, rgb255(226, 75, 45, 1)},  {15.0f, rgb255(199, 43, 54, 1)},
};

// Every text of the look is set in this one face.
const Font kFont = Font::named("Barlow Condensed", FontWeight::SemiBold);

// A grade read back from its own text, locale-free; none unless the whole text is a finite number.
std::optional<float> read_grade(std::string_view text) {
    double g = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), g);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(g)) return std::nullopt;
    return to_f32(g);
}

float outline_width(const minimal_text::ResolvedMinimalTextStyle& st, float h) {
    return std::max(st.outline_width * h / 156.0f, file_px(0.5f));
}

bool compact_card(const RectF& r) { return r.h < file_px(110.0f) || r.w < file_px(84.0f); }

TextRun caption_run(const RectF& r, std::string caption, Rgba colour) {
    const float size = std::max((compact_card(r) ? 0.105f : 0.122f) * r.h, file_px(8.0f));
    return make_run(std::move(caption), {r.x + r.w / 2.0f, r.y + 0.12f * r.h}, colour, size, kFont, HAlign::Center);
}

}  // namespace

bool broadcast_caption_fits(const RectF& r, std::string_view label) {
    // Inside the card's rounded corners and the caption's outline.
    return readable_width(caption_run(r, upper_full(label), {1, 1, 1, 1})) <= 0.88f * r.w;
}

Rgba broadcast_grade_colour(float g) {
    if (std::isnan(g) || g <= kGradeScale[0].grade) return kGradeScale[0].colour;
    for (std::size_t i = 1; i < std::size(kGradeScale); ++i) {
        const GradeStop& hi = kGradeScale[i];
        if (g > hi.grade) continue;
        const GradeStop& lo = kGradeScale[i - 1];
        return mix_rgb(lo.colour, hi.colour, (g - lo.grade) / (hi.grade - lo.grade), 1.0f);
    }
    return kGradeScale[std::size(kGradeScale) - 1].colour;
}

namespace {

TextRun broadcast_value_run(std::string_view text, PointF at, float size, const minimal_text::ResolvedMinimalTextStyle& style,
                            float opacity, HAlign h) {
    TextRun run = make_run(std::string(text), at, times_alpha(style.number_color, opacity), size, kFont, h);
    run.tabular = true;
    return run;
}

}  // namespace

namespace {

// The room between a text and the ink below it that keeps their outlines and casings a reader's
// gap apart (their edges blur a pixel each way).
float text_gap(float outline) { return outline + legible_px(2.0f * Casing{}.reach + 4.0f) + 1.0f; }

// Where the value and its unit, raised to stay legible or set large, would meet: the unit moves
// down towards the bar, then the value up towards the caption's rule, until they keep a reader's
// gap. What they are still short of it by.
float keep_unit_below(TextRun& number, TextRun& unit, const RectF& r, float outline, float bar_top) {
    const auto value_ink = readable_ink(number), unit_ink = readable_ink(unit);
    if (!value_ink || !unit_ink) return 0.0f;
    const float gap = text_gap(outline);
    float short_by = value_ink->y + value_ink->h + gap - unit_ink->y;
    if (!(short_by > 0.0f)) return 0.0f;
    const float down = std::clamp(bar_top - gap - (unit_ink->y + unit_ink->h), 0.0f, short_by);
    unit.position.y += down;
    short_by -= down;
    const float rule = r.y + 0.25f * r.h;
    const float up = std::clamp(value_ink->y - (rule + gap), 0.0f, short_by);
    number.position.y -= up;
    return short_by - up;
}

}  // namespace

// A grade's "%" at 0.53 of the value's size.
constexpr float kPercentSize = 0.53f;

void draw_race_broadcast_plate(DrawTarget& frame, const RectF& r, float op) {
    const float c = std::fmin(r.w / 120.0f, r.h / 156.0f);
    const Path card = rounded_rect_path(r.x, r.y, r.w, r.h, std::min({r.h / 2.0f, r.w / 2.0f, std::max(2.0f * c, 1.0f)}));
    frame.fill(card, rgb255(7, 15, 20, 0.88f * op));
    frame.stroke(card, Stroke(rgb255(247, 244, 236, 0.25f * op), std::max(c, 1.0f), LineCap::Butt, LineJoin::Miter));
}

namespace {

// The least size the value is drawn at, however narrow the card.
constexpr float kLeastValueSize = 12.0f;

float percent_space_of(const minimal_text::ResolvedMinimalTextStyle& st, const RectF& r) {
    return outline_width(st, r.h) + legible_px(2.0f * Casing{}.reach + 2.0f) + 1.0f;
}

// The width the card needs for its caption and, for a grade, the widest grade it shows ("-00.0"
// and its "%") at the value's least size, both as raised to stay legible, inside its rounded
// corners and the texts' outlines.
float needed_width(const RectF& r, OverlayType kind, const std::string& caption, bool show_caption,
                   const minimal_text::ResolvedMinimalTextStyle& st) {
    float need = 0.0f;
    if (show_caption && !caption.empty()) need = readable_width(caption_run(r, caption, {1, 1, 1, 1})) / 0.88f;
    if (kind != OverlayType::Gradient) return need;
    const float least = file_px(kLeastValueSize);
    TextRun widest = make_run("-00.0", {}, {1, 1, 1, 1}, least, kFont, HAlign::Center);
    widest.tabular = true;
    const TextRun percent = make_run("%", {}, {1, 1, 1, 1}, kPercentSize * least, kFont, HAlign::Left);
    return std::fmax(need, (readable_width(widest) + percent_space_of(st, r) + readable_width(percent)) / 0.85f);
}

// A card too narrow for its texts once raised to stay legible widens where it stands, never past
// the layout room, rather than running them into its edges.
RectF widened_card(const DrawTarget& frame, const RectF& given, OverlayType kind, const std::string& caption, bool show_caption,
                   const minimal_text::ResolvedMinimalTextStyle& st) {
    float need = needed_width(given, kind, caption, show_caption, st);
    if (!(need > given.w)) return given;
    const float most = growth_limit(frame, given, true);
    RectF card = given;
    // Grown past a compact card's width, its caption is set larger: measured again there.
    for (int pass = 0; pass < 2 && need > card.w; ++pass) {
        card = grown_within(frame, given, std::fmin(need / given.w, most));
        card.y = given.y, card.h = given.h;
        need = std::fmax(need, needed_width(card, kind, caption, show_caption, st));
    }
    return card;
}

// The value, its unit and the bar laid out in a card, and how far the card grows down to hold them.
struct Rows {
    TextRun number, percent;
    std::optional<TextRun> unit;
    float size = 0.0f;
    float inset = 0.0f, hb = 0.0f;
    float below_unit = 0.0f;  // where the bar may rise to under the unit
    float drop = 0.0f;
};

// `least_drop` is what the card grows down by at least: the growth of the readout beside it.
Rows lay_out_rows(const RectF& r, bool gradient, std::string_view value, std::string_view unit, bool secondary,
                  const minimal_text::ResolvedMinimalTextStyle& st, float op, float least_drop) {
    const bool compact = compact_card(r);
    const float line = std::max(std::fmin(r.w / 120.0f, r.h / 156.0f), 1.0f);
    const float s0 = (compact ? 0.35f : 0.39f) * r.h;
    Rows rows{.number = broadcast_value_run(value, {r.x + r.w / 2.0f, r.y + 0.54f * r.h}, s0, st, op, HAlign::Center),
              .percent = make_run("%", {0.0f, 0.0f}, times_alpha(st.number_color, op), kPercentSize * s0, kFont, HAlign::Left),
              .unit = std::nullopt};
    TextRun& number = rows.number;
    // The digits' shaped width, at least half the size (a lone "-"); a grade's "%" is fitted with
    // its value: fitting the value alone ran the sign into the card's edge and the "%" past it.
    const auto value_width = [&] { return std::fmax(readable_width(number), 0.5f * number.size); };
    // The "%" stands clear of the last figure, both outlines and casings included.
    const float percent_space = percent_space_of(st, r);
    const float w0 = value_width() + (gradient ? percent_space + readable_width(rows.percent) : 0.0f);
    // The space after the value keeps its width as the texts shrink to fit.
    const float kept = gradient ? percent_space : 0.0f;
    float size = 0.85f * r.w >= w0 ? s0 : std::fmax(0.85f * r.w - kept, 0.0f) * s0 / std::fmax(w0 - kept, 1.0f);
    size = std::fmax(size, file_px(kLeastValueSize));
    rows.size = number.size = size;
    rows.percent.size = kPercentSize * size;
    // The bar, the flat strip and the ramp keep, casing included, a reader's gap inside the
    // card's rim: at 0.075 of the width from the sides and down to 0.963 of the height they sat
    // on it wherever the card is small against the file, its texts raised to stay legible.
    rows.inset = 0.5f * line + std::fmax(legible_px(Casing{}.reach), 1.25f) + legible_px(4.0f) + 1.0f;
    rows.hb = std::max(0.045f * r.h, file_px(3.0f));
    const float least_hb = file_px(2.0f);
    const float bar_top = std::fmin(r.y + 0.918f * r.h, r.y + r.h - rows.inset - rows.hb);
    if (!gradient && !unit.empty()) {
        const float us = std::max((compact ? 0.11f : 0.13f) * r.h, file_px(8.0f));
        rows.unit = make_run(upper_full(unit), {r.x + r.w / 2.0f, r.y + 0.755f * r.h}, times_alpha(st.unit_color, op), us, kFont,
                             HAlign::Center);
    }
    // A small card's raised caption, value and unit may leave no room for a reader's gap between
    // the value and its unit (a narrow upright file's cards, a four-figure value on a small square
    // file): the card grows down until they keep it.
    float drop = std::fmax(least_drop, 0.0f);
    const float outline = outline_width(st, r.h);
    if (rows.unit && compact && !secondary) {
        // A unit already as low as the bar lets it goes down only by what the card grows past that.
        for (int pass = 0; pass < 3; ++pass) {
            TextRun n = number, u = *rows.unit;
            const float short_by = keep_unit_below(n, u, r, outline, bar_top + drop);
            if (!(short_by > 0.0f)) break;
            drop += std::ceil(short_by);
        }
    }
    if (rows.unit) keep_unit_below(number, *rows.unit, r, outline, bar_top + drop);
    // The bar, at its thinnest, keeps a reader's gap below the unit as well as inside the rim: where
    // the card has no room for both, it grows down by the rest.
    const auto unit_ink = rows.unit ? readable_ink(*rows.unit) : std::nullopt;
    rows.below_unit = unit_ink ? unit_ink->y + unit_ink->h + text_gap(outline) : r.y;
    drop += std::ceil(std::fmax(rows.below_unit + least_hb + rows.inset - (r.y + r.h + drop), 0.0f));
    // A grade's value and its "%" are centred as one group, apart so the sign's rim never touches
    // the last figure's.
    if (gradient) {
        const float cells = value_width();
        const float xv = r.x + (r.w - cells - percent_space - readable_width(rows.percent)) / 2.0f;
        const float yv = r.y + 0.56f * r.h;
        number.position = {xv + cells / 2.0f, yv};
        rows.percent.position = {xv + cells + percent_space, yv + 0.15f * size};
        // On a small card, its value raised to stay legible, a steep ramp's high end came within a
        // pixel of the figures: the card grows down until the steepest keeps a reader's gap below
        // them, at any grade so that the card keeps its height as the grade changes.
        const float base = std::fmin(r.y + 0.94f * r.h, r.y + r.h - rows.inset);
        const float ramp_top = base - 0.035f * r.h, steepest = 0.103f * r.h;
        float low = -std::numeric_limits<float>::infinity();
        for (const TextRun& t : {broadcast_value_run("0", number.position, size, st, op, HAlign::Center), rows.percent})
            if (const auto ink = readable_ink(t)) low = std::fmax(low, ink->y + ink->h);
        drop += std::ceil(std::fmax(low + text_gap(outline) - (ramp_top - steepest), 0.0f));
    }
    rows.drop = drop;
    return rows;
}

}  // namespace

void draw_metric_race_broadcast(DrawTarget& frame, const RectF& given, OverlayType kind, std::string_view label,
                                std::string_view value, std::string_view unit, std::optional<std::string_view> secondary,
                                float op, float fraction, const ElementStyleContext& context,
                                const std::optional<PairedReading>& pair) {
    if (!(given.w >= 1.0f && given.h >= 1.0f) || !visible_opacity(op)) return;
    const auto st = text_theme_of(context).resolve_overlay_style(kind, std::nullopt, true);
    const std::string caption = kind == OverlayType::HeartRate ? std::string("HEART RATE") : upper_full(label);
    const RectF r = widened_card(frame, given, kind, caption, st.show_label, st);
    const OutlinedText draw(frame, st, outline_width(st, r.h), op);
    const float line = std::max(std::fmin(r.w / 120.0f, r.h / 156.0f), 1.0f);
    const bool compact = compact_card(r);
    const float cx = r.x + r.w / 2.0f;
    const bool gradient = kind == OverlayType::Gradient;
    if (gradient && value.starts_with('+')) value.remove_prefix(1);
    const bool has_secondary = secondary && !secondary->empty();
    Rows rows = lay_out_rows(r, gradient, value, unit, has_secondary, st, op, 0.0f);
    // A pair side by side (the distance home and the distance left) grows down alike, as far as
    // the one that must grow most, so the two stand as tall. The other reads in the same unit.
    if (pair && !gradient) {
        const RectF theirs = widened_card(frame, given, kind, upper_full(pair->label), st.show_label, st);
        const float their_drop = lay_out_rows(theirs, gradient, pair->value, unit, has_secondary, st, op, 0.0f).drop;
        if (their_drop > rows.drop) rows = lay_out_rows(r, gradient, value, unit, has_secondary, st, op, their_drop);
    }
    TextRun& number = rows.number;
    TextRun& percent = rows.percent;
    std::optional<TextRun>& unit_run = rows.unit;
    const float inset = rows.inset, hb = rows.hb, below_unit = rows.below_unit, drop = rows.drop;
    const float least_hb = file_px(2.0f);
    // The ramp's foot and the line a climb starts from; its steepest rise.
    const float base = std::fmin(r.y + 0.94f * r.h, r.y + r.h - inset);
    const float ramp_top = base - 0.035f * r.h, steepest = 0.103f * r.h;
    const RectF card{r.x, r.y, r.w, r.h + drop};

    draw_race_broadcast_plate(frame, card, op);

    if (!caption.empty() && st.show_label) {
        draw(caption_run(r, caption, times_alpha(st.label_color, op)));
    }
    if (!compact) {
        frame.stroke(line_path({r.x + 0.075f * r.w, r.y + 0.25f * r.h}, {r.x + r.w - 0.075f * r.w, r.y + 0.25f * r.h}),
                     Stroke(rgb255(247, 244, 236, 0.42f * op), line, LineCap::Square, LineJoin::Miter));
    }

    if (!gradient) {
        if (unit_run) {
            draw(number);
            draw(*unit_run);
        } else {
            draw(number);
        }
    } else {
        draw(number);
        draw(percent);
    }

    if (secondary && !secondary->empty()) {
        const Rgba colour = times_alpha(st.unit_color, 0.72f * op);
        draw.faded(0.72f)(make_run(upper_full(*secondary), {cx, r.y + 0.855f * r.h}, colour,
                                   std::max(0.075f * r.h, file_px(7.0f)), kFont, HAlign::Center));
    }

    const float xb = r.x + 0.075f * r.w;
    const float bar = r.w - 0.15f * r.w;
    const Rgba track{1.0f, 1.0f, 1.0f, 0.18f * op};
    const float x0 = std::fmax(xb, r.x + inset);
    const float x1 = std::fmin(xb + bar, r.x + r.w - inset);
    if (!gradient) {
        // Clear of the rim the bar may rise towards the unit: it thins to keep its gap from it.
        const float foot = std::fmin(r.y + 0.918f * r.h + hb, r.y + r.h - inset) + drop;
        const float top = std::fmax(foot - hb, std::fmin(below_unit, foot - least_hb));
        const float height = foot - top;
        frame.fill(rect_path(x0, top, x1 - x0, height), track);
        const float filled = clamp_to(finite_or_zero(fraction), 0.0f, 1.0f) * (x1 - x0);
        if (filled > 0.0f) {
            const Rgba accent = context.accent_color;
            const Rgba fill = accent == Rgba{0, 0, 0, 0} ? rgb255(242, 195, 19, op) : times_alpha(accent, op);
            frame.fill(rect_path(x0, top, filled, height), fill);
        }
        return;
    }
    // The strip stands where the ramp's foot would.
    const auto grade = read_grade(value);
    if (!grade) {
        const float hs = std::max(0.025f * r.h, file_px(2.0f));
        frame.fill(rect_path(x0, std::fmin(r.y + 0.915f * r.h, base - hs) + drop, x1 - x0, hs), track);
        return;
    }
    const float g = *grade;
    const float length = std::fmin(xb + bar, r.x + r.w - inset - 0.5f) - x0;
    const float rise = clamp_to(g / 15.0f, -1.0f, 1.0f) * steepest;
    // A descent's top line falls to the right from as high as a climb's rise reaches down to the
    // line a climb starts from: falling from that line, it crossed the base and hung below it,
    // onto the rim at -12.4 % and past the card's foot from -15 %.
    const float start = ramp_top + drop + std::fmin(rise, 0.0f);
    for (int i = 0; i < 12; ++i) {
        const float f0 = static_cast<float>(i) / 12.0f;
        const float f1 = static_cast<float>(i + 1) / 12.0f;
        // Each slice runs half a pixel into the next so that no seam shows.
        frame.fill(segment_area_path(x0 + f0 * length, base + drop, start - f0 * rise, x0 + f1 * length + 0.5f, start - f1 * rise),
                   times_alpha(broadcast_grade_colour(g * f1), op));
    }
}

}  // namespace corvanta::compositor::drawing
