#include "app/edits/track_edits.h"

#include <algorithm>

namespace corvanta::app::edits {

void toggle_track(DocumentEdit& edit, TelemetryTrackId id) {
    const auto* entry = edit.document.track_manager.find(id);
    set_track_enabled(edit, id, entry ? !entry->enabled : true);
}

void set_track_enabled(DocumentEdit& edit, TelemetryTrackId id, bool enabled) {
    edit.record("Toggle Track");
    auto& entries = edit.document.track_manager.entries;
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == id; });
    if (it == entries.end()) return;
    it->enabled = enabled;
    // The merge stays: the saved merge view keeps the switch, while a merged ride outside a merge
    // would be saved by its first ride's file alone.
    edit.refresh(Refresh::Averaging);
    edit.refresh(Refresh::TelemetryRows);
}

void change_speed_source(DocumentEdit& edit, TelemetryTrackId id) {
    auto& tm = edit.document.track_manager;
    if (tm.resolved_speed_source_track_id() == id) return;
    edit.record("Change Speed Source");
    tm.speed_source_track_id = id;
    edit.refresh(Refresh::Averaging);
    edit.refresh(Refresh::Playhead);
}

void set_primary_track(DocumentEdit& edit, TelemetryTrackId id) {
    edit.record("Set Primary Track");
    auto& tm = edit.document.track_manager;
    if (tm.find(id)) tm.primary_track_id = id;
    edit.refresh(Refresh::PrimaryTrack);
}

void undo_set_primary_track(DocumentEdit& edit, std::optional<TelemetryTrackId> id) {
    edit.record("Undo Set Primary Track");
    auto& tm = edit.document.track_manager;
    if (!id || tm.find(*id)) tm.primary_track_id = id;
    edit.refresh(Refresh::PrimaryTrack);
}

}  // namespace corvanta::app::edits
