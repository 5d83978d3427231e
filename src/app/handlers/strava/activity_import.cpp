// A loaded Strava activity becomes the project's only track; its segment efforts become the
// project's segment list, filled in place as the per-segment results arrive.
#include <algorithm>
#include <cmath>
#include <map>

#include "app/edits/ride_overlays.h"
#include "app/edits/strava_segments.h"
#include "app/handlers/derived_profiles.h"
#include "app/handlers/notices.h"
#include "app/handlers/refresh.h"
#include "app/handlers/strava/strava_internal.h"
#include "app/handlers/sync.h"
#include "app/handlers/telemetry/malformed_notice.h"
#include "app/handlers/undo.h"
#include "app/project_io/handler_calls.h"
#include "app/segment_list/segment_list.h"
#include "app/segments/segment_tracking.h"
#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app/state/strava_session_state.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/layout/route_profile.h"
#include "core/log.h"
#include "crash/report_client.h"
#include "strava/streams_track.h"
#include "telemetry/admission.h"

namespace corvanta::app::handlers::strava::import {

namespace cs = ::corvanta::strava;
namespace ol = compositor::layout::overlay_layout;
using compositor::layout::OverlayType;

namespace {

// An activity that brings nothing: the panel leaves its loading state, nothing else changes (its
// segments, which follow, do not replace the project's).
void drop_activity(AppState& state) {
    state.strava.activity_not_taken = true;
    if (state.strava.connection.kind == StravaConnectionKind::LoadingActivity)
        state.strava.connection.kind = StravaConnectionKind::Connected;
    state.keep_project_layout = false;
    state.strava.project_load = false;
    state.pending_segment_visibility.reset();
}

void set_map_aspects(Document& document, float route_aspect) {
    auto& layout = document.overlay.layout;
    bool mini = false, tile = false;
    for (auto& e : layout.elements) {
        if (!mini && e.overlay_type == OverlayType::MiniMap) {
            e.aspect_ratio_override = route_aspect;
            mini = true;
        } else if (!tile && e.overlay_type == OverlayType::TileMap) {
            e.aspect_ratio_override.reset();
            tile = true;
        }
    }
}

// Steps that only derive views from the installed track; a fault here leaves the track in place.
// The project's own ride fetched again keeps its sync: no auto-sync runs over it.
void set_up_overlays(AppState& state, bool keep_layout, bool same_ride) {
    refresh_export_range(state);
    rebuild_route_map_paths(state);
    refresh_all_derived_profiles(state);
    auto& layout = state.document.overlay.layout;
    if (keep_layout)
        ol::fill_project_layout(layout);
    else
        edits::enable_ride_overlays(layout, state.document.project_sport_type);
    refresh_overlay_canvas_at(state, state.playhead_time);
    if (!same_ride) handlers::sync::auto_sync_on_import(state);
}

strava_types::GhostTrack ghost_of(const cs::GhostTrack& rider) {
    strava_types::GhostTrack g;
    g.points.reserve(rider.points.size());
    for (const auto& [distance, time] : rider.points) g.points.push_back({time, distance});
    g.total_time = rider.total_time;
    g.total_distance = rider.total_distance;
    return g;
}

// The segment a per-segment result is for: the one the running load counts at that place (the
// list is sorted by time, the service counts in the order it sent). A result naming a segment
// must name that segment's; nothing else is guessed, so a result never lands on a neighbour.
std::optional<std::size_t> segment_for(const Document& document, std::size_t index, std::int64_t segment_id) {
    const auto& list = document.segments;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].load_index != index) continue;
        if (segment_id != 0 && list[i].segment_id != segment_id) return std::nullopt;
        return i;
    }
    return std::nullopt;
}

// The project's track of the activity, where it holds one.
corvanta::telemetry::TelemetryTrackEntry* entry_of_activity(corvanta::telemetry::TrackManager& tracks, std::int64_t id) {
    for (auto& e : tracks.entries)
        if (const auto* s = std::get_if<corvanta::telemetry::ProjectTelemetryTrackSource::Strava>(&e.source.kind);
            s && s->activity_id == id)
            return &e;
    return nullptr;
}

// The ride fetched again takes the fresh samples; what the user set on it stays: its sync offset,
// drift, trim, name, colour, rider, and its id, which the segments and track choices name.
void refresh_entry(corvanta::telemetry::TelemetryTrackEntry& entry, corvanta::telemetry::TelemetryTrack track) {
    entry.capabilities = corvanta::telemetry::TelemetryTrackCapabilities::from_track(track);
    entry.track = std::move(track);
}

}  // namespace

