#pragma once
// The angular side gauge's per-frame parameters, their sanitising, and the 224-byte uniform.
#include <array>
#include <cstdint>
#include <optional>

namespace kelvo {

struct AngularSideGaugeParams {
    float display_value = 0.0f;
    float display_max = 0.0f;
    float opacity = 1.0f;
    float target_ratio = 0.0f;
    float displayed_ratio = 0.0f;  // motion-smoothed
    float ratio_velocity = 0.0f;
    std::array<float, 2> render_size{};  // host render size in pixels
    std::uint8_t metric = 0;             // 0 speed, 1 power
    std::uint8_t handedness = 0;         // 1 right-handed
    std::uint8_t variant = 0;            // 0 Reduced Rail, 1 blue glass, 2 graphite track, 3 prismatic
    std::uint8_t unit = 0;               // 0 km/h, 1 mph, 2 kn, 3 m/s, 4 Mach, other W
    std::uint8_t display_precision = 0;
    std::uint32_t major_tick_count = 0;
    std::uint8_t tick_precision = 0;
    std::array<float, 8> ticks{};
    bool valid = false;
    bool overflow = false;
    std::optional<std::array<float, 6>> power_zones;
    std::uint8_t fill_mode = 0;  // 0 authored, 1 solid, 2 gradient
    std::uint8_t fill_gradient_direction = 0;
    std::array<float, 3> fill_start{};
    std::array<float, 3> fill_end{};
    float fill_alpha = 1.0f;
    bool reactions = false;
    bool sparks = false;
    bool border_flash = false;
    float reaction_intensity = 1.0f;
    bool reaction_active = false;
    float reaction_milestone_ratio = 0.0f;
    float reaction_age = 0.0f;
    float reaction_seed = 0.0f;
    bool continuous_neon = false;
    float neon_phase = 0.0f;
    float neon_excess = 0.0f;
    float neon_activation = 0.0f;
    bool power_energized = false;
    bool power_discharge_active = false;
    float surge_phase = 0.0f;
    float surge_excess = 0.0f;
    float surge_activation = 0.0f;
    float surge_event_progress = 0.0f;
    float surge_event_origin = 0.0f;
    float surge_event_strength = 0.0f;
    float surge_seed = 0.0f;

    // Every value the shader reads made finite and in range; effects whose preconditions do not
    // hold switched off. Applying it twice changes nothing.
    [[nodiscard]] AngularSideGaugeParams sanitized() const;
    bool operator==(const AngularSideGaugeParams&) const = default;
};

// The user's fill choice put into the parameters (colours clamped, modes kept only when usable).
[[nodiscard]] AngularSideGaugeParams apply_fill_settings(AngularSideGaugeParams params, std::uint8_t fill_mode,
                                                         std::array<float, 3> start, std::array<float, 3> end,
                                                         std::uint8_t direction, float fill_opacity);

enum GaugeFlag : std::uint32_t {
    GaugeValid = 1u << 0,
    GaugeOverflow = 1u << 1,
    GaugeZones = 1u << 2,
    GaugeFillShift = 3,  // two bits
    GaugeGradientAcross = 1u << 5,
    GaugeReactions = 1u << 6,
    GaugeSparks = 1u << 7,
    GaugeBorderFlash = 1u << 8,
    GaugeMilestone = 1u << 9,
    GaugeNeon = 1u << 10,
    GaugeEnergised = 1u << 11,
    GaugeDischarge = 1u << 12,
};

struct AngularSideGaugeUniform {
    std::array<float, 4> values{};
    std::array<float, 4> visual{};
    std::array<std::uint32_t, 4> kinds{};
    std::array<std::uint32_t, 4> format{};
    std::array<float, 4> ticks_0_3{};
    std::array<float, 4> ticks_4_7{};
    std::array<float, 4> power_zone_ratios_0_3{};
    std::array<float, 4> power_zone_ratios_4_5{};
    std::array<float, 4> fill_start_opacity{};
    std::array<float, 4> fill_end{};
    std::array<float, 4> reaction{};
    std::array<float, 4> continuous_neon{};
    std::array<float, 4> power_surge{};
    std::array<float, 4> power_surge_event{};
};
static_assert(sizeof(AngularSideGaugeUniform) == 224);

// Packs already sanitised parameters lane by lane.
[[nodiscard]] AngularSideGaugeUniform pack_uniform(const AngularSideGaugeParams& sanitised);

// Whether the parameters need the custom-fill program.
[[nodiscard]] bool uses_custom_fill(const AngularSideGaugeParams& sanitised);

}  // namespace kelvo
