#include "app/handlers/refresh.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/handlers/derived_profiles.h"
#include "app/handlers/export_dialog.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/profile_builds.h"
#include "app/handlers/tilemap.h"
#include "app/handlers/undo.h"
#include "app/profiles/track_fingerprint.h"
#include "app/segments/segment_tracking.h"
#include "app/state/athlete_rows.h"
#include "app/state/derived_profiles.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/track_queries.h"
#include "app/steps/np_calculator.h"
#include "compositor/canvas/settings_edits.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/layout/route_profile.h"
#include "telemetry/ride_progress.h"

namespace corvanta::app::handlers {

void set_canvas_video_size(AppState& state, std::uint32_t width, std::uint32_t height) {
    // The canvas lays the elements out in the picture the file shows of the clip: a clip of the
    // first one's shape fills the file's frame, whose size is rounded to whole blocks.
    const float aspect = export_::dialog::opening_picture_aspect(state, width, height)
                             .value_or(static_cast<float>(width) / static_cast<float>(height));
    auto& canvas = state.overlay_canvas;
    // A size with no usable aspect (0 x 0, or a zero side) keeps the layout and the known aspect.
    if ((canvas.video_aspect && *canvas.video_aspect == aspect) || !std::isfinite(aspect) || !(aspect > 0.0f)) return;
    // The elements stay inside the new picture: the document's layout is placed again, then the
    // canvas takes the aspect it draws with.
    compositor::overlay::clamp_elements_to_aspect(state.document.overlay, aspect);
    canvas.set_video_aspect(aspect);
}

RouteRange route_range_for_span(const Document& document, double in_point, double out_point) {
    // Fractions of the ride's distance, the measure the route is drawn in and the progress counted in.
    if (in_point > out_point) return {};
    const auto* entry = effective_primary_entry(document);
    if (!entry) return {};
    const auto total = entry->track.total_distance_m;
    if (!total || !(*total > 0)) return {};
    const double ta = playback::telemetry::telemetry_time_at(document, in_point);
    double tb = playback::telemetry::telemetry_time_at(document, out_point);
    // At the very end of a clip the lookup through the clip under the Out point would find none.
    const auto& clips = document.timeline.clips;
    for (auto c = clips.rbegin(); c != clips.rend(); ++c) {
        if (!c->telemetry_sync_time || std::fabs(c->timeline_start + c->duration - out_point) > 0.001) continue;
        tb = *c->telemetry_sync_time + c->duration;
        break;
    }
    const auto elapsed = entry->track.elapsed_seconds();
    if (!elapsed) return {};
    const double a = entry->track_time(ta), b = entry->track_time(tb);
    if (!(a <= *elapsed && b >= 0)) return {};
    const auto first = entry->track.sample_at(a), last = entry->track.sample_at(b);
    const double start = first ? first->distance_m.value_or(0.0) / *total : 0.0;
    const double end = last ? last->distance_m.value_or(*total) / *total : 1.0;
    const auto fraction = [](double f) { return static_cast<float>(std::clamp(f, 0.0, 1.0)); };
    const RouteRange range{true, fraction(start), fraction(end)};
    return range.start <= range.end ? range : RouteRange{};
}

void set_in_out(Document& document, double in, double out) {
    document.in_point = in;
    document.out_point = out;
}

bool in_out_cover_the_video(const AppState& state) {
    const auto& clips = state.document.timeline.clips;
    const double in = state.document.in_point;
    const double first = clips.empty() ? 0.0 : clips.front().timeline_start;
    return !(state.document.out_point < state.editor.timeline_canvas.video_duration - 0.001) &&
           (!(in > 0.0) || std::fabs(in - first) < 0.001);
}

void follow_timeline_length(AppState& state, double duration) {
    follow_timeline_length(state, duration, in_out_cover_the_video(state));
}

void follow_timeline_length(AppState& state, double duration, bool covered_before) {
    // The shortest In/Out range the timeline's handles allow.
    constexpr double kMinimumRange = 0.1;
    state.duration_seconds = duration;
    auto& tc = state.editor.timeline_canvas;
    const double in = std::fmin(std::fmax(state.document.in_point, 0.0), duration);
    const double out = std::fmin(state.document.out_point, duration);
    tc.set_video_duration(duration);
    if (covered_before || !(out - in >= kMinimumRange))
        set_in_out(state.document, 0.0, duration);
    else
        set_in_out(state.document, in, out);
}

std::optional<compositor::overlay::ExportRangeStart> export_range_start(const Document& document, double in_point) {
    const auto* entry = effective_primary_entry(document);
    if (!entry || !entry->track.start_time) return std::nullopt;
    const auto sample = entry->track.sample_at(entry->track_time(playback::telemetry::telemetry_time_at(document, in_point)));
    if (!sample || !sample->timestamp || !sample->distance_m) return std::nullopt;
    // Counted as the readouts count a sample's elapsed time: whole milliseconds since the ride's start.
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(*sample->timestamp) -
                    std::chrono::floor<std::chrono::milliseconds>(*entry->track.start_time);
    return compositor::overlay::ExportRangeStart{std::max<std::int64_t>(ms.count(), 0) / 1000.0, *sample->distance_m};
}

void refresh_export_range(AppState& state) {
    const auto range = route_range_for_span(state.document, state.document.in_point, state.document.out_point);
    state.overlay_canvas.set_export_range_track_span(range.valid, range.start, range.end);
    // The Exported Range scopes count from the In point's values, in the preview and the export.
    state.overlay_canvas.set_export_range_start(range.valid ? export_range_start(state.document, state.document.in_point)
                                                            : std::nullopt);
    fit_route_map_boxes(state);
}

void fit_route_map_boxes(AppState& state) {
    auto& canvas = state.overlay_canvas;
    const auto& span = canvas.export_range_fraction;
    const auto range = span.valid ? std::optional(std::pair{span.start, span.end}) : std::nullopt;
    const auto& styles = state.document.overlay.styles;
    namespace ol = compositor::layout::overlay_layout;
    ol::fit_route_map_shapes(state.document.overlay.layout.elements, styles, canvas.route_series.get(),
                             canvas.track_outline.get(), range);
    if (ol::fit_route_map_shapes(canvas.layout.elements, styles, canvas.route_series.get(), canvas.track_outline.get(), range))
        canvas.invalidate();
}

void refresh_timeline_rows(AppState& state) {
    auto& tc = state.editor.timeline_canvas;
    tc.set_clips(state.document.timeline.clips, &state.document.clip_sync_status);
    tc.set_groups(state.document.timeline.groups);
    tc.set_active_clip(state.document.active_clip);
    // Rows share the undo copy of the tracks: it is immutable, so the widget's pointers stay
    // valid whatever the live manager does next.
    std::vector<ui::timeline::TelemetryTrackRow> rows;
    std::optional<double> telemetry_end;
    // An older project's single track shows as its own row while no managed track does.
    const auto& legacy = state.document.telemetry_track;
    if (state.document.track_manager.entries.empty() && legacy) {
        if (!tc.legacy_telemetry || !tc.legacy_telemetry->points.shares_with(legacy->points))
            tc.set_legacy_telemetry(std::make_shared<const corvanta::telemetry::TelemetryTrack>(*legacy));
    } else if (tc.legacy_telemetry) {
        tc.set_legacy_telemetry(nullptr);
    }
    if (!state.document.track_manager.entries.empty()) {
        const auto shared = undo::shared_tracks(state);
        rows = athlete_rows_from_tracks(shared, 0, shared->active_track_id, state.editor.selected_telemetry_track);
        for (auto& row : rows) {
            // A row showing the very same copy keeps its summary: the copy never changes, and the
            // old row holds it, so no other track can sit at that address.
            for (const auto& old : tc.telemetry_tracks)
                if (old.track.get() == row.track.get() && old.summary) row.summary = old.summary;
            if (std::isfinite(row.duration))
                telemetry_end = std::fmax(telemetry_end.value_or(0.0), std::fmax(row.offset, 0.0) + row.duration);
        }
        // The widget's telemetry span reaches the end of the last track.
        tc.telemetry_duration = telemetry_end;
    } else if (!state.document.telemetry_track) {
        tc.telemetry_duration.reset();
    }
    tc.set_telemetry_tracks(std::move(rows));
    tc.set_playhead(state.playhead_time);
}

void rebuild_route_map_paths(AppState& state) {
    auto& canvas = state.overlay_canvas;
    const auto* entry = effective_primary_entry(state.document);
    if (!entry) {
        canvas.route_series.reset();
        canvas.set_total_distance(std::nullopt);
        fit_route_map_boxes(state);
        return;
    }
    const auto& track = entry->track;
    using compositor::overlay::profiles::RouteProfile;
    auto& d = state.derived_profiles;
    const TrackPrint print = track_fingerprint(track);
    const auto& route = profile_builds::kept_or_asked(
        d, "route", [](DerivedProfiles& into) { return &into.route_memo; }, print,
        [track]() -> std::shared_ptr<const RouteProfile> {
            auto built = RouteProfile::build(track.points, track.gaps);
            return built ? std::make_shared<const RouteProfile>(std::move(*built)) : nullptr;
        });
    const auto& elevation = profile_builds::kept_or_asked(
        d, "elevation_line", [](DerivedProfiles& into) { return &into.elevation_memo; }, print,
        [track]() -> std::shared_ptr<const corvanta::telemetry::ElevationSparkline> {
            auto built = track.elevation_sparkline();
            return built ? std::make_shared<const corvanta::telemetry::ElevationSparkline>(std::move(*built)) : nullptr;
        });
    // A route or line that cannot be drawn leaves the one shown; one still being built shows none.
    if (route || d.builds.deferring) canvas.route_series = route;
    // A ride without heights gets an empty line: the profile then says there is no elevation, where
    // no line at all asks for a ride to be loaded (and the last ride's line would stay).
    const bool elevation_built = d.elevation_memo.key && *d.elevation_memo.key == print;
    if (elevation || (d.builds.deferring && !elevation_built))
        canvas.elevation_series = elevation;
    else if (elevation_built)
        canvas.elevation_series = std::make_shared<const corvanta::telemetry::ElevationSparkline>();
    refresh_power_sparkline(state);
    refresh_heart_rate_sparkline(state);
    refresh_speed_summary(state);
    canvas.set_total_distance(track.total_distance_m);
    canvas.ride_duration = track.duration_seconds();
    canvas.ride_start = track.start_time;
    canvas.ride_clock_unknown = track.start_time_unknown;
    canvas.invalidate();
    fit_route_map_boxes(state);
}

namespace {

// The live figures of the calculator: the average from the first sample on, normalized power
// once a window has spanned nearly 30 s (until then the readout has no value to draw).
compositor::overlay::TrainingValue live_value(const NpCalculator& np) {
    const auto normalized = np.normalized_power();
    return {static_cast<float>(normalized.value_or(0.0)), static_cast<float>(np.average_power().value_or(0.0)),
            normalized.has_value()};
}

void refresh_canvas(AppState& state, double t, bool playing) {
    auto& canvas = state.overlay_canvas;
    if (state.document.track_manager.entries.empty() && !state.document.telemetry_track) {
        // No ride, no sample: whatever took the tracks away (a removal, an undo, a redo).
        canvas.set_current_sample(std::nullopt);
        canvas.set_current_time(t);
        refresh_overlay_rider_samples(state, t);  // drops what the removed tracks left
        return;
    }
    // One batch: the canvas redraws only when a drawn value changed.
    compositor::overlay::PlaybackBatch batch;
    const double tt = playback::telemetry::telemetry_time_at(state.document, t);
    batch.telemetry_time = tt;
    // The only writer of the sample at the playhead: every view reads the canvas's.
    batch.sample = playback::telemetry::telemetry_sample_at(state.document, t);
    const auto* primary = effective_primary_entry(state.document);
    batch.ride_progress =
        corvanta::telemetry::ride_progress(batch.sample ? &*batch.sample : nullptr, ride_length_m(state.document));
    batch.heading = primary ? primary->heading_at(tt, 2.0) : canvas.heading;
    batch.averaged_values = averaged_value_at(state.document, state.derived_profiles, tt);
    batch.in_point_telemetry_time =
        std::optional<double>(playback::telemetry::telemetry_time_at(state.document, state.document.in_point));
    refresh_overlay_rider_samples(state, tt);

    // The derived profiles at the playhead, all in the ride's own clock: the power and ride
    // summaries count what was ridden up to the moment the other readouts show. A profile that no
    // longer exists clears its value rather than leaving the last one on screen.
    const auto& d = state.derived_profiles;
    const double track_t = active_track_time(state.document, tt);
    const double profile_t = profile_time(state.document, t, tt);
    batch.zone_sample = d.zones ? d.zones->sample_at(profile_t) : std::nullopt;
    for (std::size_t i = 0; i < d.training.size(); ++i)
        batch.training_samples[i] = d.training[i] ? d.training[i]->sample_at(profile_t) : std::nullopt;
    // The two training values are slots 1 and 2 as just sampled.
    const auto value_of = [&](std::size_t i) {
        const auto& r = *batch.training_samples[i];
        return r ? compositor::overlay::TrainingValue{r->normalized_power, r->average_power, true}
                 : compositor::overlay::TrainingValue{};
    };
    if (d.training[0]) {
        batch.training_stress_value = value_of(0);
    } else if (playing && batch.sample) {
        auto& np = state.playback.np_calculator;
        np.push_sample(profile_t, batch.sample->power_w);
        batch.training_stress_value = live_value(np);
    }
    if (d.training[1]) batch.second_training_value = value_of(1);
    batch.wbal_sample = d.wbal ? d.wbal->sample_at(profile_t) : std::nullopt;
    batch.pace_sample = d.pace ? d.pace->sample_at(track_t) : std::nullopt;
    batch.grade_sample = d.grade ? d.grade->sample_at(track_t) : std::nullopt;
    if (d.section_stats)
        if (auto stats =
                d.section_stats->stats_at(track_t, static_cast<std::uint8_t>(state.document.overlay.styles.section_window_unit),
                                          state.document.overlay.unit_system))
            batch.section_stats = std::move(stats);
    batch.lap_time = track_t;
    batch.lap_state = d.laps ? d.laps->state_at(track_t) : std::nullopt;
    std::optional<LapSample> lap;
    if (*batch.lap_state) lap = lap_sample_of(**batch.lap_state, track_t);
    if (playing) {
        record_lap_transition(state, std::move(lap));
    } else {
        // A jump starts the comparison afresh, so it never raises a lap event.
        state.derived_profiles.lap_memory = LapMemory{std::move(lap), std::nullopt, std::nullopt};
    }
    batch.elevation_summary_sample = d.elevation_summary ? d.elevation_summary->sample_at(profile_t) : std::nullopt;
    // Segments entered or left at this playhead come first; the canvas then draws a copy of the
    // editor's segment state, with the playhead time it belongs to.
    if (t == state.playhead_time) segment_tracking::update_segment_tracking(state);
    batch.segment_frame = compositor::overlay::SegmentFrame{state.segment_overlay, t};
    canvas.set_tile_map_glide(state.is_playing());
    canvas.batch_update_playback(std::move(batch));
}

}  // namespace

void refresh_overlay_canvas_at(AppState& state, double t) { refresh_canvas(state, t, false); }

void refresh_playing_overlays(AppState& state, double t) { refresh_canvas(state, t, true); }

void show_playhead_moment(AppState& state) {
    // Playing, the tick refreshes; a seek on its way shows its target until it lands.
    const auto& playback = state.playback;
    if (state.is_playing() || playback.seek.in_flight || playback.is_scrubbing) return;
    const auto& canvas = state.overlay_canvas;
    const double t = state.playhead_time;
    const bool no_ride = state.document.track_manager.entries.empty() && !state.document.telemetry_track;
    if (canvas.current_time != t ||
        (!no_ride && canvas.telemetry_time != playback::telemetry::telemetry_time_at(state.document, t)))
        refresh_canvas(state, t, false);
    // Paused where playback stopped: the map comes to rest where the rider is.
    state.overlay_canvas.set_tile_map_glide(false);
    // A map overlay added, shown or moved while paused asks for its tiles now, not at the next play.
    tilemap::request_tiles(state);
}

}  // namespace corvanta::app::handlers
