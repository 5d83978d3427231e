/*
 * Turns a speed or power element and its current readings into the GaugeFrame that the gauge
 * pipeline draws. Both entry points take the settings from gauge_config_of, let common_params fill
 * in what does not depend on the metric, then add value, maximum, ratio and threshold effects.
 * Readings that are missing or not finite leave their optional fields empty, and most settings
 * that are not finite fall back to a default. Nothing is kept between calls, so the result depends
 * on the arguments alone.
 */
#include "compositor/headless/angular_gauge_params.h"

#include <algorithm>
#include <cmath>

#include "compositor/headless/effect_inputs.h"
#include "compositor/widgets/gauge_top_speed.h"
#include "compositor/widgets/speed_format.h"
#include "core/numeric.h"

namespace corvanta::compositor::headless {

namespace {

using layout::OverlayElement;
using layout::OverlayType;
using style::SpeedUnit;

// Drops the alpha channel; the fill's opacity travels separately in fill_opacity.
std::array<float, 3> rgb(const drawing::Rgba& c) { return {c.r, c.g, c.b}; }

float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// NaN and infinity fail as well as zero and negatives, so a threshold that passes can be compared
// against directly.
bool positive_finite(double v) { return std::isfinite(v) && v > 0.0; }

// What both gauges share: look, fill, reactions, alpha and size.
gpu_effects::GaugeFrame common_params(const style::AngularSideGaugeConfig& config, std::array<float, 2> size, float alpha,
                                      std::optional<double> sample_time) {
    gpu_effects::GaugeFrame f;
    f.handedness = static_cast<std::uint8_t>(config.handedness);
    f.variant = static_cast<std::uint8_t>(config.variant);
    // std::clamp hands NaN straight back, so finiteness is tested first; a broken alpha draws the
    // gauge opaque instead of spreading NaN.
    f.opacity = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
    f.render_size = {std::max(finite_or(size[0], 0.0f), 0.0f), std::max(finite_or(size[1], 0.0f), 0.0f)};
    const auto fill = resolve_gauge_fill(config);
    f.fill_mode = static_cast<std::uint8_t>(fill.mode);
    f.fill_direction = static_cast<std::uint8_t>(fill.direction);
    f.fill_start_color = rgb(fill.start);
    f.fill_end_color = rgb(fill.end);
    f.fill_opacity = fill.opacity;
    f.reaction_enabled = config.reaction_enabled.value_or(true);
    f.sparks_enabled = config.sparks_enabled.value_or(true);
    f.border_flash_enabled = config.border_flash_enabled.value_or(true);
    const float intensity = config.reaction_intensity.value_or(1.0f);
    f.reaction_intensity = std::isfinite(intensity) ? std::clamp(intensity, 0.0f, 1.0f) : 1.0f;
    f.sample_time = sample_time;
    return f;
}

// Auto is resolved here to 0 or 1, so the frame carries a concrete unit. Codes 0 to 4 are speeds;
// angular_power_params uses 5 for its own unit.
std::uint8_t unit_code(SpeedUnit unit, bool imperial) {
    switch (unit) {
        case SpeedUnit::Auto: return imperial ? 1 : 0;
        case SpeedUnit::Kmh: return 0;
        case SpeedUnit::Mph: return 1;
        case SpeedUnit::Knots: return 2;
        case SpeedUnit::Ms: return 3;
        case SpeedUnit::Mach: return 4;
    }
    // Reached only by a value outside the listed enumerators; it then counts as km/h.
    return 0;
}

}  // namespace

// A stored config is returned whole and not merged with the defaults, so its handedness wins even
// on a power element. Without one, power faces right and every other type faces left.
style::AngularSideGaugeConfig gauge_config_of(const OverlayElement& e) {
    if (e.style.angular_side_gauge) return *e.style.angular_side_gauge;
    style::AngularSideGaugeConfig c;
    c.handedness = e.overlay_type == OverlayType::Power ? style::GaugeHandedness::Right : style::GaugeHandedness::Left;
    return c;
}

gpu_effects::GaugeFrame angular_speed_params(const OverlayElement& e, const AngularSpeedInputs& in) {
    const auto config = gauge_config_of(e);
    auto f = common_params(config, in.size, in.alpha, in.sample_time);
    f.metric = 0;
    const SpeedUnit unit = e.style.speed_unit.value_or(SpeedUnit::Auto);
    f.unit = unit_code(unit, in.imperial);

    // Stays empty when there is no usable speed. Since it is set only inside the check below, a
    // filled value also guarantees that in.speed_mps can be dereferenced later.
    std::optional<double> value;
    if (in.speed_mps && std::isfinite(*in.speed_mps)) {
        const double shown = drawing::speed_in_unit(unit, *in.speed_mps, in.elevation_m, in.imperial);
        if (std::isfinite(shown)) value = std::max(shown, 0.0);
        f.speed_mps = to_f32(std::max(*in.speed_mps, 0.0));
    }
    // A configured top is kept in m/s; the ratio is taken there so Mach needs no second conversion.
    const std::optional<double> top_mps = e.style.speed_gauge_max_mps ? e.style.speed_gauge_max_mps : in.layout_max_speed_mps;
    double maximum = 0.0;
    std::optional<double> ratio;
    if (top_mps) {
        maximum = drawing::speed_in_unit(unit, *top_mps, in.elevation_m, in.imperial);
        // Both sides are in m/s, so the unit and elevation cancel out: 15 m/s against a top of 20
        // m/s gives 0.75 in any unit. A top of zero gives infinity or NaN, which the finiteness
        // test further down turns into no ratio.
        if (value) ratio = *in.speed_mps / *top_mps;
    } else {
        // The default top is already in the displayed unit, so here the displayed value is divided
        // and not the m/s reading.
        maximum = drawing::default_max_speed(unit, in.imperial, in.sport);
        if (value) ratio = *value / maximum;
    }
    if (value) f.value = to_f32(*value);
    // Tested on the narrowed float, the number the frame really carries, and not on the double it
    // came from.
    f.valid = f.value.has_value() && std::isfinite(*f.value);
    f.maximum = std::isfinite(maximum) ? to_f32(maximum) : 0.0f;
    if (f.valid && ratio && std::isfinite(*ratio)) f.ratio = to_f32(std::clamp(*ratio, 0.0, 1.0));

    // The decimals may depend on the size of the number, so the shown value is passed in; without
    // a valid one, 0 stands in for it.
    f.precision = static_cast<std::uint32_t>(
        drawing::speed_decimals(unit, f.valid ? *value : 0.0, e.style.show_decimal.value_or(in.layout_decimal)));

    // The effect needs both the switch and a positive finite threshold. When either is lacking the
    // threshold is written as 0, so the two fields agree.
    const double threshold = config.continuous_neon_threshold_mps.value_or(0.0);
    f.continuous_neon_enabled = config.continuous_neon_enabled.value_or(false) && positive_finite(threshold);
    f.continuous_neon_threshold_mps = f.continuous_neon_enabled ? to_f32(threshold) : 0.0f;
    if (in.distance_m && std::isfinite(*in.distance_m)) f.distance_m = in.distance_m;
    return f;
}

gpu_effects::GaugeFrame angular_power_params(const OverlayElement& e, const AngularPowerInputs& in) {
    const auto config = gauge_config_of(e);
    auto f = common_params(config, in.size, in.alpha, in.sample_time);
    f.metric = 1;
    f.unit = 5;
    // The element's own Gauge Max leads, as on every other power look.
    const std::uint16_t top = e.style.power_gauge_max.value_or(in.layout_gauge_max);
    // A Gauge Max of 0 becomes 1 W, which keeps the divisions below away from a zero divisor.
    const float maximum = static_cast<float>(std::max<std::uint16_t>(top, 1));
    f.maximum = maximum;
    if (in.displayed_power_w && std::isfinite(*in.displayed_power_w)) {
        f.value = to_f32(*in.displayed_power_w);
        f.valid = std::isfinite(*f.value);
        // With a maximum of 400 W, 300 W gives 0.75 and 500 W is capped at 1, while f.value keeps
        // the full 500.
        if (const float r = *f.value / maximum; std::isfinite(r)) f.ratio = std::min(r, 1.0f);
    }
    // The unaveraged reading is passed on by itself, even when there is no displayed power and the
    // frame is not valid.
    if (in.raw_power_w) f.power_w = static_cast<float>(*in.raw_power_w);

    // Zone marks at the FTP's training zones, on the track variant only.
    if (config.variant == style::AngularSideGaugeVariant::GraphiteTrack && in.zone_reference_w && *in.zone_reference_w != 0) {
        // An FTP of 250 W on a 500 W gauge puts the marks at 0.275, 0.375, 0.45, 0.525, 0.6 and
        // 0.75 of the scale. They are not clamped, so a low maximum can push marks past 1.
        const float reference = static_cast<float>(*in.zone_reference_w);
        constexpr std::array<float, 6> kZones{0.55f, 0.75f, 0.90f, 1.05f, 1.20f, 1.50f};
        std::array<float, 6> marks{};
        bool usable = true;
        for (std::size_t i = 0; i < marks.size(); ++i) {
            marks[i] = kZones[i] * reference / maximum;
            // Marks must be finite and strictly rising. One bad mark rejects the whole set, so
            // power_zones is never partly filled.
            usable = usable && std::isfinite(marks[i]) && (i == 0 || marks[i] > marks[i - 1]);
        }
        if (usable) f.power_zones = marks;
    }

    const float threshold = config.power_surge_threshold_watts.value_or(0.0f);
    f.power_surge_enabled = config.power_surge_enabled.value_or(false) && std::isfinite(threshold) && threshold > 0.0f;
    f.power_surge_threshold_watts = f.power_surge_enabled ? threshold : 0.0f;
    return f;
}

}  // namespace corvanta::compositor::headless
