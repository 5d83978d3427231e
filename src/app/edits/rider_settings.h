#pragma once
// The document's side of the rider's physiology and goals (FTP, CP, W', weight, maximum heart
// rate, race goal) and of the gauge scales: each stores a value the editor has read from its entry
// field or the inspector, and takes its undo step first.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/edits/element_edits.h"

namespace corvanta::app::edits {

// A set FTP fills a missing CP (96% of it) and W' (20,000 J) and shows the power zones overlay.
void change_ftp(DocumentEdit& edit, std::optional<std::uint16_t> ftp);
// A set CP shows the W' balance gauge.
void change_cp(DocumentEdit& edit, std::optional<std::uint16_t> cp);
void change_w_prime(DocumentEdit& edit, std::optional<std::uint32_t> w_prime);
// A set weight shows the power-to-weight overlay. False, and nothing stored, for a weight that is
// not a number.
bool change_rider_weight(DocumentEdit& edit, std::optional<float> kg);
// A manual maximum, without the offset a detected one carries.
void change_max_hr(DocumentEdit& edit, std::optional<std::uint8_t> bpm);
// The correction added to a detected maximum for the zones.
void change_max_hr_offset(DocumentEdit& edit, std::optional<std::int8_t> offset);

// The power gauge's maximum, kept within 100..3000 W: the selected power overlay's own, else the
// layout-wide one.
void change_gauge_max(DocumentEdit& edit, std::uint32_t watts);
// The normalized power gauge's maximum, kept within 100..1000 W: the selected overlay's own (none
// when it matches the layout-wide one), else the layout-wide one.
void change_np_gauge_max(DocumentEdit& edit, std::uint32_t watts);
// Back to the default; the scale row closes from open when its editor was open or a value went.
void clear_np_gauge_max(DocumentEdit& edit, bool editor_open);
// The speed gauges' maximum, kept within 1..200 m/s: the selected speed overlay's own (none when it
// matches the layout-wide one), else the layout-wide one. False, and nothing stored, for a speed
// that is not a number.
bool change_max_speed(DocumentEdit& edit, double mps);
void clear_max_speed(DocumentEdit& edit);

void change_race_goal_time(DocumentEdit& edit, std::optional<std::uint32_t> seconds);
// False, and nothing stored, for a distance that is not a number.
bool change_race_distance(DocumentEdit& edit, std::optional<double> metres);
// The CP (W) and W' (J) presets the inspector offers as chips.
inline constexpr std::array<std::uint16_t, 4> kCpPresets{200, 250, 300, 350};
inline constexpr std::array<std::uint32_t, 4> kWPrimePresets{15000, 20000, 25000, 30000};
// The preset a CP or W' is closest to, ties going up; 1 when unset.
[[nodiscard]] std::size_t cp_preset_index(std::optional<std::uint16_t> cp);
[[nodiscard]] std::size_t w_prime_preset_index(std::optional<std::uint32_t> w_prime);

// The race distance row's position: the four presets (5 km to the marathon) 0..3, any other
// distance or none 4.
[[nodiscard]] float distance_position(std::optional<double> metres);

}  // namespace corvanta::app::edits
