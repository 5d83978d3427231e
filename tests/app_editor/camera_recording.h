#pragma once
// A camera's dual-fisheye recording made at test time: a coded clip under the camera's file name,
// with the camera's records (lens calibration, motion, exposures) appended as its trailer.
#include <filesystem>
#include <fmt/format.h>
#include <string>
#include <vector>

#include "common/insv_trailer_writer.h"
#include "editor_fixtures.h"

namespace corvanta::app::editor_testing {

// Two ideal fisheye lenses side by side, each L pixels across.
inline std::string offset_v3_of_lens_size(double L) {
    std::string out = "2";
    for (int lens = 0; lens < 2; ++lens) {
        const double cx = lens == 0 ? L / 2 : 1.5 * L;
        // xi fx fy cx cy, three angles, three kept values, k1 k2 k3 p1 p2, calib width, two kept
        const double group[19] = {1.0, 0.44 * L, 0.44 * L, cx, L / 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2 * L, 0, 0};
        for (double v : group) out += fmt::format(",{}", v);
    }
    return out;
}

// Appends the camera's records (lens calibration, motion, exposures) to a recording.
inline void append_camera_trailer(const fs::path& out) {
    namespace tw = test::insv_trailer;
    const std::string list = offset_v3_of_lens_size(240);
    std::vector<tw::Motion> motion;
    for (std::uint64_t ms = 0; ms < 1200; ++ms) motion.push_back({ms, {0, 0, 1}, {0, 0, 0}});
    std::vector<tw::Exposure> frames;
    for (int i = 0; i < 30; ++i) frames.push_back({static_cast<std::uint64_t>(i * 100 / 3), 0.004});
    tw::append(out, tw::trailer({tw::metadata(fmt::format(R"({{"offset_v3":[{}],"window_crop_info":{{"dst_width":480}},)"
                                                          R"("first_gps_timestamp":1717236900123}})",
                                                          list)),
                                 tw::inertial(motion), tw::exposures(frames)}));
}

// `seconds` of coded video renamed as a camera recording, with the camera's records appended when asked.
inline fs::path camera_recording(const std::string& name, bool with_trailer, double seconds = 1) {
    const fs::path clip = make_clip(fmt::format("camera_source_{}s.mp4", seconds), seconds);
    const fs::path out = test_home() / name;
    fs::copy_file(clip, out, fs::copy_options::overwrite_existing);
    if (with_trailer) append_camera_trailer(out);
    return out;
}

}  // namespace corvanta::app::editor_testing
