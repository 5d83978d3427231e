#include "compositor/widgets/metric_looks.h"
#include "compositor/widgets/svg_icons/icons.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing {

void draw_metric_modern(DrawTarget& frame, const RectF& r, std::string_view label, std::string_view value,
                        std::string_view unit, float opacity, Rgba accent, const ElementStyleContext& context,
                        bool bold_labels, bool icon_labels) {
    const float xl = r.x + 0.28f * r.w;
    const float yl = r.y + 0.35f * r.h;
    const float sl = 0.27f * r.h;
    const Font font = label_font(context, bold_labels);
    const Rgba label_colour{0.86f, 0.86f, 0.87f, (bold_labels ? 0.85f : 0.6f) * opacity};

    if (icon_labels) {
        svg_icons::fill_icon(frame, svg_icons::icon_for_label(label), xl - 0.625f * sl, yl, 1.25f * sl, label_colour,
                             opacity, bold_labels);
    } else {
        draw_run(frame, make_run(upper_full(label), {xl, yl}, label_colour, sl, font, HAlign::Right), opacity, bold_labels);
    }
    draw_run(frame, make_run(lower_full(unit), {xl, r.y + 0.65f * r.h}, times_alpha(accent, opacity), 0.23f * r.h, font,
                             HAlign::Right),
             opacity, bold_labels);
    draw_run(frame, make_run(std::string(value), {r.x + 0.35f * r.w, r.y + 0.5f * r.h}, {1, 1, 1, opacity}, 0.67f * r.h,
                             font, HAlign::Left),
             opacity, bold_labels);
}

}  // namespace corvanta::compositor::drawing
