#pragma once
// The angular side gauge recipe: turns the host's gauge settings and telemetry into the effect's
// parameters every frame (tick scale, smoothed fill, milestone, neon and power-surge reactions) and
// renders the effect through its own engine.
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/result.h"
#include "kelvo/effects/angular_side_gauge.h"
#include "kelvo/engine/engine.h"
#include "kelvo/recipes/gauge_ticks.h"

namespace kelvo {

struct AngularSideGaugeSettings {
    // Telemetry.
    std::optional<float> value;  // in the display unit
    std::optional<float> ratio;
    bool valid = false;
    float maximum = 0.0f;  // in the display unit
    std::optional<double> sample_time;
    float speed_mps = 0.0f;
    std::optional<double> distance_m;
    float power_w = 0.0f;
    // Presentation.
    std::uint8_t metric = 0;
    std::uint8_t unit = 0;
    std::uint8_t handedness = 0;
    std::uint8_t variant = 0;
    std::uint8_t precision = 0;
    float opacity = 1.0f;
    std::array<float, 2> render_size{};
    std::uint8_t fill_mode = 0;
    std::uint8_t fill_direction = 0;
    std::array<float, 3> fill_start_color{};
    std::array<float, 3> fill_end_color{};
    float fill_opacity = 1.0f;
    std::optional<std::array<float, 6>> power_zones;
    // Reactions.
    bool reaction_enabled = false;
    bool sparks_enabled = false;
    bool border_flash_enabled = false;
    float reaction_intensity = 1.0f;
    bool continuous_neon_enabled = false;
    float continuous_neon_threshold_mps = 0.0f;
    bool power_surge_enabled = false;
    float power_surge_threshold_watts = 0.0f;
    bool snap_motion = false;
    // Float fields compare as numbers: a NaN never equals, so such a frame always renders again.
    bool operator==(const AngularSideGaugeSettings&) const = default;
};

// The CPU side of the recipe, pure of GL: one call per frame.
class AngularSideGaugeState {
public:
    [[nodiscard]] AngularSideGaugeParams step(double time_seconds, const AngularSideGaugeSettings& settings);

    struct Milestone {
        double start = 0.0;
        float ratio = 0.0f;
        std::uint32_t index = 0;
    };
    struct Discharge {
        double start = 0.0;
        float origin = 0.0f;
        float strength = 0.0f;
        std::uint32_t step = 0;
    };
    [[nodiscard]] float displayed() const { return displayed_; }
    [[nodiscard]] float velocity() const { return velocity_; }
    [[nodiscard]] const TickLayout& ticks() const { return ticks_; }
    [[nodiscard]] const std::optional<Milestone>& milestone() const { return milestone_; }
    [[nodiscard]] const std::optional<Discharge>& discharge() const { return discharge_; }
    [[nodiscard]] bool tick_armed(std::size_t k) const { return k < 8 && armed_ticks_[k]; }
    [[nodiscard]] bool step_armed(std::size_t k) const { return k < 128 && armed_steps_[k]; }

private:
    void restart(float target, float power, bool live);
    void rearm_steps_above(float power);
    [[nodiscard]] float tick_ratio(std::size_t k) const;

    TickLayout ticks_;
    float ticks_for_ = -1.0f;
    // Motion.
    float displayed_ = 0.0f;
    float previous_target_ = 0.0f;
    float velocity_ = 0.0f;
    double last_time_ = 0.0;
    double last_sample_time_ = 0.0;
    bool initialised_ = false;
    std::uint8_t metric_ = 0;
    bool was_live_ = false;
    // Milestones: bit k for major tick k.
    std::bitset<8> armed_ticks_;
    std::optional<Milestone> milestone_;
    // Power steps at threshold + 50 W x k.
    float threshold_ = -1.0f;
    float previous_power_ = 0.0f;
    std::bitset<128> armed_steps_;
    std::optional<Discharge> discharge_;
};

class AngularSideGaugeRecipe {
public:
    // Needs a current GL context.
    [[nodiscard]] static corvanta::Result<std::unique_ptr<AngularSideGaugeRecipe>> create(gpu::Format color_format);

    // Prepares on the first frame and whenever the resolution changes, then runs the effect. The
    // state steps every frame; when the effect's inputs equal those it last drew into the same
    // target, the target keeps its pixels and nothing is drawn.
    [[nodiscard]] tl::expected<void, std::string> render(const TargetView& target, const FrameTime& time,
                                                         const FrameTarget& frame, const AngularSideGaugeSettings& settings);
    // Whether the last render drew (false: the target holds the pixels of the one before).
    [[nodiscard]] bool redrew() const { return redrew_; }

    [[nodiscard]] AngularSideGauge& effect() { return effect_; }
    [[nodiscard]] KelvoEngine& engine() { return *engine_; }
    [[nodiscard]] const AngularSideGaugeState& state() const { return state_; }

private:
    std::unique_ptr<KelvoEngine> engine_;
    AngularSideGauge effect_;
    AngularSideGaugeState state_;
    std::optional<std::array<float, 2>> prepared_for_;
    // What the target's pixels were last drawn from.
    struct Drawn {
        std::array<std::uint8_t, sizeof(AngularSideGaugeUniform)> uniform{};
        gpu::GlName framebuffer = 0;
        gpu::Generation target = 0;  // a new framebuffer may get the old one's name
        std::uint32_t width = 0, height = 0;
        std::array<float, 4> viewport{};
        std::optional<std::array<double, 4>> clear_color;
        double clock = 0.0;
        bool operator==(const Drawn&) const = default;
    };
    std::optional<Drawn> drawn_;
    bool redrew_ = false;
};

}  // namespace kelvo
