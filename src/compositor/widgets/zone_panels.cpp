#include "compositor/widgets/zone_panels.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "compositor/drawing/shapes.h"
#include "compositor/palettes/palette_table.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing {

void draw_zone_prompt(DrawTarget& frame, const RectF& r, float op, const ElementStyleContext& context,
                      std::string_view title, std::string_view hint) {
    const Path panel = rounded_rect_path(r.x, r.y, r.w, r.h, std::fmin(0.12f * r.h, std::fmin(0.5f * r.w, 0.5f * r.h)));
    frame.fill(panel, {0, 0, 0, 0.72f * op});
    frame.stroke(panel, Stroke({1, 1, 1, 0.08f * op}, 1.0f));
    const float cx = r.x + 0.5f * r.w;
    frame.fill_text(make_run(std::string(title), {cx, r.y + 0.38f * r.h}, {1, 1, 1, 0.95f * op}, 0.18f * r.h,
                             default_font(), HAlign::Center));
    const Rgba accent = context.accent_color;
    frame.fill_text(make_run(std::string(hint), {cx, r.y + 0.62f * r.h}, with_alpha(accent, accent.a * op), 0.12f * r.h,
                             default_font(), HAlign::Center));
}

void draw_cyberpunk_zone_card(DrawTarget& frame, const RectF& r, const CyberpunkZoneCard& card, float op,
                              bool dark_background, const ElementStyleContext& ctx) {
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    if (dark_background) frame.fill(rect_path(x, y, w, h), {0, 0, 0, 0.6f * op});
    const float f = std::isnan(card.percent) ? 0.0f : std::clamp(card.percent / 150.0f, 0.0f, 1.0f);
    const GradientPalette& palette = palette_by_id(ctx.palette_id);
    // Zone colours with the default palette; otherwise the palette, transparent black without stops.
    Rgba s{0, 0, 0, 0}, e{0, 0, 0, 0};
    float m = 0.0f;
    if (palette.id == "default") {
        s = {1, 1, 1, 1};
        e = card.zone_colour;
        m = card.zone_colour.a;
    } else if (!palette.stops.empty()) {
        s = palette.color_at(0.05f, 1.0f);
        e = palette.color_at(f, 1.0f);
        m = 1.0f;
    }
    const Font font = cyberpunk_font(ctx);
    const float x0 = x + 0.03f * w;
    frame.fill_text(make_run(fmt::format("Z{}", card.zone), {x0, y + 0.25f * h}, with_alpha(e, m * op), 0.38f * h, font,
                             HAlign::Left));
    frame.fill_text(make_run(card.share_text, {x + 0.97f * w, y + 0.25f * h}, {1, 1, 1, 0.85f * op}, 0.16f * h, font,
                             HAlign::Right));
    frame.fill_text(make_run(card.detail_text, {x0, y + 0.48f * h}, {1, 1, 1, 0.85f * op}, 0.14f * h, font,
                             HAlign::Left));

    const float top = y + 0.64f * h, b = 0.22f * h;
    const bool finite = std::isfinite(b);
    const float sw = finite ? std::fmax(0.35f * b, 3.0f) : 3.0f;
    const float pitch = sw + (finite ? std::fmax(0.15f * b, 1.5f) : 1.5f);
    const std::int32_t n = std::max(saturating_cast<std::int32_t>(std::floor(0.94f * w / pitch)), 1);
    const std::int32_t k = std::min(n, round_half_away_i32(f * static_cast<float>(n)));
    for (std::int32_t i = 0; i < n; ++i) {
        const Path seg = rect_path(x0 + static_cast<float>(i) * pitch, top, sw, b);
        if (i < k) {
            const float t = k < 2 ? 1.0f : static_cast<float>(i) / static_cast<float>(k - 1);
            frame.fill(seg, mix_rgb(s, e, t, (0.15f + 0.85f * t) * op));
        } else {
            frame.fill(seg, with_alpha(s, 0.15f * op));
        }
    }
}

}  // namespace corvanta::compositor::drawing
