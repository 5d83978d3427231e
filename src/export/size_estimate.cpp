#include "export/size_estimate.h"

#include <cmath>
#include <limits>

namespace corvanta::export_ {

ProResProfile prores_profile_for_tier(std::uint8_t tier) noexcept {
    switch (tier) {
        case 0: return ProResProfile::Lt;
        case 1: return ProResProfile::Standard;
        default: return ProResProfile::Hq;
    }
}

std::uint64_t prores_bit_rate(ProResProfile profile, std::uint32_t width, std::uint32_t height, double fps) noexcept {
    double at_1080p30 = 0;
    switch (profile) {
        case ProResProfile::Proxy: at_1080p30 = 45e6; break;
        case ProResProfile::Lt: at_1080p30 = 102e6; break;
        case ProResProfile::Standard: at_1080p30 = 147e6; break;
        case ProResProfile::Hq: at_1080p30 = 220e6; break;
        case ProResProfile::P4444: at_1080p30 = 330e6; break;
        case ProResProfile::P4444Xq: at_1080p30 = 500e6; break;
    }
    if (!(fps > 0) || !std::isfinite(fps)) fps = 29.97;
    const double rate = at_1080p30 * (double(width) * double(height) / (1920.0 * 1080.0)) * (fps / 29.97);
    if (!(rate > 0)) return 0;
    if (rate >= 1.8e19) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(rate);
}

std::uint64_t bytes_for(double seconds, double bits_per_second) noexcept {
    const double bytes = seconds * bits_per_second * 0.125;
    if (!(bytes > 0)) return 0;
    if (bytes >= 1.8e19) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(bytes);
}

}  // namespace corvanta::export_
