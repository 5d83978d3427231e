/*
 * Turns one element and the frame's telemetry into the values the GPU looks take. The gauge path
 * branches on power or speed and hands the collected inputs to the matching parameter builder,
 * while the effects path fills one normalised set. Missing telemetry stays unset where the target
 * field is optional, so that it is not mistaken for a measured zero.
 */
#include "compositor/headless/gpu_look_inputs.h"

#include <algorithm>
#include <cmath>

#include "compositor/headless/angular_gauge_params.h"
#include "compositor/headless/effect_inputs.h"
#include "compositor/renders/metric_readouts.h"

namespace corvanta::compositor::headless {

namespace {

using layout::OverlayElement;
using layout::OverlayType;

}  // namespace

bool is_angular_side_gauge(const OverlayElement& e) {
    return (e.overlay_type == OverlayType::SpeedGauge || e.overlay_type == OverlayType::Power) &&
           layout::has_angular_side_gauge_override(e);
}

// The defaults differ by type: a speed gauge with nothing configured is reactive, a power gauge is
// not.
bool is_reactive_gauge(const OverlayElement& e) {
    if (!is_angular_side_gauge(e)) return false;
    const auto config = gauge_config_of(e);
    if (e.overlay_type == OverlayType::SpeedGauge) return config.reaction_enabled.value_or(true);
    // An unset threshold becomes 0 and fails the test below, as do NaN and infinity. With the
    // surge enabled, 250 W makes the gauge reactive.
    const float threshold = config.power_surge_threshold_watts.value_or(0.0f);
    return config.power_surge_enabled.value_or(false) && std::isfinite(threshold) && threshold > 0.0f;
}

gpu_effects::GaugeFrame angular_side_gauge_frame(const OverlayElement& e, float opacity, const GpuLookSource& source,
                                                 std::array<float, 2> size) {
    const auto* sample = source.sample;
    std::optional<double> sample_time;
    // The clock runs without a sample too, but its time is passed on only when there is a sample
    // it can date.
    if (sample) sample_time = source.telemetry_time;
    if (e.overlay_type == OverlayType::Power) {
        AngularPowerInputs in;
        in.size = size;
        in.alpha = opacity;
        in.layout_gauge_max = source.max_power_display;
        // The raw power is the sample's own, while the displayed power comes from the readouts
        // when they are given, even if there is no sample.
        if (sample) in.raw_power_w = sample->power_w;
        if (source.readouts)
            in.displayed_power_w = renders::element_power_w(*source.readouts, e);
        else if (sample && sample->power_w)
            in.displayed_power_w = *sample->power_w;
        // An FTP of 0 counts as unknown and leaves the zone reference unset.
        if (source.ftp != 0) in.zone_reference_w = source.ftp;
        in.sample_time = sample_time;
        return angular_power_params(e, in);
    }
    AngularSpeedInputs in;
    // Without a sample, speed, distance and elevation keep the defaults of the input struct.
    if (sample) {
        in.speed_mps = sample->speed_mps;
        in.distance_m = sample->distance_m;
        in.elevation_m = sample->elevation_m;
    }
    in.layout_max_speed_mps = source.speed_max_mps;
    in.size = size;
    in.alpha = opacity;
    in.imperial = source.imperial;
    in.layout_decimal = source.speed_decimal;
    in.sport = source.project_sport ? source.project_sport : std::optional(source.sport);
    in.sample_time = sample_time;
    return angular_speed_params(e, in);
}

TelemetryEffectInputs look_effect_inputs(const GpuLookSource& source) {
    EffectInputSources in;
    in.sample = source.sample;
    if (source.sample) in.distance_m = source.sample->distance_m;
    in.wbal = source.wbal;
    in.t = source.telemetry_time;
    // The flag tells an unknown maximum from a real one, since the value itself falls back to 0.
    in.max_heart_rate_known = source.max_heart_rate.has_value();
    in.max_heart_rate = source.max_heart_rate.value_or(0);
    in.ftp = source.ftp;
    in.imperial = source.imperial;
    // The ride's sport is used here even when the project names another, unlike in the speed
    // gauge.
    in.sport = source.sport;
    return telemetry_effect_inputs(in);
}

}  // namespace corvanta::compositor::headless
