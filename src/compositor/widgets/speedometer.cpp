/*
 * Routes a speed reading to the drawing function of the chosen style and draws the Modern dial
 * itself. The caller supplies value and unit as finished texts and the progress as a separate
 * fraction, so nothing here converts speeds. The value size and the Mach handling are shared
 * helpers, also used by the gradient ring. The Modern dial measures its texts before it draws
 * them: the unit is placed against the ring first, then the value against the unit.
 */
#include "compositor/widgets/speedometer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/static_layers.h"
#include "compositor/layout/overlay_type.h"
#include "compositor/widgets/gauge_paths.h"
#include "compositor/widgets/metric_looks.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/speedometer_cyberpunk.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing {

namespace {

HAlign to_halign(TextAlign a) {
    switch (a) {
        case TextAlign::Left: return HAlign::Left;
        case TextAlign::Centre: return HAlign::Center;
        case TextAlign::Right: return HAlign::Right;
    }
    return HAlign::Center;
}

// How far the box lies from the ring's ink: the ring's centre line, swept from `start` by `sweep`
// with round ends, less `reach` (its half width and casing). Negative where they meet.
float room_from_ring(const RectF& box, PointF c, float r, float start, float sweep, float reach) {
    // The ring is measured as a centre line and its thickness is taken off once at the end,
    // through reach.
    constexpr float turn = 2.0f * std::numbers::pi_v<float>;
    const PointF ends[] = {{c.x + r * std::cos(start), c.y + r * std::sin(start)},
                           {c.x + r * std::cos(start + sweep), c.y + r * std::sin(start + sweep)}};
    // The point's angle is counted from start and wrapped into 0 to one turn, so it can be
    // compared with sweep directly. Within the sweep the nearest ink is straight in or out along
    // the radius. In the open gap it is one of the two end points, which are the centres of the
    // round caps.
    const auto from_ring = [&](float x, float y) {
        float along = std::fmod(std::atan2(y - c.y, x - c.x) - start, turn);
        if (along < 0.0f) along += turn;
        if (along <= sweep) return std::fabs(std::hypot(x - c.x, y - c.y) - r);
        return std::min(std::hypot(x - ends[0].x, y - ends[0].y), std::hypot(x - ends[1].x, y - ends[1].y));
    };
    float least = std::numeric_limits<float>::max();
    // An arc lying wholly inside the box never touches its border, so the samples below would miss
    // it. Its ends are then inside the box, which this test catches.
    for (const PointF& e : ends)
        if (e.x >= box.x && e.x <= box.x + box.w && e.y >= box.y && e.y <= box.y + box.h) least = 0.0f;
    constexpr int steps = 24;
    // Each side is sampled at 25 points, corners included, so the result is close but not exact:
    // on a box 48 wide the samples are 2 apart.
    for (int i = 0; i <= steps; ++i) {
        const float x = box.x + box.w * float(i) / steps;
        const float y = box.y + box.h * float(i) / steps;
        least =
            std::min({least, from_ring(x, box.y), from_ring(x, box.y + box.h), from_ring(box.x, y), from_ring(box.x + box.w, y)});
    }
    return least - reach;
}

}  // namespace

// The length test comes first, so longer labels are turned away before the copy is made. Only
// ASCII letters are folded, which is enough for the four bytes compared.
bool is_mach_unit(std::string_view unit) {
    if (unit.size() != 4) return false;
    std::string lower(unit);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower == "mach";
}

// Characters are counted, not bytes. With base 100, "128" gives 55, while "0.8512" in Mach has six
// characters and gives 39.6 less 2, so 37.6.
float ring_value_size(std::string_view value, std::string_view unit, float base) {
    const std::size_t n = utf8_scalar_count(value);
    const float size = (n <= 2 ? 0.65f : n <= 4 ? 0.55f : 0.396f) * base;
    return is_mach_unit(unit) ? std::max(size - 2.0f, 1.0f) : size;
}

