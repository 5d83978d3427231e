#pragma once
// The grey disc scene at L = 1024 and the measures the GPU stitches are held to against the CPU
// reference stitch.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "panoweld/lens/lens_model.h"
#include "panoweld/rig/rig.h"
#include "panoweld/scene/scene.h"
#include "panoweld/stitch/stitch_cpu.h"

namespace corvanta::testing {

struct GreyScene {
    static constexpr std::uint32_t L = 1024;
    panoweld::calib::RecordingMeta meta = panoweld::scene::ideal_meta(L);
    panoweld::stitch::RgbImage rgb = panoweld::scene::render_side_by_side(meta, L, panoweld::scene::grey_scene);
    panoweld::scene::Nv12 nv12 = panoweld::scene::to_nv12(rgb);  // full range
    std::array<std::pair<int, panoweld::lens::LensModel>, 2> lenses =
        panoweld::lens::LensModel::from_calibration(meta, true, L, 0);
    panoweld::rig::Rig rig = panoweld::rig::Rig::build(meta, {});

    panoweld::stitch::RgbImage cpu(const panoweld::geom::View& view, std::uint32_t w, std::uint32_t h) const {
        const panoweld::stitch::LensView a{lenses[0].second, rgb}, b{lenses[1].second, rgb};
        return panoweld::stitch::stitch_cpu(a, b, panoweld::geom::Mat3::identity(), view, w, h);
    }
    panoweld::rig::StitchParams params(const panoweld::geom::View& view) const { return rig.stitch_params(1, L, 0, false, view); }
};

// A full-range grey in video range.
inline double video_level(double v) { return 16.0 + v * 219.0 / 255.0; }

// Pixels whose source lies within 3 pixels of a lens rectangle's edge differ by design (the GPU
// filter reads the neighbour lens there).
inline bool near_lens_edge(const panoweld::lens::LensModel& m, const panoweld::geom::Vec3& d) {
    const auto p = m.project_rs(d);
    if (!p) return false;
    return p->first - m.rect.x0 < 3 || m.rect.x0 + m.rect.width - p->first < 3 || p->second - m.rect.y0 < 3 ||
           m.rect.y0 + m.rect.height - p->second < 3;
}

using PixelFn = std::function<double(std::uint32_t x, std::uint32_t y)>;

struct Agreement {
    double mean = 0;        // mean |difference|
    double within_two = 0;  // share of pixels within +-2
    double within_one = 0;  // share within +-1
    double compared = 0;    // share of the frame compared (the rest lies on a lens edge)
    double largest = 0;     // largest |difference|
};

// `got` against `want` over the view's pixels, leaving out the lens-edge band.
inline Agreement compare(const GreyScene& s, const panoweld::geom::View& view, std::uint32_t w, std::uint32_t h,
                         const PixelFn& got, const PixelFn& want) {
    const panoweld::geom::Mat3 rot = panoweld::geom::view_rotation(view);
    double sum = 0, largest = 0;
    std::size_t counted = 0, two = 0, one = 0;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const panoweld::geom::Vec3 d = rot * view.local_ray(x + 0.5, y + 0.5, w, h);
            if (near_lens_edge(s.lenses[0].second, d) || near_lens_edge(s.lenses[1].second, d)) continue;
            const double diff = std::fabs(got(x, y) - want(x, y));
            sum += diff;
            largest = std::max(largest, diff);
            ++counted;
            two += diff <= 2.0 ? 1 : 0;
            one += diff <= 1.0 ? 1 : 0;
        }
    if (counted == 0) return {};
    const double n = double(counted);
    return {sum / n, double(two) / n, double(one) / n, n / (double(w) * h), largest};
}

struct Centroid {
    double u = 0, v = 0, n = 0;
};
// Centroid of the pixels within 6 of `target` (a disc's grey), in continuous coordinates.
inline Centroid centroid(std::uint32_t w, std::uint32_t h, const PixelFn& luma, double target) {
    Centroid c;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            if (std::fabs(luma(x, y) - target) <= 6) {
                c.u += x + 0.5;
                c.v += y + 0.5;
                c.n += 1;
            }
    if (c.n > 0) {
        c.u /= c.n;
        c.v /= c.n;
    }
    return c;
}

}  // namespace corvanta::testing
