#include "kelvo/effects/angular_side_gauge_changes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kelvo {

namespace {

// Pixels spared around each rectangle: the shader's float sums against these doubles.
constexpr double kSpare = 2.0;

// The fields the main pass reads for a fill that only moved: everything else must be equal.
bool only_the_fill_moved(const AngularSideGaugeUniform& a, const AngularSideGaugeUniform& b) {
    AngularSideGaugeUniform x = a, y = b;
    // The shown value (values[0]) reaches the main pass only through the readout's cache, and
    // the target ratio (values[2]) not at all; the displayed ratio (values[3]) and the motion
    // (visual[1]) draw the fill's end and its edge.
    for (auto* u : {&x, &y}) {
        u->values[0] = u->values[2] = u->values[3] = 0.0f;
        u->visual[1] = 0.0f;
    }
    return std::memcmp(&x, &y, sizeof x) == 0;
}

struct Geometry {
    double H = 0, L1 = 0, L2 = 0, L = 0;
    double p1y = 0, p2y = 0, p3y = 0;
};

Geometry geometry(double W, double H) {
    Geometry g;
    g.H = H;
    g.p1y = 0.925 * H;
    g.p2y = 0.5025 * H;
    g.p3y = 0.080 * H;
    g.L1 = std::hypot(0.085 * W - 0.34 * W, g.p2y - g.p1y);
    g.L2 = std::hypot(0.34 * W - 0.085 * W, g.p3y - g.p2y);
    g.L = g.L1 + g.L2;
    return g;
}

// The design height at which the body's ratio along the value path is r: the body's ratio
// depends on the height alone, falling from the bottom of the path to its top.
double height_of_ratio(const Geometry& g, double r) {
    if (r <= 0.0) return g.H;
    if (r >= 1.0) return 0.0;
    const double s = r * g.L;
    if (s <= g.L1) return g.p1y - (s / g.L1) * (g.p1y - g.p2y);
    return g.p2y - ((s - g.L1) / g.L2) * (g.p2y - g.p3y);
}

// Design space (the shader's q) to the target's pixels.
struct Placement {
    double vx = 0, vy = 0, sx = 1, sy = 1, W = 1, H = 1;
    std::uint32_t width = 0, height = 0;
    // The pixels whose centres may fall in the design box, with pixels to spare.
    [[nodiscard]] PixelBox rect(double qx0, double qy0, double qx1, double qy1) const {
        PixelBox r;
        r.x0 = corvanta::gpu::pixel_within(std::floor(vx + qx0 * sx - 0.5 - kSpare), width);
        r.x1 = corvanta::gpu::pixel_within(std::ceil(vx + qx1 * sx + 0.5 + kSpare), width);
        r.y0 = corvanta::gpu::pixel_within(std::floor(vy + qy0 * sy - 0.5 - kSpare), height);
        r.y1 = corvanta::gpu::pixel_within(std::ceil(vy + qy1 * sy + 0.5 + kSpare), height);
        return r;
    }
};

// None for a viewport the shader clamps (under a pixel) or that is not finite.
std::optional<Placement> placement(const AngularSideGaugeUniform& block, std::array<float, 4> viewport, std::uint32_t width,
                                   std::uint32_t height) {
    const double vx = viewport[0], vy = viewport[1], vw = viewport[2], vh = viewport[3];
    if (!(vw >= 1.0 && vh >= 1.0) || !std::isfinite(vx) || !std::isfinite(vy) || !std::isfinite(vw) || !std::isfinite(vh))
        return std::nullopt;
    // The design size the shader lays the instrument out in.
    const bool design = block.visual[2] > 0.0f && block.visual[3] > 0.0f;
    Placement p;
    p.W = design ? block.visual[2] : vw;
    p.H = design ? block.visual[3] : vh;
    p.vx = vx;
    p.vy = vy;
    p.sx = vw / p.W;
    p.sy = vh / p.H;
    p.width = width;
    p.height = height;
    return p;
}

PixelBox readout_rect(const Placement& p, const AngularSideGaugeUniform& block) {
    // The readout draws nothing outside the pocket's box grown by 8 (its early out).
    const double W = p.W, H = p.H, M = std::min(W, H);
    const double rw = std::max(2.5, 0.011 * M);
    const double b_off = 1.65 * rw, a_off = b_off + std::max(4.0, 0.014 * M);
    const double half_h = 0.105 * H + 8.0, half_w = 0.255 * W - (a_off - b_off) / 2.0 + 8.0;
    double cx = 0.70 * W + b_off + (a_off - b_off) / 2.0;
    if (block.kinds[1] == 1u) cx = W - cx;
    const double cy = 0.5025 * H;
    return p.rect(cx - half_w, cy - half_h, cx + half_w, cy + half_h);
}

}  // namespace

PixelBox gauge_readout_rect(const AngularSideGaugeUniform& block, std::array<float, 4> viewport, std::uint32_t width,
                            std::uint32_t height) {
    const auto p = placement(block, viewport, width, height);
    return p ? readout_rect(*p, block) : PixelBox{0, 0, width, height};
}

std::optional<std::vector<PixelBox>> gauge_changed_rects(const AngularSideGaugeUniform& before,
                                                         const AngularSideGaugeUniform& now, bool readout_changed,
                                                         std::array<float, 4> viewport, std::uint32_t width,
                                                         std::uint32_t height) {
    if (!only_the_fill_moved(before, now)) return std::nullopt;
    const auto p = placement(now, viewport, width, height);
    if (!p) return std::nullopt;
    const Geometry g = geometry(p->W, p->H);
    const double d0 = before.values[3], d1 = now.values[3];
    if (!std::isfinite(d0) || !std::isfinite(d1) || !(g.L > 0.0)) return std::nullopt;
    const double a = std::clamp(d0, 0.0, 1.0), b = std::clamp(d1, 0.0, 1.0);
    // The fill's gate reaches one edge width past the displayed ratio and its edge line two; an
    // empty fill (at most 1e-4) gates the whole body off, which the band down to zero covers.
    const double e = 1.25 / std::max(g.L, 1.0);
    const double lo = std::min(a, b) - 2.0 * e, hi = std::max(a, b) + 2.0 * e;
    std::vector<PixelBox> out;
    const bool moved = before.values[3] != now.values[3] || before.visual[1] != now.visual[1];
    if (moved) out.push_back(p->rect(0.0, height_of_ratio(g, hi), p->W, height_of_ratio(g, lo)));
    if (readout_changed) out.push_back(readout_rect(*p, now));
    std::erase_if(out, [](const PixelBox& r) { return r.x0 >= r.x1 || r.y0 >= r.y1; });
    return out;
}

}  // namespace kelvo
