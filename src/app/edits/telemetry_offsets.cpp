#include "app/edits/telemetry_offsets.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace corvanta::app::edits {

namespace {

using corvanta::telemetry::TelemetryTrackEntry;

TelemetryTrackEntry* entry_with(Document& document, const TelemetryTrackId& id) {
    for (auto& e : document.track_manager.entries)
        if (e.id == id) return &e;
    return nullptr;
}

// A nudged time, on a microsecond grid: nudges that cancel out (three tenths down, three up) come
// back to exactly where they started, so the offset reads +0.0s and not -0.0s.
double nudged(double value, double step) {
    const double sum = value + step;
    if (!(std::fabs(sum) < 1e9)) return sum;
    const double snapped = std::round(sum * 1e6) / 1e6;
    return snapped == 0.0 ? 0.0 : snapped;  // folds -0 into +0
}

}  // namespace

void change_offset(DocumentEdit& edit, double seconds) {
    edit.record_once("Change Offset");
    edit.document.telemetry_offset = seconds;
}

bool trim_video(DocumentEdit& edit, double in, double out) {
    auto& document = edit.document;
    if (in == document.in_point && out == document.out_point) return false;
    edit.record_once("Trim Video");
    document.in_point = in;
    document.out_point = out;
    return true;
}

void trim_telemetry(DocumentEdit& edit, double start, double end) {
    edit.record_once("Trim Telemetry");
    edit.document.telemetry_trim = {start, end};
}

void change_track_offset(DocumentEdit& edit, TelemetryTrackId track, double seconds) {
    auto& document = edit.document;
    const auto* known = document.track_manager.find(track);
    const double before = known ? known->offset_seconds : seconds;
    edit.record_once("Change Track Offset");
    auto* entry = entry_with(document, track);
    if (entry) entry->offset_seconds = seconds;
    if (document.track_manager.primary_track_id == track) document.telemetry_offset = seconds;
    // A dragged row of a merged ride moves the tracks the save writes as well.
    if (entry) move_pre_merge_tracks(document, track, seconds - before);
}

void trim_track(DocumentEdit& edit, TelemetryTrackId track, std::optional<std::pair<double, double>> trim) {
    edit.record_once("Trim Track");
    if (!trim) return;
    // Kept on the track itself, so saving and undo keep it too.
    if (auto* entry = entry_with(edit.document, track)) entry->trim = corvanta::telemetry::TrackTrim{trim->first, trim->second};
}

void nudge_clip_sync(DocumentEdit& edit, ClipId id, double seconds) {
    auto* clip = corvanta::timeline::find_clip(edit.document.timeline, id);
    if (!clip || !clip->telemetry_sync_time) return;
    const double sync = std::fmax(0.0, nudged(*clip->telemetry_sync_time, seconds));
    edit.record("Nudge clip sync");
    clip = corvanta::timeline::find_clip(edit.document.timeline, id);
    clip->telemetry_sync_time = sync;
}

bool nudge_track_offset(DocumentEdit& edit, std::optional<TelemetryTrackId> target, bool target_is_primary, double seconds) {
    edit.record("Nudge Offset");
    auto& document = edit.document;
    auto* entry = target ? entry_with(document, *target) : nullptr;
    if (!entry) {
        document.telemetry_offset = nudged(document.telemetry_offset, seconds);
        return true;
    }
    // The entry's offset is what the preview, the export and the saved project read; the project
    // offset mirrors the primary track's, as a dragged track row does.
    const double before = entry->offset_seconds;
    entry->offset_seconds = nudged(before, seconds);
    move_pre_merge_tracks(document, entry->id, entry->offset_seconds - before);
    if (!target_is_primary) return false;
    document.telemetry_offset = entry->offset_seconds;
    return true;
}

// The shared pre-merge set is never edited in place (undo steps hold it): a copy replaces it.
void move_pre_merge_tracks(Document& document, const TelemetryTrackId& id, double seconds) {
    if (!document.tracks_merged || !document.pre_merge_snapshot || seconds == 0 || !std::isfinite(seconds)) return;
    auto tracks = std::make_shared<corvanta::telemetry::TrackManager>(*document.pre_merge_snapshot);
    const bool outside_merge =
        std::any_of(tracks->entries.begin(), tracks->entries.end(), [&](const TelemetryTrackEntry& e) { return e.id == id; });
    for (auto& e : tracks->entries)
        if (outside_merge ? e.id == id : e.enabled) e.offset_seconds += seconds;
    document.pre_merge_snapshot = std::move(tracks);
}

}  // namespace corvanta::app::edits
