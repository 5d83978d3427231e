/*
 * Edits the set of telemetry tracks and keeps three things in step with it: the primary and active
 * ids, the single-track copy of the primary ride, and the tracks held from before a merge.
 * Functions that take a Document change it without an undo step, so their caller has to record one
 * first where it is wanted; those that take a DocumentEdit record it themselves before they change
 * anything. While the rides are merged, the live manager shows the merged ride and the pre-merge
 * set holds the tracks it was made from, so adding, erasing and sorting have to deal with both.
 */
#include "app/edits/track_edits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "project/paths.h"
#include "telemetry/admission.h"
#include "telemetry/leading_gap.h"
#include "telemetry/merge.h"
#include "timeline/operations.h"

namespace corvanta::app::edits {

namespace {
using Entry = corvanta::telemetry::TelemetryTrackEntry;
using Source = corvanta::telemetry::ProjectTelemetryTrackSource;
}  // namespace

// Only the flag and the pre-merge set go; the entries in the live manager stay as they are, a
// merged ride among them.
void abandon_merge(Document& document) {
    document.tracks_merged = false;
    document.pre_merge_snapshot.reset();
}

void add_beside_merge(Document& document, const Entry& entry) {
    if (!document.tracks_merged || !document.pre_merge_snapshot) return;
    // The shared pre-merge set is never edited in place (undo steps hold it): a copy replaces it.
    auto before = std::make_shared<corvanta::telemetry::TrackManager>(*document.pre_merge_snapshot);
    // `entry` may refer into the live manager, as it does from add_embedded_track; the reference
    // stays valid here because only the copy's vector grows.
    before->entries.push_back(entry);
    // Only the pre-merge copy is switched off; the entry in the live manager keeps its own switch.
    before->entries.back().enabled = false;
    document.pre_merge_snapshot = std::move(before);
}

namespace {

// The tracks before the merge hold every track of the view but the merged ride.
bool beside_merge(const Document& document, TelemetryTrackId id) {
    return document.tracks_merged && document.pre_merge_snapshot && document.pre_merge_snapshot->find(id);
}

}  // namespace

// Without a primary the copy, file, name and source are cleared, but telemetry_offset keeps its
// last value.
void copy_primary_track(Document& document, const Entry* primary) {
    if (!primary) {
        document.telemetry_track.reset();
        document.primary_telemetry_file.reset();
        document.primary_telemetry_name.reset();
        document.telemetry_source = {};
        return;
    }
    document.telemetry_track = primary->track;
    // The project offset mirrors the primary ride's, whichever ride that is now.
    document.telemetry_offset = primary->offset_seconds;
    // At most one of these two is set. A track embedded in a video is neither, so it leaves a name
    // with no file and no activity id.
    const auto* file = std::get_if<Source::File>(&primary->source.kind);
    const auto* strava = std::get_if<Source::Strava>(&primary->source.kind);
    document.primary_telemetry_file = file ? std::optional<Path>(Path(file->path)) : std::nullopt;
    document.primary_telemetry_name = primary->name;
    // Reads primary_telemetry_file, so that field has to be set first.
    document.telemetry_source = {primary->name, document.primary_telemetry_file,
                                 strava ? std::optional<std::int64_t>(strava->activity_id) : std::nullopt};
}

bool add_embedded_track(Document& document, Entry entry, corvanta::telemetry::TrackColor color) {
    auto& tm = document.track_manager;
    entry.color = color;
    tm.entries.push_back(std::move(entry));
    // Passes the stored entry, since `entry` itself has been moved from by now.
    add_beside_merge(document, tm.entries.back());
    // Counted after the push, so a size of 1 means the project had no tracks before this one.
    if (tm.entries.size() != 1) return false;
    const Entry& first = tm.entries.back();
    tm.primary_track_id = first.id;
    tm.set_active_track_id(first.id);
    copy_primary_track(document, &first);
    document.telemetry_offset = first.offset_seconds;
    // A track that names no sport leaves the project's sport alone.
    if (first.track.sport) document.project_sport_type = first.track.sport;
    return true;
}

// The result points into `clips` and holds only until that vector changes. A track from any other
// kind of source has no clip.
const timeline::Clip* linked_clip(const std::vector<timeline::Clip>& clips, const Entry& e) {
    std::string video;
    if (const auto* v = std::get_if<Source::EmbeddedVideo>(&e.source.kind))
        video = v->path;
    else if (const auto* d = std::get_if<Source::DjiMp4Metadata>(&e.source.kind))
        video = d->path;
    else
        return nullptr;
    // The match is on the path's display text, and the first clip wins when several use the same
    // video.
    for (const auto& c : clips)
        if (corvanta::project::paths::display_text(c.path) == video) return &c;
    return nullptr;
}

void toggle_track(DocumentEdit& edit, TelemetryTrackId id) {
    const auto* entry = edit.document.track_manager.find(id);
    // An unknown id is passed on as a switch to on, which finds no entry and changes nothing.
    set_track_enabled(edit, id, entry ? !entry->enabled : true);
}

void set_track_enabled(DocumentEdit& edit, TelemetryTrackId id, bool enabled) {
    edit.record("Toggle Track");
    auto& entries = edit.document.track_manager.entries;
    // Looked up after the undo step, which may give the document its own copy of the tracks; an
    // iterator taken earlier could point into the old one.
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
    // Compares with the track that is resolved as the source, not with the stored id, so picking
    // the ride that already gives the speed leaves the stored id unset or unchanged.
    if (tm.resolved_speed_source_track_id() == id) return;
    edit.record("Change Speed Source");
    tm.speed_source_track_id = id;
    edit.refresh(Refresh::Averaging);
    edit.refresh(Refresh::Playhead);
}

// The primary ride gives the route, the profiles and the single-track copy, the active one the
// readouts and the highlighted card: a chosen ride is both, so that one frame shows one ride.
void set_primary_track(DocumentEdit& edit, TelemetryTrackId id) {
    edit.record("Set Primary Track");
    auto& tm = edit.document.track_manager;
    if (tm.find(id)) {
        tm.primary_track_id = id;
        tm.active_track_id = id;
    }
    edit.refresh(Refresh::PrimaryTrack);
    edit.refresh(Refresh::Playhead);
}

void undo_set_primary_track(DocumentEdit& edit, std::optional<TelemetryTrackId> id) {
    edit.record("Undo Set Primary Track");
    auto& tm = edit.document.track_manager;
    // None is accepted as it is and clears both ids, while a named track has to be in the manager
    // still; otherwise both ids stay.
    if (!id || tm.find(*id)) {
        tm.primary_track_id = id;
        tm.active_track_id = id;
    }
    edit.refresh(Refresh::PrimaryTrack);
    edit.refresh(Refresh::Playhead);
}

bool erase_track(Document& document, TelemetryTrackId id) {
    auto& tm = document.track_manager;
    const auto it = std::find_if(tm.entries.begin(), tm.entries.end(), [&](const Entry& e) { return e.id == id; });
    if (it == tm.entries.end()) return false;
    tm.entries.erase(it);
    // This looks in the pre-merge set, not in the live manager, so it still answers correctly
    // after the erase above.
    if (beside_merge(document, id)) {
        auto before = std::make_shared<corvanta::telemetry::TrackManager>(*document.pre_merge_snapshot);
        std::erase_if(before->entries, [&](const Entry& e) { return e.id == id; });
        document.pre_merge_snapshot = std::move(before);
    } else {
        abandon_merge(document);  // the merged ride itself went
    }
    // Taken after the erase, so it is a track that remains, or none when the list is now empty.
    // With tracks A, B and C and B primary, erasing B makes A primary; the single-track fields are
    // not copied here.
    const auto first = tm.entries.empty() ? std::nullopt : std::optional(tm.entries.front().id);
    if (tm.primary_track_id == id) tm.primary_track_id = first;
    if (tm.active_track_id == id) tm.set_active_track_id(first);
    return true;
}

bool remove_track(DocumentEdit& edit, TelemetryTrackId id) {
    if (!edit.document.track_manager.find(id)) return false;
    // Other riders' files are not kept anywhere else: removing one can be taken back.
    edit.record("Remove Track");
    erase_track(edit.document, id);
    return true;
}

bool sort_by_time(DocumentEdit& edit) {
    auto& document = edit.document;
    auto& clips = document.timeline.clips;
    if (clips.size() < 2) return false;
    const bool merged = document.tracks_merged && document.pre_merge_snapshot;
    // During a merge the order is worked out from the pre-merge tracks, because the merged ride
    // has taken the place of the tracks that belong to the clips.
    const std::vector<Entry>& list = merged ? document.pre_merge_snapshot->entries : document.track_manager.entries;

    std::map<ClipId, corvanta::telemetry::UtcTime> clip_time;
    for (const auto& e : list) {
        const timeline::Clip* clip = linked_clip(clips, e);
        if (!clip) continue;
        // The recording's own start comes first and the track's start time stands in for it; a
        // track with neither leaves its clip untimed unless another track dates it.
        const auto t = e.track.recording_start ? e.track.recording_start : e.track.start_time;
        if (!t) continue;
        auto [it, inserted] = clip_time.emplace(clip->id, *t);
        // A clip with several tracks counts from the earliest: starts of 10:00:05 and 10:00:00
        // date it 10:00:00.
        if (!inserted && *t < it->second) it->second = *t;
    }
    std::vector<std::pair<std::size_t, ClipId>> timed, untimed;
    for (std::size_t i = 0; i < clips.size(); ++i)
        (clip_time.contains(clips[i].id) ? timed : untimed).emplace_back(i, clips[i].id);
    // Stable, so clips with equal times keep their order on the timeline.
    std::stable_sort(timed.begin(), timed.end(),
                     [&](const auto& a, const auto& b) { return clip_time[a.second] < clip_time[b.second]; });
    std::vector<ClipId> order;
    for (const auto& [_, id] : timed) order.push_back(id);
    for (const auto& [_, id] : untimed) order.push_back(id);
    // The place in the new order, not the clip's present index.
    auto position = [&](ClipId id) { return std::find(order.begin(), order.end(), id) - order.begin(); };

    std::vector<std::pair<std::size_t, std::ptrdiff_t>> linked;  // (index in list, clip position)
    std::vector<std::size_t> rest;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const timeline::Clip* clip = linked_clip(clips, list[i]);
        if (clip)
            linked.emplace_back(i, position(clip->id));
        else
            rest.push_back(i);
    }
    // Stable again, so two tracks of the same clip keep their order in the list.
    std::stable_sort(linked.begin(), linked.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // Kept as ids because the undo step and the assignment below may replace the entries that
    // `list` refers to.
    std::vector<TelemetryTrackId> track_order;
    for (const auto& [i, _] : linked) track_order.push_back(list[i].id);
    for (const std::size_t i : rest) track_order.push_back(list[i].id);

    // Clip order, track order and offsets all have to match already. A track dragged off its clip
    // therefore still makes this an edit, even when both orders are right.
    bool same = true;
    for (std::size_t i = 0; i < clips.size(); ++i) same = same && clips[i].id == order[i];
    for (std::size_t i = 0; i < list.size(); ++i) same = same && list[i].id == track_order[i];
    for (const auto& e : list)
        if (const timeline::Clip* clip = linked_clip(clips, e))
            same = same && std::fabs(e.offset_seconds - corvanta::telemetry::add_leading_gap(e.track, clip->timeline_start)) <=
                               std::numeric_limits<double>::epsilon();
    if (same) return false;

    edit.record("Auto-Sort by Time");
    // Going up from index 0, each move leaves the clips already placed before it alone: B, C, A
    // becomes A, B, C with the first move. This comes before the reordering, which reads each
    // clip's timeline_start as it stands after the moves.
    for (std::size_t i = 0; i < order.size(); ++i) timeline::operations::move_clip_to_index(document.timeline, order[i], i);

    auto reorder = [&](std::vector<Entry>& entries) {
        std::vector<Entry> sorted;
        for (const auto& id : track_order) {
            // The lookup has to succeed, and does, because track_order was built from these same
            // entries or the set they are copied from.
            auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; });
            sorted.push_back(std::move(*it));
        }
        entries = std::move(sorted);
        for (auto& e : entries)
            if (const timeline::Clip* clip = linked_clip(clips, e))
                e.offset_seconds = corvanta::telemetry::add_leading_gap(e.track, clip->timeline_start);
    };
    // The shared pre-merge set is never edited in place: reorder a copy.
    if (merged) document.track_manager = *document.pre_merge_snapshot;
    // After a merge these are the separate rides again, but tracks_merged and the pre-merge set
    // still stand until the caller merges anew.
    reorder(document.track_manager.entries);
    return true;
}

