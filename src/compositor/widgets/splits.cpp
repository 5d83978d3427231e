/*
 * Reduces a splits reading to at most five rows and paints them in the chosen look, or paints a
 * waiting panel when there is no split yet. The entry function dispatches on the look. Each row
 * renderer then draws back to front: optional background, header, row bands, text. The renderers
 * share one row layout and one pair of formatters for pace and change, so the looks differ in
 * colours, fonts and decoration but not in content. Nearly all positions and sizes are fractions
 * of the panel rectangle, and the panel opacity is multiplied into each colour before drawing.
 */
#include "compositor/widgets/splits.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "compositor/drawing/shapes.h"
#include "compositor/drawing/text_panels.h"
#include "compositor/palettes/accent_palette.h"
#include "compositor/palettes/palette_table.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing {
namespace {

using telemetry::Split;

constexpr Rgba kGreen{0.42f, 0.796f, 0.467f, 1};
constexpr Rgba kRed{0.941f, 0.416f, 0.416f, 1};
constexpr Rgba kOrange{1.0f, 0.42f, 0.208f, 1};
constexpr Rgba kAmber{1.0f, 0.78f, 0.2f, 1};
// Five rows are what the layout holds. The fifth band ends at 0.18 + 4 * 0.155 + 0.14 = 0.94 of
// the height, and a sixth would run past the bottom edge.
constexpr std::size_t kMaxRows = 5;

// One row of the list: the split and whether it is the one in progress.
struct Row {
    // Borrowed from the SplitsView passed to rows_of, so a Row must not outlive that view.
    const Split* split;
    bool current;
    // Both values are absolute target coordinates with the panel's y already added.
    float top;
    float centre;
};

// Lists the completed splits oldest first, with the split in progress always in the last row. With
// five completed splits and a current one, the current split would take the fifth row and the
// newest completed one would be dropped. recent_splits_view therefore keeps only four in that
// case.
std::vector<Row> rows_of(const SplitsView& v, const RectF& r) {
    std::vector<Row> rows;
    const std::size_t n = std::min(v.recent.size() + (v.current ? 1 : 0), kMaxRows);
    for (std::size_t i = 0; i < n; ++i) {
        // Rows are 0.155 of the height apart while their bands are 0.14 high, which leaves a small
        // gap. In a panel 200 high at y 0 the tops are 36, 67, 98 and so on, and each centre lies
        // 14 below its top, the middle of a 28 high band.
        const float top = r.y + 0.18f * r.h + static_cast<float>(i) * 0.155f * r.h;
        const bool current = v.current && i + 1 == n;
        if (!current && i >= v.recent.size()) break;
        rows.push_back({current ? &*v.current : &v.recent[i], current, top, top + 0.07f * r.h});
    }
    return rows;
}

// Binds a target and a font so that callers pass only what varies. The y argument is the vertical
// middle of the text, which is why rows pass their centre. It holds a reference to the target and
// is meant to live within one draw call.
struct Text {
    DrawTarget& frame;
    Font font;
    void operator()(std::string_view s, float x, float y, float size, Rgba c, HAlign h) const {
        draw_text(frame, s, x, y, c, size, font, h, VAlign::Center);
    }
};

// Header, and per row the number, pace and change columns; the colours come from the look.
struct RowColours {
    // The colours must arrive with opacity already applied, since row_texts adds none. All six
    // have the same type and are filled by position, so swapping two in an initialiser still
    // compiles.
    Rgba number, pace, live, even, faster, slower;
};

// The pace and change columns are right-aligned, so their right edges line up from row to row
// whatever the text length.
void row_texts(const Text& text, const Text& value_text, const RectF& r, const Row& row, std::string_view unit,
               const RowColours& c, std::string_view down, std::string_view up) {
    text(fmt::format("{}", row.split->number), r.x + 0.11f * r.w, row.centre, 0.055f * r.h, c.number, HAlign::Left);
    value_text(splits::format_pace(row.split->speed_mps, unit), r.x + 0.4f * r.w, row.centre, 0.075f * r.h, c.pace,
               HAlign::Right);
    // Evaluated once so that the colour and the text come from the same classification.
    const auto change = splits::change_of(*row.split, row.current);
    const Rgba colour = change.kind == splits::Change::Live     ? c.live
                        : change.kind == splits::Change::Even   ? c.even
                        : change.kind == splits::Change::Faster ? c.faster
                                                                : c.slower;
    value_text(splits::change_text(change, down, up), r.x + 0.95f * r.w, row.centre, 0.048f * r.h, colour, HAlign::Right);
}

void rounded_panel(DrawTarget& f, const RectF& r, float radius, Rgba fill, Rgba stroke, float width) {
    // The radius is capped at half the shorter side, so the corner arcs cannot overlap in a small
    // panel.
    const Path p = rounded_rect_path(r.x, r.y, r.w, r.h, std::fmin(radius, std::fmin(r.w / 2, r.h / 2)));
    f.fill(p, fill);
    f.stroke(p, Stroke{stroke, width});
}

// Cyberpunk colours A and C from the context's palette.
std::pair<Rgba, Rgba> cyberpunk_colours(const ElementStyleContext& context) {
    // The "default" palette maps to a fixed orange pair. Other palettes are sampled at two points
    // of their gradient. Opacity is left to the callers.
    const GradientPalette& p = palette_by_id(context.palette_id);
    if (p.id == "default") return {{1.0f, 0.357f, 0.188f, 1}, {0.9f, 0.5f, 0.35f, 1}};
    return {p.color_at(0.65f, 1.0f), p.color_at(0.35f, 1.0f)};
}

Font cyber_font(const ElementStyleContext& context, std::string_view fallback) {
    // A font set in the context takes precedence for both cyberpunk roles, and the fallback name
    // is then ignored.
    if (context.font) return cyberpunk_font(context);
    return Font::named(fallback, FontWeight::Bold);
}

void cyberpunk_background(DrawTarget& f, const RectF& r, float op) {
    const Path p = rect_path(r.x, r.y, r.w, r.h);
    f.fill(p, {0.05f, 0.06f, 0.08f, 0.88f * op});
    // The outline scales with the panel but stays at least one pixel wide, which takes effect
    // below a height of 250.
    f.stroke(p, Stroke{{0.6f, 0.6f, 0.6f, 0.8f * op}, std::fmax(0.004f * r.h, 1.0f)});
}

void header(const Text& title_font, const Text& unit_font, const RectF& r, std::string_view unit, Rgba title, Rgba label) {
    title_font("SPLITS", r.x + 0.05f * r.w, r.y + 0.08f * r.h, 0.045f * r.h, title, HAlign::Left);
    unit_font(unit, r.x + 0.95f * r.w, r.y + 0.08f * r.h, 0.045f * r.h, label, HAlign::Right);
}

void awaiting(const Text& title_font, const Text& line_font, const RectF& r, std::string line, Rgba title, Rgba colour) {
    title_font("SPLITS", r.x + 0.5f * r.w, r.y + 0.5f * r.h - 0.06f * r.h, 0.075f * r.h, title, HAlign::Center);
    line_font(line, r.x + 0.5f * r.w, r.y + 0.5f * r.h + 0.06f * r.h, 0.048f * r.h, colour, HAlign::Center);
}

// Draws a one-pixel line centred on the lower end of the 0.14 high band and inset by 5% on both
// sides.
void divider(DrawTarget& f, const RectF& r, float top, Rgba c) {
    f.fill(rect_path(r.x + 0.05f * r.w, top + 0.14f * r.h - 0.5f, r.w - 0.1f * r.w, 1.0f), c);
}

// Amber LED text with its bleed below.
void led_text(DrawTarget& f, std::string_view s, float x, float y, float size, float alpha, bool right, float glow,
              const Font& font) {
    const HAlign h = right ? HAlign::Right : HAlign::Center;
    // The two faint copies go first so that the sharp text covers them. At glow 0.5 and full alpha
    // they have alphas 0.05 and 0.1, the weaker one lying further down.
    if (glow > 0.0f) {
        draw_text(f, s, x, y + 1.2f, with_alpha(kAmber, 0.1f * glow * alpha), size, font, h, VAlign::Center);
        draw_text(f, s, x, y + 0.6f, with_alpha(kAmber, 0.2f * glow * alpha), size, font, h, VAlign::Center);
    }
    draw_text(f, s, x, y, with_alpha(kAmber, alpha), size, font, h, VAlign::Center);
}

Rgba mid_of(const AccentPalette& p) { return mix_rgb(p.accent, p.accent_secondary, 0.5f, 1.0f); }
Rgba tint_of(const AccentPalette& p) { return mix_rgb(p.accent, p.accent_secondary, 0.3f, 1.0f); }

// Shared by the row view and the waiting view, so the panel does not change when the first split
// arrives.
void gradient_ring_panel(DrawTarget& f, const RectF& r, const AccentPalette& p, float op) {
    rounded_panel(f, r, 0.045f * r.h, times_alpha(p.panel, op), times_alpha(p.border, op), 0.004f * r.h);
}

void led_panel(DrawTarget& f, const RectF& r, float op) {
    rounded_panel(f, r, 0.04f * r.h, {0.08f, 0.08f, 0.1f, 0.85f * op}, {0.3f, 0.3f, 0.32f, 0.6f * op},
                  std::fmax(0.003f * r.h, 1.0f));
}

void draw_gradient_ring_rows(DrawTarget& f, const RectF& r, const SplitsView& v, float op, bool background,
                             const AccentPalette& p, const Font& font) {
    const Text text{f, font};
    if (background) gradient_ring_panel(f, r, p, op);
    header(text, text, r, v.unit_label, times_alpha(p.text_muted, op), with_alpha(tint_of(p), op));
    const Rgba mid = mid_of(p);
    const RowColours colours{times_alpha(p.text_secondary, op), times_alpha(p.text, op), with_alpha(mid, op),
                             times_alpha(p.text_muted, op),     with_alpha(kGreen, op),  with_alpha(kRed, op)};
    for (const auto& row : rows_of(v, r)) {
        if (row.current) {
            // The glow is 0.164 high against the band's 0.14, so it extends 0.012 above and below.
            // That stays inside the 0.015 gap and does not reach the divider of the row before.
            f.fill(rect_path(r.x, row.top - 0.012f * r.h, r.w, 0.164f * r.h), with_alpha(p.glow, 0.35f * op));
            f.fill(rect_path(r.x, row.top, r.w, 0.14f * r.h), with_alpha(p.accent, 0.12f * op));
            // The marker at the left edge never gets thinner than two pixels, which matters for
            // panels less than 200 wide.
            f.fill(rect_path(r.x, row.top, std::fmax(0.01f * r.w, 2.0f), 0.14f * r.h), with_alpha(mid, op));
        } else {
            // with_alpha replaces the alpha, so the border's own alpha is multiplied back in here.
            f.fill(rect_path(r.x + 0.05f * r.w, row.top + 0.14f * r.h - 0.5f, 0.9f * r.w, 1.0f),
                   with_alpha(p.border, 0.8f * p.border.a * op));
        }
        row_texts(text, text, r, row, v.unit_label, colours, "\u2193", "\u2191");
    }
}

void draw_led_rows(DrawTarget& f, const RectF& r, const SplitsView& v, float op, bool background, const Font& font) {
    const Text text{f, font};
    if (background) led_panel(f, r, op);
    text("SPLITS", r.x + 0.05f * r.w, r.y + 0.08f * r.h, 0.045f * r.h, {0.6f, 0.5f, 0.2f, 0.7f * op}, HAlign::Left);
    led_text(f, v.unit_label, r.x + 0.95f * r.w, r.y + 0.08f * r.h, 0.045f * r.h, op, true, 0.5f, font);
    const Rgba grey{0.6f, 0.65f, 0.6f, 0.8f * op};
    const RowColours colours{grey, {0.9f, 0.95f, 0.9f, op}, with_alpha(kAmber, op),
                             grey, with_alpha(kGreen, op),  with_alpha(kRed, op)};
    for (const auto& row : rows_of(v, r)) {
        // Finished rows use the shared row_texts. Only the running row is laid out by hand below,
        // because its pace needs the glow.
        if (!row.current) {
            f.fill(rect_path(r.x + 0.05f * r.w, row.top + 0.14f * r.h - 0.5f, 0.9f * r.w, 1.0f), {0.4f, 0.4f, 0.42f, 0.25f * op});
            row_texts(text, text, r, row, v.unit_label, colours, "\u2193", "\u2191");
            continue;
        }
        f.fill(rect_path(r.x, row.top, std::fmax(0.01f * r.w, 2.0f), 0.14f * r.h), with_alpha(kAmber, op));
        // The dot's centre sits one halo radius left of the number, so the halo ends exactly where
        // the number starts.
        const PointF dot{r.x + 0.11f * r.w - 0.0375f * r.h, row.centre};
        f.fill(Path::circle(dot, 0.0375f * r.h), with_alpha(kAmber, 0.3f * op));
        f.fill(Path::circle(dot, 0.015f * r.h), with_alpha(kAmber, op));
        // The running pace glows as LED text; the other columns as on finished rows.
        text(fmt::format("{}", row.split->number), r.x + 0.11f * r.w, row.centre, 0.055f * r.h, grey, HAlign::Left);
        // The column positions and sizes of this row repeat those in row_texts. A change to the
        // column layout there has to be made here as well, or the running row falls out of line.
        led_text(f, splits::format_pace(row.split->speed_mps, v.unit_label), r.x + 0.4f * r.w, row.centre, 0.075f * r.h, op, true,
                 0.6f, font);
        text("LIVE", r.x + 0.95f * r.w, row.centre, 0.048f * r.h, with_alpha(kAmber, op), HAlign::Right);
    }
}

}  // namespace

