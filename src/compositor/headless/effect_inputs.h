#pragma once
// Normalised telemetry inputs of the GPU looks (angular side gauge, speed trail, voxel-luxe),
// computed once from a sample so the preview and the export feed them the same values.
#include <cstdint>
#include <functional>
#include <optional>

#include "compositor/drawing/geometry.h"
#include "compositor/segment_overlay/state.h"
#include "compositor/style_records/angular_side_gauge.h"
#include "telemetry/point.h"
#include "telemetry/profiles/wbal_profile.h"
#include "telemetry/sport_type.h"

namespace corvanta::compositor::headless {

// An input the shader reads as (value, valid); an invalid one is stored as 0.
struct EffectValue {
    float value = 0.0f;
    bool valid = false;

    [[nodiscard]] static EffectValue of(double v);  // invalid when not finite
    bool operator==(const EffectValue&) const = default;
};

struct TelemetryEffectInputs {
    EffectValue speed_mps;
    EffectValue speed_ratio;
    EffectValue normalized_intensity;
    EffectValue power_watts;
    EffectValue power_ratio;
    EffectValue heart_rate_bpm;
    EffectValue heart_rate_ratio;
    EffectValue cadence_rpm;
    EffectValue cadence_ratio;
    EffectValue grade_percent;
    EffectValue grade_ratio;
    EffectValue wbal_joules;
    EffectValue wbal_ratio;
    EffectValue segment_delta_seconds;
    EffectValue segment_delta_ratio;
    EffectValue event_trigger;
    bool operator==(const TelemetryEffectInputs&) const = default;
};

// The ghost-based delta of an active segment (seconds, negative = ahead), when the segment
// tracker can give one; without it the delta falls back to the PR pace.
using SegmentDeltaSource = std::function<std::optional<float>(const segment_overlay::state::SegmentOverlayEntry&, double t,
                                                              std::optional<double> distance_m)>;

struct EffectInputSources {
    std::optional<double> distance_m{};
    std::optional<float> trigger{};  // the export passes none
    const telemetry::TelemetryPoint* sample = nullptr;
    std::optional<telemetry::WbalReading> wbal{};
    const segment_overlay::state::SegmentOverlayState* segments = nullptr;
    SegmentDeltaSource delta_vs_pr{};
    double t = 0.0;
    bool max_heart_rate_known = false;
    std::uint8_t max_heart_rate = 0;
    std::uint16_t ftp = 0;
    bool imperial = false;
    telemetry::SportType sport = telemetry::SportType::Cycling;
};

[[nodiscard]] TelemetryEffectInputs telemetry_effect_inputs(const EffectInputSources& in);

// The sample's speed over the top of the sport's speed scale, 0..1: `speed_ratio` of the inputs
// above, for a look that reads nothing else.
[[nodiscard]] EffectValue speed_effect_ratio(const telemetry::TelemetryPoint* sample, telemetry::SportType sport, bool imperial);

// Speed of sound (m/s) at an elevation in metres (negative counts as 0).
[[nodiscard]] double speed_of_sound_at(double elevation_m);

enum class GaugeFill : std::uint8_t { None = 0, Solid = 1, Gradient = 2 };

struct ResolvedGaugeFill {
    GaugeFill mode = GaugeFill::None;
    drawing::Rgba start;
    drawing::Rgba end;
    float opacity = 1.0f;
    style::GaugeFillDirection direction = style::GaugeFillDirection::AlongFill;
    bool operator==(const ResolvedGaugeFill&) const = default;
};

[[nodiscard]] ResolvedGaugeFill resolve_gauge_fill(const style::AngularSideGaugeConfig& config);

}  // namespace corvanta::compositor::headless
