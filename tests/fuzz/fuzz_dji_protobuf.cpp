// Any bytes as a DJI "djmd" protobuf record: a sample or nothing, and a sample kept as a point
// has a position on the globe.
#include <cmath>
#include <cstdlib>
#include <span>

#include "quiet_log.h"
#include "video/embedded_gps/dji_mp4.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvanta::fuzz::silence_logs();
    using namespace corvanta::video::embedded_gps::dji_mp4;
    const std::span<const std::uint8_t> bytes(data, size);
    for (std::uint32_t n = 1; n <= 8; ++n) (void)find_protobuf_field(bytes, n);
    auto sample = decode_djmd_packet(bytes, 1.5);
    if (!sample) return 0;
    const auto points = djmd_points({*sample});
    for (const auto& p : points)
        if (p.latitude && !(std::fabs(*p.latitude) <= 90 && std::fabs(*p.longitude) <= 180)) std::abort();
    return 0;
}
