/*
 * Estimates export sizes from data rates, bits a pixel or a measured sample. The range functions
 * turn their figures into bytes through bytes_for, which also handles negative and overflowing
 * values. constant_quality_range and overlay_size_range share frame_pixels for the pixel count of
 * the whole export.
 */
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
    // Stays 0 for a value outside the enumeration, which makes the result 0.
    double at_1080p30 = 0;
    switch (profile) {
        case ProResProfile::Proxy: at_1080p30 = 45e6; break;
        case ProResProfile::Lt: at_1080p30 = 102e6; break;
        case ProResProfile::Standard: at_1080p30 = 147e6; break;
        case ProResProfile::Hq: at_1080p30 = 220e6; break;
        case ProResProfile::P4444: at_1080p30 = 330e6; break;
        case ProResProfile::P4444Xq: at_1080p30 = 500e6; break;
    }
    // The negated test also catches NaN, which compares false with everything.
    if (!(fps > 0) || !std::isfinite(fps)) fps = 29.97;
    // HQ at 3840 x 2160 and 59.94 fps is 220 Mbit/s times 4 times 2, or 1760 Mbit/s.
    const double rate = at_1080p30 * (double(width) * double(height) / (1920.0 * 1080.0)) * (fps / 29.97);
    if (!(rate > 0)) return 0;
    // Casting a double beyond the 64-bit range is undefined; this limit lies just below 2^64,
    // about 1.845e19.
    if (rate >= 1.8e19) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(rate);
}

std::uint64_t bytes_for(double seconds, double bits_per_second) noexcept {
    const double bytes = seconds * bits_per_second * 0.125;
    // NaN ends here as 0 too.
    if (!(bytes > 0)) return 0;
    if (bytes >= 1.8e19) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(bytes);
}

namespace {

double frame_pixels(std::uint32_t width, std::uint32_t height, double fps, double seconds) {
    // An unusable frame rate counts as 30, but an unusable duration gives no pixels and so a size
    // of 0.
    if (!(fps > 0) || !std::isfinite(fps)) fps = 30.0;
    if (!(seconds > 0) || !std::isfinite(seconds)) return 0.0;
    return double(width) * double(height) * fps * seconds;
}

}  // namespace

SizeRange constant_quality_range(std::uint8_t tier, std::uint32_t width, std::uint32_t height, double fps,
                                 double seconds) noexcept {
    static constexpr double kPlain[3] = {0.04, 0.06, 0.08};
    static constexpr double kDetailed[3] = {2.05, 3.25, 4.5};
    const std::size_t t = tier > 2 ? 2 : tier;
    const double pixels = frame_pixels(width, height, fps, seconds);
    // The product is already the total in bits, hence one second. Tier 1 at 1920 x 1080, 30 fps
    // and 10 s has 622,080,000 pixels: about 4.7 MB to 253 MB.
    return {bytes_for(1.0, pixels * kPlain[t]), bytes_for(1.0, pixels * kDetailed[t])};
}

std::optional<SizeRange> measured_size(std::uint64_t sample_bytes, double sample_seconds, double seconds) noexcept {
    // A sample needs a length above zero, but the file may have 0 seconds, which gives 0 to 0.
    if (!(sample_seconds > 0) || !std::isfinite(sample_seconds) || !(seconds >= 0) || !std::isfinite(seconds))
        return std::nullopt;
    const double rate = double(sample_bytes) * 8.0 / sample_seconds;  // bits a second
    // 0.75 to 1.5 times the rate: twice as much at the top as at the bottom.
    const std::uint64_t low = bytes_for(seconds, 0.75 * rate);
    // The high end saturates where doubling would wrap around.
    return SizeRange{low,
                     low > std::numeric_limits<std::uint64_t>::max() / 2 ? std::numeric_limits<std::uint64_t>::max() : 2 * low};
}

SizeRange overlay_size_range(OverlayForm form, std::uint32_t width, std::uint32_t height, double fps, double seconds,
                             double drawn_share) noexcept {
    const double empty = form == OverlayForm::Png ? 0.03 : 0.12;
    const double covered = form == OverlayForm::Png ? 4.0 : 7.0;
    // An unknown share counts as full cover, so the high end isn't set too low.
    const double share = std::isfinite(drawn_share) ? std::fmin(1.0, std::fmax(0.0, drawn_share)) : 1.0;
    const double pixels = frame_pixels(width, height, fps, seconds);
    // A PNG overlay with half the frame covered has a high end of 0.03 + 0.5 x 4 = 2.03 bits a
    // pixel.
    return {bytes_for(1.0, pixels * empty), bytes_for(1.0, pixels * (empty + share * covered))};
}

}  // namespace corvanta::export_
