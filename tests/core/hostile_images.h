#pragma once
// JPEGs of a few bytes that declare a 2048 x 2048 frame and hold no scan data: a decoder fills
// 16 MB of pixels (73 MB as the editor keeps a tile) with nothing. The image tests and
// bench_hostile_inputs read the same files.
#include <string>
#include <vector>

namespace corvanta::test::hostile_images {

struct Crafted {
    const char* name;
    std::string bytes;
};

inline std::vector<Crafted> crafted() {
    using namespace std::string_literals;
    const std::string soi = "\xFF\xD8"s;
    // A frame of 2048 x 2048, one component: progressive (SOF2) or baseline (SOF0).
    const std::string progressive = "\xFF\xC2\x00\x0B\x08\x08\x00\x08\x00\x01\x01\x11\x00"s;
    const std::string baseline = "\xFF\xC0\x00\x0B\x08\x08\x00\x08\x00\x01\x01\x11\x00"s;
    const std::string restart_interval = "\xFF\xDD\x00\x04\x00\x00"s;
    const std::string scan_header = "\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00"s;
    const std::string eoi = "\xFF\xD9"s;
    return {
        {"progressive_no_scan.jpg", soi + progressive + restart_interval + eoi},
        {"baseline_no_scan.jpg", soi + baseline + eoi},
        {"frame_only.jpg", soi + progressive},
        {"scan_header_then_end.jpg", soi + progressive + scan_header + eoi},
        {"scan_header_at_end.jpg", soi + progressive + scan_header},
    };
}

}  // namespace corvanta::test::hostile_images
