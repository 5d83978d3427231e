#pragma once
// What an export is expected to take on disk: the encoder's rate over the exported duration.
// ProRes is not rate-controlled: its profiles have published data rates, which grow with the
// pixels of a frame and the frames a second.
#include <cstdint>
#include <optional>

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

// What a file will take when its size follows the pictures: from the least a plain picture needs
// to the most a detailed, noisy one does. Equal ends when the size is known.
struct SizeRange {
    std::uint64_t low = 0, high = 0;
    bool operator==(const SizeRange&) const = default;
};

// What a few seconds of an export took, said of the whole: `sample_bytes` written for
// `sample_seconds` of the file, for a file of `seconds`. A range within a factor of two around the
// rate measured (a clip's detail changes along it); nothing when the sample has no length.
[[nodiscard]] std::optional<SizeRange> measured_size(std::uint64_t sample_bytes, double sample_seconds, double seconds) noexcept;

// The software H.264 and H.265 encodes hold a constant quality (their crf per tier), not a rate:
// a plain clip takes a tenth of what a detailed one takes, or less. Bounds in bits a pixel of each
// frame, measured with both codecs on a plain moving test picture and on the same picture under
// heavy noise, at 720p, 1080p and 4K, the most with a tenth to spare: tier 0 (crf 24) 0.04 to 2.05,
// tier 1 (crf 20) 0.06 to 3.25, tier 2 (crf 16) 0.08 to 4.5 (a scaled picture is smoother than
// the most detailed native one).
[[nodiscard]] SizeRange constant_quality_range(std::uint8_t tier, std::uint32_t width, std::uint32_t height, double fps,
                                               double seconds) noexcept;

// An overlay over transparency: every frame takes at least what an empty one does, and at most that
// and what the share of the frame its overlays cover takes drawn in full detail (`drawn_share` 0 to
// 1). ProRes 4444 with alpha: 0.12 bits a pixel empty, 7 a covered pixel; PNG: 0.03 and 4.
enum class OverlayForm : std::uint8_t { ProRes4444, Png };
[[nodiscard]] SizeRange overlay_size_range(OverlayForm form, std::uint32_t width, std::uint32_t height, double fps,
                                           double seconds, double drawn_share) noexcept;

}  // namespace corvanta::export_
