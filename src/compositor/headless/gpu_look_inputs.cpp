#include "compositor/headless/gpu_look_inputs.h"

#include <algorithm>
#include <cmath>

#include "compositor/canvas/canvas_records.h"
#include "compositor/headless/effect_inputs.h"

namespace corvanta::compositor::headless {

namespace {

using layout::OverlayElement;
using layout::OverlayType;

style::AngularSideGaugeConfig config_of(const OverlayElement& e) {
    if (e.style.angular_side_gauge) return *e.style.angular_side_gauge;
    style::AngularSideGaugeConfig c;
    c.handedness = e.overlay_type == OverlayType::Power ? style::GaugeHandedness::Right : style::GaugeHandedness::Left;
    return c;
}

std::array<float, 3> rgb(const drawing::Rgba& c) { return {c.r, c.g, c.b}; }

double max_speed_mps(const GpuLookSource& s) { return s.speed_max_mps.value_or(100.0 / 3.6); }

}  // namespace

bool is_angular_side_gauge(const OverlayElement& e) {
    return (e.overlay_type == OverlayType::SpeedGauge || e.overlay_type == OverlayType::Power) &&
           layout::has_angular_side_gauge_override(e);
}

bool is_reactive_gauge(const OverlayElement& e) {
    if (!is_angular_side_gauge(e)) return false;
    const auto config = config_of(e);
    if (e.overlay_type == OverlayType::SpeedGauge) return config.reaction_enabled.value_or(true);
    const float threshold = config.power_surge_threshold_watts.value_or(0.0f);
    return config.power_surge_enabled.value_or(false) && std::isfinite(threshold) && threshold > 0.0f;
}

gpu_effects::GaugeFrame angular_side_gauge_frame(const OverlayElement& e, float opacity, const GpuLookSource& source) {
    const auto config = config_of(e);
    const bool power = e.overlay_type == OverlayType::Power;
    const bool imperial = source.imperial;
    const auto* sample = source.sample;
    gpu_effects::GaugeFrame f;
    f.metric = power ? 1 : 0;
    f.unit = power ? 5 : (imperial ? 1 : 0);
    f.handedness = static_cast<std::uint8_t>(config.handedness);
    f.variant = static_cast<std::uint8_t>(config.variant);
    f.opacity = opacity;
    const double to_unit = imperial ? 2.2369362920544 : 3.6;
    std::optional<float> power_fraction;
    if (power) {
        // The element's own Gauge Max leads, as on every other power look.
        overlay::PowerSideGaugeInput in;
        in.element = &e;
        in.opacity = opacity;
        in.gauge_max = source.max_power_display;
        in.instant_power = sample ? sample->power_w : std::nullopt;
        in.displayed_power = in.instant_power;
        const auto gauge = overlay::headless_power_side_gauge_config(in);
        f.maximum = gauge.gauge_max;
        power_fraction = gauge.value;
        if (sample && sample->power_w) {
            f.value = static_cast<float>(*sample->power_w);
            f.power_w = *f.value;
        }
    } else {
        f.maximum = static_cast<float>(max_speed_mps(source) * to_unit);
        if (sample && sample->speed_mps && std::isfinite(*sample->speed_mps)) {
            f.speed_mps = static_cast<float>(*sample->speed_mps);
            f.value = static_cast<float>(*sample->speed_mps * to_unit);
        }
    }
    f.valid = f.value.has_value();
    if (power_fraction)
        f.ratio = *power_fraction;
    else if (f.value && f.maximum > 0.0f)
        f.ratio = std::clamp(*f.value / f.maximum, 0.0f, 1.0f);
    if (sample) {
        f.sample_time = source.telemetry_time;
        f.distance_m = sample->distance_m;
    }
    const auto fill = resolve_gauge_fill(config);
    f.fill_mode = static_cast<std::uint8_t>(fill.mode);
    f.fill_direction = static_cast<std::uint8_t>(fill.direction);
    f.fill_start_color = rgb(fill.start);
    f.fill_end_color = rgb(fill.end);
    f.fill_opacity = fill.opacity;
    f.reaction_enabled = config.reaction_enabled.value_or(true);
    f.sparks_enabled = config.sparks_enabled.value_or(true);
    f.border_flash_enabled = config.border_flash_enabled.value_or(true);
    f.reaction_intensity = config.reaction_intensity.value_or(1.0f);
    f.continuous_neon_enabled = config.continuous_neon_enabled.value_or(false);
    f.continuous_neon_threshold_mps = static_cast<float>(config.continuous_neon_threshold_mps.value_or(0.0));
    f.power_surge_enabled = config.power_surge_enabled.value_or(false);
    f.power_surge_threshold_watts = config.power_surge_threshold_watts.value_or(0.0f);
    return f;
}

TelemetryEffectInputs look_effect_inputs(const GpuLookSource& source) {
    EffectInputSources in;
    in.sample = source.sample;
    if (source.sample) in.distance_m = source.sample->distance_m;
    in.wbal = source.wbal;
    in.t = source.telemetry_time;
    in.max_heart_rate_known = source.max_heart_rate.has_value();
    in.max_heart_rate = source.max_heart_rate.value_or(0);
    in.ftp = source.ftp;
    in.imperial = source.imperial;
    in.sport = source.sport;
    return telemetry_effect_inputs(in);
}

}  // namespace corvanta::compositor::headless
