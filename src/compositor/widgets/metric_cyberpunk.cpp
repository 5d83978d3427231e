// The cyberpunk metric look: a bar of small segments lit from the left in the palette's colours,
// the value below it with its unit, the label underneath, each placed by the size it is drawn at.
#include <algorithm>
#include <cmath>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/text/text_layout.h"
#include "compositor/palettes/metric_ramps.h"
#include "compositor/palettes/palette_table.h"
#include "compositor/widgets/cyberpunk_segments.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/svg_icons/icons.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing {

namespace {

// The room between one text and the next or the card's edge, at 1080 lines: the texts' outlines
// and their letters' blurred edges take a pixel or two of it.
constexpr float kClearPx = 5.0f;

// The ink of a run's letters about its anchor (the run drawn at the origin), at its legible size.
RectF ink_about_anchor(TextRun run) {
    run.position = {0.0f, 0.0f};
    return readable_ink(run).value_or(RectF{0.0f, -0.5f * run.size, 0.0f, 0.0f});
}

}  // namespace

void draw_metric_cyberpunk(DrawTarget& frame, const RectF& given, std::string_view label, std::string_view value,
                           std::string_view unit, float op, float level, const ElementStyleContext& context, bool dark_background,
                           bool bold_labels, bool icon_labels) {
    if (!visible_opacity(op)) return;
    const Font font = cyberpunk_font(context);
    // The bar and the texts keep clear of the plate's sides, however narrow a small frame makes it
    // (a sliver too narrow for that keeps its bar).
    const float clear_side = legible_px(kClearPx);
    const float side = 4.0f * clear_side < given.w ? std::fmax(0.025f * given.w, clear_side) : 0.025f * given.w;
    const float bar_w = given.w - 2.0f * side;
    const auto unit_run_at = [&](float h) { return make_run(upper_full(unit), {}, {}, 0.25f * h, font, HAlign::Left); };
    const auto unit_space = [&](float h) { return std::fmax(0.075f * h, word_space(0.25f * h, font)); };
    // Where even the value at its least size leaves no room across the plate for its unit beside
    // it ("1013 WATTS" on a narrow file), the unit takes a row of its own under the value, at the
    // size it has before the readout grows for that row.
    const bool unit_below = !unit.empty() && readable_width(make_run(std::string(value), {}, {}, 1.0f, font, HAlign::Left)) +
                                                     unit_space(given.h) + readable_width(unit_run_at(given.h)) >
                                                 bar_w;
    // A readout too low for its rows once raised to stay legible (the bar, the value at its least
    // size and the label, each clear of the next) grows taller where it stands, never wider: its
    // neighbours in a row keep their room.
    const auto rows = [&](float h) {
        const float c = std::fmax(legible_px(kClearPx), 0.04f * h);
        const float value_h = ink_about_anchor(make_run(std::string(value), {}, {}, 1.0f, font, HAlign::Left)).h;
        const float unit_h = unit.empty() ? 0.0f : ink_about_anchor(unit_run_at(unit_below ? given.h : h)).h;
        const float label_h =
            icon_labels ? 0.156f * h : ink_about_anchor(make_run(std::string(label), {}, {}, 0.12f * h, font, HAlign::Left)).h;
        // The value's row at its least size holds its unit too ("°" reaches past the figures).
        if (!unit_below) return 0.27f * h + std::fmax(value_h, unit_h) + label_h + 3.0f * c;
        return 0.27f * h + value_h + unit_h + label_h + 4.5f * c;
    };
    RectF r = grown_within(frame, given, settled_growth([&](float g) { return rows(g * given.h) / given.h; }));
    r.x = given.x, r.w = given.w;
    if (dark_background) frame.fill(rect_path(r.x, r.y, r.w, r.h), {0.0f, 0.0f, 0.0f, 0.6f * op});

    const float left = r.x + side;
    const float top = r.y + 0.05f * r.h;
    const float seg_h = 0.22f * r.h;
    const float seg_w = std::max(0.35f * seg_h, 3.0f);
    const float gap = std::max(0.15f * seg_h, 1.5f);
    const int n = std::max(floor_sat_i32(bar_w / (seg_w + gap)), 1);
    const float step = n >= 2 ? (bar_w - seg_w) / static_cast<float>(n - 1) : 0.0f;
    const auto cell = [&](int i) { return RectF{left + static_cast<float>(i) * step, top, seg_w, seg_h}; };
    const auto segment = [&](int i) { return Path::rectangle(cell(i)); };

    const int lit = std::min(n, std::max(floor_sat_i32(finite_or_zero(level) * static_cast<float>(n)), 0));
    for (int i = lit; i < n; ++i) draw_unlit_cyberpunk_segment(frame, cell(i), op);
    const auto stops = palettes::default_palette_for_metric(palette_by_id(context.palette_id), label);
    for (int i = 0; i < lit; ++i) {
        // i / N never reaches 1: a full bar stops one step short of the ramp's last colour.
        const float t = std::min(1.0f, static_cast<float>(i) / static_cast<float>(n));
        frame.fill(segment(i), GradientPalette::color_at(stops, t, op));
    }

    // The value (its unit after it) under the bar and the label under the value, at 0.6 h and
    // 0.89 h. A small readout draws its texts larger to stay legible: then each keeps below the
    // one above as drawn and the label above the card's edge, and the value, the one text with size
    // to spare, shrinks to leave them room across and down.
    // A light grey: the plate over snow is a mid grey, and a darker label sinks into it.
    const Rgba grey{0.85f, 0.85f, 0.85f, 0.95f * op};
    const float clear = std::fmax(legible_px(kClearPx), 0.04f * r.h);
    TextRun value_run = make_run(std::string(value), {left, r.y + 0.6f * r.h}, {1, 1, 1, op}, 0.5f * r.h, font, HAlign::Left);
    TextRun unit_run = unit_run_at(unit_below ? given.h : r.h);
    unit_run.colour = {1, 1, 1, op};
    TextRun label_run = make_run(std::string(label), {left, r.y + 0.89f * r.h}, grey, 0.12f * r.h, font, HAlign::Left);
    const RectF label_ink = icon_labels ? RectF{0.0f, -0.078f * r.h, 0.0f, 0.156f * r.h} : ink_about_anchor(label_run);
    label_run.position.y = std::fmin(label_run.position.y, r.y + r.h - clear - (label_ink.y + label_ink.h));
    const float space = unit_space(r.h);
    const float unit_w = unit.empty() || unit_below ? 0.0f : readable_width(unit_run) + space;
    // Down: from under the bar to above the label, or the unit's own row; across: the bar's width
    // less the unit beside the value.
    const float room_top = top + seg_h + clear, above_label = label_run.position.y + label_ink.y - clear;
    const RectF unit_ink = ink_about_anchor(unit_run);
    // A unit under its value keeps half as much room again from the label: the label's grey
    // casing and the unit's stand between them.
    const float unit_bottom = above_label - 0.5f * clear;
    const float room_bottom = unit_below ? unit_bottom - unit_ink.h - clear : above_label;
    for (int pass = 0; pass < 2; ++pass) {
        const RectF ink = ink_about_anchor(value_run);
        const float wide = readable_width(value_run);
        float shrink = 1.0f;
        if (ink.h > room_bottom - room_top && ink.h > 0.0f) shrink = std::fmin(shrink, (room_bottom - room_top) / ink.h);
        if (wide + unit_w > bar_w && wide > 0.0f) shrink = std::fmin(shrink, std::fmax(bar_w - unit_w, 0.0f) / wide);
        if (shrink < 1.0f) value_run.size *= std::fmax(shrink, 0.1f);
    }
    const RectF value_ink = ink_about_anchor(value_run);
    value_run.position.y =
        std::fmax(std::fmin(value_run.position.y, room_bottom - (value_ink.y + value_ink.h)), room_top - value_ink.y);
    // The value and the unit under it as one block, in the middle of the room between bar and label.
    if (unit_below) {
        const float block_h = value_ink.h + clear + unit_ink.h;
        const float block_top = room_top + std::fmax(0.5f * (unit_bottom - room_top - block_h), 0.0f);
        value_run.position.y = block_top - value_ink.y;
        unit_run.position = {left, block_top + value_ink.h + clear - unit_ink.y};
    }
    draw_run(frame, value_run, op, bold_labels);
    if (unit_below) {
        draw_run(frame, unit_run, op, bold_labels);
    } else if (!unit.empty()) {
        // Beside the value, and above the label however small the value has shrunk.
        unit_run.position = {
            left + readable_width(value_run) + space,
            std::fmax(std::fmin(value_run.position.y, room_bottom - (unit_ink.y + unit_ink.h)), room_top - unit_ink.y)};
        draw_run(frame, unit_run, op, bold_labels);
    }
    if (icon_labels) {
        svg_icons::fill_icon(frame, svg_icons::icon_for_label(label), left + 0.078f * r.h, label_run.position.y, 0.156f * r.h,
                             grey, op, bold_labels);
    } else {
        draw_run(frame, label_run, op, bold_labels);
    }
}

}  // namespace corvanta::compositor::drawing