// Takes the newest splits from the end of the completed list and keeps their order. With nine
// completed splits and one in progress the view holds the sixth to ninth plus the current one.
SplitsView recent_splits_view(const telemetry::SplitsReading& sample, std::string unit_label) {
    SplitsView v;
    // The fifth place is reserved for the split in progress. These counts must stay in step with
    // kMaxRows.
    const std::size_t keep = sample.current ? 4 : 5;
    const std::size_t n = std::min(sample.completed.size(), keep);
    // n never exceeds the list's size, so the start iterator stays in range. An empty list gives
    // an empty result.
    v.recent.assign(sample.completed.end() - static_cast<std::ptrdiff_t>(n), sample.completed.end());
    v.current = sample.current;
    v.unit_label = std::move(unit_label);
    return v;
}

namespace splits {

std::string format_pace(double speed_mps, std::string_view unit_label) {
    // Rejects NaN and infinity as well as near standstill, which also keeps zero out of the
    // division below.
    if (!std::isfinite(speed_mps) || speed_mps < 0.5) return "--:--";
    // Only the exact label "MI" selects the imperial length; every other label is treated as
    // metric.
    const double unit = unit_label == "MI" ? telemetry::imperial_split_m : telemetry::metric_split_m;
    // Rounds to whole seconds before splitting into minutes, so the seconds part can never read
    // 60. A time of 299.6 s becomes 300 and prints as 5:00.
    const std::int64_t s = round_half_away_i64(unit / speed_mps);
    // Tests the rounded value, so 1200.4 s still prints as 20:00 while 1200.5 s becomes 1201 and
    // prints dashes.
    if (s > 1200) return "--:--";
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

// The in-progress test comes first, so the delta of a running split is never read.
ChangeText change_of(const Split& split, bool in_progress) {
    if (in_progress) return {Change::Live, 0};
    // The first split has no predecessor to compare with. The negated comparison also sends a NaN
    // delta to Even. The limit matches the rounding below: 0.49 s is Even and 0.5 s becomes 1, so
    // an arrow never stands beside 0 seconds.
    if (split.number == 1 || !(std::fabs(split.delta_s) >= 0.5)) return {Change::Even, 0};
    // The sign survives only in the kind, and seconds holds the magnitude. A delta of -3.2 becomes
    // Faster with 3.
    return {split.delta_s < 0 ? Change::Faster : Change::Slower, round_half_away_i64(std::fabs(split.delta_s))};
}

// The look supplies the arrow glyphs. A faster split gets the down arrow because its time fell.
std::string change_text(const ChangeText& change, std::string_view down, std::string_view up) {
    switch (change.kind) {
        case Change::Live: return "LIVE";
        case Change::Even: return "\u2014";
        case Change::Faster: return fmt::format("{} {}s", down, change.seconds);
        // Slower leaves the switch for the shared return below, so the function returns a string
        // on every path.
        case Change::Slower: break;
    }
    return fmt::format("{} {}s", up, change.seconds);
}

void draw_modern(DrawTarget& f, const RectF& r, const SplitsView& v, float op, bool dark_background,
                 const ElementStyleContext& context) {
    const Text text{f, plain_font(context)};
    if (dark_background) rounded_panel(f, r, 0.035f * r.h, {0, 0, 0, 0.72f * op}, {1, 1, 1, 0.08f * op}, 1.0f);
    header(text, text, r, v.unit_label, {1, 1, 1, 0.55f * op}, {1, 1, 1, 0.35f * op});
    for (const auto& row : rows_of(v, r)) {
        if (row.current) {
            f.fill(rect_path(r.x, row.top, r.w, 0.14f * r.h), with_alpha(kOrange, 0.12f * op));
            f.fill(rect_path(r.x, row.top, std::fmax(0.008f * r.w, 2.0f), 0.14f * r.h), with_alpha(kOrange, op));
        } else {
            divider(f, r, row.top, {1, 1, 1, 0.08f * op});
        }
        // Built anew for each row because the running pace is dimmer, at 0.8 instead of 0.95.
        const RowColours c{{1, 1, 1, 0.55f * op},   {1, 1, 1, (row.current ? 0.8f : 0.95f) * op},
                           with_alpha(kOrange, op), {1, 1, 1, 0.35f * op},
                           with_alpha(kGreen, op),  with_alpha(kRed, op)};
        row_texts(text, text, r, row, v.unit_label, c, "\u2193", "\u2191");
    }
}

void draw_modern_awaiting(DrawTarget& f, const RectF& r, std::string_view unit_label, float op,
                          const ElementStyleContext& context) {
    const Text text{f, plain_font(context)};
    // This panel is painted unconditionally, whereas draw_modern leaves the background to its
    // flag.
    rounded_panel(f, r, 0.035f * r.h, {0, 0, 0, 0.72f * op}, {1, 1, 1, 0.08f * op}, 1.0f);
    awaiting(text, text, r, fmt::format("Awaiting {} 1", unit_label), {1, 1, 1, 0.95f * op}, {1, 1, 1, 0.35f * op});
}

void draw_cyberpunk(DrawTarget& f, const RectF& r, const SplitsView& v, float op, bool dark_background,
                    const ElementStyleContext& context) {
    const Text font1{f, cyber_font(context, "Orbitron")};
    const Text font2{f, cyber_font(context, "Rajdhani")};
    const auto [A, C] = cyberpunk_colours(context);
    if (dark_background) cyberpunk_background(f, r, op);
    header(font1, font1, r, v.unit_label, times_alpha(C, 0.8f * op), times_alpha(A, op));
    for (const auto& row : rows_of(v, r)) {
        // Finished rows drop to 55% of the panel opacity so the running row stands out. k already
        // contains op, so the row's text colours are scaled by k alone.
        const float k = row.current ? op : 0.55f * op;
        if (row.current) {
            // The outline and the two edge lines start at this width, to the right of the solid
            // bar, so the translucent strokes do not run along its full face.
            const float b = std::fmax(0.013f * r.w, 3.0f);
            f.fill(rect_path(r.x, row.top, b, 0.14f * r.h), times_alpha(A, op));
            f.stroke(rect_path(r.x + b, row.top, r.w - b, 0.14f * r.h), Stroke{times_alpha(A, 0.35f * op), 1.5f});
            f.fill(rect_path(r.x + b, row.top, r.w - b, 1.0f), times_alpha(A, 0.6f * op));
            f.fill(rect_path(r.x + b, row.top + 0.14f * r.h - 1.0f, r.w - b, 1.0f), times_alpha(A, 0.6f * op));
        } else {
            divider(f, r, row.top, times_alpha(A, 0.2f * op));
        }
        const RowColours c{{0.72f, 0.74f, 0.78f, 0.85f * k}, {1, 1, 1, 0.95f * k},        times_alpha(A, k),
                           {0.72f, 0.74f, 0.78f, 0.85f * k}, {0.314f, 0.941f, 0.627f, k}, {1.0f, 0.235f, 0.275f, k}};
        // The first font sets the split number and the second the pace and change columns.
        row_texts(font1, font2, r, row, v.unit_label, c, "\u25BC", "\u25B2");
    }
}

void draw_cyberpunk_awaiting(DrawTarget& f, const RectF& r, std::string_view unit_label, float op,
                             const ElementStyleContext& context) {
    cyberpunk_background(f, r, op);
    // These two colours are the fixed pair that cyberpunk_colours returns for the "default"
    // palette.
    awaiting(Text{f, cyber_font(context, "Orbitron")}, Text{f, cyber_font(context, "Rajdhani")}, r,
             fmt::format("AWAITING {} 1", unit_label), {0.9f, 0.5f, 0.35f, 0.8f * op}, {1.0f, 0.357f, 0.188f, op});
}

}  // namespace splits

// Chooses between two families of renderers: one for a view with at least one split, and one for
// the waiting state. The same look value drives both switches, so a new look needs a decision in
// each or it falls to the modern default.
void draw_splits(DrawTarget& frame, const RectF& rect, const std::optional<SplitsView>& view, float opacity,
                 style::SplitsStyle look, Rgba gradient_accent_color, bool theme_background, const ElementStyleContext& context) {
    using style::SplitsStyle;
    if (!visible_opacity(opacity) || look == SplitsStyle::ThreeDDigital) return;
    const Font font = plain_font(context);
    // A view without completed or current splits counts as waiting, just like no view at all.
    if (view && (!view->recent.empty() || view->current)) {
        switch (look) {
            case SplitsStyle::GradientRing:
                return draw_gradient_ring_rows(frame, rect, *view, opacity, theme_background,
                                               AccentPalette::from_accent(gradient_accent_color), font);
            case SplitsStyle::SegmentedLed: return draw_led_rows(frame, rect, *view, opacity, theme_background, font);
            case SplitsStyle::Cyberpunk: return splits::draw_cyberpunk(frame, rect, *view, opacity, theme_background, context);
            // Minimal is the modern look with its background forced off, whatever theme_background
            // says.
            case SplitsStyle::Minimal: return splits::draw_modern(frame, rect, *view, opacity, false, context);
            default: return splits::draw_modern(frame, rect, *view, opacity, theme_background, context);
        }
    }
    // An empty view still supplies its own unit, so a mile setup waits for "MI 1". KM is used only
    // when there is no view.
    const std::string label = view ? view->unit_label : "KM";
    switch (look) {
        case SplitsStyle::GradientRing: {
            const auto p = AccentPalette::from_accent(gradient_accent_color);
            gradient_ring_panel(frame, rect, p, opacity);
            const Text text{frame, font};
            return awaiting(text, text, rect, fmt::format("Awaiting {} 1", label), times_alpha(p.text, opacity),
                            with_alpha(tint_of(p), opacity));
        }
        case SplitsStyle::SegmentedLed: {
            led_panel(frame, rect, opacity);
            // The binding goes by member order, so it relies on RectF declaring x, y, width and
            // height in that sequence.
            const auto [x, y, w, h] = rect;
            // Repeats the positions and sizes of awaiting(), which cannot be used here because the
            // second line needs the LED glow.
            draw_text(frame, "SPLITS", x + w / 2, y + h / 2 - 0.06f * h, {0.6f, 0.5f, 0.2f, 0.7f * opacity}, 0.075f * h, font,
                      HAlign::Center, VAlign::Center);
            return led_text(frame, fmt::format("AWAITING {} 1", label), x + w / 2, y + h / 2 + 0.06f * h, 0.048f * h, opacity,
                            false, 0.5f, font);
        }
        case SplitsStyle::Cyberpunk: return splits::draw_cyberpunk_awaiting(frame, rect, label, opacity, context);
        default: return splits::draw_modern_awaiting(frame, rect, label, opacity, context);
    }
}

}  // namespace corvanta::compositor::drawing
