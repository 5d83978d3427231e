/*
 * Draws a caption, a value and an optional unit as bold monospace text with a stepped depth behind
 * each glyph. The main routine sizes the texts from the rectangle's height, shrinks a value too
 * wide for it, then measures real ink to part the caption from the value before anything is
 * painted. Painting runs back to front: the value's soft shadow, the value, the unit, the caption.
 * No state outlives a call, and colours not overridden by the controls keep their defaults.
 */
#include <algorithm>

#include "compositor/drawing/legible_frame.h"
#include "compositor/layout/minimal_text_theme.h"
#include "compositor/widgets/metric_looks.h"
#include "compositor/widgets/text_runs.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing {

namespace {

Font mono_bold() { return Font{GenericFamily::Monospace, FontWeight::Bold, FontStyle::Normal}; }

// At least 1, so an empty text still counts as one character wide and the width that the shrink
// step divides by stays above zero.
float chars(std::string_view text) { return static_cast<float>(std::max<std::size_t>(utf8_scalar_count(text), 1)); }

// An absent or unparsable colour leaves `slot` as it was, so the default survives.
void take(Rgba& slot, const std::optional<std::string>& text) {
    if (!text) return;
    if (const auto c = minimal_text::parse_hex_color(*text)) slot = *c;
}

float shadow_strength(style::VoxelLuxeAmount a) {
    switch (a) {
        case style::VoxelLuxeAmount::Off: return 0.0f;
        case style::VoxelLuxeAmount::Minimalistic: return 0.45f;
        case style::VoxelLuxeAmount::Subtle: return 0.65f;
        case style::VoxelLuxeAmount::Balanced: return 0.85f;
        case style::VoxelLuxeAmount::Strong: return 1.0f;
    }
    return 0.0f;
}

}  // namespace

// The value gives way first, down to `foot`, then the caption, up to `top`; what is still short
// pushes the value past `foot`. With 6 px short, 4 px free below and 1 px above, the value goes
// down 4, the caption up 1, and the last 1 is added to the value, making 5.
CaptionParting part_caption_from_value(float caption_top, float caption_bottom, float value_top, float value_bottom, float top,
                                       float foot, float gap) {
    float short_by = caption_bottom + gap - value_top;
    // Written negated so that a NaN also returns here; past it `short_by` is positive, which keeps
    // each clamp's upper bound from falling under its lower one.
    if (!(short_by > 0.0f)) return {};
    CaptionParting out;
    out.value_down = std::clamp(foot - value_bottom, 0.0f, short_by);
    short_by -= out.value_down;
    out.caption_up = std::clamp(caption_top - top, 0.0f, short_by);
    out.value_down += short_by - out.caption_up;
    return out;
}

VoxelLuxeMetricColors voxel_luxe_metric_colors(const std::optional<VoxelLuxeControls>& controls) {
    VoxelLuxeMetricColors c;
    if (!controls) return c;
    take(c.value_face, controls->number_color);
    take(c.label_face, controls->label_color);
    take(c.side, controls->side_color);
    take(c.rim, controls->rim_color);
    return c;
}

void draw_extruded_text(DrawTarget& frame, std::string_view text, float x, float y, float size, Rgba face, Rgba side, Rgba rim,
                        float opacity, bool centred) {
    const HAlign h = centred ? HAlign::Center : HAlign::Left;
    const float d = std::max(0.03f * size, 0.9f);
    // Deepest copy first, so nearer ones cover it. At size 40 the step `d` is 1.2: the fourth copy
    // lies 3.6 right and 4.8 down at alpha 0.5, the first 0.9 and 1.2 at 0.35, before opacity.
    for (int k = 4; k >= 1; --k) {
        const float kf = static_cast<float>(k);
        Rgba c = side;
        c.a = (0.3f + 0.05f * kf) * opacity * side.a;
        frame.fill_text(make_run(std::string(text), {x + 0.75f * kf * d, y + kf * d}, c, size, mono_bold(), h));
    }
    const TextRun front = make_run(std::string(text), {x, y}, times_alpha(face, opacity), size, mono_bold(), h);
    Rgba rim_colour = rim;
    rim_colour.a = 0.72f * opacity * rim.a;
    // Stroked before the face is filled, so an opaque face hides the inner half of the rim.
    frame.stroke_text_outlines(front, Stroke(rim_colour, std::max(0.035f * size, 1.0f), LineCap::Round, LineJoin::Round));
    frame.fill_text(front);
}

