#include <algorithm>
#include <cmath>
#include <optional>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/text/text_layout.h"
#include "compositor/widgets/metric_looks.h"
#include "compositor/widgets/svg_icons/icons.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing {

namespace {

// The run's size cut down so that its shaped width stays within `room`; never grown.
TextRun fitted(TextRun run, float room) {
    const auto layout = text::layout_text(run);
    if (layout && layout->width > room && room > 0.0f) {
        // Its spacing shrinks with it.
        run.tracking *= room / layout->width;
        run.size *= room / layout->width;
    }
    return run;
}

void draw_modern(DrawTarget& frame, const RectF& r, std::string_view label, std::string_view value, std::string_view unit,
                 float opacity, Rgba accent, const ElementStyleContext& context, bool bold_labels, bool icon_labels, bool fit) {
    const float xl = r.x + 0.28f * r.w;
    const float sl = 0.27f * r.h;
    const Font font = label_font(context, bold_labels);
    // Label over unit at 0.35 h and 0.65 h; a small readout draws both larger to stay legible,
    // and then keeps them apart by their drawn sizes, about the same middle.
    const float spread = std::fmax(0.3f * r.h, 0.5f * (readable_size(sl, font) + readable_size(0.23f * r.h, font)));
    const float yl = r.y + 0.5f * r.h - 0.5f * spread;
    const float yu = r.y + 0.5f * r.h + 0.5f * spread;
    const Rgba label_colour{0.86f, 0.86f, 0.87f, (bold_labels ? 0.85f : 0.6f) * opacity};
    // With `fit` the label and unit end at the left edge and the value at the right edge, less a
    // small inset, however long they are.
    const float inset = 0.03f * r.w;
    auto keep = [&](TextRun run, float room) { return fit ? fitted(std::move(run), room) : run; };
    // Drawn straight over the footage: without Bold Labels' shadow each text gets a thin outline.
    const Backing backing = over_footage(bold_labels);

    auto unit_run = keep(make_run(lower_full(unit), {xl, yu}, times_alpha(accent, opacity), 0.23f * r.h, font, HAlign::Right),
                         xl - r.x - inset);
    // The value ends inside the box whatever its length: a long day's five figures drawn at the
    // box's height ran onto the readout beside (the elevation's "11376" across the gradient's
    // label). Cut down to fit, it stays at least the size every text keeps.
    const float xv = r.x + 0.35f * r.w;
    auto value_run =
        fitted(make_run(std::string(value), {xv, r.y + 0.5f * r.h}, {1, 1, 1, opacity}, 0.67f * r.h, font, HAlign::Left),
               r.x + r.w - inset - xv);
    std::optional<TextRun> label_run;
    if (!icon_labels) {
        auto run = make_run(upper_full(label), {xl, yl}, label_colour, sl, font, HAlign::Right);
        // Small outlined capitals stand apart by more than their outlines reach, or they run
        // together into one dark shape. The spacing is set for the size the label is drawn at
        // (raised to stay legible, its spacing with it); the outline keeps its width.
        if (backing == Backing::Outline)
            run.tracking = (text_outline_width(run.size) + legible_px(1.0f)) * run.size / readable_size(run.size, font);
        run = keep(std::move(run), xl - r.x - inset);
        // A label's slash or a unit's tall letters reach past the sizes' spread: the two move
        // apart until their inks, backings included, keep a clear gap.
        const auto label_ink = readable_ink(run), unit_ink = readable_ink(unit_run);
        if (label_ink && unit_ink) {
            const float reach = backing == Backing::Outline
                                    ? 0.5f * (text_outline_width(run.size) + text_outline_width(unit_run.size))
                                : backing == Backing::Shadow ? 0.06f * run.size
                                                             : 0.0f;
            const float gap = unit_ink->y - (label_ink->y + label_ink->h) - reach;
            if (const float short_by = legible_px(3.0f) - gap; short_by > 0.0f) {
                run.position.y -= 0.5f * short_by;
                unit_run.position.y += 0.5f * short_by;
            }
        }
        label_run = std::move(run);
    }
    // Raised to stay legible, the label and unit grow left and the value right, into the little
    // room between them: a word's space is kept there, clear of both outlines and their soft
    // edges, or "HOME" and "9.8" read as one word. Each side gives half.
    if (const auto value_ink = readable_ink(value_run)) {
        float column = -INFINITY, reach = 0.0f, least = value_run.size;
        for (const TextRun* t : {label_run ? &*label_run : nullptr, &unit_run}) {
            if (!t) continue;
            const auto ink = readable_ink(*t);
            if (!ink || !(ink->y < value_ink->y + value_ink->h && value_ink->y < ink->y + ink->h)) continue;
            column = std::fmax(column, ink->x + ink->w);
            reach = std::fmax(reach, backing == Backing::Outline ? text_outline_width(t->size) : 0.0f);
            least = std::fmin(least, t->size);
        }
        if (backing == Backing::Outline) reach += text_outline_width(value_run.size);
        const float short_by = word_space(least, font) - (value_ink->x - column - reach);
        if (std::isfinite(column) && short_by > 0.0f) {
            if (label_run) label_run->position.x -= 0.5f * short_by;
            unit_run.position.x -= 0.5f * short_by;
            value_run.position.x += 0.5f * short_by;
        }
    }
    if (icon_labels) {
        // With `fit` the icon keeps to the room left of the column as the label's text does: at
        // 1.25 of the label's size it reached past a narrow box's left side (14 px past an upright
        // 128 x 165 one).
        const float size = fit ? std::fmin(1.25f * sl, std::fmax(xl - r.x - inset, 0.0f)) : 1.25f * sl;
        svg_icons::fill_icon(frame, svg_icons::icon_for_label(label), xl - 0.5f * size, yl, size, label_colour, opacity,
                             bold_labels);
    } else {
        draw_run(frame, *label_run, opacity, backing);
    }
    if (unit_run.content == kGradeUnit && readable_size(unit_run.size, font) > unit_run.size)
        unit_run = on_whole_pixels(std::move(unit_run));
    draw_run(frame, unit_run, opacity, backing);
    draw_run(frame, value_run, opacity, backing);
}

}  // namespace

void draw_metric_modern(DrawTarget& frame, const RectF& r, std::string_view label, std::string_view value, std::string_view unit,
                        float opacity, Rgba accent, const ElementStyleContext& context, bool bold_labels, bool icon_labels) {
    draw_modern(frame, r, label, value, unit, opacity, accent, context, bold_labels, icon_labels, false);
}

void draw_metric_modern_fitted(DrawTarget& frame, const RectF& r, std::string_view label, std::string_view value,
                               std::string_view unit, float opacity, Rgba accent, const ElementStyleContext& context,
                               bool bold_labels, bool icon_labels) {
    draw_modern(frame, r, label, value, unit, opacity, accent, context, bold_labels, icon_labels, true);
}

}  // namespace corvanta::compositor::drawing
