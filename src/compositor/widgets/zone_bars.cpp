#include "compositor/widgets/zone_bars.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/layout/minimal_text_theme.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/themed_text.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing {

namespace {

constexpr float k_char = 0.56f;

float chars(std::string_view text) { return static_cast<float>(std::max<std::size_t>(utf8_scalar_count(text), 1)); }

float pad_of(const RectF& r) { return std::max(0.055f * r.w, 6.0f); }

minimal_text::ResolvedMinimalTextStyle style_for(const ElementStyleContext& context, layout::OverlayType kind) {
    // The built-in palettes all start with labels hidden.
    return text_theme_of(context).resolve_overlay_style(kind, std::nullopt, false);
}

// The label sits top left, its right edge three estimated characters inside the padding.
void draw_label(const OutlinedText& draw, const RectF& r, const minimal_text::ResolvedMinimalTextStyle& st,
                std::string_view label, float op) {
    if (!st.show_label || label.empty()) return;
    const float s = std::max(0.16f * r.h, 10.0f);
    const PointF at{r.x + pad_of(r) + 3.0f * k_char * s, r.y + std::min(0.036363635f * r.h, std::max(r.h - s, 0.0f))};
    draw(make_run(std::string(label), at, times_alpha(st.label_color, op), s, st.label_font, HAlign::Right, VAlign::Top));
}

OutlinedText outlined(DrawTarget& frame, const RectF& r, const minimal_text::ResolvedMinimalTextStyle& st, float op) {
    return OutlinedText(frame, st, std::max(r.h / 220.0f, 0.1f) * st.outline_width, op);
}

}  // namespace

float unit_text_x(const RectF& r, float pad, float value_centre_x, std::string_view value, float value_size,
                  std::string_view unit, float unit_size, float gap) {
    const float lo = r.x + pad;
    float hi = r.x + r.w - pad - chars(unit) * k_char * unit_size;
    if (!(hi >= lo)) hi = lo;
    const float want = value_centre_x + 0.5f * chars(value) * k_char * value_size + gap;
    if (want < lo) return lo;
    if (want > hi) return hi;
    return want;
}

void draw_zone_bar_edge(DrawTarget& frame, const RectF& box, const Rgba& colour, float op) {
    const float e = std::min(std::max(legible_px(1.75f), 1.0f), 0.35f * std::min(box.w, box.h));
    const float w = std::max(box.w - e, 0.0f), h = std::max(box.h - e, 0.0f);
    // A third of the way to white: the darker zones' edges (violet, blue) stand out from a dark
    // plate laid over snow too.
    const auto lift = [](float c) { return c + 0.35f * (1.0f - c); };
    frame.stroke(rounded_rect_path(box.x + 0.5f * e, box.y + 0.5f * e, w, h, 0.5f * std::min(w, h)),
                 Stroke(Rgba{lift(colour.r), lift(colour.g), lift(colour.b), colour.a * op}, e));
}

void draw_unlit_zone_bar(DrawTarget& frame, const RectF& box, const Rgba& colour, float op) {
    // A faint fill alone vanished over grey and snow; the edge reads over dark footage and plates,
    // its casing over light footage.
    frame.fill(rounded_rect_path(box.x, box.y, box.w, box.h, 0.5f * std::min(box.w, box.h)), times_alpha(colour, 0.3f * op));
    draw_zone_bar_edge(frame, box, colour, op);
}

