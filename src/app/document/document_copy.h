#pragma once
// The document as a value: what an undo step holds and restores whole, and what the unsaved mark
// compares the live document with. The timeline, the tracks and the overlay settings are large and
// most edits change at most one of them, so consecutive copies share one immutable copy of each
// that did not change.
#include <cstdint>
#include <memory>
#include <optional>

#include "app/document/document_state.h"

namespace corvanta::app {

struct DocumentCopy {
    DocumentUndone undone;
    std::shared_ptr<const timeline::Timeline> timeline;
    std::shared_ptr<const telemetry::TrackManager> tracks;
    std::shared_ptr<const compositor::layout::OverlaySettings> overlay;
    // The length the In/Out range was set within (a range over all of it is saved as none).
    double range_limit = 0.0;
};

// Entries alike by `same_entry`, in the same order, and the same active, primary and speed-source
// track.
template <typename SameEntry>
[[nodiscard]] bool same_tracks(const telemetry::TrackManager& a, const telemetry::TrackManager& b, SameEntry same_entry) {
    if (a.entries.size() != b.entries.size() || a.active_track_id != b.active_track_id ||
        a.primary_track_id != b.primary_track_id || a.speed_source_track_id != b.speed_source_track_id)
        return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i)
        if (!same_entry(a.entries[i], b.entries[i])) return false;
    return true;
}

// What a save writes of an entry but its samples.
[[nodiscard]] bool same_entry_settings(const telemetry::TelemetryTrackEntry& a, const telemetry::TelemetryTrackEntry& b);
// Samples held by both: equal without a look when shared, else by count, ends, then in full.
[[nodiscard]] bool same_samples(const telemetry::PointBuffer& a, const telemetry::PointBuffer& b);
// Whether a save writes the same of each: every entry's settings and samples, and which is active,
// primary and the speed source.
[[nodiscard]] bool writes_same(const telemetry::TrackManager& a, const telemetry::TrackManager& b);
// What is compared of the parts: only what a save writes (not which clip last synced how well, the
// single track's name and length apart from its trim, the id counters, nor the In/Out range, whose
// saved form depends on the timeline's length).
[[nodiscard]] bool writes_same(const DocumentUndone& a, const DocumentUndone& b);
// `a` with the undone part `a_undone` it was taken with, against the document `b`: a save writes
// the metadata and embedded-GPS mark of `b`'s clips only.
[[nodiscard]] bool writes_same(const DocumentOutsideUndo& a, const DocumentUndone& a_undone, const Document& b);
// What a save writes of the range: none when it spans the whole length.
[[nodiscard]] std::optional<std::pair<double, double>> saved_range(double in_point, double out_point, double limit);
// What a save writes of the segment result's hold: none when it is the usual 5 s.
[[nodiscard]] std::optional<float> saved_hold(const compositor::segment_overlay::SegmentOverlayTheme& theme);

}  // namespace corvanta::app
