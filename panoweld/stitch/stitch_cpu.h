#pragma once
// CPU reference stitcher: one flat view out of two fisheye images, sharpened and blended over
// the seam. Serves thumbnails and is the reference the shaders follow.
#include <array>

#include "panoweld/geom/view.h"
#include "panoweld/lens/lens_model.h"
#include "panoweld/stitch/rgb_image.h"

namespace panoweld::stitch {

using Colour = std::array<double, 3>;

inline constexpr double kSharpen = 0.25;
inline constexpr double kBlendBand = 0.20943951023931956;  // 12 degrees

struct LensView {
    const lens::LensModel& model;
    const RgbImage& image;
};

RgbImage stitch_cpu(const LensView& a, const LensView& b, const geom::Mat3& orientation, const geom::View& view,
                    std::uint32_t width, std::uint32_t height);

// The same shading for any ray source (the view's rays, or an equirectangular test picture).
template <class RayFn>
RgbImage stitch_rays(const LensView& a, const LensView& b, std::uint32_t width, std::uint32_t height, const RayFn& ray);

Colour sample_bilinear(const RgbImage& image, double px, double py);
Colour sample_sharpened(const RgbImage& image, double px, double py);
// Colour of one rig direction: both lenses blended by their angles, black where neither sees.
Colour shade(const LensView& a, const LensView& b, const geom::Vec3& d);
// Weight of lens A from the two angles (radians): smoothstep over the band.
double lens_a_weight(double angle_a, double angle_b, double band = kBlendBand);
// Round half away from zero, clamp to 0..255.
std::uint8_t store_byte(double v);

}  // namespace panoweld::stitch

#include "panoweld/stitch/stitch_rays.inl"
