#pragma once
// A known scene seen through the lens model, for checks of the stitching and for benchmarks:
// grey background, 5-degree discs red at +z, blue at -z, green at +x, yellow at -x, white at -y.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "panoweld/calib/calibration.h"
#include "panoweld/geom/vec.h"
#include "panoweld/lens/lens_model.h"
#include "panoweld/stitch/rgb_image.h"

namespace panoweld::scene {

using Rgb = std::array<std::uint8_t, 3>;
using SceneFn = std::function<Rgb(const geom::Vec3&)>;

inline constexpr Rgb kBackground{128, 128, 128};
inline constexpr double kDiscRadiusDeg = 5.0;

struct Disc {
    geom::Vec3 centre;
    Rgb colour;
};
const std::array<Disc, 5>& discs();
Rgb disc_scene(const geom::Vec3& d);
// The disc scene with every colour turned grey (R = G = B, the Rec. 601 luma of the colour).
Rgb grey_scene(const geom::Vec3& d);

// Both lenses angles 0, xi 1, no distortion, fx = fy = 0.44 L, centred principal points.
calib::RecordingMeta ideal_meta(double lens_size);
std::vector<double> ideal_offset_v3(double lens_size);

// The lens's own picture (L x L) of the scene, by inverting its projection (no distortion).
stitch::RgbImage render_lens(const lens::LensModel& model, std::uint32_t lens_size, const SceneFn& scene);
// Lens A at x = 0, lens B at x = L, in one 2L x L picture.
stitch::RgbImage render_side_by_side(const calib::RecordingMeta& meta, std::uint32_t lens_size, const SceneFn& scene);

// 8-bit NV12 (full range, BT.709) of an RGB picture with even sizes: Y plane then interleaved UV.
struct Nv12 {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> y, uv;
};
Nv12 to_nv12(const stitch::RgbImage& rgb);

}  // namespace panoweld::scene
