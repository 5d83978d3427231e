#pragma once
// One frame's stitch parameters, laid out for direct upload (308 bytes of floats).
#include <array>

#include "panoweld/lens/lens_model.h"

namespace panoweld::rig {

inline constexpr float kBlendBand = 0.20943951f;  // 12 degrees in radians

struct StitchParams {
    lens::GpuLens lens_a;
    lens::GpuLens lens_b;
    std::array<float, 4> c0;  // out_to_rig column 0, w 0
    std::array<float, 4> c1;  // column 1, w the view's edge radius
    std::array<float, 4> c2;  // column 2, w the blend band
    float k = 0;              // the view's shape
};
static_assert(sizeof(StitchParams) == 308);

}  // namespace panoweld::rig
