// Clips placed on the ride's clock: a run matches the clips on a worker (auto_sync_match.cpp),
// its answer moves every synced clip to its ride time and tells the user how it went.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "app/handlers/derived_profiles.h"
#include "app/handlers/notices.h"
#include "app/handlers/playback.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/refresh.h"
#include "app/handlers/sync.h"
#include "app/handlers/undo.h"
#include "app/project_io/handler_calls.h"
#include "app/state/auto_sync_runs.h"
#include "app/state/editor_view_state.h"
#include "app/state/sync_view_state.h"
#include "core/log.h"
#include "panoweld/insv/pairing.h"
#include "panoweld/rig/rig.h"
#include "telemetry/time_math.h"
#include "timeline/operations.h"
#include "video/motion_sync/motion_sync.h"

namespace corvanta::app::handlers::sync {

namespace {
constexpr std::string_view kTarget = "corvanta::app::handlers::sync";
using corvanta::telemetry::UtcTime;
using timeline::SyncConfidence;
namespace xc = video::embedded_gps::cross_correlation;

// Seconds from `from` to `to` at millisecond precision.
double seconds_between(UtcTime from, UtcTime to) {
    return static_cast<double>(corvanta::telemetry::diff_ms(from, to).value_or(0)) / 1000.0;
}

template <class T>
std::string opt_text(const std::optional<T>& v) {
    return v ? fmt::format("{}", *v) : std::string("None");
}

const corvanta::telemetry::TelemetryTrackEntry* active_entry(const Document& document) {
    return document.track_manager.active_entry();
}

std::optional<double> clip_offset_under_playhead(const Document& document, double playhead, ClipId* clip) {
    for (const auto& c : document.timeline.clips)
        if (c.timeline_start <= playhead && playhead < c.timeline_start + c.duration) {
            *clip = c.id;
            return playhead - c.timeline_start;
        }
    return std::nullopt;
}

// The other parts of a 360 recording follow a clip that was just synced, by their recording times.
// Returns how many got a ride time.
std::uint32_t sync_other_parts_of_recording(AppState& state, const timeline::Clip& clip) {
    if (!clip.reframe || !clip.telemetry_sync_time || state.document.clip_metadata.empty()) return 0;
    const auto own = state.document.clip_metadata.find(clip.id);
    if (own == state.document.clip_metadata.end() || !own->second.recording_time) return 0;
    const double t0 = *clip.telemetry_sync_time;
    const UtcTime r0 = *own->second.recording_time;
    const auto track = clip.telemetry_sync_track_id;
    const std::filesystem::path path = clip.path;
    const ClipId id = clip.id;
    std::uint32_t n = 0;
    for (auto& other : state.document.timeline.clips) {
        if (other.id == id || !other.reframe || other.telemetry_sync_time) continue;
        if (!panoweld::insv::same_recording(path, other.path)) continue;
        const auto meta = state.document.clip_metadata.find(other.id);
        if (meta == state.document.clip_metadata.end() || !meta->second.recording_time) continue;
        other.telemetry_sync_time = t0 + seconds_between(r0, *meta->second.recording_time);
        other.telemetry_sync_track_id = track;
        state.document.clip_sync_status[other.id] = SyncConfidence::High;
        ++n;
    }
    if (n > 0) reposition_synced_clips(state);
    return n;
}

bool is_drone_track(const Document& document) {
    using Source = corvanta::telemetry::ProjectTelemetryTrackSource;
    if (document.project_sport_type == corvanta::telemetry::SportType::Drone) return true;
    const auto* e = active_entry(document);
    if (!e) return false;
    if (e->track.sport == corvanta::telemetry::SportType::Drone) return true;
    if (std::holds_alternative<Source::DjiMp4Metadata>(e->source.kind)) return true;
    const auto* video = std::get_if<Source::EmbeddedVideo>(&e->source.kind);
    return video && video->format == "dji_srt";
}
}  // namespace

AutoSyncMatchers& auto_sync_matchers() {
    static AutoSyncMatchers matchers{
        [](const SharedRecording360& rig, const corvanta::telemetry::TelemetryTrack& ride, std::optional<double> hint,
           double window) -> std::optional<double> {
            if (!rig) return std::nullopt;
            const auto motion = rig->sample_motion_series(0.1);
            const auto match = video::motion_sync::match_turns(motion, ride, hint, window);
            if (!match) return std::nullopt;
            return match->offset;
        },
        [](const corvanta::telemetry::TelemetryTrack& video, const corvanta::telemetry::TelemetryTrack& ride, double max_lag) {
            return xc::align_speed(video, ride, max_lag);
        }};
    return matchers;
}

double sync_time_from_alignment(const corvanta::telemetry::TelemetryTrack& video, double alignment_offset) {
    // The alignment places the clip track's first sample; a fix that came after the recording
    // began puts the clip's first frame that much earlier.
    if (video.recording_start && video.start_time && *video.start_time > *video.recording_start)
        return alignment_offset - seconds_between(*video.recording_start, *video.start_time);
    return alignment_offset;
}

void reposition_synced_clips(AppState& state) {
    // Asked before the clips move: a range over all the video stays over all of it.
    const bool covered = handlers::in_out_cover_the_video(state);
    std::vector<std::pair<ClipId, double>> synced;
    for (const auto& c : state.document.timeline.clips)
        if (c.telemetry_sync_time) synced.emplace_back(c.id, *c.telemetry_sync_time);
    std::stable_sort(synced.begin(), synced.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // Each clip's place is told at debug level: a sync of hundreds of clips on the UI thread must
    // not spend its time writing the log.
    for (const auto& [id, t] : synced) {
        log::debug(kTarget, "[SYNC REPOSITION] clip {}: placing at timeline_start={}s (ride time)", id, t);
        timeline::operations::move_clip_to_time(state.document.timeline, id, t);
    }
    // Gaps are kept relative to the clip in front, so a later move can shift a clip placed
    // before it: settle every synced clip on its ride time in one last pass.
    double end = 0.0;
    for (auto& c : state.document.timeline.clips) {
        if (c.telemetry_sync_time) c.gap_before = std::fmax(0.0, *c.telemetry_sync_time - end);
        end += c.gap_before + c.duration;
    }
    timeline::operations::recompute_positions(state.document.timeline);
    for (const auto& c : state.document.timeline.clips)
        log::debug(kTarget, "[SYNC RESULT] clip {}: timeline_start={}s, duration={}s, sync_time={}", c.id, c.timeline_start,
                   c.duration, opt_text(c.telemetry_sync_time));
    log::info(kTarget, "[SYNC REPOSITION] {} synced clips placed at their ride times", synced.size());

    auto& tc = state.editor.timeline_canvas;
    tc.telemetry_offset = 0.0;
    for (auto& row : tc.telemetry_tracks)
        if (state.document.track_manager.find(row.id)) row.offset = 0.0;
    tc.clear_cache();
    log::info(kTarget, "[SYNC REPOSITION] telemetry bar anchored at 0.00s on timeline");

    end = state.document.timeline.clips.empty()
              ? 0.0
              : state.document.timeline.clips.back().timeline_start + state.document.timeline.clips.back().duration;
    // The user's In/Out stays over the clips placed, as over any clip edit.
    handlers::follow_timeline_length(state, end, covered);
    tc.set_clips(state.document.timeline.clips, &state.document.clip_sync_status);
    refresh_export_range(state);
    // The route and the ride's graphs come from the track alone, which placing clips leaves as it
    // is; of the training-stress series only those counted from the export range can change.
    refresh_export_range_training_stress(state);
    refresh_overlay_canvas_at(state, state.playhead_time);
}

namespace {

// Whether a request still has something to do on the state as it is now.
bool still_wanted(const AppState& state, const AutoSyncRequest& r) {
    if (!active_entry(state.document)) return false;
    switch (r.ask) {
        case AutoSyncAsk::Import:
            return state.preferences.ui.auto_sync_on_import && !state.document.timeline.clips.empty() &&
                   !is_drone_track(state.document);
        case AutoSyncAsk::OneClip: return state.find_clip(r.clip) != nullptr;
        case AutoSyncAsk::AfterManualSync: return true;
    }
    return false;
}

std::optional<ClipId> only_clip_of(const AutoSyncRequest& r) {
    return r.ask == AutoSyncAsk::OneClip ? std::optional<ClipId>(r.clip) : std::nullopt;
}

bool places_any(const AutoSyncResult& result) {
    return std::any_of(result.placements.begin(), result.placements.end(), [](const auto& p) { return p.sync_time.has_value(); });
}

// How the clips synced, unless the import that asked gave a warning or an error since.
void import_notice(AppState& state, const AutoSyncRequest& r, std::string text, NoticeKind kind) {
    const auto& shown = state.editor.status_notice;
    if (shown && shown->sequence > r.notices_before && (shown->kind == NoticeKind::Warning || shown->kind == NoticeKind::Error))
        return;
    notices::set_notice(state, std::move(text), kind);
}

void finish_import(AppState& state, const AutoSyncRequest& r, const AutoSyncResult& result) {
    ClipId under = 0;
    const std::optional<double> offset = clip_offset_under_playhead(state.document, state.playhead_time, &under);
    // The placements are one undo step, taken before any of them.
    if (places_any(result)) undo::push_undo_snapshot(state, "Auto sync");
    const AutoSyncCounts counts = apply_auto_sync(state, result);
    if (offset)
        if (auto it = state.document.clip_sync_status.find(under);
            it != state.document.clip_sync_status.end() && it->second != SyncConfidence::Unsynced)
            place_playhead_in_clip(state, under, *offset);
    state.editor.timeline_canvas.set_clips(state.document.timeline.clips, &state.document.clip_sync_status);
    const std::uint32_t total = counts.synced + counts.unsynced;
    if (total == 0) return;
    if (counts.unsynced == 0)
        import_notice(state, r, "Synced to telemetry \u2014 nudge with [ ] if needed", NoticeKind::Success);
    else if (counts.synced > 0)
        import_notice(state, r, fmt::format("{} of {} clips synced \u2014 use Sync to Map for the rest", counts.synced, total),
                      NoticeKind::Warning);
    else
        import_notice(state, r, "Could not auto-sync \u2014 use Sync to Map", NoticeKind::Warning);
    if (counts.synced > 0 && !state.preferences.ui.auto_sync_hint_seen) state.editor.show_auto_sync_hint = true;
    if (counts.synced == 0 && !state.preferences.ui.auto_sync_failure_hint_seen) state.editor.show_auto_sync_failure_hint = true;
}

bool placed_by_gps(const AutoSyncResult& result, ClipId clip) {
    return std::any_of(result.placements.begin(), result.placements.end(),
                       [&](const AutoSyncPlacement& p) { return p.clip == clip && p.by_gps; });
}

void finish_one_clip(AppState& state, ClipId clip_id, const AutoSyncResult& result) {
    undo::push_undo_snapshot(state, "Auto sync clip");
    state.document.clip_sync_status.erase(clip_id);
    ClipId under = 0;
    const std::optional<double> under_offset = clip_offset_under_playhead(state.document, state.playhead_time, &under);
    const double offset = under_offset && under == clip_id ? *under_offset : 0.0;
    const AutoSyncCounts counts = apply_auto_sync(state, result);
    auto& tc = state.editor.timeline_canvas;
    if (counts.synced != 1) {
        tc.set_clips(state.document.timeline.clips, &state.document.clip_sync_status);
        notices::set_notice(state, "Couldn't auto-sync this clip \u2014 try Sync to Map for manual alignment",
                            NoticeKind::Warning);
        return;
    }
    const timeline::Clip* clip = state.find_clip(clip_id);
    const bool is_360 = clip->reframe.has_value();
    const std::uint32_t parts = sync_other_parts_of_recording(state, *clip);
    clip = state.find_clip(clip_id);  // repositioning may have reordered the clips
    tc.set_clips(state.document.timeline.clips, &state.document.clip_sync_status);
    place_playhead_in_clip(state, clip_id, offset);
    const auto status = state.document.clip_sync_status.find(clip_id);
    std::string text = "Auto-synced \u2014 nudge with [ ] if needed";
    if (status != state.document.clip_sync_status.end() && status->second == SyncConfidence::High)
        text = !is_360      ? "Auto-synced via GPS \u2014 nudge with [ ] if needed"
               : parts == 1 ? "Synced by matching the camera's turns to your ride, with the recording's other part"
               : parts > 1  ? fmt::format(
                                  "Synced by matching the camera's turns to your ride, with the recording's "
                                   "other {} parts",
                                  parts)
                           : "Synced by matching the camera's turns to your ride";
    else if (status != state.document.clip_sync_status.end() && status->second == SyncConfidence::Medium)
        // A weaker match of the clip's own GPS is Medium too: it was not its timestamps that placed it.
        text = placed_by_gps(result, clip_id) ? "Auto-synced via GPS \u2014 nudge with [ ] if needed"
                                              : "Auto-synced via timestamps \u2014 nudge with [ ] if needed";
    notices::set_notice(state, std::move(text), NoticeKind::Success);
}

// Clips the hand-lined clip anchors are placed; the modal then goes on with the next clip still
// without a ride time, or closes on the landmark. A modal closed or turned to another clip
// meanwhile is left as it is.
void finish_after_manual_sync(AppState& state, const AutoSyncRequest& r, const AutoSyncResult& result) {
    (void)apply_auto_sync(state, result);
    state.editor.timeline_canvas.set_clips(state.document.timeline.clips, &state.document.clip_sync_status);
    if (!state.sync_view.modal_open || state.sync_view.clip != r.clip) return;
    for (const auto& c : state.document.timeline.clips)
        if (!c.telemetry_sync_time) {
            state.sync_view.clip = c.id;
            return;
        }
    pause_and_complete_sync_tour(state);
    place_playhead_in_clip(state, r.clip, r.landmark);
}

}  // namespace

void ask_auto_sync(AutoSyncRuns& auto_sync, AutoSyncRequest request) {
    auto& waiting = auto_sync.waiting;
    // Two imports in a row ask the same: one run after both sees what each added.
    if (!waiting.empty() && waiting.back().ask == AutoSyncAsk::Import && request.ask == AutoSyncAsk::Import) return;
    waiting.push_back(request);
}

Task start_waiting_auto_sync(AppState& state) {
    auto& runs = state.auto_sync;
    if (runs.running) return Task::none();
    while (!runs.waiting.empty()) {
        const AutoSyncRequest request = runs.waiting.front();
        runs.waiting.pop_front();
        if (!still_wanted(state, request)) continue;
        auto inputs = take_auto_sync_inputs(state, only_clip_of(request));
        if (!inputs) continue;
        const std::uint64_t id = runs.next_id++;
        auto shared = std::make_shared<const AutoSyncInputs>(std::move(*inputs));
        runs.running = AutoSyncRuns::Running{id, request, shared};
        log::debug(kTarget, "Auto-sync run {} started for {} clips", id, shared->clips.size());
        return Task::perform([id, inputs = std::move(shared), matchers = auto_sync_matchers()]() -> Message {
            AutoSyncResult result;
            try {
                result = match_clips(*inputs, matchers);
            } catch (const std::exception& e) {
                result = {{}, inputs->track_id, std::string(e.what())};
            } catch (...) {
                result = {{}, inputs->track_id, std::string("unknown failure")};
            }
            return Message::AutoSyncMatched{id, std::move(result)};
        });
    }
    return Task::none();
}

// Whole state: the placements are an undo step of the document, with notices, hints and the modal.
void handle_auto_sync_matched(AppState& state, std::uint64_t run, AutoSyncResult result) {
    auto& runs = state.auto_sync;
    if (!runs.running || runs.running->id != run) {
        log::debug(kTarget, "Auto-sync run {} answered after it was replaced: dropped", run);
        return;
    }
    const AutoSyncRuns::Running running = std::move(*runs.running);
    runs.running.reset();
    if (result.failure) {
        log::event(log::Level::Error, kTarget, "Auto-sync matching failed", {{"error", *result.failure}});
        return;
    }
    if (!still_wanted(state, running.request)) {
        log::info(kTarget, "Auto-sync run {} answered for a request that no longer applies: dropped", run);
        return;
    }
    const auto now = take_auto_sync_inputs(state, only_clip_of(running.request));
    if (!now || !same_inputs(*now, *running.inputs)) {
        // The clips or the ride changed while the worker matched: match again on what is there now.
        log::info(kTarget, "Auto-sync run {} answered after the clips or the ride changed: matching again", run);
        runs.waiting.push_front(running.request);
        return;
    }
    switch (running.request.ask) {
        case AutoSyncAsk::Import: finish_import(state, running.request, result); break;
        case AutoSyncAsk::OneClip: finish_one_clip(state, running.request.clip, result); break;
        case AutoSyncAsk::AfterManualSync: finish_after_manual_sync(state, running.request, result); break;
    }
}

void replace_rides(Document& document, corvanta::telemetry::TelemetryTrackEntry ride) {
    document.track_manager.clear();
    document.track_manager.add_track(std::move(ride));
    for (auto& clip : document.timeline.clips) {
        if (!clip.telemetry_sync_time || !clip.telemetry_sync_track_id) continue;
        const auto status = document.clip_sync_status.find(clip.id);
        if (status == document.clip_sync_status.end() ||
            (status->second != SyncConfidence::High && status->second != SyncConfidence::Medium))
            continue;
        if (document.track_manager.find(corvanta::telemetry::TelemetryTrackId{clip.telemetry_sync_track_id->bytes})) continue;
        clip.telemetry_sync_time.reset();
        clip.telemetry_sync_track_id.reset();
        document.clip_sync_status.erase(status);
    }
}

void auto_sync_on_import(AppState& state) {
    if (!state.preferences.ui.auto_sync_on_import) {
        log::debug(kTarget, "Auto-sync on import disabled in settings \u2014 skipping cascade");
        return;
    }
    if (state.document.timeline.clips.empty()) return;
    if (is_drone_track(state.document)) {
        log::debug(kTarget,
                   "Auto-sync on import skipped for drone project \u2014 embedded DJI telemetry is already placed on "
                   "the video timeline");
        return;
    }
    if (!active_entry(state.document)) return;
    ask_auto_sync(state.auto_sync, {AutoSyncAsk::Import, 0, 0, state.notice_sequence});
}

// Whole state: the run is queued from the document, or a notice says why not.
void auto_sync_clip(AppState& state, ClipId clip_id) {
    if (state.document.track_manager.entries.empty()) {
        notices::set_notice(state, "Import a GPX or FIT file first to enable auto sync", NoticeKind::Warning);
        return;
    }
    if (!state.find_clip(clip_id)) return;
    ask_auto_sync(state.auto_sync, {AutoSyncAsk::OneClip, clip_id});
}

void place_playhead_in_clip(AppState& state, ClipId clip_id, double offset) {
    const timeline::Clip* clip = state.find_clip(clip_id);
    if (!clip) return;
    const double p = clip->timeline_start + std::fmin(clip->duration, std::fmax(0.0, offset));
    state.playhead_time = p;
    auto& tc = state.editor.timeline_canvas;
    tc.set_playhead(p);
    if (tc.viewport && tc.pixels_per_second > 0) {
        const double visible = std::fmax(0.0, tc.viewport->width - 112.0) / tc.pixels_per_second;
        if (p < tc.scroll_offset || p > tc.scroll_offset + visible) {
            const double max_scroll =
                tc.max_scroll(static_cast<float>(std::fmax(0.0, tc.viewport->width - 112.0)), tc.pixels_per_second);
            tc.set_scroll(std::clamp(p - visible / 4.0, 0.0, std::fmax(0.0, max_scroll)));
            tc.clear_cache();
        }
    }
    overlay::select_clip_at_playhead(state);
    // The picture goes with the playhead: a player left where it was would pull the playhead
    // back on its next tick.
    playback::platforms::show_clip_under_playhead(state);
    refresh_overlay_canvas_at(state, state.playhead_time);
}

}  // namespace corvanta::app::handlers::sync
