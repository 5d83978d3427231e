#pragma once
// Keeps the segment overlays, the timeline's segment markers and the segment list in step with
// the playhead and the telemetry tracks.
#include <optional>
#include <string>

#include "app/state/app_state.h"

namespace corvanta::app::segment_tracking {

using compositor::segment_overlay::state::PrGhost;
using compositor::segment_overlay::state::SegmentResultSummary;

// The ride's own time at timeline time `x`, which the segments are ridden on: the clip's sync and
// the active ride's offset and drift applied, as the readouts and the export's frames read it.
[[nodiscard]] double ride_time_at(const Document& document, double x);
// The segment cards are drawn while Strava is connected, in the preview and in every export.
[[nodiscard]] bool segment_cards_drawn(const AppState& state);
// Cards the layout would show that are not drawn now: shown segments and a shown segment overlay
// while Strava is not connected. The export dialog says so.
[[nodiscard]] bool segment_cards_left_out(const AppState& state);
// After the playhead moved or the segments changed: starts the overlays of the segments the
// playhead entered, finishes the ones it left, moves banners on to progress and drops old results.
void update_segment_tracking(AppState& state);
// Drops the segments found on a removed track.
void remove_segments_for_track(AppState& state, const telemetry::TelemetryTrackId& track_id);
// The previous PR beside this effort, when both carry at least one of power, heart rate, cadence.
[[nodiscard]] std::optional<SegmentResultSummary> segment_result_summary(const strava_types::StravaSegment& segment);
// The PR ghost of a segment: its ghost track, else a constant pace over its second-best time.
[[nodiscard]] std::optional<PrGhost> segment_ghost(const strava_types::StravaSegment& segment);
// "%b %d" in UTC with English month names, whatever the locale.
[[nodiscard]] std::string month_day_text(json::DateTime t);

// One segment's marker: its span moved by the telemetry offset, its marks, and whether its source
// track is present and enabled (true without a source track). `linked` is the Strava panel flag.
[[nodiscard]] ui::timeline::SegmentRow timeline_segment_marker(const strava_types::StravaSegment& segment,
                                                               double telemetry_offset, const telemetry::TrackManager& tracks,
                                                               bool linked);
// The markers of the segments in list order: timeline span, marks and flags.
[[nodiscard]] std::vector<ui::timeline::SegmentRow> segment_markers(const AppState& state);
// Gives the timeline widget the markers of the document's segments when they differ from its own
// (and the document's collapsed flag). Run after every message (handlers::show_document).
void sync_segments_to_timeline(AppState& state);
// The segment overlay draws the document's theme: the editor's tracking state and the canvas's
// copy take it when they differ. Run after every message; no handler calls it.
void show_segment_theme(AppState& state);
// Tells the canvas whether there are segments; drops a segment-element selection when none is left.
void after_segments_changed(AppState& state);

}  // namespace corvanta::app::segment_tracking
