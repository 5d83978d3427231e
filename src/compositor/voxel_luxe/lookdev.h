#pragma once
// Look-development presets and debug views of the voxel-luxe blit, by the names the environment
// variables give (trimmed, ASCII case folded, matched exactly).
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace corvanta::compositor::voxel_luxe {

// reflection length, source, spread, falloff, blur, opacity, breakup; rim, face polish, side
// depth, shadow strength.
using LookdevGains = std::array<float, 11>;

[[nodiscard]] LookdevGains reflection_factors(std::optional<std::string_view> name);
// 0 normal, 1 alpha, 2 side depth, 3 contact shadow, 4 reflection.
[[nodiscard]] std::uint8_t mask_role_for_name(std::optional<std::string_view> name);

// The values of KELVO_3D_LOOKDEV (else VOXEL_LUXE_LOOKDEV) and VOXEL_LUXE_DEBUG_VIEW, read now.
[[nodiscard]] LookdevGains lookdev_from_environment();
[[nodiscard]] std::uint8_t debug_view_from_environment();

}  // namespace corvanta::compositor::voxel_luxe