Result<TelemetryTrackId> merge_enabled_tracks(Document& document, std::shared_ptr<const corvanta::telemetry::TrackManager> before,
                                              corvanta::telemetry::TrackColor fallback) {
    auto& tm = document.track_manager;
    // The live manager starts out empty, so the chosen speed source has to be carried over by
    // hand.
    tm.speed_source_track_id = before->speed_source_track_id;
    // These point into `before`, which this function shares ownership of, so they stay valid while
    // the live manager is filled.
    std::vector<const Entry*> eligible;
    for (const auto& e : before->entries) {
        if (e.enabled)
            eligible.push_back(&e);
        else
            tm.entries.push_back(e);
    }

    double base = std::numeric_limits<double>::infinity();
    std::vector<corvanta::telemetry::track::merge::MergeInput> inputs;
    for (const Entry* e : eligible) {
        // Offsets of 12.5 and -3.0 give a base of -3.0, which becomes the merged ride's own
        // offset.
        if (e->offset_seconds < base) base = e->offset_seconds;  // NaN never becomes the minimum
        inputs.push_back({&e->track, e->offset_seconds});
    }
    // Reached when no offset gave a finite minimum, for example when all of them are NaN.
    if (!std::isfinite(base)) base = 0.0;
    auto admitted = corvanta::telemetry::admit_track(corvanta::telemetry::track::merge::merge_tracks_with_offsets(inputs, base),
                                                     "Merged ride");
    if (!admitted) {
        // Also drops the disabled tracks already pushed above, so a refusal leaves no half-built
        // list.
        document.track_manager = *before;
        document.tracks_merged = false;
        document.pre_merge_snapshot.reset();
        return tl::unexpected(std::move(admitted.error()));
    }
    auto merged = std::move(*admitted);
    merged.name = "Merged ride";

    auto entry = Entry::create(std::move(merged), eligible.front()->source);
    entry.name = "Merged ride";
    entry.offset_seconds = base;
    entry.color = eligible.front()->color.value_or(fallback);
    // Copied out before the entry is moved into the list.
    const TelemetryTrackId id = entry.id;
    tm.entries.push_back(std::move(entry));
    tm.primary_track_id = id;
    tm.set_active_track_id(id);
    document.tracks_merged = true;
    // The set is shared, not copied, and from here on it may only be replaced, never changed in
    // place.
    document.pre_merge_snapshot = std::move(before);
    return id;
}

}  // namespace corvanta::app::edits
