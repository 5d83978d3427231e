/*
 * Projects the eight corners of a mesh's bounds to pixels and returns a padded box around them, or
 * nothing when a corner cannot be projected. Boxes can then be merged into one region. Clip depth
 * is not tested, so a mesh beyond the far plane still gets a box.
 */
#include "kelvo/render/mesh_changes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvo::render {

namespace {

// Column-major: element (col, row) at col * 4 + row.
std::array<double, 4> times(const scene::Mat4& m, const std::array<double, 4>& v) {
    std::array<double, 4> out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r] += static_cast<double>(m[c * 4 + r]) * v[c];
    return out;
}

}  // namespace

std::optional<PixelBox> mesh_screen_box(const scene::MeshBounds& bounds, const scene::Mat4& model,
                                        const scene::Mat4& view_projection, std::uint32_t width, std::uint32_t height) {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of the index pick max over min for x, y and z: corner 5 is max x, min y,
        // max z.
        const std::array<double, 4> p{corner & 1 ? bounds.max[0] : bounds.min[0], corner & 2 ? bounds.max[1] : bounds.min[1],
                                      corner & 4 ? bounds.max[2] : bounds.min[2], 1.0};
        const auto clip = times(view_projection, times(model, p));
        // The negated comparison rejects a NaN w as well, before anything is divided by it.
        if (!(clip[3] > 1e-6) || !std::isfinite(clip[0]) || !std::isfinite(clip[1])) return std::nullopt;
        // Upper-left origin: clip y = +1 is row 0.
        const double x = (clip[0] / clip[3] * 0.5 + 0.5) * width;
        const double y = (0.5 - clip[1] / clip[3] * 0.5) * height;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    // Rounding outwards comes before the padding: an x range of 10.4 to 20.3 gives 8 and 23.
    return PixelBox{
        corvanta::gpu::pixel_within(std::floor(x0) - 2.0, width), corvanta::gpu::pixel_within(std::floor(y0) - 2.0, height),
        corvanta::gpu::pixel_within(std::ceil(x1) + 2.0, width), corvanta::gpu::pixel_within(std::ceil(y1) + 2.0, height)};
}

PixelBox joined(const PixelBox& a, const PixelBox& b) {
    // Without the early returns, the coordinates of an empty box would stretch the result.
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace kelvo::render