std::string activity_fault_notice(const AppShellState& shell) {
    std::string text = "Couldn't load this activity's telemetry.";
    // Only say it was reported when a report can actually be sent.
    if (crash::current_client())
        text += " The issue has been reported \u2014 please try a different activity";
    else
        text += " Please try a different activity";
    if (!shell.support_email.empty()) text += " or email " + shell.support_email;
    return text + ".";
}

void activity_loaded(AppState& state, const cs::ActivityResponse& activity, const cs::ActivityStreams& streams) {
    state.strava.activity_not_taken = false;
    if (!streams.time || streams.time->empty()) {
        // An activity without samples (entered by hand, or recorded without a sensor): the user
        // picked it and is told why nothing came; the project's ride stays.
        const std::string name = activity.name.empty() ? fmt::format("Strava Activity {}", activity.id) : activity.name;
        log::event(log::Level::Warn, kTarget, "Strava activity without samples", {{"activity_id", activity.id}});
        handlers::notices::set_lasting_notice(state, corvanta::telemetry::empty_ride_text(name), NoticeKind::Error);
        return drop_activity(state);
    }
    auto admitted = cs::streams_to_telemetry_track(streams, activity);
    if (!admitted) {
        // No ride a recording can be: told as an import's failure is, naming the activity.
        handlers::notices::set_lasting_notice(state, admitted.error().message, NoticeKind::Error);
        return drop_activity(state);
    }
    auto track = std::move(*admitted);
    if (track.points.empty()) return drop_activity(state);
    const auto partial_notice = handlers::telemetry::partial_file_notice(track.import_warnings);
    // The activity the project already holds, fetched again (a reconnect, a Retry): the user's
    // choices of overlays stay as they are, and so does its ride on the timeline.
    const bool same_activity = state.document.telemetry_source.strava_activity_id == activity.id;
    const bool keep_layout = state.keep_project_layout || state.strava.project_load || same_activity;
    auto* kept = same_activity ? entry_of_activity(state.document.track_manager, activity.id) : nullptr;

    // Another activity replaces every track, file tracks included: the user can take that back.
    // The project's own is the same ride brought in again: no step of its own.
    if (!kept) {
        if (!state.document.track_manager.entries.empty())
            handlers::undo::push_undo_snapshot(state, "Load Strava Activity");
        else
            handlers::undo::start_history_after_import(state.lifecycle);
    }

    const auto duration = track.duration_seconds();
    state.document.primary_telemetry_name = "Strava: " + activity.name;
    if (!state.playback.player && !kept) {
        state.duration_seconds = std::fmax(state.duration_seconds, duration.value_or(0.0));
        state.editor.timeline_canvas.set_video_duration(state.duration_seconds);
        handlers::set_in_out(state.document, 0, state.duration_seconds);
    }
    state.editor.timeline_canvas.telemetry_duration = duration;
    state.editor.timeline_canvas.clear_cache();

    auto& canvas = state.overlay_canvas;
    canvas.power_series.reset();
    if (auto p = track.power_sparkline(state.document.overlay.ftp))
        canvas.power_series = std::make_shared<const corvanta::telemetry::PowerSparkline>(std::move(*p));
    canvas.elevation_series.reset();
    canvas.route_series.reset();
    if (streams.latlng && !streams.latlng->empty()) {
        if (auto e = track.elevation_sparkline(); e && !e->points.empty() && e->max_value - e->min_value > 0)
            canvas.elevation_series = std::make_shared<const corvanta::telemetry::ElevationSparkline>(std::move(*e));
        if (auto route = compositor::overlay::profiles::RouteProfile::build(track.points, track.gaps)) {
            set_map_aspects(state.document, route->aspect);
            canvas.route_series = std::make_shared<const compositor::overlay::profiles::RouteProfile>(std::move(*route));
        }
    }
    canvas.set_total_distance(track.total_distance_m);
    canvas.ride_start = track.start_time;
    canvas.ride_clock_unknown = track.start_time_unknown;
    canvas.ride_duration = duration;
    if (!kept) state.document.project_sport_type = track.sport;

    state.document.telemetry_track = track;
    state.strava.last_activity_id = static_cast<std::uint64_t>(activity.id);
    state.document.telemetry_source.strava_activity_id = activity.id;
    state.document.primary_telemetry_file.reset();

    state.playback.np_calculator = NpCalculator{};
    if (kept) {
        refresh_entry(*kept, std::move(track));
    } else {
        corvanta::telemetry::ProjectTelemetryTrackSource source;
        source.kind = corvanta::telemetry::ProjectTelemetryTrackSource::Strava{activity.id, activity.name};
        handlers::sync::replace_rides(state.document,
                                      corvanta::telemetry::TelemetryTrackEntry::create(std::move(track), std::move(source)));
        state.editor.timeline_canvas.set_clips(state.document.timeline.clips, &state.document.clip_sync_status);
    }
    refresh_timeline_rows(state);
    // Shown whole on an empty timeline; over clips the view stays, or a clip would shrink to a sliver.
    if (state.document.timeline.clips.empty()) state.editor.timeline_canvas.request_fit();

    if (state.strava.connection.kind == StravaConnectionKind::LoadingActivity)
        state.strava.connection.kind = StravaConnectionKind::Connected;
    canvas.set_training_stress_value(0, 0, false);
    canvas.set_training_stress_sample(std::nullopt);

    try {
        set_up_overlays(state, keep_layout, kept != nullptr);
        // What the admission step left out outweighs how the clips synced.
        if (partial_notice) handlers::notices::set_notice(state, *partial_notice, NoticeKind::Warning);
    } catch (const std::exception& e) {
        log::event(log::Level::Error, kTarget,
                   "Panic while setting up telemetry overlays for Strava activity \u2014 activity data may be malformed",
                   {{"error", e.what()}, {"activity_id", activity.id}});
        state.keep_project_layout = false;
        handlers::notices::set_notice(state, activity_fault_notice(state.shell), NoticeKind::Error);
    }
    state.keep_project_layout = false;
    state.strava.project_load = false;
    state.screen = Screen::Editor;
}

