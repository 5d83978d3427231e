#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "compositor/drawing/fitted_text.h"
#include "compositor/drawing/ink_extent.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/layout/minimal_text_theme.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/metric_looks.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/themed_text.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing {

namespace {

// The width of a text of the look as drawn (raised to stay legible where it is drawn small).
float drawn_width(std::string_view text, float size, const Font& font) {
    return readable_width(make_run(std::string(text), {}, {}, size, font, HAlign::Left));
}

// The least sizes of the label and unit and of the value, and the least side pad, in the file's
// pixels: a preview smaller than its file draws them smaller with the rest, where an 18 px value
// in a 124 px box ran past it onto its neighbours.
float small_size(const RectF& r) { return std::max(0.18f * r.h, file_px(9.0f)); }
float least_value_size() { return file_px(18.0f); }
float side_pad(const RectF& r) { return std::max(0.035f * r.w, file_px(6.0f)); }

}  // namespace

MinimalTuning minimal_tuning(layout::OverlayType kind) {
    if (kind == layout::OverlayType::SpeedGauge) return {0.18f, 0.044f, 0.071f, true};
    return {};
}

PointF minimal_label_position(const RectF& r, float s, std::string_view label, std::string_view value, float v,
                              const MinimalTuning& tuning, const MinimalFonts& fonts) {
    const float label_w = drawn_width(upper_full(label), s, fonts.label);
    const float lower = r.x + side_pad(r) + label_w;
    const float upper = std::max(lower, r.x + 0.35f * r.w + label_w);
    const float wide = std::min(0.35f, std::max(0.0f, (r.w / std::max(r.h, 1.0f) - 1.25f) / 1.5f));
    const float t = std::min(0.7f, std::max(0.0f, wide + tuning.label_shift));
    float c = r.x + r.w / 2.0f - 0.5f * drawn_width(value, v, fonts.value);
    if (tuning.is_speed_gauge) c += label_w;
    const float x = std::min(upper, std::max(lower, lower + (c - lower) * t));
    const float y = r.y + std::min(r.h * (0.0363636f + tuning.label_drop), std::max(r.h - s, 0.0f));
    return {x, y};
}

float minimal_unit_x(const RectF& r, float p, std::string_view value, float v, std::string_view unit, float s, float g,
                     const MinimalTuning& tuning, const MinimalFonts& fonts) {
    const float lower = r.x + p;
    const float upper = std::max(lower, r.x + r.w - p - drawn_width(unit, s, fonts.unit));
    const float after = r.x + r.w / 2.0f + 0.5f * drawn_width(value, v, fonts.value);
    // A word's space after the value as drawn at least, however the look would pull it in.
    return std::fmax(after + word_space(s, fonts.unit), std::min(upper, std::max(lower, after + g + tuning.unit_push * r.h)));
}

float minimal_unit_gap(const RectF& r, layout::OverlayType kind, const ElementStyleContext& context) {
    const auto st = text_theme_of(context).resolve_overlay_style(kind, std::nullopt, false);
    const float s = small_size(r);
    const float outline = std::max(r.h / 220.0f, file_px(0.1f)) * st.outline_width;
    // A small unit's word space is all but taken by the outlines and casings round both texts:
    // past them a reader's gap is left.
    const float rims = outline + legible_px(2.0f * Casing{}.reach) + file_px(2.0f);
    return std::fmax(word_space(s, st.unit_font), rims + legible_px(4.0f));
}

float minimal_value_size(const RectF& r, std::string_view value, std::string_view unit, const MinimalFonts& fonts) {
    const float p = 0.055f * r.w;
    const float s = small_size(r);
    const float g = 0.55f * s;
    float room = r.w - 2.0f * p;
    if (!unit.empty()) {
        // fmax ignores a NaN inner term, which then counts as 0.25 w.
        const float inner = 0.5f * r.w - p - g - drawn_width(unit, s, fonts.unit);
        room = std::max(2.0f * std::fmax(0.25f * r.w, inner), least_value_size());
    }
    float v = std::max(0.55f * r.h, least_value_size());
    const float wanted = text_width(value, v, fonts.value);
    if (wanted > room) v = std::max(v * room / wanted, least_value_size());
    return v;
}

namespace {

// Where the readout in `r` draws its value and unit: the value's run, and the unit's left edge and baseline.
struct MinimalPlaces {
    TextRun value;
    PointF unit;
};

}  // namespace

