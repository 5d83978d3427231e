// The matching of an auto-sync run: a copy of what it reads is taken on the UI thread, the clips
// are matched on a worker, and the placements are applied back on the UI thread.
#include <algorithm>
#include <cmath>
#include <fmt/chrono.h>
#include <fmt/format.h>

#include "app/handlers/sync.h"
#include "app/state/auto_sync_runs.h"
#include "app/state/camera_edit_state.h"
#include "core/log.h"
#include "panoweld/rig/rig.h"
#include "telemetry/geo.h"
#include "telemetry/nearest_fix.h"
#include "telemetry/time_math.h"
#include "timeline/operations.h"

namespace corvanta::app::handlers::sync {

namespace {
constexpr std::string_view kTarget = "corvanta::app::handlers::sync";
using corvanta::telemetry::UtcTime;
using timeline::SyncConfidence;

// A point where a camera's clock meets the ride: the recording time of a placed clip and the ride
// second its first frame falls on. match_clips places other clips by their distance in recording
// time from it.
struct Anchor {
    UtcTime recording;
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

std::string metadata_text(const std::optional<project_io::ClipMetadata>& m) {
    if (!m) return "None";
    std::string gps = m->location ? fmt::format("({}, {})", m->location->first, m->location->second) : "None";
    return "gps=" + gps + ", recording_time=" + time_text(m->recording_time);
}

// How far outside the ride a clip may still be placed: a camera started an hour early or stopped
// an hour late is still of this ride; a clip of another day is not.
constexpr double kOutsideRideMargin = 3600.0;

// Both ends are inclusive: with a ride of 7200 s, anything from -3600 to 10800 passes. NaN and
// infinities fail the test.
bool placement_within_ride(double sync_time, double ride_duration) {
    return std::isfinite(sync_time) && sync_time >= -kOutsideRideMargin && sync_time <= ride_duration + kOutsideRideMargin;
}

// Where the camera's turns are looked for first: its first GPS fix against the ride's start.
std::optional<double> turns_hint(const SharedRecording360& rig, const std::optional<UtcTime>& track_start) {
    // Without a rig, a first fix or a known ride start there is nothing to compare, and
    // match_clips goes straight to the search without a hint.
    if (!rig || !rig->meta.first_gps_timestamp || !track_start) return std::nullopt;
    // Brings the start to whole milliseconds since the epoch, the unit the fix is subtracted in. A
    // fix at 1,000,090,000 against a start of 1,000,000,000 gives a hint of 90 s.
    const auto start_ms = std::chrono::floor<std::chrono::milliseconds>(*track_start).time_since_epoch().count();
    // In doubles: a fix far from any ride must not overflow the difference.
    return (static_cast<double>(*rig->meta.first_gps_timestamp) - static_cast<double>(start_ms)) / 1000.0;
}

bool same_track(const corvanta::telemetry::TelemetryTrack& a, const corvanta::telemetry::TelemetryTrack& b) {
    return a.points.shares_with(b.points) && a.gaps == b.gaps && a.start_time == b.start_time && a.end_time == b.end_time &&
           a.recording_start == b.recording_start && a.start_time_unknown == b.start_time_unknown;
}

bool same_clip(const AutoSyncClipInputs& a, const AutoSyncClipInputs& b) {
    if (a.id != b.id || a.metadata != b.metadata || a.sync_time != b.sync_time || a.already_synced != b.already_synced ||
        a.reframe != b.reframe || a.has_rig != b.has_rig || a.rig != b.rig || a.own_gps.has_value() != b.own_gps.has_value())
        return false;
    return !a.own_gps || same_track(*a.own_gps, *b.own_gps);
}
}  // namespace

// Gives nothing when no track is active. Otherwise the clips keep the timeline's order, which
// decides in match_clips whose time becomes the anchor and so has to be kept.
std::optional<AutoSyncInputs> take_auto_sync_inputs(const AppState& state, std::optional<ClipId> only_clip) {
    const auto* entry = state.document.track_manager.active_entry();
    if (!entry) return std::nullopt;
    AutoSyncInputs in;
    in.track_id = entry->id;
    in.track = entry->track;
    in.only_clip = only_clip;
    const auto& doc = state.document;
    in.clips.reserve(doc.timeline.clips.size());
    for (const auto& c : doc.timeline.clips) {
        AutoSyncClipInputs clip;
        clip.id = c.id;
        if (auto it = doc.clip_metadata.find(c.id); it != doc.clip_metadata.end()) clip.metadata = it->second;
        clip.sync_time = c.telemetry_sync_time;
        // The clip named by only_clip counts as not synced even when it has a time: otherwise
        // match_clips would skip it, and could take its old time as the anchor for matching it
        // again.
        clip.already_synced = c.telemetry_sync_time.has_value() && !(only_clip && *only_clip == c.id);
        clip.reframe = c.reframe.has_value();
        if (auto it = doc.embedded_gps_tracks.find(c.id); it != doc.embedded_gps_tracks.end()) clip.own_gps = it->second;
        if (auto it = state.camera.rigs.find(c.path); it != state.camera.rigs.end()) {
            clip.has_rig = true;
            clip.rig = it->second;
        }
        in.clips.push_back(std::move(clip));
    }
    return in;
}

// True when a match of either would start from the same inputs. The four-iterator std::equal also
// fails on a different number of clips, and the clips are compared in order, so a reordered
// timeline counts as changed.
bool same_inputs(const AutoSyncInputs& a, const AutoSyncInputs& b) {
    return a.track_id == b.track_id && a.only_clip == b.only_clip && same_track(a.track, b.track) &&
           std::equal(a.clips.begin(), a.clips.end(), b.clips.begin(), b.clips.end(), same_clip);
}

// Tries the methods a to e on each clip that needs a time, and the first that finds one wins.
// Clips are handled in order and share one anchor, so an earlier placement can decide a later one.
// Nothing is written to the app state here: the outcome is a list of placements for
// apply_auto_sync.
AutoSyncResult match_clips(const AutoSyncInputs& inputs, const AutoSyncMatchers& matchers) {
    const corvanta::telemetry::TelemetryTrack& track = inputs.track;
    // A track whose start time is flagged as unknown is treated as having none, which drops the
    // hint for the turns and rules out method d.
    const std::optional<UtcTime> track_start = track.start_time_unknown ? std::nullopt : track.start_time;
    const std::optional<double> duration = track.duration_seconds();
    const auto& only_clip = inputs.only_clip;

    AutoSyncResult result;
    result.track = inputs.track_id;
    std::optional<Anchor> anchor;
    // The first clip that has both a sync and a recording time anchors the run. All clips are
    // looked through, even when only_clip limits the matching to one, so that one can be placed
    // from its neighbours.
    for (const auto& clip : inputs.clips)
        if (clip.already_synced && clip.metadata && clip.metadata->recording_time) {
            anchor = Anchor{*clip.metadata->recording_time, clip.sync_time.value_or(0.0)};
            break;
        }
    log::info(kTarget, "Auto-sync cascade: {} clips to process, track_start={}, track_duration={}", inputs.clips.size(),
              time_text(track_start), opt_text(duration));

    // Built on the first clip that asks: every clip's position against every fix is the cost of a
    // long ride with many clips.
    std::optional<corvanta::telemetry::NearestFixFinder> nearest_fix;
    for (const auto& cand : inputs.clips) {
        if (only_clip && cand.id != *only_clip) continue;
        if (cand.already_synced) {
            log::debug(kTarget, "  Clip {}: already synced, skipping", cand.id);
            continue;
        }
        log::info(kTarget, "  Clip {}: metadata={}", cand.id, metadata_text(cand.metadata));
        const auto recording = cand.metadata ? cand.metadata->recording_time : std::optional<UtcTime>{};
        std::optional<std::pair<double, SyncConfidence>> found;
        bool by_gps = false;

        // a. the turns of a 360 recording
        if (cand.reframe && cand.has_rig) {
            std::optional<double> t;
            // With a hint the turns are searched from there first. If that finds nothing, or there
            // is no hint, the search is made without one, so a camera clock that is off does not
            // end method a.
            if (const auto hint = turns_hint(cand.rig, track_start)) t = matchers.match_turns(cand.rig, track, hint, 60.0);
            if (!t) t = matchers.match_turns(cand.rig, track, std::nullopt, 60.0);
            if (t) {
                log::info(kTarget, "  Clip {}: \u2713 synced by its turns at {}s (High confidence)", cand.id, *t);
                found.emplace(*t, SyncConfidence::High);
            }
        }
        // b. the speed of the clip's own GPS against the ride's
        if (!found && cand.own_gps)
            if (auto alignment = matchers.align_speed(*cand.own_gps, track, 120.0)) {
                const double t = sync_time_from_alignment(*cand.own_gps, alignment->offset);
                // Strictly above 5: a score of 5.0 falls through to the next method, 7 gives
                // Medium and 10.5 gives High.
                if (alignment->confidence > 5.0) {
                    const auto c = alignment->confidence > 10.0 ? SyncConfidence::High : SyncConfidence::Medium;
                    log::info(kTarget,
                              "  Clip {}: \u2713 synced via embedded GPS cross-correlation at {}s ({} confidence, "
                              "score={})",
                              cand.id, t, confidence_text(c), alignment->confidence);
                    found.emplace(t, c);
                    by_gps = true;
                } else {
                    log::debug(kTarget, "  Clip {}: embedded GPS cross-correlation too weak (confidence={}), falling through",
                               cand.id, alignment->confidence);
                }
            }
        // c. the position stored in the video's metadata
        if (!found && cand.metadata && cand.metadata->location) {
            if (!nearest_fix) nearest_fix.emplace(track);
            const auto [lat, lon] = *cand.metadata->location;
            if (auto nearest = nearest_fix->nearest(lat, lon)) {
                const auto& p = track.points[nearest->index];
                const double distance = corvanta::telemetry::haversine_distance_m(lat, lon, *p.latitude, *p.longitude);
                log::info(kTarget, "  Clip {}: GPS coord match \u2192 nearest point idx={}, offset={}s, distance={}m", cand.id,
                          nearest->index, nearest->seconds, distance);
                found.emplace(nearest->seconds, SyncConfidence::High);
            }
        }
        // d. the recording time against the ride's start, while nothing anchors the camera's clock
        if (!found && !anchor && recording && track_start && duration) {
            const double delta = seconds_between(*track_start, *recording);
            // Five seconds of slack on both sides: with a ride of 3600 s, deltas from -5 to 3605
            // are taken. The clamp below brings them back into the ride, so -3 becomes 0 and 3602
            // becomes 3600.
            const bool in_range = delta >= -5.0 && delta <= *duration + 5.0;
            log::info(kTarget,
                      "  Clip {}: timestamp match \u2192 rec_time={}, track_start={}, delta={}s, track_dur={}s, "
                      "in_range={}",
                      cand.id, time_text(recording), time_text(track_start), delta, *duration, in_range);
            if (in_range) {
                const double t = std::clamp(delta, 0.0, *duration);
                log::info(kTarget, "  Clip {}: \u2713 synced via timestamp at {}s (Medium confidence)", cand.id, t);
                found.emplace(t, SyncConfidence::Medium);
                // From now on this clip's clock is the reference and method d is closed for the
                // rest of the run. A clip placed at 57 s makes one recorded ten minutes later land
                // at 657 s by method e.
                anchor = Anchor{*recording, t};
            }
        }
        // e. another clip of the same camera
        if (!found) {
            if (recording && track_start && duration)
                log::info(kTarget, "  Clip {}: timezone heuristic skipped (disabled) \u2014 raw_delta={}s, track_dur={}s",
                          cand.id, seconds_between(*track_start, *recording), *duration);
            if (anchor && recording) {
                const double t = anchor->sync_time + seconds_between(anchor->recording, *recording);
                // An anchored clip that would begin before the ride is left without a time, while
                // methods a and b may give a time below zero, down to the margin.
                if (t >= 0.0) {
                    log::info(kTarget, "  Clip {}: \u2713 synced via anchor derivation at {}s (Medium confidence)", cand.id, t);
                    found.emplace(t, SyncConfidence::Medium);
                }
            }
        }

        // A placement far outside the ride is a clip of another day, not a sync.
        if (found && duration && !placement_within_ride(found->first, *duration)) {
            log::info(kTarget, "  Clip {}: placement at {}s lies outside the ride (duration {}s) \u2192 not a sync", cand.id,
                      found->first, *duration);
            found.reset();
        }
        if (!found) {
            log::info(kTarget, "  Clip {}: \u2717 no sync method succeeded \u2192 Unsynced", cand.id);
            // An unplaced clip is recorded too, so that apply_auto_sync can set its status and
            // count it.
            result.placements.push_back({cand.id, std::nullopt, SyncConfidence::Unsynced});
            continue;
        }
        result.placements.push_back({cand.id, found->first, found->second, by_gps});
        if (!anchor && recording) anchor = Anchor{*recording, found->first};
    }
    return result;
}

AutoSyncCounts apply_auto_sync(AppState& state, const AutoSyncResult& result) {
    AutoSyncCounts counts;
    bool moved = false;
    for (const auto& p : result.placements) {
        // The placements were worked out on a copy, so the clip may have been removed since; it is
        // then left out of the counts as well.
        auto* target = timeline::find_clip(state.document.timeline, p.clip);
        if (!target) continue;
        state.document.clip_sync_status[p.clip] = p.confidence;
        // Without a time only the status changes; the clip's stored sync time and track id stay as
        // they are.
        if (!p.sync_time) {
            ++counts.unsynced;
            continue;
        }
        target->telemetry_sync_time = *p.sync_time;
        // The time counts on the matched track, so that track's id is stored beside it. It is the
        // track the copy was taken from, which need not be the active one by now.
        target->telemetry_sync_track_id = timeline::TelemetryTrackId{result.track.bytes};
        ++counts.synced;
        moved = true;
    }
    // Done once after the loop, when all the new times are set, and left out when nothing was
    // placed.
    if (moved) reposition_synced_clips(state);
    log::info(kTarget, "Auto-sync cascade complete: synced={}, unsynced={}, tz_corrected={}", counts.synced, counts.unsynced,
              counts.timezone_corrected);
    return counts;
}

}  // namespace corvanta::app::handlers::sync
