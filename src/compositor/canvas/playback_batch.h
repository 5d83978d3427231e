#pragma once
// Every playhead-dependent value of the overlay canvas for one playhead position, handed over in
// one call so a tick clears the drawing caches at most once.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "compositor/canvas/canvas_records.h"
#include "telemetry/point.h"
#include "telemetry/profiles/elevation_summary_profile.h"
#include "telemetry/profiles/grade_profile.h"
#include "telemetry/profiles/lap_profile.h"
#include "telemetry/profiles/pace_profile.h"
#include "telemetry/profiles/section_stats_profile.h"
#include "telemetry/profiles/splits_profile.h"
#include "telemetry/profiles/training_stress_profile.h"
#include "telemetry/profiles/wbal_profile.h"
#include "telemetry/profiles/zone_profile.h"

namespace corvanta::compositor::overlay {

// Not provided (the canvas keeps its value), empty, or a value.
template <class T>
using GivenOrEmpty = std::optional<std::optional<T>>;

// The segment overlays' state with the playhead time it belongs to.
struct SegmentFrame {
    SegmentOverlayState state;
    double time = 0.0;
};

struct PlaybackBatch {
    std::optional<double> telemetry_time;
    std::optional<double> lap_time;
    std::optional<telemetry::TelemetryPoint> sample;  // always given: empty or a sample
    std::optional<AveragedValues> averaged_values;
    GivenOrEmpty<double> in_point_telemetry_time;
    std::optional<TrainingValue> training_stress_value;
    std::optional<TrainingValue> second_training_value;
    std::array<GivenOrEmpty<telemetry::TrainingStressReading>, 6> training_samples{};
    GivenOrEmpty<telemetry::WbalReading> wbal_sample;
    GivenOrEmpty<telemetry::ZoneReading> zone_sample;
    GivenOrEmpty<telemetry::PaceReading> pace_sample;
    GivenOrEmpty<std::shared_ptr<const telemetry::SplitsProfile>> splits;
    GivenOrEmpty<telemetry::SectionStats> section_stats;
    GivenOrEmpty<telemetry::LapState> lap_state;
    GivenOrEmpty<telemetry::GradeReading> grade_sample;
    GivenOrEmpty<telemetry::ElevationSummaryReading> elevation_summary_sample;
    std::optional<float> ride_progress;
    std::optional<double> heading;  // always given: empty or a heading
    std::optional<SegmentFrame> segment_frame;
};

// The process-wide count of batch updates that changed nothing drawn.
[[nodiscard]] std::uint64_t playback_skip_count();

}  // namespace corvanta::compositor::overlay
