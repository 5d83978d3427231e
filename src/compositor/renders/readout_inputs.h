#pragma once
// What the single-value readout renders read of the preview canvas, as plain values, and the
// element being drawn. The canvas fills ReadoutInputs once per draw; the renders only read it.
#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "compositor/canvas/canvas_records.h"
#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/layout/overlay_settings.h"
#include "compositor/style/style_enums.h"
#include "compositor/style_records/overlay_styles.h"
#include "telemetry/point.h"
#include "telemetry/profiles/display_averaging.h"
#include "telemetry/profiles/elevation_summary_profile.h"
#include "telemetry/profiles/grade_profile.h"
#include "telemetry/profiles/lap_profile.h"
#include "telemetry/profiles/pace_profile.h"
#include "telemetry/profiles/section_stats_profile.h"
#include "telemetry/profiles/training_stress_profile.h"
#include "telemetry/profiles/wbal_profile.h"
#include "telemetry/profiles/zone_profile.h"
#include "telemetry/sport_type.h"
#include "telemetry/track_id.h"

namespace corvanta::compositor::renders {

struct ExportStart {
    double elapsed_s = 0.0;
    double distance_m = 0.0;
};

struct ReadoutInputs {
    // Canvas-wide style settings: the defaults of every element setting.
    const style::OverlayStyles* styles = nullptr;
    bool imperial = false;
    std::optional<telemetry::SportType> sport{};          // of the primary track (cadence)
    std::optional<telemetry::SportType> project_sport{};  // of the project (speed full scales)

    // Playhead.
    const telemetry::TelemetryPoint* current_sample = nullptr;
    const std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint>* rider_samples = nullptr;
    double telemetry_time = 0.0;
    std::optional<double> in_point_telemetry_time{};

    // Display averaging.
    const telemetry::display_averaging::DisplayAveragingSeries* averaging = nullptr;
    std::optional<std::uint16_t> averaged_power_w{};
    std::optional<std::uint8_t> averaged_heart_rate_bpm{};

    // Rider settings.
    std::optional<std::uint8_t> max_hr{};
    std::optional<std::int8_t> max_hr_offset{};
    // The maximum with its offset, kept to 100..230 bpm; none when no maximum is set.
    [[nodiscard]] std::optional<std::uint8_t> effective_max_hr() const { return layout::effective_max_hr(max_hr, max_hr_offset); }
    std::optional<std::uint32_t> target_finish_seconds{};
    std::optional<double> target_distance_m{};

    // Ride and profile samples at the playhead.
    std::optional<double> max_speed_mps{};
    std::optional<telemetry::UtcTime> ride_start{};
    bool ride_clock_unknown = false;  // the track's times are no dates: the clock shows none
    std::optional<ExportStart> export_start{};
    std::optional<double> total_distance_m{};
    std::optional<double> ride_duration_s{};
    std::optional<telemetry::ElevationSummaryReading> elevation_summary{};
    std::optional<telemetry::SectionStats> section_stats{};
    std::optional<telemetry::PaceReading> pace{};
    std::optional<telemetry::GradeReading> grade{};
    std::optional<telemetry::LapState> lap_state{};
    std::optional<std::uint16_t> total_laps{};

    // Total work of the two power-metrics snapshots; none where a snapshot is absent.
    std::optional<float> work_kj_whole_ride{};
    std::optional<float> work_kj_exported_range{};

    // The rider's FTP; the six training samples (index 0 is slot 1: main series whole ride, then
    // its export range; with zeros whole, export; without zeros whole, export) and the normalized
    // and average power of slots 1 and 2.
    std::optional<std::uint16_t> ftp{};
    std::optional<float> rider_weight_kg{};
    std::array<std::optional<telemetry::TrainingStressReading>, 6> training_samples{};
    overlay::TrainingValue first_training_value{};
    overlay::TrainingValue second_training_value{};
    // W' balance at the playhead, and whether CP and W' are both set.
    std::optional<telemetry::WbalReading> wbal{};
    bool wbal_configured = false;
    // Seconds in each power zone so far.
    std::optional<telemetry::ZoneReading> zone{};
};

// One element being drawn.
struct ReadoutTarget {
    drawing::DrawTarget& frame;
    drawing::RectF rect;
    float opacity = 1.0f;
    const layout::OverlayElement& element;
    // The canvas context with the kind's gradient accent and palette already applied.
    const drawing::ElementStyleContext& kind_context;
    // The element's effective metric style.
    style::MetricStyle style = style::MetricStyle::Modern;
};

}  // namespace corvanta::compositor::renders
