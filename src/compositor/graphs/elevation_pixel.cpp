// The retro-pixel and voxel-luxe elevation looks, both drawn from the downsampled line in the
// element's voxel-luxe colours.
#include <algorithm>
#include <cmath>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/text_panels.h"
#include "compositor/graphs/elevation_graph.h"
#include "compositor/graphs/elevation_profile.h"
#include "compositor/graphs/elevation_windowing.h"
#include "compositor/graphs/graph_paths.h"
#include "compositor/layout/minimal_text_theme.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/voxel_luxe_readout.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing::elevation {

namespace {

Rgba colour_or(const std::optional<std::string>& text, Rgba fallback) {
    if (text)
        if (auto c = minimal_text::parse_hex_color(*text)) return *c;
    return fallback;
}

Rgba lighter(const Rgba& c, float alpha) {
    return {std::fmin(c.r + 0.25f, 1.0f), std::fmin(c.g + 0.25f, 1.0f), std::fmin(c.b + 0.25f, 1.0f), alpha};
}

Rgba at(const Rgba& c, float k, float opacity) { return {c.r, c.g, c.b, k * opacity * c.a}; }

bool shows_placeholder(DrawTarget& frame, const ElevationLook& a) {
    if (!a.line) return draw_centered_message(frame, a.rect, "Load telemetry", a.opacity, *a.context), true;
    if (a.line->points.size() < 2) return draw_centered_message(frame, a.rect, "No elevation data", a.opacity, *a.context), true;
    return false;
}

}  // namespace

RetroPixelElevationColors retro_pixel_colors(const layout::OverlayElement* element) {
    RetroPixelElevationColors c;
    if (!element) return c;
    const auto v = speedometer::voxel_luxe::VoxelLuxeControls::from_element(*element);
    c.travelled = colour_or(v.label_color, c.travelled);
    c.ahead = colour_or(v.number_color, c.ahead);
    c.shadow = colour_or(v.side_color, c.shadow);
    return c;
}

VoxelLuxeElevationColors voxel_luxe_colors(const layout::OverlayElement* element) {
    VoxelLuxeElevationColors c;
    if (!element) return c;
    const auto v = speedometer::voxel_luxe::VoxelLuxeControls::from_element(*element);
    c.label = colour_or(v.label_color, c.label);
    c.number = colour_or(v.number_color, c.number);
    c.side = colour_or(v.side_color, c.side);
    c.rim = colour_or(v.rim_color, c.rim);
    return c;
}

// Where the profile's plot begins, as a share of the element's height.
constexpr float kUnderReadout = 0.47f;
// Where the GPU readout's figures end, as a share of the element's height.
constexpr float kReadoutFoot = 0.40f;

void draw_retro_pixel(DrawTarget& frame, const ElevationLook& a, const RetroPixelElevationColors& colours) {
    if (shows_placeholder(frame, a)) return;
    const auto [x, y, w, h] = a.rect;
    const float o = a.opacity;
    const auto d = windowing::downsample_profile(*a.line);
    const float left = x + 0.08f * w, inner = 0.84f * w;
    // The blocks and gaps are whole pixels of the file: a preview smaller than its file draws
    // them as the file does, scaled, not whole pixels of its own.
    const float px = file_px(1.0f);
    const float p = px * static_cast<float>(round_half_away_i32(std::fmax(0.045f * h / px, 3.0f)));
    const std::int32_t n = std::max<std::int32_t>(2, floor_sat_i32(inner / p));
    // The GPU readout of these looks takes the element's top-left 56 % x 44 %: the profile starts
    // under it rather than at 0.2 h, so the value is never drawn over its own graph.
    const float A = std::fmax(0.34f * h, h - kUnderReadout * h - 0.24f * h);
    const float b = y + kUnderReadout * h + A;
    const std::int32_t R = floor_sat_i32(A / p);
    // Too low for one whole block: nothing to draw.
    if (R < 1) return;
    const float g = px * static_cast<float>(round_half_away_i32(std::fmax(0.12f * p / px, 1.0f)));
    const float bw = p - g;
    const float y_play = windowing::sample_at(d, a.playhead);
    auto height_of = [&](float c) {
        const float v = clamp_to(y_play + (windowing::sample_at(d, c) - y_play) * a.scale, 0.0f, 1.0f);
        const std::int32_t k = clamp_to(round_half_away_i32(std::isnan(v) ? 0.0f : v * A / p), 1, R);
        return static_cast<float>(k) * p;
    };
    auto centre = [&](std::int32_t i) { return (static_cast<float>(i) + 0.5f) / static_cast<float>(n); };
    for (std::int32_t i = 0; i < n; ++i) {
        const float H = height_of(centre(i));
        frame.fill(Path::rectangle({left + static_cast<float>(i) * p + p / 2.0f, b - H + p / 2.0f, bw, H}),
                   at(colours.shadow, 0.55f, o));
    }
    for (std::int32_t i = 0; i < n; ++i) {
        const float c = centre(i);
        const float H = height_of(c);
        const Rgba& col = c <= a.playhead ? colours.travelled : colours.ahead;
        const float cx = left + static_cast<float>(i) * p;
        frame.fill(Path::rectangle({cx, b - H, bw, H}), {col.r, col.g, col.b, col.a * o});
        frame.fill(Path::rectangle({cx, b - H, bw, std::fmin(H, p)}), lighter(col, o));
    }
    if (!(a.playhead > 0.0f && a.playhead <= 1.0f)) return;
    const std::int32_t j = std::min(n - 1, floor_sat_i32(a.playhead * static_cast<float>(n)));
    const float H = height_of(centre(j));
    const float X = std::fmax(left, left + static_cast<float>(j) * p - p / 2.0f);
    // Under the readout the marker may not rise into it: it sits on the blocks instead. On an
    // upright file under 720 px wide, where the readout is raised, the readout's foot leaves its
    // figures too little room for the marker's casing: the marker stands that casing and a clear
    // row below the figures' foot.
    float Y = b - H - 3.0f * p;
    if (X < x + 0.56f * w) {
        Y = std::fmax(Y, y + 0.44f * h);
        // Its casing, 1.75 px at 1080 lines in proportion, and 2 px of the file at its least size.
        if (on_narrow_file()) Y = std::fmax(Y, y + kReadoutFoot * h + legible_px(1.75f + 2.25f));
    }
    frame.fill(Path::rectangle({X + p / 2.0f, Y + p / 2.0f, 2.0f * p, 2.0f * p}), at(colours.shadow, 0.55f, o));
    frame.fill(Path::rectangle({X, Y, 2.0f * p, 2.0f * p}), at(colours.travelled, 1.0f, o));
    frame.fill(Path::rectangle({X + p / 2.0f, Y + p / 2.0f, p, p}), lighter(colours.travelled, o));
}

