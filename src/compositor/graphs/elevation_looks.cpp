/*
 * Draws the profile as a line whose travelled part takes the accent colour, in one look on its own
 * and in the other over twenty filled bands. Both inset a plot area by margins taken from the
 * width, then sample the height at the playhead and pass it on with the scale, so that line, fill
 * and marker share one pivot. The context must be non-null, as both dereference it before anything
 * else.
 */
#include <algorithm>
#include <cmath>

#include "compositor/drawing/text_panels.h"
#include "compositor/graphs/elevation_graph.h"
#include "compositor/graphs/elevation_profile.h"
#include "compositor/graphs/elevation_windowing.h"
#include "compositor/graphs/graph_paths.h"
#include "compositor/palettes/accent_palette.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing::elevation {

namespace {

// Turns the nullable pointer into an optional for the gradient marker; null becomes an empty one.
std::optional<telemetry::TelemetryPoint> copy_of(const telemetry::TelemetryPoint* p) {
    if (!p) return std::nullopt;
    return *p;
}

Rgba rgb_with_alpha(const Rgba& c, float a) { return {c.r, c.g, c.b, a}; }

}  // namespace

void draw_modern(DrawTarget& frame, const ElevationLook& a) {
    const auto& ctx = *a.context;
    if (!a.line) return draw_centered_message(frame, a.rect, "Load telemetry", a.opacity, ctx);
    if (a.line->points.size() < 2) return draw_centered_message(frame, a.rect, "No elevation data", a.opacity, ctx);
    const float m = 0.05f * a.rect.w;
    // The margins come from the width: a wide, flat element would get a negative plot height.
    const PlotArea plot{a.rect.x + m, a.rect.y + 1.5f * m, a.rect.w - 2.0f * m, std::fmax(a.rect.h - 2.0f * m, 0.0f)};
    const float y_play = windowing::sample_at(*a.line, a.playhead);
    const Rgba white{1, 1, 1, 0.85f * a.opacity};
    const float width = 0.025f * a.rect.h;
    // A playhead at 0, above 1 or NaN gives a single white line with no split and no marker.
    if (a.playhead > 0.0f && a.playhead <= 1.0f) {
        // The travelled part in the full accent: at six tenths it sank towards dark footage and
        // its own casing.
        profile_path(frame, *a.line, plot, white, width, a.scale, y_play,
                     ProfileSplit{a.playhead, rgb_with_alpha(ctx.accent_color, a.opacity)});
        // The height is clamped so that the marker's centre stays inside the plot.
        const PointF c{plot.left + a.playhead * plot.width, plot.top + plot.height - clamp_to(y_play, 0.0f, 1.0f) * plot.height};
        frame.fill(Path::circle(c, 0.06f * a.rect.h), rgb_with_alpha(ctx.accent_color, 0.6f * a.opacity));
        frame.fill(Path::circle(c, 0.037f * a.rect.h), {1, 1, 1, a.opacity});
    } else {
        profile_path(frame, *a.line, plot, white, width, a.scale, y_play, std::nullopt);
    }
}

void draw_gradient_fill(DrawTarget& frame, const ElevationLook& a) {
    const auto& ctx = *a.context;
    if (a.dark_background) frame.fill(Path::rectangle(a.rect), {0, 0, 0, 0.55f * a.opacity});
    const float g = 0.02f * a.rect.w;
    const PlotArea plot{a.rect.x + g, a.rect.y + g, a.rect.w - 2.0f * g, std::fmax(a.rect.h - 2.0f * g, 0.0f)};
    const auto palette = AccentPalette::from_accent(ctx.gradient_accent_color);
    // The plate is already down by now, so a missing or too short line leaves it bare, without the
    // message draw_modern shows.
    if (!a.line || a.line->points.size() < 2) return;
    const float y_play = windowing::sample_at(*a.line, a.playhead);
    for (int i = 1; i <= 20; ++i) {
        const float x0 = static_cast<float>(i - 1) / 20.0f;
        const float x1 = static_cast<float>(i) / 20.0f;
        // Bands behind the playhead are fainter than those ahead, and the one it stands in blends
        // by how far it has been crossed. At a playhead of 0.52, the band from 0.50 to 0.55 is 0.4
        // crossed, so f = 0.4 - 0.2 * 0.4 = 0.32.
        float f = 0.0f;
        if (a.playhead >= x1)
            f = 0.2f;
        else if (a.playhead <= x0)
            f = 0.4f;
        else
            f = 0.4f - 0.2f * (a.playhead - x0) / (x1 - x0);
        // The blend is taken at the band's left edge, so the first band has the pure accent and
        // the last stops at 0.95 of the way to the secondary.
        const Rgba c{palette.accent.r + (palette.accent_secondary.r - palette.accent.r) * x0,
                     palette.accent.g + (palette.accent_secondary.g - palette.accent.g) * x0,
                     palette.accent.b + (palette.accent_secondary.b - palette.accent.b) * x0, f * a.opacity};
        frame.fill(gradient_fill_path(*a.line, plot.left, plot.width, plot.top, plot.height, x0, x1, 4, a.scale, y_play), c);
    }
    // Stays empty for a playhead outside the range, and the line is then drawn in white
    // throughout.
    std::optional<ProfileSplit> split;
    if (a.playhead > 0.0f && a.playhead <= 1.0f)
        split = ProfileSplit{a.playhead, rgb_with_alpha(ctx.accent_color, 0.6f * a.opacity)};
    // Drawn after the bands so that the fill does not cover the line.
    profile_path(frame, *a.line, plot, {1, 1, 1, a.opacity}, 0.012f * a.rect.h, a.scale, y_play, split);
    draw_gradient_fill_marker(frame, a.rect, *a.line, plot, a.playhead, copy_of(a.sample), a.opacity, ctx, a.imperial, a.scale,
                              y_play);
}

}  // namespace corvanta::compositor::drawing::elevation