// For Mach, "0.8512" has six characters and is centred in tabular figures whatever alignment was
// asked for, while "1.25" has four and keeps the requested one.
void draw_monospaced_value(DrawTarget& frame, std::string_view value, std::string_view unit, float x, float y,
                           TextAlign alignment, Rgba colour, float size, Font font, float opacity, Backing backing) {
    TextRun run = make_run(std::string(value), {x, y}, colour, size, font, to_halign(alignment));
    // A long Mach number keeps its place as it changes: the font's tabular figures, centred.
    if (is_mach_unit(unit) && utf8_scalar_count(value) >= 5) run.tabular = true, run.h_align = HAlign::Center;
    draw_run(frame, run, opacity, backing);
}

namespace speedometer {

// The looks do not all use the same inputs: theme_background reaches only GradientRing and
// Cyberpunk, Minimal gets no fraction, and Editorial gets no secondary text. The switch has no
// default, so a compiler that checks enum switches can report a style added without a case.
void draw_speedometer(DrawTarget& frame, const RectF& rect, std::string_view value, std::string_view unit, float fraction,
                      float opacity, style::SpeedometerStyle style, const ElementStyleContext& context, bool theme_background,
                      std::optional<std::string_view> secondary, bool bold_labels, bool /*icon_labels*/) {
    using style::SpeedometerStyle;
    constexpr auto kind = layout::OverlayType::SpeedGauge;
    switch (style) {
        case SpeedometerStyle::Modern:
            draw_modern(frame, rect, value, unit, fraction, opacity, context, secondary, bold_labels);
            return;
        case SpeedometerStyle::GradientRing:
            draw_gradient_ring(frame, rect, value, unit, fraction, opacity, context, theme_background, secondary, bold_labels);
            return;
        case SpeedometerStyle::SegmentedLed:
            draw_segmented_led(frame, rect, value, unit, fraction, opacity, context, secondary, bold_labels);
            return;
        case SpeedometerStyle::Cyberpunk:
            cyberpunk::draw_cyberpunk_speedometer(frame, rect, value, unit, fraction, opacity, context, theme_background,
                                                  secondary, bold_labels);
            return;
        case SpeedometerStyle::Minimal:
            draw_metric_minimal(frame, rect, kind, "Speed", value, unit, secondary, opacity, context);
            return;
        case SpeedometerStyle::Editorial:
            draw_metric_editorial(frame, rect, kind, "Speed", value, unit, opacity, fraction, context);
            return;
        case SpeedometerStyle::RaceBroadcast:
            draw_metric_race_broadcast(frame, rect, kind, "Speed", value, unit, secondary, opacity, fraction, context);
            return;
        case SpeedometerStyle::VoxelLuxe:
        case SpeedometerStyle::PixelGlow:
        case SpeedometerStyle::ApexChronograph:
        case SpeedometerStyle::FlightCorridor: return;
    }
}

void draw_modern(DrawTarget& frame, const RectF& r, std::string_view value, std::string_view unit, float fraction, float opacity,
                 const ElementStyleContext& context, std::optional<std::string_view> secondary, bool bold_labels) {
    // With y growing downwards the arc starts at 135 degrees, the lower left, and runs clockwise
    // over the top to the lower right. That leaves a 90-degree gap centred at the bottom, where
    // the unit sits.
    constexpr float start = 3.0f * std::numbers::pi_v<float> / 4.0f;
    constexpr float sweep = 3.0f * std::numbers::pi_v<float> / 2.0f;
    const PointF c{r.x + r.w / 2.0f, r.y + r.h / 2.0f};
    // In a 200 by 200 rect big_r is 92, the ring's centre line lies at 71.8 and its stroke is 20.2
    // wide, so the ink ends at about 81.9.
    const float big_r = std::min(r.w, r.h) * 0.5f * 0.92f;
    const float arc_r = 0.78f * big_r;
    const float width = 0.22f * big_r;

    // Only the track belongs in this layer, as it reads neither value nor fraction. The progress
    // arc changes with the reading and is drawn over it, straight to the frame.
    draw_static_layer(frame, StaticLayer::Dial, [&](DrawTarget& target) {
        target.stroke(speed_ring_arc_path(c, arc_r, start, sweep),
                      Stroke({0.35f, 0.35f, 0.38f, 0.5f * opacity}, width, LineCap::Round));
    });
    // Zero leaves the arc out altogether, round caps included, and NaN fails the test too. At 0.5
    // the arc covers 135 degrees and ends at the top of the dial.
    if (fraction > 0.0f) {
        const Rgba accent = context.accent_color;
        frame.stroke(speed_ring_arc_path(c, arc_r, start, sweep * fraction),
                     Stroke({accent.r, accent.g, accent.b, opacity}, width, LineCap::Round));
    }

    const float size = ring_value_size(value, unit, big_r);
    const Font font = label_font(context, bold_labels);
    // Drawn straight over the footage: without Bold Labels' shadow the texts get a thin outline.
    const Backing backing = over_footage(bold_labels);
    TextRun unit_run =
        make_run(std::string(unit), {c.x, c.y + 0.38f * big_r}, {0.86f, 0.86f, 0.88f, (bold_labels ? 0.9f : 0.75f) * opacity},
                 0.18f * big_r, font, HAlign::Center);
    // The texts keep their outline and a clear pixel or two from the ring's ink, its casing included.
    const float ring_reach = 0.5f * width + legible_px(1.75f);
    // Negative means the text is too close to the ring. A run without ink returns 0, which counts
    // as enough room and keeps the loop below from moving it. The outline is taken from the
    // readable size, since that is the size the text is really drawn at.
    const auto ring_room = [&](const TextRun& run) {
        const auto ink = readable_ink(run);
        if (!ink) return 0.0f;
        const float clear = 0.5f * text_outline_width(readable_size(run.size, run.font)) + legible_px(2.0f);
        return room_from_ring(*ink, c, arc_r, start, sweep, ring_reach) - clear;
    };
    // On a small dial the unit, raised to stay legible, is wider than the gap between the ring's open
    // ends: it drops below them, under the dial, and the figures keep their size in the ring. The
    // dual units' line keeps its place under it.
    const float unit_y = unit_run.position.y;
    // The ink is measured again after every half pixel. The 64 steps bound the drop to 32 pixels,
    // so the loop ends even if no position gives enough room.
    for (int step = 0; step < 64 && ring_room(unit_run) < 0.0f; ++step) unit_run.position.y += 0.5f;
    const float dropped = unit_run.position.y - unit_y;
    // Where the raised unit still rises onto the figures, they stand up, a clear row above it, both
    // outlines and a reader's gap apart.
    float value_y = c.y - 0.02f * big_r;
    // This run is only measured, so its colour is left empty. It must match the size, font and
    // starting position used for drawing, or the shift would be wrong. If either text has no ink
    // the value stays where it is.
    if (const auto figures = readable_ink(make_run(std::string(value), {c.x, value_y}, {}, size, font, HAlign::Center)))
        if (const auto below = readable_ink(unit_run)) {
            const float gap =
                0.5f * (text_outline_width(readable_size(size, font)) + text_outline_width(readable_size(unit_run.size, font))) +
                legible_px(2.0f) + 1.0f;
            // If the figures end at 150, the unit starts at 148 and the gap is 5, the value moves
            // up by 7. The lower limit of 0 means that spare room never pulls it down.
            value_y -= std::fmax(figures->y + figures->h + gap - below->y, 0.0f);
        }
    draw_monospaced_value(frame, value, unit, c.x, value_y, TextAlign::Centre, {1, 1, 1, opacity}, size, font, opacity, backing);
    draw_run(frame, unit_run, opacity, backing);
    if (secondary) {
        frame.fill_text(make_run(std::string(*secondary), {c.x, c.y + 0.55f * big_r + dropped}, {1, 1, 1, 0.6f * opacity},
                                 0.13f * big_r, default_font(), HAlign::Center));
    }
}

}  // namespace speedometer
}  // namespace corvanta::compositor::drawing
