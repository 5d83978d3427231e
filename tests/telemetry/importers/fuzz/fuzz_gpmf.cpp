// GPMF payloads as a camera's metadata track hands them out: each packet walked, its GPS5 samples
// timed by a clock read from the input, then the validity pass. Never a crash.
// Input: packets, each a 2-byte big-endian length, a byte of duration and that many payload
// bytes. A duration byte under 128 is tenths of a second; above, 2 to the power of its low six
// bits in seconds, negative when bit 6 is set, so that the clock reaches any time a container can
// give (a payload starting centuries in or before the recording).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "video/embedded_gps/gpmf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace gpmf = corvanta::video::embedded_gps::gpmf;
    std::vector<gpmf::TelemetryPoint> all;
    std::vector<gpmf::ClockedPayload> clocked;
    double at = 0;
    for (std::size_t pos = 0; pos + 3 <= size;) {
        const std::size_t length = std::size_t(data[pos]) << 8 | data[pos + 1];
        const std::uint8_t d = data[pos + 2];
        const double duration = d < 128 ? d / 10.0 : std::ldexp((d & 64) ? -1.0 : 1.0, d & 63);
        pos += 3;
        const std::size_t take = length < size - pos ? length : size - pos;
        std::vector<gpmf::TelemetryPoint> gps5, gps9;
        std::optional<gpmf::UtcTime> earliest;
        gpmf::parse_gpmf_packet(std::span(data + pos, take), gps5, gps9, earliest);
        pos += take;
        all.insert(all.end(), gps9.begin(), gps9.end());
        clocked.push_back({at, duration, earliest, std::move(gps5)});
        at += duration;
    }
    auto timed = gpmf::time_by_clock(std::move(clocked));
    all.insert(all.end(), timed.points.begin(), timed.points.end());
    (void)gpmf::clean_points(std::move(all));
    return 0;
}
