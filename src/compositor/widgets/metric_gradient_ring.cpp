// The gradient-ring metric look: an open ring filled towards the accent gradient, the value in
// its middle, label and unit to its right.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "compositor/drawing/fitted_text.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/text/text_layout.h"
#include "compositor/palettes/accent_palette.h"
#include "compositor/widgets/gauge_paths.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/svg_icons/icons.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"

namespace corvanta::compositor::drawing {

namespace {

// The arc runs at 0.75 of the radius, 0.15 of it wide.
constexpr float kInnerEdge = 0.75f - 0.5f * 0.15f, kOuterEdge = 0.75f + 0.5f * 0.15f;

// The value's letters as drawn at size `s`, set about the origin.
RectF value_ink(std::string_view value, float s, const Font& font, bool bold_labels) {
    const auto ink = readable_ink(make_run(std::string(value), {0.0f, 0.0f}, {1, 1, 1, 1}, s, font, HAlign::Center));
    // Bold Labels' shadow lies right of and under the letters.
    const float shadow = bold_labels ? 0.06f * readable_size(s, font) : 0.0f;
    return ink ? RectF{ink->x, ink->y, ink->w + shadow, ink->h + shadow} : RectF{};
}

}  // namespace

RingFit fit_ring_value(const RectF& r, std::string_view value, bool has_unit, const Font& font, bool bold_labels) {
    RingFit fit;
    const float part_r = 0.45f * std::min(0.4f * r.w, r.h);
    fit.laid_out = part_r;
    float size = (has_unit ? 0.6f : 0.45f) * part_r;
    if (value.size() > 3) size *= std::max(3.5f / static_cast<float>(value.size()), 0.5f);
    // Inside the ring the value's letters keep a clear gap from the arc, past the value's dark
    // outline and both soft edges, in pixel steps: across a slant the steps are longer.
    const float inside = std::fmax(legible_px(8.0f), 0.08f * part_r);
    // The value's reach from the ring's middle: its box's corner.
    const auto reach = [&](float s) {
        const RectF ink = value_ink(value, s, font, bold_labels);
        return std::hypot(0.5f * ink.w, 0.5f * ink.h);
    };
    // The room the gap takes towards that corner.
    const auto gap_to = [&](float s) {
        const RectF ink = value_ink(value, s, font, bold_labels);
        const float corner = std::hypot(ink.w, ink.h);
        return corner > 0.0f ? inside * corner / std::fmax(ink.w, ink.h) : inside;
    };
    // A long value shrinks to clear the ring's inner edge, no smaller than legible.
    for (int pass = 0; pass < 3; ++pass)
        if (const float fits = (kInnerEdge * part_r - gap_to(size)) / reach(size); fits < 1.0f)
            size = std::fmax(size * fits, readable_size(0.0f, font));
    // A value that cannot shrink further first moves the arc outwards over the dark margin
    // round it, the arc a little narrower, keeping the ring its size among its neighbours; only
    // then does the ring widen to hold it whole.
    constexpr float kOutermost = 0.92f, kNarrowest = 0.12f;
    const float needed = reach(size) + gap_to(size);
    fit.inner = std::clamp(needed / part_r, kInnerEdge, kOutermost - kNarrowest);
    fit.outer = std::fmax(kOuterEdge, std::fmin(kOutermost, fit.inner + 0.15f));
    fit.radius = std::fmax(part_r, needed / fit.inner);
    fit.size = size;
    return fit;
}

void draw_metric_gradient_ring(DrawTarget& frame, const RectF& r, std::string_view label, std::string_view value,
                               std::string_view unit, Rgba /*accent*/, float op, float level, const ElementStyleContext& context,
                               bool dark_background, bool bold_labels, bool icon_labels) {
    if (!visible_opacity(op)) return;
    constexpr float start = 3.0f * std::numbers::pi_v<float> / 4.0f;
    constexpr float sweep = 3.0f * std::numbers::pi_v<float> / 2.0f;
    const AccentPalette palette = AccentPalette::from_accent(context.gradient_accent_color);
    const PointF part_c{r.x + r.w / 2.0f, r.y + r.h / 2.0f};
    const float part_r = 0.45f * std::min(0.4f * r.w, r.h);
    const float side_x = r.x + 0.75f * r.w;

    // Bold Labels raises the style's font (or takes Inter bold); otherwise the font is used as set.
    const Font font = bold_labels ? label_font(context, true) : plain_font(context);
    const bool has_unit = !unit.empty();
    // A small readout draws its texts larger than it was sized for. Its label and unit, raised,
    // keep inside the readout where they can, so as not to reach into the readout beside it. The
    // ring widens to hold a raised value whole (a number cut short reads as another), pushing the
    // texts right where it must; it grows to the left no further than the readout's edge. The
    // label's own place does not hang on the value, so a changing value moves the texts only as
    // far as its ring widens.
    const float label_size = 0.22f * r.h, unit_size = 0.18f * r.h;
    // The room between the ring's plate and the texts beside it where the ring is placed; the
    // texts themselves keep 4 px from the plate past their dark outline.
    const float margin = std::fmax(legible_px(3.0f), 0.06f * part_r);
    const float text_clear = std::fmax(legible_px(6.0f), margin);
    const RingFit fit = fit_ring_value(r, value, has_unit, font, bold_labels);
    const float size = fit.size;
    // The value's letters as drawn, set about its anchor: their box's middle stands on the
    // ring's middle.
    const auto value_run = [&](float s, PointF at) {
        return make_run(std::string(value), at, {1, 1, 1, op}, s, font, HAlign::Center);
    };
    const float label_drawn = readable_size(label_size, font), unit_drawn = readable_size(unit_size, font);
    float text_x = side_x;
    float column = icon_labels ? 0.26f * r.h : text_width(label, label_drawn, font);
    if (has_unit) column = std::fmax(column, text_width(unit, unit_drawn, font));
    // So does the column of an upright readout (one dragged narrow), whose side holds no label.
    if ((!icon_labels && label_drawn > label_size) || (has_unit && unit_drawn > unit_size) ||
        (r.w < r.h && side_x + column > r.x + r.w))
        text_x = std::fmin(side_x, r.x + r.w - column);
    const float inner = fit.inner, outer = fit.outer, big_r = fit.radius;
    text_x = std::fmax(text_x, r.x + 2.0f * big_r + margin);
    PointF c{std::fmin(part_c.x, text_x - margin - big_r), part_c.y};
    text_x = std::fmax(text_x, c.x + big_r + text_clear);
    // A ring widened past its readout's room would push its texts past the readout's side, into
    // the readout beside it: the ring and its texts move left instead, as far as the frame allows.
    if (const float over = text_x + column + legible_px(4.0f) - (r.x + r.w); over > 0.0f && big_r > part_r) {
        const float left_by = std::fmin(over, std::fmax(r.x - layout_room(frame).x, 0.0f));
        c.x -= left_by;
        text_x -= left_by;
    }
    const float width = (outer - inner) * big_r;
    // The arc paths run at 0.75 of the radius they are given.
    const float arc_r = 0.5f * (inner + outer) * big_r / 0.75f;

    if (dark_background) frame.fill(Path::circle(c, big_r), {0.0f, 0.0f, 0.0f, 0.6f * op});
    frame.stroke(ring_track_arc_path(c, arc_r, start, sweep), Stroke({1, 1, 1, 0.15f * op}, width, LineCap::Butt));
    if (level > 0.0f) {
        const float u = std::min(level, 1.0f);
        frame.stroke(ring_value_arc_path(c, arc_r, start, sweep, u),
                     Stroke(mix_rgb(palette.accent, palette.accent_secondary, u, op), width, LineCap::Round));
    }

    const RectF ink = value_ink(value, size, font, bold_labels);
    draw_run(frame, value_run(size, {c.x - (ink.x + 0.5f * ink.w), c.y - (ink.y + 0.5f * ink.h)}), op, bold_labels);

    // The label and unit beside the ring lie straight over the footage.
    const Backing beside = over_footage(bold_labels);
    const Rgba label_colour{1, 1, 1, (bold_labels ? 0.9f : 0.7f) * op};
    if (icon_labels) {
        svg_icons::fill_icon(frame, svg_icons::icon_for_label(label), text_x + 0.13f * r.h, r.y + 0.35f * r.h, 0.26f * r.h,
                             label_colour, op, bold_labels);
    } else {
        draw_run(frame, make_run(std::string(label), {text_x, r.y + 0.35f * r.h}, label_colour, label_size, font, HAlign::Left),
                 op, beside);
    }
    if (has_unit) {
        // A small readout raises both texts to stay legible: the unit keeps below the label as drawn.
        // Their letters as drawn ("/" and "f" reach past the capitals) keep a clear gap, soft edges
        // included (at 5 px a dotted "mi" or a "%" stood 2-3 px under its label).
        float unit_y = r.y + 0.6f * r.h;
        if (!icon_labels) {
            const auto label_ink =
                readable_ink(make_run(std::string(label), {text_x, r.y + 0.35f * r.h}, {}, label_size, font, HAlign::Left));
            const auto unit_ink = readable_ink(make_run(std::string(unit), {text_x, unit_y}, {}, unit_size, font, HAlign::Left));
            if (label_ink && unit_ink)
                unit_y += std::fmax(0.0f, label_ink->y + label_ink->h + std::fmax(legible_px(7.0f), 0.04f * r.h) - unit_ink->y);
        }
        // The accent's tint at 0.8 reads well where the unit stands at its own size; raised to the
        // least legible size on a small frame its thin strokes over their casing read under 3:1,
        // so there it is drawn opaque.
        const float unit_alpha = unit_drawn > unit_size ? 1.0f : 0.8f;
        auto unit_run =
            make_run(std::string(unit), {text_x, unit_y},
                     mix_rgb(palette.accent, palette.accent_secondary, 0.3f, unit_alpha * op), unit_size, font, HAlign::Left);
        if (unit_drawn > unit_size && unit == kGradeUnit) unit_run = on_whole_pixels(std::move(unit_run));
        draw_run(frame, unit_run, op, beside);
    }
}

}  // namespace corvanta::compositor::drawing
