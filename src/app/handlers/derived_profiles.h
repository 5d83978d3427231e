#pragma once
// The profiles derived from the active track and the rider settings, and the values the canvas
// shows from them at the playhead. Each refresher fills one slot from every point of the track,
// reusing the kept profile while the track's print and the settings it reads are unchanged;
// sampling them is cheap enough for every seek and tick.
#include <cstdint>
#include <memory>
#include <optional>

#include "app/profiles/athlete_profiles.h"
#include "app/state/app_state.h"
#include "app/state/derived_profiles.h"
#include "compositor/canvas/canvas_records.h"
#include "compositor/widgets/splits.h"

namespace corvanta::app::handlers {

class TrackPrints;

// The entry the profiles are built from: the manager's active one, else the first.
[[nodiscard]] const corvanta::telemetry::TelemetryTrackEntry* active_track_entry(const Document& document);
// Telemetry time -> seconds into the active track (the time itself without tracks).
[[nodiscard]] double active_track_time(const Document& document, double telemetry_time);
// Where the ride is at a telemetry time in the active entry's own clock (its offset and drift
// applied), which the power and ride summaries count in; the fallback without tracks.
[[nodiscard]] double profile_time(const Document& document, double fallback_position, double telemetry_time);
// Averaged power and heart rate at a telemetry time with the canvas's windows and scopes.
[[nodiscard]] compositor::overlay::AveragedValues averaged_value_at(const Document& document, const DerivedProfiles& derived,
                                                                    double telemetry_time);

void refresh_display_averaging(AppState& state);
void refresh_training_stress_profile(AppState& state);
// After the export range moved: only the series counted from its start can change, and they
// exist only while a power readout counts from the export range.
void refresh_export_range_training_stress(AppState& state);
void refresh_power_sparkline(AppState& state);
void refresh_heart_rate_sparkline(AppState& state);
void refresh_speed_summary(AppState& state);
// One profile set per track with the athlete's own thresholds, else the global ones; with an FTP a
// missing W' is 20000 J and a missing CP 96 % of the FTP.
void refresh_athlete_entries(const Document& document, DerivedProfiles& derived);
// The same within a refresh pass that has taken the tracks' prints.
void refresh_athlete_entries(const Document& document, DerivedProfiles& derived, TrackPrints& prints);
[[nodiscard]] compare::AthleteThresholds athlete_thresholds(const Document& document,
                                                            const corvanta::telemetry::TelemetryTrackEntry& entry);
// refresh_all_derived_profiles is declared with the project-apply calls.

// Each bound rider's sample at the telemetry time for the canvas. With two or more rider tracks
// (from files or Strava, switched on) and a multi-rider widget in the layout, every rider takes
// part and the canvas gets the rider rows, their routes and the climb line; otherwise those go.
void refresh_overlay_rider_samples(AppState& state, double telemetry_time);

// The lap sample of a lap state at the track time it was taken.
[[nodiscard]] LapSample lap_sample_of(const corvanta::telemetry::LapState& lap, double track_time);
// Compares a sample taken while playing with the remembered one and raises the lap-completed event
// and the lap-change marker; no sample forgets everything.
void record_lap_transition(AppState& state, std::optional<LapSample> sample);

// Fills the Kelvo inspector's field texts with every parameter's value in force, keyed by
// overlay id, U+001F and the parameter's override key; overlays whose configuration does not
// build get none.
void refresh_kelvo_parameter_values(KelvoState& kelvo, const Document& document);

}  // namespace corvanta::app::handlers