void draw_zone_bars(DrawTarget& frame, const RectF& rect, const ZoneReadout& z, float op, const ElementStyleContext& context) {
    const auto st = style_for(context, z.kind);
    const std::string percent = fmt::format("{}% {}", round_half_away_i32(z.percent), z.reference);
    const std::string zone = fmt::format("Z{} {}", z.zone, z.zone_name);
    // A readout too narrow for the zone and its percentage side by side, once they are drawn larger
    // to stay legible, grows where it stands.
    const float grow = settled_growth([&](float g) {
        const float w = rect.w * g, h = rect.h * g;
        const float zone_size = std::max(0.115f * h, 10.0f);
        if (!(readable_size(zone_size, st.label_font) > zone_size)) return 0.0f;
        const float wide =
            readable_width(make_run(percent, {0, 0}, {}, std::max(0.13f * h, 10.0f), st.unit_font, HAlign::Right)) +
            readable_width(make_run(zone, {0, 0}, {}, zone_size, st.label_font, HAlign::Left)) +
            0.5f * std::max(0.15f * h, 10.0f) + 2.0f * std::max(0.055f * w, 6.0f);
        return wide / rect.w;
    });
    const RectF r = grown_within(frame, rect, grow);
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    const float pad = pad_of(r);
    const float S = x + pad, U = x + w - pad;
    float sv = std::max(0.48f * h, 26.0f);
    const float su = std::max(0.15f * h, 10.0f);
    const float g = 0.5f * su;

    // The value and the unit after it share the row between the paddings. Fitting the value into
    // twice the room right of its centre left nothing for it once a wide unit ("watts") took that
    // room, so the value fell to its smallest size beside a large unit: the value is shrunk only
    // when value and unit cannot share the row, and its centre moves left so that the unit fits.
    const float unit_room = z.unit.empty() ? 0.0f : chars(z.unit) * k_char * su + g;
    const float room = std::max(U - S - unit_room, 18.0f);
    const float wanted = chars(z.value) * sv * k_char;
    if (wanted > room) sv = std::max(sv * room / wanted, 20.0f);
    const float half = 0.5f * chars(z.value) * sv * k_char;
    const float preferred = x + (w / std::max(h, 1.0f) > 1.6f ? 0.66f : 0.6f) * w;
    // fmin/fmax ignore a NaN; the left bound wins when both cannot hold.
    const float M = std::fmax(std::fmin(preferred, U - unit_room - half), S + half);

    const OutlinedText draw = outlined(frame, r, st, op);
    draw_label(draw, r, st, z.label, op);
    TextRun value = make_run(z.value, {M, y + 0.34f * h}, times_alpha(st.number_color, op), sv, st.number_font, HAlign::Center);
    TextRun unit = make_run(std::string(z.unit), {unit_text_x(r, pad, M, z.value, sv, z.unit, su, g), y + 0.43f * h},
                            times_alpha(st.unit_color, op), su, st.unit_font, HAlign::Left);
    // The percentage shares the zone line's row, right-aligned against the zone at the left: a row
    // higher it touched the value and its unit above.
    TextRun share = make_run(percent, {U, y + 0.64f * h}, times_alpha(st.unit_color, 0.92f * op), std::max(0.13f * h, 10.0f),
                             st.unit_font, HAlign::Right);
    TextRun line = make_run(zone, {S, y + 0.64f * h}, times_alpha(z.zone_colour, op), std::max(0.115f * h, 10.0f), st.label_font,
                            HAlign::Left);
    const float rims = std::max(r.h / 220.0f, 0.1f) * st.outline_width + legible_px(2.0f * Casing{}.reach) + 1.0f;
    float row = y + 0.8f * h;
    // Drawn at their least legible sizes on a small frame, the texts outgrow the rows the readout's
    // height gives them: the zone line keeps a reader's gap under the value (rims included), the
    // value rising toward the readout's top first, and the bars keep a gap under the zone line.
    // Measured on the tallest figures and letters each run can take, so nothing moves with the values.
    const auto tallest = [](TextRun run, const char* probe) {
        run.content = probe;
        return readable_ink(run);
    };
    if (const auto v = tallest(value, "0"), zl = tallest(line, "Zpy"), zs = tallest(share, "0%"); v && zl && zs) {
        float above = v->y + v->h;
        if (const auto u = tallest(unit, "kpy"); u && !z.unit.empty()) above = std::fmax(above, u->y + u->h);
        const float top = std::fmin(zl->y, zs->y), bottom = std::fmax(zl->y + zl->h, zs->y + zs->h);
        const float short_by = above + rims + legible_px(4.0f) - top;
        float down = 0.0f;
        if (short_by > 0.0f) {
            const float rise = std::fmin(short_by, std::fmax(v->y - (y + legible_px(Casing{}.reach + 2.0f) + 1.0f), 0.0f));
            down = short_by - rise;
            value.position.y -= rise;
            unit.position.y -= rise;
            line.position.y += down;
            share.position.y += down;
        }
        row = std::fmax(row, bottom + down + rims + legible_px(2.0f));
    }
    draw(value);
    if (!z.unit.empty()) draw(unit);
    draw(share);
    draw(line);

    const std::size_t n = z.zone_colours.size();
    if (n == 0) return;
    const float b = std::min(std::max(0.008f * w, 2.0f), 5.0f);
    // Tall enough for an unlit bar's edge to stand round its dim track.
    const float t = std::max(std::min(std::max(0.032f * h, 3.0f), 9.0f), legible_px(5.0f));
    const float T = 1.85f * t;
    const float bw = (std::max(w - 2.0f * pad, 0.0f) - static_cast<float>(n - 1) * b) / static_cast<float>(n);
    if (!(bw > 0.0f)) return;
    for (std::size_t i = 0; i < n; ++i) {
        const float left = S + static_cast<float>(i) * (bw + b);
        const Rgba c = z.zone_colours[i];
        if (i + 1 == z.zone)
            frame.fill(rounded_rect_path(left, row, bw, T, std::min(0.5f * bw, 0.5f * T)), times_alpha(c, op));
        else
            draw_unlit_zone_bar(frame, {left, row + 0.5f * (T - t), bw, t}, c, op);
    }
}

void draw_zone_header(DrawTarget& frame, const RectF& r, layout::OverlayType kind, std::string_view label, std::string_view hint,
                      float op, const ElementStyleContext& context) {
    const auto st = style_for(context, kind);
    const OutlinedText draw = outlined(frame, r, st, op);
    draw_label(draw, r, st, label, op);
    draw(make_run("--", {r.x + 0.58f * r.w, r.y + 0.42f * r.h}, times_alpha(st.number_color, op), std::max(0.42f * r.h, 24.0f),
                  st.number_font, HAlign::Center));
    draw(make_run(std::string(hint), {r.x + r.w - pad_of(r), r.y + 0.64f * r.h}, times_alpha(st.unit_color, 0.92f * op),
                  std::max(0.115f * r.h, 10.0f), st.label_font, HAlign::Right));
}

bool compact_zone_cards(const DrawTarget& frame, style::MetricStyle look) {
    const bool has_compact = look == style::MetricStyle::Apex || look == style::MetricStyle::Anime ||
                             look == style::MetricStyle::GradientRing || look == style::MetricStyle::Cyberpunk;
    return has_compact && on_narrow_square_file(frame);
}

}  // namespace corvanta::compositor::drawing
