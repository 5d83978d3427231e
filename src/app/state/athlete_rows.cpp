/*
 * Turns the track manager's entries into timeline rows, then marks the selected ones in a separate
 * pass that can also run alone on existing rows, without rebuilding them.
 */
#include "app/state/athlete_rows.h"

#include <cmath>

#include "app/state/track_queries.h"

namespace corvanta::app {

std::vector<ui::timeline::TelemetryTrackRow> athlete_rows_from_tracks(
    const std::shared_ptr<const telemetry::TrackManager>& tracks, std::size_t first_position,
    std::optional<telemetry::TelemetryTrackId> primary, std::optional<telemetry::TelemetryTrackId> active_rider) {
    std::vector<ui::timeline::TelemetryTrackRow> rows;
    // No manager gives an empty list.
    if (!tracks) return rows;
    rows.reserve(tracks->entries.size());
    for (std::size_t i = 0; i < tracks->entries.size(); ++i) {
        const auto& e = tracks->entries[i];
        ui::timeline::TelemetryTrackRow row;
        // Points at the entry's track but shares ownership of the whole manager, so a row that is
        // kept keeps every track alive.
        row.track = std::shared_ptr<const telemetry::TelemetryTrack>(tracks, &e.track);
        row.id = e.id;
        row.name = e.name;
        // A track without a duration gets length 0, which also pulls any trim to 0.
        row.duration = e.track.duration_seconds().value_or(0.0);
        row.offset = e.offset_seconds;
        // The same colour the tracks panel shows, always opaque.
        const ui::Color c = views::track_display_colour(e, first_position + i);
        row.colour = {c.r, c.g, c.b, 1.0f};
        row.trim_end = row.duration;
        if (e.trim) {
            // A stored trim is shown limited to the track's length.
            row.trim_start = std::fmin(std::fmax(e.trim->start, 0.0), row.duration);
            // The end is held between the limited start and the duration, so a span never runs
            // backwards: on a 100 s track, a trim of 40 to 30 shows as 40 to 40, and 120 to 150 as
            // 100 to 100.
            row.trim_end = std::fmin(std::fmax(e.trim->end, row.trim_start), row.duration);
        }
        row.enabled = e.enabled;
        if (const auto& d = e.drift_correction)
            row.drift = ui::timeline::DriftSpan{d->start_timeline_seconds, d->end_timeline_seconds, d->end_adjustment_seconds};
        rows.push_back(std::move(row));
    }
    mark_athlete_rows(rows, primary, active_rider);
    return rows;
}

bool mark_athlete_rows(std::vector<ui::timeline::TelemetryTrackRow>& rows, std::optional<telemetry::TelemetryTrackId> primary,
                       std::optional<telemetry::TelemetryTrackId> active_rider) {
    bool changed = false;
    for (auto& row : rows) {
        // Two rows are marked when the primary track and the active rider differ; an unset id
        // matches no row.
        const bool marked = (primary && row.id == *primary) || (active_rider && row.id == *active_rider);
        // Compared before the new mark is written, since afterwards the old one is gone.
        changed |= row.selected != marked;
        row.selected = marked;
    }
    return changed;
}

}  // namespace corvanta::app