void draw_voxel_luxe(DrawTarget& frame, const ElevationLook& a, const VoxelLuxeElevationColors& c) {
    if (shows_placeholder(frame, a)) return;
    const auto [x, y, w, h] = a.rect;
    const float o = a.opacity;
    const auto d = windowing::downsample_profile(*a.line);
    // The least widths and the marker's least size in the file's pixels, as the picture drawn
    // shows them.
    const float w0 = std::fmax(0.035f * h, file_px(3.0f));
    // On a small graph the line's least width reaches its glow higher than in proportion, into
    // the readout's figures above it: the profile starts lower by as much.
    const float under = kUnderReadout * h + 1.75f * (w0 - 0.035f * h);
    const PlotArea plot{x + 0.08f * w, y + under, w - 0.16f * w, std::fmax(0.34f * h, h - under - 0.3f * h)};
    const float y_play = windowing::sample_at(d, a.playhead);
    std::vector<PointF> pts;
    pts.reserve(d.points.size());
    for (const auto& q : d.points)
        pts.push_back({plot.left + q.x * plot.width, plot.top + plot.height - scaled_height(q.y, y_play, a.scale) * plot.height});
    const PointF e{0.03f * h, 0.085f * h};
    if (pts.size() >= 2) {
        frame.fill(voxel_luxe::extrusion_path(pts, e.x, e.y), at(c.side, 0.58f, o));
        frame.stroke(voxel_luxe::back_edge_path(pts, e.x, e.y),
                     Stroke{at(c.rim, 0.34f, o), std::fmax(0.32f * 0.085f * h, file_px(1.0f)), LineCap::Round, LineJoin::Round});
    }
    const bool travelled = a.playhead > 0.0f && a.playhead <= 1.0f;
    struct Pass {
        float width;
        Rgba colour;
        float k, k_travelled;
    };
    for (const Pass& pass :
         {Pass{3.5f * w0, c.rim, 0.32f, 0.28f}, Pass{1.75f * w0, c.rim, 0.9f, 0.82f}, Pass{w0, c.number, 1.0f, 1.0f}}) {
        std::optional<ProfileSplit> split;
        if (travelled) split = ProfileSplit{a.playhead, at(c.label, pass.k_travelled, o)};
        profile_path(frame, d, plot, at(pass.colour, pass.k, o), pass.width, a.scale, y_play, split);
    }
    if (!travelled) return;
    const PointF m{plot.left + a.playhead * plot.width, plot.top + plot.height - clamp_to(y_play, 0.0f, 1.0f) * plot.height};
    const float r = std::fmax(0.05f * h, file_px(4.0f));
    frame.fill(Path::circle(m, 1.55f * r), at(c.rim, 0.22f, o));
    frame.fill(Path::circle(m, r), at(c.number, 1.0f, o));
    frame.fill(Path::circle(m, 0.52f * r), at(c.label, 1.0f, o));
}

}  // namespace corvanta::compositor::drawing::elevation
