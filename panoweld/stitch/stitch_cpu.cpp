/*
 * Computes stitched colours on the CPU in double precision. stitch_cpu gives stitch_rays a
 * function from output position to rig direction, and shade turns such a direction into a colour
 * by sampling and blending the lenses that see it. Sharpening can push colours outside 0 to 255,
 * and store_byte brings a value back into range.
 */
#include "panoweld/stitch/stitch_cpu.h"

#include <cmath>

#include "core/numeric.h"

namespace panoweld::stitch {

namespace {
double luma(const Colour& c) { return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]; }
}  // namespace

Colour sample_bilinear(const RgbImage& image, double px, double py) {
    // Pixel centres lie at half positions: px 2.5 gives x0 2 and fx 0, exactly pixel 2, while px
    // 3.0 mixes pixels 2 and 3 equally.
    const double fx0 = std::floor(px - 0.5), fy0 = std::floor(py - 0.5);
    const double fx = px - 0.5 - fx0, fy = py - 0.5 - fy0;
    const std::int64_t x0 = corvanta::saturating_cast<std::int64_t>(fx0), y0 = corvanta::saturating_cast<std::int64_t>(fy0);
    const std::int64_t wmax = static_cast<std::int64_t>(image.width) - 1, hmax = static_cast<std::int64_t>(image.height) - 1;
    // Neighbours beyond the border repeat the edge pixel. The picture needs at least one pixel
    // each way, or the upper bound is -1.
    auto cx = [&](std::int64_t x) { return static_cast<std::uint32_t>(corvanta::clamp_to<std::int64_t>(x, 0, wmax)); };
    auto cy = [&](std::int64_t y) { return static_cast<std::uint32_t>(corvanta::clamp_to<std::int64_t>(y, 0, hmax)); };
    const std::uint8_t* t00 = image.at(cx(x0), cy(y0));
    const std::uint8_t* t10 = image.at(cx(x0 + 1), cy(y0));
    const std::uint8_t* t01 = image.at(cx(x0), cy(y0 + 1));
    const std::uint8_t* t11 = image.at(cx(x0 + 1), cy(y0 + 1));
    Colour out;
    for (int i = 0; i < 3; ++i) {
        const double top = t00[i] + (double(t10[i]) - t00[i]) * fx;
        const double bottom = t01[i] + (double(t11[i]) - t01[i]) * fx;
        out[static_cast<std::size_t>(i)] = top + (bottom - top) * fy;
    }
    return out;
}

Colour sample_sharpened(const RgbImage& image, double px, double py) {
    const Colour c = sample_bilinear(image, px, py);
    const double around = luma(sample_bilinear(image, px - 1, py)) + luma(sample_bilinear(image, px + 1, py)) +
                          luma(sample_bilinear(image, px, py - 1)) + luma(sample_bilinear(image, px, py + 1));
    // One brightness difference is added to all three channels, so sharpening leaves the
    // differences between them alone. In a flat area it is 0.
    const double delta = kSharpen * (luma(c) - around * 0.25);
    return {c[0] + delta, c[1] + delta, c[2] + delta};
}

double lens_a_weight(double angle_a, double angle_b, double band) {
    // Equal angles give t 0.5 and weight 0.5. With a 12-degree band and the direction 3 degrees
    // nearer to lens A's axis, t is 0.75 and the weight 0.84. band must be positive.
    const double t = corvanta::clamp_to((angle_b - angle_a + band / 2.0) / band, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

std::uint8_t store_byte(double v) {
    const double r = std::round(v);
    // Written as a negation so that NaN also becomes 0 and never reaches the cast.
    if (!(r > 0)) return 0;
    if (r >= 255) return 255;
    return static_cast<std::uint8_t>(r);
}

Colour shade(const LensView& a, const LensView& b, const geom::Vec3& d) {
    const auto pa = a.model.project_rs(d);
    const auto pb = b.model.project_rs(d);
    // Blending needs a projection in both lenses; with only one, that lens is used at full weight.
    if (pa && pb) {
        const Colour ca = sample_sharpened(a.image, pa->first, pa->second);
        const Colour cb = sample_sharpened(b.image, pb->first, pb->second);
        const double w = lens_a_weight(a.model.angle_of(d), b.model.angle_of(d));
        return {cb[0] * (1 - w) + ca[0] * w, cb[1] * (1 - w) + ca[1] * w, cb[2] * (1 - w) + ca[2] * w};
    }
    if (pa) return sample_sharpened(a.image, pa->first, pa->second);
    if (pb) return sample_sharpened(b.image, pb->first, pb->second);
    return {0, 0, 0};
}

RgbImage stitch_cpu(const LensView& a, const LensView& b, const geom::Mat3& orientation, const geom::View& view,
                    std::uint32_t width, std::uint32_t height) {
    const double w = width, h = height;
    // The view rotation applies first, then the orientation. Both are fixed for the frame, so the
    // product is formed once, outside the per-ray function.
    const geom::Mat3 to_rig = orientation * geom::view_rotation(view);
    const double r_half = geom::edge_radius(view);
    return stitch_rays(a, b, width, height, [&](double u, double v) { return to_rig * view.local_ray(u, v, w, h, r_half); });
}

}  // namespace panoweld::stitch
