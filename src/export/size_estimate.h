#pragma once
// What an export is expected to take on disk: the encoder's rate over the exported duration.
// ProRes is not rate-controlled: its profiles have published data rates, which grow with the
// pixels of a frame and the frames a second.
#include <cstdint>

namespace corvanta::export_ {

// prores_ks profile numbers.
enum class ProResProfile : std::uint8_t { Proxy, Lt, Standard, Hq, P4444, P4444Xq };

// The profile an export quality tier writes (0 LT, 1 standard, 2 and more HQ).
[[nodiscard]] ProResProfile prores_profile_for_tier(std::uint8_t tier) noexcept;

// The published data rate of a profile for frames of width x height at fps, in bits a second:
// at 1920 x 1080 and 29.97 fps Proxy 45, LT 102, 422 147, HQ 220, 4444 330 and 4444 XQ 500
// Mbit/s, in proportion to the pixels a second elsewhere.
[[nodiscard]] std::uint64_t prores_bit_rate(ProResProfile profile, std::uint32_t width, std::uint32_t height,
                                            double fps) noexcept;

// Bytes of `seconds` at `bits_per_second` (fraction dropped, negative to 0, saturating).
[[nodiscard]] std::uint64_t bytes_for(double seconds, double bits_per_second) noexcept;

}  // namespace corvanta::export_
