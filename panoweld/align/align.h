#pragma once
// A small extra rotation of lens B that makes the two lenses agree where both see the scene,
// measured on a few frames of the recording.
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "panoweld/geom/vec.h"
#include "panoweld/rig/rig.h"
#include "panoweld/stitch/rgb_image.h"
#include "panoweld/stitch/stitch_cpu.h"

namespace panoweld::align {

using geom::Mat3;
using geom::Vec3;

inline constexpr std::uint32_t kGridWidth = 2048;
inline constexpr std::uint32_t kGridHeight = 1024;

// One frame: the picture lens B reads first, the one lens A reads second (L x L each).
using FramePair = std::pair<stitch::RgbImage, stitch::RgbImage>;

struct AlignmentRefinement {
    Mat3 rotation;                 // Rx(ax) * Ry(ay) * Rz(az)
    std::array<double, 3> angles;  // degrees
    double cost_before = 0;
    double cost_after = 0;
};

struct SeamStats {
    double difference = 0;  // +inf without samples
    std::size_t samples = 0;
};

SeamStats seam_stats(const stitch::LensView& a, const stitch::LensView& b, std::uint32_t grid_width, std::uint32_t grid_height,
                     const Vec3& forward);

double alignment_cost(const rig::Rig& rig, const std::vector<FramePair>& frames, const Vec3& forward, const Mat3& candidate);

// Rx(ax) * Ry(ay) * Rz(az), degrees.
Mat3 rotation_of(const std::array<double, 3>& angles_deg);

using CostFn = std::function<double(const Mat3&)>;
// The coordinate search on any cost; `cancelled` is asked between evaluations.
std::optional<AlignmentRefinement> search(const CostFn& cost, const std::function<bool()>& cancelled = {});
// The acceptance rule of a finished search.
bool accept(double cost_before, double best, const std::array<double, 3>& angles);

std::optional<AlignmentRefinement> refine_alignment(const rig::Rig& rig, const std::vector<FramePair>& frames,
                                                    const Vec3& forward, const std::function<bool()>& cancelled = {});

}  // namespace panoweld::align