void segments_loaded(AppState& state, const cs::event::SegmentsFound& found) {
    std::optional<TelemetryTrackId> source_track;
    if (const auto id = state.strava.last_activity_id)
        for (const auto& e : state.document.track_manager.entries)
            if (const auto* s = std::get_if<corvanta::telemetry::ProjectTelemetryTrackSource::Strava>(&e.source.kind);
                s && static_cast<std::uint64_t>(s->activity_id) == *id) {
                source_track = e.id;
                break;
            }

    // The project's own ride fetched again (its track kept its id): whatever the user chose on its
    // segments stays, and the choice for new imports is not asked.
    const auto& before = state.document.segments;
    const bool same_ride = source_track && std::any_of(before.begin(), before.end(),
                                                       [&](const auto& s) { return s.source_track_id == source_track; });
    auto pending = std::exchange(state.pending_segment_visibility, std::nullopt);
    if (same_ride) pending.reset();
    auto list = progress::build_segments_from_efforts(
        found.efforts, found.time, found.distance, source_track, pending,
        pending ? std::map<strava_types::SegmentKey, bool>{} : progress::visibility_by_key(before));
    edits::replace_strava_segments(state.document, std::move(list), !same_ride);
    state.active_segment_indices.clear();
    state.segment_overlay.clear();

    segment_tracking::update_segment_tracking(state);
    clear_segment_selection(state);
    if (state.export_session.analytics) {
        json::Value props = json::Value::object();
        props.set("segment_count", static_cast<std::uint64_t>(state.document.segments.size()));
        state.export_session.analytics->track("segments_loaded", std::move(props));
    }
}

void segment_efforts_loaded(Document& document, const cs::event::SegmentEffortsLoaded& loaded) {
    const auto at = segment_for(document, loaded.index, loaded.segment_id);
    if (!at) return;
    auto& s = document.segments[*at];
    const auto& sum = loaded.summary;
    if (const auto& prev = sum.previous_record) {
        cs::ProjectPreviousPrStats p;
        p.average_watts = prev->average_watts;
        p.average_heartrate = prev->average_heartrate;
        p.max_heartrate = prev->max_heartrate;
        p.average_cadence = prev->average_cadence;
        p.distance = prev->distance;
        p.moving_time = prev->moving_time;
        p.elapsed_time = prev->elapsed_time;
        p.date = json::format_rfc3339(prev->start_date);
        s.previous_pr_stats = std::move(p);
    }
    if (const auto& cur = sum.current)
        s.current_effort_stats =
            cs::ProjectCurrentEffortStats{cur->average_watts, cur->average_heartrate, cur->max_heartrate, cur->average_cadence};
    s.pr_elapsed_time = sum.pr_elapsed_time;
}

// The overlay state keys its entries by place in the list, so it hears of the gradient under the
// segment's place; a gradient matching no segment has nowhere to go.
void segment_gradient_loaded(AppState& state, const cs::event::SegmentGradientLoaded& loaded) {
    const auto at = segment_for(state.document, loaded.index, loaded.segment_id);
    if (!at) return;
    state.document.segments[*at].gradient_profile = loaded.profile;
    state.segment_overlay.update_gradient_profile(*at, loaded.profile);
}

void segment_ghost_loaded(Document& document, const cs::event::SegmentGhostLoaded& loaded) {
    const auto at = segment_for(document, loaded.index, loaded.segment_id);
    if (!at) return;
    document.segments[*at].ghost_track = ghost_of(loaded.ghost);
}

}  // namespace corvanta::app::handlers::strava::import
