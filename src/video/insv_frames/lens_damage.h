#pragma once
// Where a lens of a dual-lens recording stops decoding: dated at the first picture that fails,
// whatever the spacing of its keyframes, and how far the damage reaches.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvanta::video::insv_frames {

// One lens's damaged stretch, in seconds of the recording's own clock (its first picture at 0).
struct LensDamage {
    int lens = 0;                 // 0 the front lens (the first lens stream), 1 the rear one
    double from = 0;              // the first picture that fails
    std::optional<double> until;  // the keyframe from which the lens decodes whole again; none: to the end
    bool operator==(const LensDamage&) const = default;
};

// The damage of both lenses. Keyframes are sampled across the recording (each with the pictures
// that follow it) and the first bad one narrowed down between good neighbours; the group of pictures
// before it is then decoded picture by picture to find the first that fails. Without a bad keyframe
// the last group is decoded whole. Damage between two whole keyframes elsewhere is not found here
// (`lens_damage_near` dates it once playback meets it). Empty for whole lenses, for a file that is
// no two-lens recording or cannot be read. Blocking: a few dozen pictures and two groups a lens.
[[nodiscard]] std::vector<LensDamage> lens_damage(const std::filesystem::path& path);

// The damage of both lenses in the group of pictures that holds `seconds` (met there by playback or
// an export), dated at its first failing picture, which may lie in an earlier group.
[[nodiscard]] std::vector<LensDamage> lens_damage_near(const std::filesystem::path& path, double seconds);

// "0:03.00": minutes, seconds and hundredths (one picture of a 30 fps lens is 0.033 s).
[[nodiscard]] std::string lens_clock_text(double seconds);

// "the rear lens cannot be decoded from 0:03.00", "... from 0:03.00 to 0:08.33"; both lenses in one
// sentence.
[[nodiscard]] std::string lens_damage_words(const std::vector<LensDamage>& damage);

// Whether `seconds` of the recording lies in a damaged stretch of `lens`.
[[nodiscard]] bool lens_damaged_at(const std::vector<LensDamage>& damage, int lens, double seconds);

}  // namespace corvanta::video::insv_frames
