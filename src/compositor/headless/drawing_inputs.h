#pragma once
// Everything the export overlay drawing reads that does not change from frame to frame: the
// layout's style values, the per-kind maps, the default text context, the reference viewport and
// the ride data. Handed to the renderer once and never changed.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compositor/canvas/canvas_records.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/drawing/geometry.h"
#include "compositor/headless/readout_routines.h"
#include "compositor/headless/reference_viewport.h"
#include "compositor/layout/overlay_type.h"
#include "compositor/layout/route_profile.h"
#include "compositor/style_records/overlay_styles.h"
#include "telemetry/point.h"
#include "telemetry/profiles/display_averaging.h"
#include "telemetry/profiles/elevation_summary_profile.h"
#include "telemetry/profiles/grade_profile.h"
#include "telemetry/profiles/lap_profile.h"
#include "telemetry/profiles/pace_profile.h"
#include "telemetry/profiles/section_stats_profile.h"
#include "telemetry/profiles/splits_profile.h"
#include "telemetry/profiles/training_stress_profile.h"
#include "telemetry/profiles/wbal_profile.h"
#include "telemetry/profiles/zone_profile.h"
#include "telemetry/sparkline.h"
#include "telemetry/sport_type.h"
#include "telemetry/track_id.h"

namespace corvanta::compositor::headless {

// Elapsed time and distance of the ride at the export's first frame.
struct ExportStartReference {
    double elapsed_s = 0.0;
    double distance_m = 0.0;
};

// Maxima of the editorial gauges, each optional.
struct EditorialGaugeMaxima {
    std::optional<float> power;
    std::optional<float> heart_rate;
    std::optional<float> cadence;
};

// The ride profiles of the primary track; each optional.
struct RideProfiles {
    std::shared_ptr<const telemetry::display_averaging::DisplayAveragingSeries> averaging;
    std::optional<double> export_start_time;  // track clock, lower bound of ExportLength windows
    std::shared_ptr<const telemetry::SectionStatsProfile> section_stats;
    std::shared_ptr<const telemetry::ElevationSummaryProfile> elevation_summary;
    std::shared_ptr<const telemetry::GradeProfile> grade;
    std::shared_ptr<const telemetry::PaceProfile> pace;
    std::shared_ptr<const telemetry::LapProfile> laps;
    std::shared_ptr<const telemetry::SplitsProfile> splits;
    // Power metrics of the main series over the whole ride and from the export start.
    std::shared_ptr<const telemetry::TrainingStressProfile> power_whole_ride;
    std::shared_ptr<const telemetry::TrainingStressProfile> power_exported_range;
    // The same counting zero-power samples and leaving them out, whole ride then export range.
    std::shared_ptr<const telemetry::TrainingStressProfile> power_with_zeros_whole_ride;
    std::shared_ptr<const telemetry::TrainingStressProfile> power_with_zeros_exported_range;
    std::shared_ptr<const telemetry::TrainingStressProfile> power_without_zeros_whole_ride;
    std::shared_ptr<const telemetry::TrainingStressProfile> power_without_zeros_exported_range;
    std::shared_ptr<const telemetry::WbalProfile> wbal;
    std::shared_ptr<const telemetry::ZoneProfile> zones;
};

// The whole-ride series the graphs and maps draw; each optional.
struct RideSeries {
    std::shared_ptr<const overlay::profiles::RouteProfile> route;
    std::shared_ptr<const telemetry::ElevationSparkline> elevation;
    std::shared_ptr<const telemetry::PowerSparkline> power;
    std::shared_ptr<const telemetry::HeartRateSparkline> heart_rate;
    std::shared_ptr<const telemetry::SpeedSparkline> speed;
    // The lap's outline, which the track map draws in place of the route; as the preview's canvas
    // holds it. A track map is never trimmed to the export range.
    std::shared_ptr<const overlay::profiles::RouteProfile> track_outline{};
};

struct DrawingInputs {
    style::OverlayStyles styles;
    bool imperial = false;
    telemetry::SportType sport = telemetry::SportType::Cycling;  // the ride's
    // The activity's sport, which sets the speed gauge's and speed bars' default maxima; the
    // ride's when unset.
    std::optional<telemetry::SportType> project_sport;
    std::optional<ReferenceViewport> reference_viewport;
    // The layout's text context; elements start from a copy of it.
    drawing::ElementStyleContext default_text_context = drawing::ElementStyleContext::default_context();
    // The layout's gradient accent and its per-kind colours.
    drawing::Rgba gradient_accent{0.65f, 0.45f, 0.95f, 1.0f};
    std::map<layout::OverlayType, drawing::Rgba> kind_colours;

    std::optional<std::uint16_t> ftp;
    std::optional<std::uint8_t> max_heart_rate;         // rider settings
    std::optional<std::uint8_t> series_max_heart_rate;  // of the heart-rate series, when it has one
    bool has_heart_rate_series = false;
    std::optional<EditorialGaugeMaxima> editorial_maxima;
    std::optional<telemetry::UtcTime> ride_start;
    bool ride_clock_unknown = false;  // the track's times are no dates: the clock shows none
    std::optional<double> ride_total_distance_m;
    std::optional<double> ride_total_duration_s;
    std::optional<double> route_total_distance_m;
    std::optional<double> race_goal_distance_m;
    std::optional<std::uint32_t> race_goal_time_s;
    std::optional<ExportStartReference> export_start;
    std::optional<std::pair<float, float>> export_range;  // ride fractions
    std::optional<double> default_speed_max_mps;
    std::optional<float> rider_weight_kg;
    // Critical power and W' of the rider settings: the W' gauge counts as set up with both.
    std::optional<std::uint16_t> cp;
    std::optional<std::uint32_t> w_prime;
    RideProfiles profiles;
    RideSeries series;
    // The riders the multi-rider widgets compare, in display order, and the climb they share. The
    // frame's sample of each rider's track comes per frame (HeadlessRenderer::set_frame_samples).
    std::vector<overlay::AthleteRow> athletes;
    std::vector<overlay::ClimbProfilePoint> climb_profile_points;
    std::optional<double> max_abs_lean_angle;  // of the ride, for the lean-angle widget
    // Composed maps prefetched for the tile map elements, by key; several places per key.
    std::map<overlay::TileKey, std::vector<drawing::tilemap::ComposedTileMap>> tile_composites;
    // The widget routines the readouts draw through.
    std::shared_ptr<const ReadoutRoutines> routines = default_readout_routines();
};

}  // namespace corvanta::compositor::headless
