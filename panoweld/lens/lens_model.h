#pragma once
// One fisheye lens: where a rig direction lands in its image (unified camera model with radial
// and tangential distortion), with an optional rolling-shutter correction.
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "panoweld/calib/calibration.h"
#include "panoweld/geom/vec.h"

namespace panoweld::lens {

using geom::Mat3;
using geom::Vec3;

inline constexpr double kMaxAngle = 1.6755160819145565;  // 96 degrees

struct RollingShutter {
    Vec3 turn{};                 // rotation over one frame's readout at the middle row's rate (axis * angle, rig axes)
    Vec3 change{};               // how that turn changes across the readout
    std::uint8_t direction = 0;  // 0 rows down, 1 rows up, 2 columns right, 3 columns left
    bool operator==(const RollingShutter&) const = default;
};

struct Rect {
    double x0 = 0, y0 = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// The shader's lens record: eight vec4 of floats, 128 bytes.
struct GpuLens {
    std::array<float, 4> c0, c1, c2, a, b, rect, rs, rs2;
};
static_assert(sizeof(GpuLens) == 128);

using Pixel = std::pair<double, double>;

struct LensModel {
    Mat3 rig_to_lens;
    double fx = 0, fy = 0, cx = 0, cy = 0, xi = 0;
    double k1 = 0, k2 = 0, k3 = 0, p1 = 0, p2 = 0;
    double max_angle = kMaxAngle;
    Rect rect;
    RollingShutter rolling_shutter;

    // Lens A then lens B, each with the index of the image it reads. Side by side: both read
    // image 0, lens A at x0 = s*L. Separate images: lens A reads image s, lens B image 1-s.
    static std::array<std::pair<int, LensModel>, 2> from_calibration(const calib::RecordingMeta& meta, bool side_by_side,
                                                                     double lens_size, int lens_order);

    std::optional<Pixel> project(const Vec3& d) const;
    std::optional<Pixel> project_rs(const Vec3& d) const;
    // Angle of d from the optical axis, radians.
    double angle_of(const Vec3& d) const;
    GpuLens to_gpu() const;
};

}  // namespace panoweld::lens
