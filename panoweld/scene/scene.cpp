/*
 * Makes synthetic lens pictures by turning each pixel into a direction and asking a scene function
 * for its colour. ideal_meta supplies a distortion-free calibration, render_side_by_side renders
 * both lenses through render_lens, and to_nv12 converts the result for video use. Rows are
 * rendered in parallel, so a scene function must allow concurrent calls.
 */
#include "panoweld/scene/scene.h"

#include <algorithm>
#include <cmath>
#include <tbb/parallel_for.h>

namespace panoweld::scene {

using geom::Vec3;

// The function-local static is initialised once even when several render threads get here first.
const std::array<Disc, 5>& discs() {
    static const std::array<Disc, 5> list{{{{0, 0, 1}, {255, 0, 0}},
                                           {{0, 0, -1}, {0, 0, 255}},
                                           {{1, 0, 0}, {0, 255, 0}},
                                           {{-1, 0, 0}, {255, 255, 0}},
                                           {{0, -1, 0}, {255, 255, 255}}}};
    return list;
}

Rgb disc_scene(const Vec3& d) {
    // Comparing cosines avoids an acos per disc: a dot product above about 0.9962 means within 5
    // degrees. This holds only for unit vectors.
    static const double limit = std::cos(kDiscRadiusDeg * geom::kDegToRad);
    for (const auto& disc : discs())
        if (geom::dot(disc.centre, d) > limit) return disc.colour;
    return kBackground;
}

Rgb grey_scene(const Vec3& d) {
    const Rgb c = disc_scene(d);
    // Pure red gives 0.299 * 255 = 76.2, stored as 76.
    const auto g = static_cast<std::uint8_t>(std::lround(0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]));
    return {g, g, g};
}

std::vector<double> ideal_offset_v3(double L) {
    std::vector<double> v{2.0};
    for (int lens = 0; lens < 2; ++lens) {
        // Centres are in side-by-side coordinates: for L 1000 they are 500 and 1500, in a
        // calibration width of 2000.
        const double cx = lens == 0 ? L / 2 : 1.5 * L;
        // xi fx fy cx cy a1 a2 a3 e1 e2 e3 k1 k2 k3 p1 p2 calib_width e4, unused
        const double group[19] = {1.0, 0.44 * L, 0.44 * L, cx, L / 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2 * L, 0, 0};
        v.insert(v.end(), group, group + 19);
    }
    return v;
}

calib::RecordingMeta ideal_meta(double L) {
    calib::RecordingMeta meta;
    meta.lenses = *calib::parse_offset_v3(ideal_offset_v3(L));
    meta.dst_width = L;
    return meta;
}

stitch::RgbImage render_lens(const lens::LensModel& m, std::uint32_t L, const SceneFn& scene) {
    stitch::RgbImage out(L, L);
    // For a rotation the transpose is the inverse, so this takes lens directions back to the rig.
    const geom::Mat3 lens_to_rig = m.rig_to_lens.transposed();
    // Each row writes only its own pixels, so no locking is needed.
    tbb::parallel_for(std::uint32_t{0}, L, [&](std::uint32_t y) {
        for (std::uint32_t x = 0; x < L; ++x) {
            // Undistorted unified model, inverted.
            const double xp = (m.rect.x0 + x + 0.5 - m.cx) / m.fx;
            const double yp = (m.rect.y0 + y + 0.5 - m.cy) / m.fy;
            const double r2 = xp * xp + yp * yp;
            // Scales (xp, yp, 1) to meet the unit sphere whose centre is shifted by xi. With xi 1,
            // the picture centre gives f = 2 and d = (0, 0, 1); xp = 1, yp = 0 gives f = 1 and d =
            // (1, 0, 0), 90 degrees off axis.
            const double f = (m.xi + std::sqrt(1.0 + (1.0 - m.xi * m.xi) * r2)) / (r2 + 1.0);
            Vec3 d{f * xp, f * yp, f - m.xi};
            d = d * (1.0 / geom::length(d));
            const Rgb c = scene(lens_to_rig * d);
            std::uint8_t* p = out.at(x, y);
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
        }
    });
    return out;
}

stitch::RgbImage render_side_by_side(const calib::RecordingMeta& meta, std::uint32_t L, const SceneFn& scene) {
    const auto lenses = lens::LensModel::from_calibration(meta, true, L, 0);
    stitch::RgbImage out(2 * L, L);
    for (const auto& [image, model] : lenses) {
        const auto pic = render_lens(model, L, scene);
        // The model's own rectangle decides the half, so the order of the lenses in the list does
        // not matter.
        const auto x0 = static_cast<std::uint32_t>(model.rect.x0);
        for (std::uint32_t y = 0; y < L; ++y) std::copy_n(pic.at(0, y), std::size_t(L) * 3, out.at(x0, y));
    }
    return out;
}

Nv12 to_nv12(const stitch::RgbImage& rgb) {
    Nv12 out;
    out.width = rgb.width;
    out.height = rgb.height;
    out.y.resize(std::size_t(rgb.width) * rgb.height);
    out.uv.resize(std::size_t(rgb.width) * rgb.height / 2);
    // The clamp matters at full saturation: pure blue has U near 255.5, which can round to 256 and
    // would wrap to 0.
    auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
    for (std::uint32_t y = 0; y < rgb.height; ++y)
        for (std::uint32_t x = 0; x < rgb.width; ++x) {
            const std::uint8_t* p = rgb.at(x, y);
            out.y[std::size_t(y) * rgb.width + x] = byte(0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]);
        }
    for (std::uint32_t y = 0; y + 1 < rgb.height; y += 2)
        for (std::uint32_t x = 0; x + 1 < rgb.width; x += 2) {
            double u = 0, v = 0;
            for (std::uint32_t dy = 0; dy < 2; ++dy)
                for (std::uint32_t dx = 0; dx < 2; ++dx) {
                    const std::uint8_t* p = rgb.at(x + dx, y + dy);
                    const double Y = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
                    u += (p[2] - Y) / 1.8556;
                    v += (p[0] - Y) / 1.5748;
                }
            // A UV row is as wide in bytes as a Y row, so the even x is also the byte offset: the
            // block at (4, 6) goes to row 3, bytes 4 and 5.
            std::uint8_t* c = &out.uv[std::size_t(y / 2) * rgb.width + x];
            // u and v are sums over four pixels, so a quarter is their mean; 128 is the zero of
            // chroma.
            c[0] = byte(128 + u / 4);
            c[1] = byte(128 + v / 4);
        }
    return out;
}

}  // namespace panoweld::scene
