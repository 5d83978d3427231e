// The cyberpunk metric look: a bar of small segments lit from the left in the palette's colours,
// the value below it with its unit, the label underneath.
#include <algorithm>
#include <cmath>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/text/text_layout.h"
#include "compositor/palettes/metric_ramps.h"
#include "compositor/palettes/palette_table.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/svg_icons/icons.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing {

void draw_metric_cyberpunk(DrawTarget& frame, const RectF& r, std::string_view label, std::string_view value,
                           std::string_view unit, float op, float level, const ElementStyleContext& context, bool dark_background,
                           bool bold_labels, bool icon_labels) {
    if (!visible_opacity(op)) return;
    if (dark_background) frame.fill(rect_path(r.x, r.y, r.w, r.h), {0.0f, 0.0f, 0.0f, 0.6f * op});

    const float bar_w = 0.95f * r.w;
    const float left = r.x + 0.025f * r.w;
    const float top = r.y + 0.05f * r.h;
    const float seg_h = 0.22f * r.h;
    const float seg_w = std::max(0.35f * seg_h, 3.0f);
    const float gap = std::max(0.15f * seg_h, 1.5f);
    const int n = std::max(floor_sat_i32(bar_w / (seg_w + gap)), 1);
    const float step = n >= 2 ? (bar_w - seg_w) / static_cast<float>(n - 1) : 0.0f;
    const auto segment = [&](int i) { return rect_path(left + static_cast<float>(i) * step, top, seg_w, seg_h); };

    for (int i = 0; i < n; ++i) frame.fill(segment(i), {1, 1, 1, 0.15f * op});
    const auto stops = palettes::default_palette_for_metric(palette_by_id(context.palette_id), label);
    const int lit = std::min(n, std::max(floor_sat_i32(finite_or_zero(level) * static_cast<float>(n)), 0));
    for (int i = 0; i < lit; ++i) {
        // i / N never reaches 1: a full bar stops one step short of the ramp's last colour.
        const float t = std::min(1.0f, static_cast<float>(i) / static_cast<float>(n));
        frame.fill(segment(i), GradientPalette::color_at(stops, t, op));
    }

    const Font font = cyberpunk_font(context);
    const float value_y = r.y + 0.6f * r.h;
    const float v = 0.5f * r.h;
    draw_run(frame, make_run(std::string(value), {left, value_y}, {1, 1, 1, op}, v, font, HAlign::Left), op, bold_labels);
    // The unit's place is estimated from the value's byte length, never measured.
    const float unit_x = left + static_cast<float>(value.size()) * v * 0.52f + 0.15f * v;
    draw_run(frame, make_run(upper_full(unit), {unit_x, value_y}, {1, 1, 1, op}, 0.25f * r.h, font, HAlign::Left), op,
             bold_labels);

    // A small readout raises both texts to stay legible: the label keeps below the value as drawn.
    const float em = text::cap_height_em(font);
    const float label_y =
        std::fmax(r.y + 0.89f * r.h, value_y + 0.5f * em * (readable_size(v, font) + readable_size(0.12f * r.h, font)) +
                                         std::fmax(2.0f, 0.04f * r.h));
    const Rgba grey{0.6f, 0.6f, 0.6f, 0.8f * op};
    if (icon_labels) {
        svg_icons::fill_icon(frame, svg_icons::icon_for_label(label), left + 0.078f * r.h, label_y, 0.156f * r.h, grey, op,
                             bold_labels);
    } else {
        draw_run(frame, make_run(std::string(label), {left, label_y}, grey, 0.12f * r.h, font, HAlign::Left), op, bold_labels);
    }
}

}  // namespace corvanta::compositor::drawing
