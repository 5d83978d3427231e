#pragma once
// Which stitcher renders export frames on this machine: the faster of the CPU and GPU ones,
// measured once per process on a few frames of a moving view and then kept.
#include <cstdint>
#include <functional>
#include <string_view>

#include "panoweld/rig/stitch_params.h"

namespace panoweld::nv12 {

enum class StitcherKind : std::uint8_t { Cpu, Gpu };

// "CPU" or "GPU".
std::string_view stitcher_kind_name(StitcherKind kind);

struct StitcherChoice {
    StitcherKind kind = StitcherKind::Cpu;
    double cpu_ms = 0;  // best frame time of each; the GPU's 0 when it could not be set up
    double gpu_ms = 0;
};

// Frame i's parameters for the trial (a different view for every i, as in a camera move).
using TrialParams = std::function<rig::StitchParams(int)>;

// Measures both stitchers at these sizes on the first call and returns that result on every call.
StitcherChoice choose_stitcher(std::uint32_t lens_size, std::uint32_t width, std::uint32_t height, const TrialParams& params);

// Measures without keeping the result.
StitcherChoice measure_stitchers(std::uint32_t lens_size, std::uint32_t width, std::uint32_t height, const TrialParams& params);

}  // namespace panoweld::nv12