void draw_metric_minimal(DrawTarget& frame, const RectF& given, layout::OverlayType kind, std::string_view label,
                         std::string_view value, std::string_view unit, std::optional<std::string_view> secondary, float opacity,
                         const ElementStyleContext& context) {
    RectF r = given;
    const auto& theme = text_theme_of(context);
    // The built-in palettes all start with labels hidden.
    const auto st = theme.resolve_overlay_style(kind, std::nullopt, false);
    const MinimalTuning tuning = minimal_tuning(kind);

    const float p = 0.055f * r.w;
    const float s = small_size(r);
    const float g = 0.55f * s;
    const MinimalFonts fonts{st.label_font, st.number_font, st.unit_font};
    float v = minimal_value_size(r, value, unit, fonts);

    const float outline = std::max(r.h / 220.0f, file_px(0.1f)) * st.outline_width;
    const OutlinedText draw(frame, st, outline, opacity);
    const bool label_drawn = !label.empty() && st.show_label;
    const float fv = label_drawn ? 0.55f : 0.5f;
    const float fu = std::min((label_drawn ? 0.74f : 0.72f) + tuning.unit_push, 0.88f);

    const float unit_gap = minimal_unit_gap(r, kind, context);
    const auto places = [&](const RectF& at) {
        MinimalPlaces out{make_run(std::string(value), {at.x + at.w / 2.0f, at.y + fv * at.h},
                                   times_alpha(st.number_color, opacity), v, st.number_font, HAlign::Center),
                          {minimal_unit_x(at, p, value, v, unit, s, g, tuning, fonts), at.y + fu * at.h}};
        // The unit keeps clear of the value as drawn, which a small readout raises to stay legible;
        // it stands a word's space after the value's ink with its letters on the value's line.
        // Placed by the box, the speed gauge's push set it below and right of a value drawn larger
        // than the box had it.
        if (const auto ink = readable_ink(out.value)) {
            out.unit.x = ink->x + ink->w + unit_gap;
            if (const auto x = readable_ink(make_run("x", {0.0f, 0.0f}, {}, s, st.unit_font, HAlign::Left)))
                out.unit.y = ink->y + ink->h - (x->y + x->h);
        }
        return out;
    };
    // The unit stands a gap after the value's ink, which the value's size allows for only roughly.
    // A box taller than wide (one dragged upright) gives the value no more than its width, and
    // there the unit ran past the box's side ("400 W" 4 px past a 128 x 165 box): the value is set
    // smaller, its centre kept, until the unit's ink and casing keep inside, never below the look's
    // least size. Wider boxes keep their value's size, the unit running on beside it as before.
    if (!unit.empty() && r.w < r.h) {
        const float side = r.x + r.w - (outline + legible_px(Casing{}.reach));
        const float centre = r.x + r.w / 2.0f;
        for (int pass = 0; pass < 2; ++pass) {
            const MinimalPlaces at = places(r);
            const auto ink = readable_ink(at.value);
            const auto u = readable_ink(make_run(std::string(unit), at.unit, {}, s, st.unit_font, HAlign::Left));
            if (!ink || !u || !(u->x + u->w > side)) break;
            const float half = ink->x + ink->w - centre;
            const float room = half - (u->x + u->w - side);
            if (!(half > 0.0f) || v <= least_value_size()) break;
            v = std::fmax(v * std::fmax(room, 0.0f) / half, least_value_size());
        }
    }
    // A readout in a corner whose value and unit stand larger than its box has them ran past the
    // frame's side: raised on a narrow upright file ("bpm", "%"), and at the look's least sizes on a
    // file under 540 px wide ("186 bpm" and a ride's time at 400 x 720). It moves in from that side
    // by as much, its casing inside.
    {
        const RectF room = layout_room(frame);
        const MinimalPlaces at = places(r);
        std::optional<RectF> ink = readable_ink(at.value);
        if (!unit.empty())
            if (const auto u = readable_ink(make_run(std::string(unit), at.unit, {}, s, st.unit_font, HAlign::Left)))
                ink = ink ? united(*ink, *u) : *u;
        if (ink) {
            const float rim = outline + legible_px(2.0f * Casing{}.reach) + file_px(1.0f);
            const float left = room.x + rim, right = room.x + room.w - rim;
            const auto whole = [](float px) { return file_px(std::ceil(px / file_px(1.0f))); };
            if (const float over = ink->x + ink->w - right; over > 0.0f)
                r.x -= whole(over);
            else if (const float under = left - ink->x; under > 0.0f && ink->w <= right - left)
                r.x += whole(under);
        }
    }

    if (label_drawn) {
        const PointF at = minimal_label_position(r, s, label, value, v, tuning, fonts);
        draw(make_run(upper_full(label), at, times_alpha(st.label_color, opacity), s, st.label_font, HAlign::Right, VAlign::Top));
    }
    const MinimalPlaces at = places(r);
    draw(at.value);
    if (unit.empty()) return;
    draw(make_run(std::string(unit), at.unit, times_alpha(st.unit_color, opacity), s, st.unit_font, HAlign::Left));
    if (secondary && !secondary->empty()) {
        draw(make_run(std::string(*secondary), {r.x + side_pad(r), r.y + std::min(fu + 0.025f, 0.9f) * r.h},
                      times_alpha(st.unit_color, opacity), std::max(0.58f * s, file_px(8.0f)), st.unit_font, HAlign::Left));
    }
}

}  // namespace corvanta::compositor::drawing
