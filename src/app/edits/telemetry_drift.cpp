/*
 * Changes one telemetry track's drift correction as a single undo step. Each public function hands
 * a small lambda to change_drift, which finds the track, works out the playhead in telemetry time,
 * records the step, runs the lambda on the entry and asks for the refreshes. All but the removal
 * reach the correction through ensure, so it exists before a field is written.
 */
#include "app/edits/telemetry_drift.h"

#include <algorithm>

#include "timeline/telemetry_time.h"

namespace corvanta::app::edits {

namespace {
using Correction = corvanta::telemetry::TelemetryDriftCorrection;

template <class Change>
void change_drift(DocumentEdit& edit, const TelemetryTrackId& id, const char* label, Change change) {
    auto& document = edit.document;
    // Found again after the undo step, which may give the document its own copy of the tracks.
    auto find = [&] {
        auto& entries = document.track_manager.entries;
        return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == id; });
    };
    if (find() == document.track_manager.entries.end()) return;
    const double here = timeline::telemetry_time_at(document.timeline, edit.playhead_time, document.telemetry_offset);
    edit.record(label);
    change(*find(), here);
    // The track is read at other times: its rows, its averages and the readouts at the playhead.
    edit.refresh(Refresh::TelemetryRows);
    edit.refresh(Refresh::Averaging);
    edit.refresh(Refresh::Playhead);
}

// An existing correction is returned untouched and `here` is ignored. A new one has both markers
// at `here`: a first start marker at 40 s gives {40, 40, 0.0}, and a later end marker at 100 s
// gives {40, 100, 0.0}.
Correction& ensure(corvanta::telemetry::TelemetryTrackEntry& entry, double here) {
    if (!entry.drift_correction) entry.drift_correction = Correction{here, here, 0.0};
    return *entry.drift_correction;
}
}  // namespace

void set_start_drift(DocumentEdit& edit, TelemetryTrackId id) {
    change_drift(edit, id, "Set Start Drift", [](auto& e, double here) { ensure(e, here).start_timeline_seconds = here; });
}

void set_end_drift(DocumentEdit& edit, TelemetryTrackId id) {
    change_drift(edit, id, "Set End Drift", [](auto& e, double here) { ensure(e, here).end_timeline_seconds = here; });
}

// The amount is added to the adjustment already there, so 0.5 followed by 0.25 gives 0.75.
void adjust_end_drift(DocumentEdit& edit, TelemetryTrackId id, double amount) {
    change_drift(edit, id, "Adjust End Drift",
                 [amount](auto& e, double here) { ensure(e, here).end_adjustment_seconds += amount; });
}

void reset_drift(DocumentEdit& edit, TelemetryTrackId id) {
    change_drift(edit, id, "Reset Drift", [](auto& e, double here) { ensure(e, here).end_adjustment_seconds = 0.0; });
}

void remove_drift_correction(DocumentEdit& edit, TelemetryTrackId id) {
    change_drift(edit, id, "Remove Drift Correction", [](auto& e, double) { e.drift_correction.reset(); });
}

}  // namespace corvanta::app::edits
