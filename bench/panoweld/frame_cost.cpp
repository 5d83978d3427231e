// The CPU stitcher's per-frame work alone, for an instruction count that does not depend on the
// machine's load: run under `valgrind --tool=callgrind --instr-atstart=no`, only the measured
// frames are counted (the rig, the picture and the first frames' maps are left out).
// Usage: bench_panoweld_frame_cost [width=1920] [height=1080] [frames=10] [still|moving]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <valgrind/callgrind.h>
#include <vector>

#include "panoweld/nv12/cpu_stitcher.h"
#include "panoweld/rig/rig.h"
#include "panoweld/scene/scene.h"

int main(int argc, char** argv) {
    using namespace panoweld;
    constexpr std::uint32_t L = 2880;
    const auto W = static_cast<std::uint32_t>(argc > 1 ? std::atoi(argv[1]) : 1920);
    const auto H = static_cast<std::uint32_t>(argc > 2 ? std::atoi(argv[2]) : 1080);
    const int frames = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    const bool moving = argc <= 4 || std::strcmp(argv[4], "still") != 0;
    auto s = nv12::CpuNv12Stitcher::create(L, W, H);
    if (!s) {
        std::fprintf(stderr, "%s\n", s.error().message.c_str());
        return 1;
    }
    // The stitch does not branch on the pictures' values: a mid-grey side-by-side frame will do.
    std::vector<std::uint8_t> sy(std::size_t(2 * L) * L, 128), suv(std::size_t(2 * L) * L / 2, 128);
    const std::array<nv12::LensPicture, 2> lenses{
        nv12::LensPicture{sy.data(), 2 * L, suv.data(), suv.data() + 1, 2 * L, 2},
        nv12::LensPicture{sy.data() + L, 2 * L, suv.data() + L, suv.data() + L + 1, 2 * L, 2}};
    std::vector<std::uint8_t> y(std::size_t(W) * H), uv(std::size_t(W) * H / 2);
    const nv12::Plane luma{y.data(), y.size(), W}, chroma{uv.data(), uv.size(), W};
    const auto rig = rig::Rig::build(scene::ideal_meta(L), {});
    double yaw = 30;
    auto frame = [&] {
        (*s)->stitch_frame(rig.stitch_params(1, L, 0, false, {yaw, -10, 0, 100, 0}), true, lenses, luma, chroma);
    };
    // A still view's exact map is built on its second frame; a moving view's storage on its first.
    frame();
    frame();
    if (moving) yaw += 0.1, frame();
    const auto start = std::chrono::steady_clock::now();
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < frames; ++i) {
        if (moving) yaw += 0.1;
        frame();
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ux%u %s: %d frames, %.2f ms a frame (grid builds %zu, exact maps %zu)\n", W, H, moving ? "moving" : "still",
                frames, ms / frames, (*s)->grid_builds(), (*s)->map_builds());
    return 0;
}