void draw_readability_shadow(DrawTarget& frame, std::string_view text, float x, float y, float size, float opacity,
                             style::VoxelLuxeAmount readability) {
    const float strength = shadow_strength(readability);
    if (strength <= 0.0f) return;
    frame.fill_text(make_run(std::string(text), {x + 0.055f * size, y + 0.115f * size},
                             {0.0f, 0.035f, 0.065f, 0.26f * opacity * strength}, size, mono_bold(), HAlign::Center));
}

void draw_metric_voxel_luxe(DrawTarget& frame, const RectF& r, std::string_view caption, std::string_view value,
                            std::string_view unit, float opacity, const std::optional<VoxelLuxeControls>& controls) {
    if (r.w < 1.0f || r.h < 1.0f) return;
    const VoxelLuxeMetricColors colours = voxel_luxe_metric_colors(controls);
    const auto readability = controls ? controls->readability : style::VoxelLuxeAmount::Minimalistic;

    float v = std::max(0.58f * r.h, 20.0f);
    const float room = r.w - 2.0f * 0.055f * r.w;
    // Estimates 0.6 of the size per character. For a 200 by 100 rectangle, "12345" with unit "W"
    // wants 174 px of 161, so 58 becomes about 53.7. The floor of 18 wins over fitting.
    const auto shrink = [&](float avail) {
        const float wanted = 0.6f * v * chars(value);
        if (wanted > avail) v = std::max(v * avail / wanted, 18.0f);
    };
    float cx = r.x + r.w / 2.0f;
    float cy = r.y + 0.55f * r.h;
    float u = 0.0f, gap = 0.0f, value_w = 0.0f;
    if (unit.empty()) {
        shrink(room);
    } else {
        u = std::max(0.17f * r.h, 8.0f);
        const float unit_w = 0.58f * u * chars(unit);
        gap = 0.42f * u;
        shrink(std::max(0.34f * r.w, room - unit_w - gap));
        // Taken after the shrink, since both the centring of the value and unit as one group and
        // the unit's left edge depend on the final size.
        value_w = 0.6f * v * chars(value);
        cx = r.x + r.w / 2.0f - (value_w + gap + unit_w) / 2.0f + value_w / 2.0f;
    }
    const std::string upper = upper_full(caption);
    const float caption_size = std::max(0.18f * r.h, 9.0f);
    float caption_y = r.y + 0.16f * r.h, unit_y = r.y + 0.7f * r.h;
    // On a small file the caption, raised to stay legible, lay with its depth on the value ("NP" on
    // a preset's readout 540 wide): they part until their rims and casings keep a reader's gap.
    const auto depth = [](float size) { return 4.0f * std::max(0.03f * size, 0.9f); };
    // Half the stroke straddling the outline. This and `depth` repeat the factors in
    // draw_extruded_text and must change with them.
    const auto rim = [](float size) { return 0.5f * std::max(0.035f * size, 1.0f); };
    const auto ink = [&](const std::string& t, float x, float y, float size) {
        return readable_ink(make_run(t, {x, y}, {}, size, mono_bold(), HAlign::Center));
    };
    if (const auto c = ink(upper, r.x + r.w / 2.0f, caption_y, caption_size), n = ink(std::string(value), cx, cy, v);
        !caption.empty() && c && n) {
        const float below = std::max(depth(v), shadow_strength(readability) > 0.0f ? 0.115f * v : 0.0f);
        // Depth is added only to the bottom edges, because the copies go down and never up.
        const auto parting = part_caption_from_value(c->y - rim(caption_size), c->y + c->h + depth(caption_size) + rim(caption_size),
                                                     n->y - rim(v), n->y + n->h + below + rim(v), r.y, r.y + r.h,
                                                     legible_px(2.0f * Casing{}.reach + 2.0f));
        cy += parting.value_down;
        unit_y += parting.value_down;
        caption_y -= parting.caption_up;
    }
    draw_readability_shadow(frame, value, cx, cy, v, opacity, readability);
    draw_extruded_text(frame, value, cx, cy, v, colours.value_face, colours.side, colours.rim, opacity, true);
    if (!unit.empty()) {
        draw_extruded_text(frame, unit, cx + value_w / 2.0f + gap, unit_y, u, colours.label_face, colours.side, colours.rim,
                           0.96f * opacity, false);
    }
    if (!caption.empty()) {
        draw_extruded_text(frame, upper, r.x + r.w / 2.0f, caption_y, caption_size, colours.label_face, colours.side, colours.rim,
                           0.95f * opacity, true);
    }
}

}  // namespace corvanta::compositor::drawing
