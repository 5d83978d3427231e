/*
 * Derives a whole palette from one accent colour by way of hue, saturation and lightness.
 * from_accent takes the accent apart with rgb_to_hsl, then builds most colours with hsl_to_rgb
 * from the same hue and sets their alpha last, since hsl_to_rgb returns alpha 1.
 */
#include "compositor/palettes/accent_palette.h"

#include <algorithm>
#include <cmath>

namespace corvanta::compositor::drawing {

namespace {
constexpr float kEps = 0.000001f;

// One channel of the hue circle, with t in turns. It wraps only once, which is enough for a hue of
// 0 to 360 degrees shifted by a third of a turn.
float hue_channel(float p, float q, float t) {
    if (t < 0.0f) t += 1.0f;
    if (t > 1.0f) t -= 1.0f;
    if (t < 1.0f / 6.0f) return p + (q - p) * 6.0f * t;
    if (t < 0.5f) return q;
    if (t < 2.0f / 3.0f) return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return p;
}

Rgba with_alpha(Rgba c, float a) {
    c.a = a;
    return c;
}
}  // namespace

Hsl rgb_to_hsl(const Rgba& c) {
    const float mx = std::max({c.r, c.g, c.b});
    const float mn = std::min({c.r, c.g, c.b});
    Hsl out;
    out.l = (mx + mn) / 2.0f;
    const float d = mx - mn;
    // Greys leave with hue and saturation 0; going on would divide by zero.
    if (std::fabs(d) < kEps) return out;
    out.s = out.l > 0.5f ? d / (2.0f - mx - mn) : d / (mx + mn);
    float h = 0.0f;
    // Red is tested first, so a maximum shared by red and green takes the red formula.
    if (std::fabs(mx - c.r) < kEps) {
        // The 6 keeps the hue from going negative: (1, 0, 0.5) gives -0.5 + 6 = 5.5, hence 330
        // degrees.
        h = (c.g - c.b) / d + (c.g < c.b ? 6.0f : 0.0f);
    } else if (std::fabs(mx - c.g) < kEps) {
        h = (c.b - c.r) / d + 2.0f;
    } else {
        h = (c.r - c.g) / d + 4.0f;
    }
    out.h = h * 60.0f;
    return out;
}

Rgba hsl_to_rgb(float hue, float saturation, float lightness) {
    if (std::fabs(saturation) < kEps) return {lightness, lightness, lightness, 1.0f};
    const float q = lightness < 0.5f ? lightness * (1.0f + saturation) : lightness + saturation - lightness * saturation;
    const float p = 2.0f * lightness - q;
    const float h = hue / 360.0f;
    return {hue_channel(p, q, h + 1.0f / 3.0f), hue_channel(p, q, h), hue_channel(p, q, h - 1.0f / 3.0f), 1.0f};
}

AccentPalette AccentPalette::from_accent(Rgba accent) {
    const Hsl hsl = rgb_to_hsl(accent);
    const float h = hsl.h;
    const float s = hsl.s;
    AccentPalette p;
    p.accent = accent;
    // The hue wraps, so 330 becomes 30. Lightness is held within 0.55 to 0.75, which keeps a very
    // dark or very light accent visible at this end.
    p.accent_secondary =
        with_alpha(hsl_to_rgb(std::fmod(h + 60.0f, 360.0f), std::min(s, 0.85f), std::min(std::max(hsl.l, 0.55f), 0.75f)), 1.0f);
    // The saturation is fixed, so even a grey accent, whose hue is 0, gives a faintly red panel of
    // (0.15, 0.09, 0.09). Colours scaled by s stay grey instead.
    p.panel = with_alpha(hsl_to_rgb(h, 0.25f, 0.12f), 0.85f);
    p.border = with_alpha(hsl_to_rgb(h, 0.7f * s, 0.70f), 0.15f);
    p.halo = with_alpha(hsl_to_rgb(h, 0.8f * s, 0.55f), 0.08f);
    p.glow = with_alpha(hsl_to_rgb(h, 0.9f * s, 0.65f), 0.35f);
    p.text = {0.98f + 0.02f * accent.r, 0.98f + 0.02f * accent.g, 0.98f + 0.02f * accent.b, 0.95f};
    // Opaque enough that secondary and muted texts read 3:1 on the panel over any footage.
    p.text_secondary = with_alpha(hsl_to_rgb(h, 0.25f, 0.70f), 0.85f);
    p.text_muted = with_alpha(hsl_to_rgb(h, 0.2f, 0.65f), 0.8f);
    p.track = with_alpha(hsl_to_rgb(h, 0.6f * s, 0.55f), 0.12f);
    p.highlight = with_alpha(hsl_to_rgb(h, 0.1f, 0.97f), 0.9f);
    return p;
}

}  // namespace corvanta::compositor::drawing
