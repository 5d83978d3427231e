#pragma once
// GoPro clips made for the journeys: a testsrc picture with a GoPro metadata track muxed beside it.
#include <cstdlib>
#include <string>
#include <vector>

#include "app_editor/editor_fixtures.h"
#include "video/data_track_mp4.h"
#include "video/gpmf_builder.h"

namespace corvanta::app::editor_testing {

// The picture with the GoPro metadata payloads muxed beside it, as test_home()/name; empty when
// either step fails.
inline fs::path with_gopro_metadata(const fs::path& picture, const std::string& name,
                                    const std::vector<std::vector<std::uint8_t>>& packets) {
    const fs::path metadata = test_home() / (name + ".gpmd.mp4");
    const fs::path out = test_home() / name;
    if (!test::write_data_tracks(metadata, {test::DataTrack{"gpmd", "GoPro MET", packets}}, "mp4").empty()) return {};
    const std::string cmd = "ffmpeg -v error -y -i '" + picture.string() + "' -i '" + metadata.string() +
                            "' -map 0:v -map 1:d -c copy -tag:d gpmd '" + out.string() + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 ? out : fs::path{};
}

// A picture with a GoPro metadata track beside it: one payload a second, with or without GPS5.
inline fs::path gopro_clip(const std::string& name, bool with_gps) {
    const fs::path picture = make_clip(name + ".picture.mp4", 3);
    if (picture.empty()) return {};
    std::vector<std::vector<std::uint8_t>> packets;
    for (int s = 0; s < 3; ++s) {
        const test::gpmf::Bytes accel = test::gpmf::klv("ACCL", 's', 6, 1, {0, 1, 0, 2, 0, 3});
        packets.push_back(with_gps
                              ? test::gpmf::nest("DEVC", {test::gpmf::nest("STRM", {accel}),
                                                          test::gpmf::nest("STRM", {test::gpmf::gps5_scale(), test::gpmf::gpsf(3),
                                                                                    test::gpmf::gpsu("250716101530.000"),
                                                                                    test::gpmf::gps5(18, 46.5 + s * 1e-3, 7.5)})})
                              : test::gpmf::nest("DEVC", {test::gpmf::nest("STRM", {accel})}));
    }
    return with_gopro_metadata(picture, name, packets);
}

}  // namespace corvanta::app::editor_testing
