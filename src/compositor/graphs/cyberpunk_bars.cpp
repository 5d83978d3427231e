/*
 * Draws a row of vertical bars as a progress gauge and picks the palette colours for it. The
 * progress selects a current bar: those before it fill whole, it fills in part, and those after it
 * keep just an outline. Texts are drawn after the bars and so lie over them. A progress that is
 * not above 0 and at most 1 leaves only outlines and the label.
 */
#include "compositor/graphs/cyberpunk_bars.h"

#include <algorithm>
#include <cmath>

#include "compositor/drawing/shapes.h"
#include "compositor/palettes/palette_table.h"
#include "compositor/widgets/text_runs.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing {

namespace {
Rgba rgb(const Rgba& c, float alpha) { return {c.r, c.g, c.b, alpha}; }
}  // namespace

Rgba CyberpunkColours::at(float t) const {
    if (!palette || palette->stops.empty()) return {0, 0, 0, 0};
    return palette->color_at(t, 1.0f);
}

CyberpunkColours cyberpunk_colours(const ElementStyleContext& context) {
    CyberpunkColours c;
    // The palette must be set before at() is called below, since at() reads it and gives a
    // transparent colour without one.
    c.palette = &palette_by_id(context.palette_id);
    c.plain = c.palette->id == "default";
    c.primary = c.plain ? context.accent_color : c.at(0.65f);
    c.secondary = c.plain ? Rgba{1, 1, 1, 1} : c.at(0.2f);
    return c;
}

void draw_cyberpunk_bars(DrawTarget& frame, const CyberpunkBars& b) {
    const auto [x, y, w, h] = b.rect;
    const float o = b.opacity;
    const Rgba S = b.secondary;
    const float bw = std::fmax(0.035f * h, 2.0f), gap = std::fmax(0.025f * h, 1.5f), pitch = bw + gap;
    // At h = 200 a bar is 7 wide with a gap of 5, so w = 400 holds 376 / 12 = 31 bars. At least
    // one is kept on a very narrow card.
    const std::int32_t n = std::max<std::int32_t>(floor_sat_i32(0.94f * w / pitch), 1);
    const float left = x + 0.03f * w, bottom = y + h, hmin = 0.04f * h, hrange = 0.78f * h;
    // With a single bar, n - 1 would be 0 and fi / d would divide by it.
    const float d = static_cast<float>(std::max<std::int32_t>(n - 1, 1)), fn = static_cast<float>(n);
    const bool valid = b.progress > 0.0f && b.progress <= 1.0f;
    // With 20 bars, a progress of 0.33 gives 6.6: bar 6 is current and fills to 0.6. At exactly 1
    // the index equals n, so every bar counts as passed.
    const std::int32_t c = valid ? floor_sat_i32(b.progress * fn) : -1;
    auto height_of = [&](float f) { return std::fmax(hmin, hmin + f * hrange); };
    for (std::int32_t i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i);
        // Called even when the progress is not valid, so fraction must be set: an empty
        // std::function throws.
        const float bh = height_of(b.fraction(fi / d));
        const float bx = left + fi * pitch;
        if (!valid || i >= c) frame.stroke(zone_bar_path(bx, bottom - bh, bw, bottom), Stroke{rgb(S, 0.12f * o * S.a), 1.0f});
        // Passed bars fill whole; the current one up to the progress inside it.
        const float f = i < c ? 1.0f : (i == c ? clamp_to((b.progress - fi / fn) * fn, 0.0f, 1.0f) : 0.0f);
        const float fh = bh * f;
        if (!valid || i > c || (i == c && !(fh > 0.5f))) continue;
        const float sh = fh / 8.0f, k_alpha = i < c ? 0.85f : 1.0f;
        for (int k = 0; k < 8; ++k) {
            // The eight samples step through this bar's own 1/n share of the positions, shortened
            // to the filled part.
            const Rgba col = b.colour(fi / fn + static_cast<float>(k) * 0.125f * f / fn);
            // The extra half pixel reaches down over the segment below and hides the seam between
            // them.
            frame.fill(Path::rectangle({bx, bottom - sh * static_cast<float>(k + 1), bw, sh + 0.5f}),
                       rgb(col, col.a * o * k_alpha));
        }
        if (i == c) {
            const Rgba cap = b.colour(fi / d);
            frame.fill(Path::rectangle({bx - 0.01f * h, bottom - fh - 0.01f * h, bw + 0.02f * h, 0.03f * h}),
                       rgb(cap, cap.a * o * 0.35f));
        }
    }
    if (valid && b.readout) {
        if (b.readout_top_left) {
            const float s = 0.18f * h;
            frame.fill_text(make_run(*b.readout, {left, y + 0.15f * h}, {1, 1, 1, o}, s, b.font, HAlign::Left));
            // The unit's place is estimated from the number's length, at 0.52 of the text size per
            // character. Scalars are counted, not bytes, so a multi-byte character counts once.
            frame.fill_text(make_run(
                b.unit, {left + static_cast<float>(utf8_scalar_count(*b.readout)) * 0.52f * s + 0.15f * s, y + 0.15f * h},
                {1, 1, 1, 0.6f * o}, 0.10f * h, b.font, HAlign::Left));
        } else {
            const float size = 0.07f * h, tp = bottom - height_of(b.marker_fraction);
            frame.fill_text(make_run(*b.readout + b.unit,
                                     {left + pitch * std::floor(b.progress * fn) + 0.5f * bw,
                                      std::fmax(tp - 0.3f * size, y + 0.15f * h + 0.5f * size)},
                                     {1, 1, 1, o}, size, b.font, HAlign::Center, VAlign::Bottom));
        }
    }
    frame.fill_text(make_run(b.label, {left, y + 0.075f * h}, rgb(S, 0.5f * o * S.a), 0.07f * h, b.font, HAlign::Left));
    if (!valid) return;
    if (b.zone)
        frame.fill_text(
            make_run(b.zone->first, {x + 0.97f * w, y + 0.045f * h}, b.zone->second, 0.065f * h, b.font, HAlign::Right));
    if (b.percent)
        frame.fill_text(
            make_run(*b.percent, {x + 0.97f * w, y + 0.105f * h}, {1, 1, 1, 0.65f * o}, 0.065f * h, b.font, HAlign::Right));
}

}  // namespace corvanta::compositor::drawing
