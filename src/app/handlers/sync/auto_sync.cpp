// Clips placed on the ride's clock: each clip's ride time at its first frame by the first method
// that works, then every synced clip moved to that time on the timeline.
#include <algorithm>
#include <cmath>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "app/handlers/derived_profiles.h"
#include "app/handlers/notices.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/refresh.h"
#include "app/handlers/sync.h"
#include "app/handlers/undo.h"
#include "app/project_io/handler_calls.h"
#include "core/log.h"
#include "panoweld/insv/pairing.h"
#include "panoweld/rig/rig.h"
#include "telemetry/geo.h"
#include "telemetry/nearest_fix.h"
#include "telemetry/time_math.h"
#include "timeline/operations.h"
#include "video/motion_sync/motion_sync.h"

namespace corvanta::app::handlers::sync {

namespace {
constexpr std::string_view kTarget = "corvanta::app::handlers::sync";
using corvanta::telemetry::UtcTime;
using timeline::SyncConfidence;
namespace xc = video::embedded_gps::cross_correlation;

struct Anchor {
    UtcTime recording;
    double sync_time = 0;
};

struct Candidate {
    const project_io::ClipMetadata* metadata = nullptr;  // none: missing
    ClipId clip = 0;
    bool already_synced = false;
    double sync_time = 0;
};

// Seconds from `from` to `to` at millisecond precision.
double seconds_between(UtcTime from, UtcTime to) {
    return static_cast<double>(corvanta::telemetry::diff_ms(from, to).value_or(0)) / 1000.0;
}

std::string time_text(const std::optional<UtcTime>& t) {
    if (!t) return "None";
    return fmt::format("{:%Y-%m-%d %H:%M:%S}", std::chrono::floor<std::chrono::milliseconds>(*t));
}

template <class T>
std::string opt_text(const std::optional<T>& v) {
    return v ? fmt::format("{}", *v) : std::string("None");
}

const char* confidence_text(SyncConfidence c) {
    switch (c) {
        case SyncConfidence::High: return "High";
        case SyncConfidence::Medium: return "Medium";
        case SyncConfidence::Low: return "Low";
        case SyncConfidence::Manual: return "Manual";
        case SyncConfidence::Unsynced: return "Unsynced";
    }
    return "Unsynced";
}

std::string metadata_text(const project_io::ClipMetadata* m) {
    if (!m) return "None";
    std::string gps = m->location ? fmt::format("({}, {})", m->location->first, m->location->second) : "None";
    return "gps=" + gps + ", recording_time=" + time_text(m->recording_time);
}

const corvanta::telemetry::TelemetryTrackEntry* active_entry(const AppState& state) {
    return state.track_manager.active_entry();
}

std::optional<double> clip_offset_under_playhead(const AppState& state, ClipId* clip) {
    for (const auto& c : state.timeline.clips)
        if (c.timeline_start <= state.playhead_time && state.playhead_time < c.timeline_start + c.duration) {
            *clip = c.id;
            return state.playhead_time - c.timeline_start;
        }
    return std::nullopt;
}

// The other parts of a 360 recording follow a clip that was just synced, by their recording times.
// Returns how many got a ride time.
std::uint32_t sync_other_parts_of_recording(AppState& state, const timeline::Clip& clip) {
    if (!clip.reframe || !clip.telemetry_sync_time || state.clip_metadata.empty()) return 0;
    const auto own = state.clip_metadata.find(clip.id);
    if (own == state.clip_metadata.end() || !own->second.recording_time) return 0;
    const double t0 = *clip.telemetry_sync_time;
    const UtcTime r0 = *own->second.recording_time;
    const auto track = clip.telemetry_sync_track_id;
    const std::filesystem::path path = clip.path;
    const ClipId id = clip.id;
    std::uint32_t n = 0;
    for (auto& other : state.timeline.clips) {
        if (other.id == id || !other.reframe || other.telemetry_sync_time) continue;
        if (!panoweld::insv::same_recording(path, other.path)) continue;
        const auto meta = state.clip_metadata.find(other.id);
        if (meta == state.clip_metadata.end() || !meta->second.recording_time) continue;
        other.telemetry_sync_time = t0 + seconds_between(r0, *meta->second.recording_time);
        other.telemetry_sync_track_id = track;
        state.clip_sync_status[other.id] = SyncConfidence::High;
        ++n;
    }
    if (n > 0) reposition_synced_clips(state);
    return n;
}

// How far outside the ride a clip may still be placed: a camera started an hour early or stopped
// an hour late is still of this ride; a clip of another day is not.
constexpr double kOutsideRideMargin = 3600.0;

bool placement_within_ride(double sync_time, double ride_duration) {
    return std::isfinite(sync_time) && sync_time >= -kOutsideRideMargin &&
           sync_time <= ride_duration + kOutsideRideMargin;
}

bool is_drone_track(const AppState& state) {
    using Source = corvanta::telemetry::ProjectTelemetryTrackSource;
    if (state.project_sport_type == corvanta::telemetry::SportType::Drone) return true;
    const auto* e = active_entry(state);
    if (!e) return false;
    if (e->track.sport == corvanta::telemetry::SportType::Drone) return true;
    if (std::holds_alternative<Source::DjiMp4Metadata>(e->source.kind)) return true;
    const auto* video = std::get_if<Source::EmbeddedVideo>(&e->source.kind);
    return video && video->format == "dji_srt";
}
}  // namespace

AutoSyncMatchers& auto_sync_matchers() {
    static AutoSyncMatchers matchers{
        [](const AppState& state, const timeline::Clip& clip, const corvanta::telemetry::TelemetryTrack& ride,
           std::optional<double> hint, double window) -> std::optional<double> {
            const auto rig = state.camera.rigs.find(clip.path);
            if (rig == state.camera.rigs.end() || !rig->second) return std::nullopt;
            const auto motion = rig->second->sample_motion_series(0.1);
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

AutoSyncCounts auto_sync_cascade(AppState& state, std::optional<ClipId> only_clip) {
    const corvanta::telemetry::TelemetryTrackEntry* entry = active_entry(state);
    if (!entry) return {};
    const corvanta::telemetry::TelemetryTrack& track = entry->track;
    const corvanta::telemetry::TelemetryTrackId track_id = entry->id;
    const std::optional<UtcTime> track_start = track.start_time_unknown ? std::nullopt : track.start_time;
    const std::optional<double> duration = track.duration_seconds();

    std::vector<Candidate> candidates;
    for (const auto& c : state.timeline.clips) {
        Candidate cand;
        if (auto it = state.clip_metadata.find(c.id); it != state.clip_metadata.end()) cand.metadata = &it->second;
        cand.clip = c.id;
        cand.already_synced = c.telemetry_sync_time.has_value() && !(only_clip && *only_clip == c.id);
        cand.sync_time = c.telemetry_sync_time.value_or(0.0);
        candidates.push_back(cand);
    }
    std::optional<Anchor> anchor;
    for (const auto& cand : candidates)
        if (cand.already_synced && cand.metadata && cand.metadata->recording_time) {
            anchor = Anchor{*cand.metadata->recording_time, cand.sync_time};
            break;
        }
    log::info(kTarget, "Auto-sync cascade: {} clips to process, track_start={}, track_duration={}", candidates.size(),
              time_text(track_start), opt_text(duration));

    AutoSyncCounts counts;
    bool moved = false;
    auto& matchers = auto_sync_matchers();
    // Built on the first clip that asks: every clip's position against every fix is the cost of a
    // long ride with many clips.
    std::optional<corvanta::telemetry::NearestFixFinder> nearest_fix;
    for (const auto& cand : candidates) {
        if (only_clip && cand.clip != *only_clip) continue;
        if (cand.already_synced) {
            log::debug(kTarget, "  Clip {}: already synced, skipping", cand.clip);
            continue;
        }
        log::info(kTarget, "  Clip {}: metadata={}", cand.clip, metadata_text(cand.metadata));
        const timeline::Clip* clip = state.find_clip(cand.clip);
        const auto recording =
            cand.metadata ? cand.metadata->recording_time : std::optional<UtcTime>{};
        std::optional<std::pair<double, SyncConfidence>> found;

        // a. the turns of a 360 recording
        if (clip->reframe && !state.camera.rigs.empty() && state.camera.rigs.contains(clip->path)) {
            std::optional<double> t;
            if (recording && track_start)
                t = matchers.match_turns(state, *clip, track, seconds_between(*track_start, *recording), 60.0);
            if (!t) t = matchers.match_turns(state, *clip, track, std::nullopt, 60.0);
            if (t) {
                log::info(kTarget, "  Clip {}: \u2713 synced by its turns at {}s (High confidence)", cand.clip, *t);
                found.emplace(*t, SyncConfidence::High);
            }
        }
        // b. the speed of the clip's own GPS against the ride's
        if (!found)
            if (auto it = state.embedded_gps_tracks.find(cand.clip); it != state.embedded_gps_tracks.end())
                if (auto alignment = matchers.align_speed(it->second, track, 120.0)) {
                    const double t = sync_time_from_alignment(it->second, alignment->offset);
                    if (alignment->confidence > 5.0) {
                        const auto c = alignment->confidence > 10.0 ? SyncConfidence::High : SyncConfidence::Medium;
                        log::info(kTarget,
                                  "  Clip {}: \u2713 synced via embedded GPS cross-correlation at {}s ({} confidence, "
                                  "score={})",
                                  cand.clip, t, confidence_text(c), alignment->confidence);
                        found.emplace(t, c);
                    } else {
                        log::debug(kTarget,
                                   "  Clip {}: embedded GPS cross-correlation too weak (confidence={}), falling through",
                                   cand.clip, alignment->confidence);
                    }
                }
        // c. the position stored in the video's metadata
        if (!found && cand.metadata && cand.metadata->location) {
            if (!nearest_fix) nearest_fix.emplace(track);
            if (auto nearest = nearest_fix->nearest(cand.metadata->location->first, cand.metadata->location->second)) {
                const auto& p = track.points[nearest->index];
                const double distance = corvanta::telemetry::geo::haversine_m(cand.metadata->location->first,
                                                                    cand.metadata->location->second, *p.latitude,
                                                                    *p.longitude);
                log::info(kTarget, "  Clip {}: GPS coord match \u2192 nearest point idx={}, offset={}s, distance={}m",
                          cand.clip, nearest->index, nearest->seconds, distance);
                found.emplace(nearest->seconds, SyncConfidence::High);
            }
        }
        // d. the recording time against the ride's start, while nothing anchors the camera's clock
        if (!found && !anchor && recording && track_start && duration) {
            const double delta = seconds_between(*track_start, *recording);
            const bool in_range = delta >= -5.0 && delta <= *duration + 5.0;
            log::info(kTarget,
                      "  Clip {}: timestamp match \u2192 rec_time={}, track_start={}, delta={}s, track_dur={}s, "
                      "in_range={}",
                      cand.clip, time_text(recording), time_text(track_start), delta, *duration, in_range);
            if (in_range) {
                const double t = std::clamp(delta, 0.0, *duration);
                log::info(kTarget, "  Clip {}: \u2713 synced via timestamp at {}s (Medium confidence)", cand.clip, t);
                found.emplace(t, SyncConfidence::Medium);
                anchor = Anchor{*recording, t};
            }
        }
        // e. another clip of the same camera
        if (!found) {
            if (recording && track_start && duration)
                log::info(kTarget,
                          "  Clip {}: timezone heuristic skipped (disabled) \u2014 raw_delta={}s, track_dur={}s",
                          cand.clip, seconds_between(*track_start, *recording), *duration);
            if (anchor && recording) {
                const double t = anchor->sync_time + seconds_between(anchor->recording, *recording);
                if (t >= 0.0) {
                    log::info(kTarget, "  Clip {}: \u2713 synced via anchor derivation at {}s (Medium confidence)",
                              cand.clip, t);
                    found.emplace(t, SyncConfidence::Medium);
                }
            }
        }

        // A placement far outside the ride is a clip of another day, not a sync.
        if (found && duration && !placement_within_ride(found->first, *duration)) {
            log::info(kTarget, "  Clip {}: placement at {}s lies outside the ride (duration {}s) \u2192 not a sync",
                      cand.clip, found->first, *duration);
            found.reset();
        }
        if (!found) {
            log::info(kTarget, "  Clip {}: \u2717 no sync method succeeded \u2192 Unsynced", cand.clip);
            state.clip_sync_status[cand.clip] = SyncConfidence::Unsynced;
            ++counts.unsynced;
            continue;
        }
        auto* target = timeline::find_clip(state.timeline, cand.clip);
        target->telemetry_sync_time = found->first;
        target->telemetry_sync_track_id = timeline::TelemetryTrackId{track_id.bytes};
        state.clip_sync_status[cand.clip] = found->second;
        ++counts.synced;
        moved = true;
        if (!anchor && recording) anchor = Anchor{*recording, found->first};
    }
    if (moved) reposition_synced_clips(state);
    log::info(kTarget, "Auto-sync cascade complete: synced={}, unsynced={}, tz_corrected={}", counts.synced,
              counts.unsynced, counts.timezone_corrected);
    return counts;
}

void reposition_synced_clips(AppState& state) {
    std::vector<std::pair<ClipId, double>> synced;
    for (const auto& c : state.timeline.clips)
        if (c.telemetry_sync_time) synced.emplace_back(c.id, *c.telemetry_sync_time);
    std::stable_sort(synced.begin(), synced.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [id, t] : synced) {
        log::info(kTarget, "[SYNC REPOSITION] clip {}: placing at timeline_start={}s (ride time)", id, t);
        timeline::operations::move_clip_to_time(state.timeline, id, t);
    }
    // Gaps are kept relative to the clip in front, so a later move can shift a clip placed
    // before it: settle every synced clip on its ride time in one last pass.
    double end = 0.0;
    for (auto& c : state.timeline.clips) {
        if (c.telemetry_sync_time) c.gap_before = std::fmax(0.0, *c.telemetry_sync_time - end);
        end += c.gap_before + c.duration;
    }
    timeline::operations::recompute_positions(state.timeline);
    for (const auto& c : state.timeline.clips)
        log::info(kTarget, "[SYNC RESULT] clip {}: timeline_start={}s, duration={}s, sync_time={}", c.id,
                  c.timeline_start, c.duration, opt_text(c.telemetry_sync_time));

    auto& tc = state.timeline_canvas;
    tc.telemetry_offset = 0.0;
    for (auto& row : tc.telemetry_tracks)
        if (state.track_manager.find(row.id)) row.offset = 0.0;
    tc.clear_cache();
    log::info(kTarget, "[SYNC REPOSITION] telemetry bar anchored at 0.00s on timeline");

    end = state.timeline.clips.empty()
              ? 0.0
              : state.timeline.clips.back().timeline_start + state.timeline.clips.back().duration;
    state.duration_seconds = end;
    tc.set_video_duration(end);
    tc.set_export_range(0.0, end);
    tc.set_clips(state.timeline.clips, &state.clip_sync_status);
    refresh_export_range(state);
    rebuild_route_map_paths(state);
    refresh_training_stress_profile(state);
    refresh_overlay_canvas_at(state, state.playhead_time);
}

void auto_sync_on_import(AppState& state) {
    if (!state.preferences.ui.auto_sync_on_import) {
        log::debug(kTarget, "Auto-sync on import disabled in settings \u2014 skipping cascade");
        return;
    }
    if (state.timeline.clips.empty()) return;
    if (is_drone_track(state)) {
        log::debug(kTarget,
                   "Auto-sync on import skipped for drone project \u2014 embedded DJI telemetry is already placed on "
                   "the video timeline");
        return;
    }
    ClipId under = 0;
    const std::optional<double> offset = clip_offset_under_playhead(state, &under);
    // The placements are one undo step: the snapshot must hold the timeline as it was before them.
    timeline::Timeline before = state.timeline;
    double in_point = state.timeline_canvas.export_start, out_point = state.timeline_canvas.export_end;
    const AutoSyncCounts counts = auto_sync_cascade(state, std::nullopt);
    if (counts.synced > 0) {
        std::swap(state.timeline, before);
        std::swap(state.timeline_canvas.export_start, in_point);
        std::swap(state.timeline_canvas.export_end, out_point);
        undo::push_undo_snapshot(state, "Auto sync");
        std::swap(state.timeline, before);
        std::swap(state.timeline_canvas.export_start, in_point);
        std::swap(state.timeline_canvas.export_end, out_point);
    }
    if (offset)
        if (auto it = state.clip_sync_status.find(under);
            it != state.clip_sync_status.end() && it->second != SyncConfidence::Unsynced)
            place_playhead_in_clip(state, under, *offset);
    state.timeline_canvas.set_clips(state.timeline.clips, &state.clip_sync_status);
    const std::uint32_t total = counts.synced + counts.unsynced;
    if (total == 0) return;
    if (counts.unsynced == 0)
        notices::set_notice(state, "Synced to telemetry \u2014 nudge with [ ] if needed", NoticeKind::Success);
    else if (counts.synced > 0)
        notices::set_notice(state,
                            fmt::format("{} of {} clips synced \u2014 use Sync to Map for the rest", counts.synced, total),
                            NoticeKind::Warning);
    else
        notices::set_notice(state, "Could not auto-sync \u2014 use Sync to Map", NoticeKind::Warning);
    if (counts.synced > 0 && !state.preferences.ui.auto_sync_hint_seen) state.show_auto_sync_hint = true;
    if (counts.synced == 0 && !state.preferences.ui.auto_sync_failure_hint_seen) state.show_auto_sync_failure_hint = true;
}

void auto_sync_clip(AppState& state, ClipId clip_id) {
    if (state.track_manager.entries.empty()) {
        notices::set_notice(state, "Import a GPX or FIT file first to enable auto sync", NoticeKind::Warning);
        return;
    }
    if (!state.find_clip(clip_id)) return;
    undo::push_undo_snapshot(state, "Auto sync clip");
    state.clip_sync_status.erase(clip_id);
    ClipId under = 0;
    const std::optional<double> under_offset = clip_offset_under_playhead(state, &under);
    const double offset = under_offset && under == clip_id ? *under_offset : 0.0;
    const AutoSyncCounts counts = auto_sync_cascade(state, clip_id);
    auto& tc = state.timeline_canvas;
    if (counts.synced != 1) {
        tc.set_clips(state.timeline.clips, &state.clip_sync_status);
        notices::set_notice(state, "Couldn't auto-sync this clip \u2014 try Sync to Map for manual alignment",
                            NoticeKind::Warning);
        return;
    }
    const timeline::Clip* clip = state.find_clip(clip_id);
    const bool is_360 = clip->reframe.has_value();
    const std::uint32_t parts = sync_other_parts_of_recording(state, *clip);
    clip = state.find_clip(clip_id);  // repositioning may have reordered the clips
    tc.set_clips(state.timeline.clips, &state.clip_sync_status);
    state.has_unsaved_changes = true;
    place_playhead_in_clip(state, clip_id, offset);
    const auto status = state.clip_sync_status.find(clip_id);
    std::string text = "Auto-synced \u2014 nudge with [ ] if needed";
    if (status != state.clip_sync_status.end() && status->second == SyncConfidence::High)
        text = !is_360      ? "Auto-synced via GPS \u2014 nudge with [ ] if needed"
               : parts == 1 ? "Synced by matching the camera's turns to your ride, with the recording's other part"
               : parts > 1  ? fmt::format("Synced by matching the camera's turns to your ride, with the recording's "
                                           "other {} parts",
                                           parts)
                            : "Synced by matching the camera's turns to your ride";
    else if (status != state.clip_sync_status.end() && status->second == SyncConfidence::Medium)
        text = "Auto-synced via timestamps \u2014 nudge with [ ] if needed";
    notices::set_notice(state, std::move(text), NoticeKind::Success);
}

void place_playhead_in_clip(AppState& state, ClipId clip_id, double offset) {
    const timeline::Clip* clip = state.find_clip(clip_id);
    if (!clip) return;
    const double p = clip->timeline_start + std::fmin(clip->duration, std::fmax(0.0, offset));
    state.playhead_time = p;
    auto& tc = state.timeline_canvas;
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
    refresh_overlay_canvas_at(state, state.playhead_time);
}

}  // namespace corvanta::app::handlers::sync
