#include "app/segments/segment_tracking.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

#include "app/project_io/handler_calls.h"
#include "app/state/editor_view_state.h"
#include "app/state/strava_session_state.h"
#include "core/log.h"
#include "timeline/telemetry_time.h"

namespace corvanta::app::segment_tracking {

namespace {
constexpr std::string_view kTarget = "corvanta::app::segment_tracking";

bool source_track_enabled(const telemetry::TrackManager& tracks, const strava_types::StravaSegment& s) {
    if (!s.source_track_id) return true;
    const auto* entry = tracks.find(*s.source_track_id);
    return entry && entry->enabled;
}

bool is_segment_kind(compositor::layout::OverlayType kind) {
    using compositor::layout::OverlayType;
    return kind == OverlayType::SegmentBanner || kind == OverlayType::SegmentProgress || kind == OverlayType::SegmentResult;
}
}  // namespace

std::vector<ui::timeline::SegmentRow> segment_markers(const AppState& state) {
    std::vector<ui::timeline::SegmentRow> markers;
    markers.reserve(state.document.segments.size());
    const bool linked = state.strava.connection.connected();
    for (const auto& s : state.document.segments)
        markers.push_back(timeline_segment_marker(s, state.document.telemetry_offset, state.document.track_manager, linked));
    return markers;
}

ui::timeline::SegmentRow timeline_segment_marker(const strava_types::StravaSegment& s, double telemetry_offset,
                                                 const telemetry::TrackManager& tracks, bool linked) {
    return {s.name,
            telemetry_offset + s.start_time_seconds,
            telemetry_offset + s.end_time_seconds,
            s.visible,
            s.is_pr.value_or(false),
            s.is_kom.value_or(false),
            s.is_kom.has_value(),
            linked,
            source_track_enabled(tracks, s),
            s.climb_category};
}

void sync_segments_to_timeline(AppState& state) {
    auto& view = state.editor.timeline_canvas;
    if (view.segments_collapsed != state.document.segments_collapsed)
        view.set_segments_collapsed(state.document.segments_collapsed);
    auto markers = segment_markers(state);
    if (markers == view.segments) return;  // rows that agree keep the drawing
    const auto visible =
        std::count_if(markers.begin(), markers.end(), [](const ui::timeline::SegmentRow& m) { return m.visible; });
    log::event(log::Level::Debug, kTarget, "Syncing segments to timeline", {{"total", markers.size()}, {"visible", visible}});
    view.set_segments(std::move(markers));
}

void after_segments_changed(AppState& state) {
    if (!state.document.segments.empty() || !state.editor.selected_overlay) return;
    const auto& elements = state.document.overlay.layout.elements;
    const auto it =
        std::find_if(elements.begin(), elements.end(), [&](const auto& e) { return e.id == *state.editor.selected_overlay; });
    if (it == elements.end() || !is_segment_kind(it->overlay_type)) return;
    state.editor.selected_overlay.reset();
    state.overlay_canvas.set_selected_overlay(std::nullopt);
    handlers::refresh_arrange_menu(state);
}

namespace {

using namespace compositor::segment_overlay::state;

// Shown, and its source track present and enabled.
bool tracked(const AppState& state, const strava_types::StravaSegment& s) {
    if (!s.visible) return false;
    if (s.source_track_id) {
        const auto* entry = state.document.track_manager.find(*s.source_track_id);
        if (!entry || !entry->enabled) return false;
    }
    return true;
}

bool is_active_at(const AppState& state, const strava_types::StravaSegment& s, double t) {
    return tracked(state, s) && s.start_time_seconds <= t && t <= s.end_time_seconds;
}

std::string optional_text(const auto& v) { return v ? fmt::format("{}", *v) : std::string("none"); }

bool contains(const std::vector<std::size_t>& list, std::size_t i) {
    return std::find(list.begin(), list.end(), i) != list.end();
}

// How long a banner shows before the progress takes over.
double banner_time(const SegmentOverlayState& overlay) {
    using compositor::segment_overlay::state::duration_or_zero;
    return static_cast<double>(duration_or_zero(overlay.theme.banner.duration_in) +
                               duration_or_zero(overlay.theme.banner.duration_hold));
}

// The playhead's moment of ride time `x`, from the ride time `ride` at the playhead: the overlay
// state keeps the timeline's clock, the segments are ridden on the ride's.
double on_timeline(const AppState& state, double ride, double x) { return state.playhead_time + (x - ride); }

// The overlay entry of the segment at `index`, as the tracking starts it with the ride at `ride`.
SegmentOverlayEntry segment_entry(const AppState& state, std::size_t index, double ride) {
    const auto& s = state.document.segments[index];
    SegmentOverlayEntry entry;
    entry.pr_ghost = segment_ghost(s);
    entry.name = s.name;
    entry.gradient_profile = s.gradient_profile;
    entry.pr_time_seconds = static_cast<float>(s.second_best_time.value_or(s.elapsed_time));
    entry.segment_index = index;
    entry.start_time = on_timeline(state, ride, s.start_time_seconds);
    entry.end_time = on_timeline(state, ride, s.end_time_seconds);
    entry.start_distance = s.start_distance_meters;
    entry.end_distance = s.end_distance_meters;
    entry.distance = s.distance;
    entry.average_grade = s.average_grade;
    entry.maximum_grade = s.max_grade;
    entry.is_pr = s.pr_rank == 1u;
    entry.is_kom = s.kom_rank == 1u;
    entry.has_kom_rank = s.kom_rank.has_value();
    entry.has_valid_ghost = strava_types::has_ghost_data(s);
    entry.climb_category = s.climb_category;
    return entry;
}

SegmentResult segment_result(const AppState& state, const strava_types::StravaSegment& s) {
    std::optional<float> previous_pr;
    if (s.pr_elapsed_time) previous_pr = static_cast<float>(*s.pr_elapsed_time);
    return SegmentResult::make(static_cast<float>(s.elapsed_time), previous_pr, std::nullopt, s.is_pr.value_or(false),
                               s.is_kom.value_or(false), state.document.segment_theme.result.celebration,
                               segment_result_summary(s));
}

void enter_segment(AppState& state, std::size_t index, double ride) {
    const auto& s = state.document.segments[index];
    log::event(log::Level::Info, kTarget, "Entered segment",
               {{"segment", s.name},
                {"strava_pr_rank", optional_text(s.pr_rank)},
                {"strava_says_pr", optional_text(s.is_pr)},
                {"elapsed_time", s.elapsed_time}});
    log::event(log::Level::Warn, kTarget, "PR GHOST DEBUG: Segment entry ghost setup",
               {{"segment", s.name},
                {"is_pr", optional_text(s.is_pr)},
                {"current_effort_time", s.elapsed_time},
                {"second_best_time", optional_text(s.second_best_time)},
                {"has_ghost_data", strava_types::has_ghost_data(s)},
                {"has_ghost_track", s.ghost_track.has_value()},
                {"ghost_track_total_time", s.ghost_track ? fmt::format("{}", s.ghost_track->total_time) : "none"},
                {"ghost_track_total_distance", s.ghost_track ? fmt::format("{}", s.ghost_track->total_distance) : "none"},
                {"previous_pr_activity_id", s.ghost_track ? optional_text(s.ghost_track->activity_id) : "none"},
                {"previous_pr_elapsed_time", optional_text(s.pr_elapsed_time)}});
    auto entry = segment_entry(state, index, ride);
    // The rider entered at the segment's start. A playhead that lands inside (a seek, a scrub, a
    // paused edit) replays the updates playback would have made since, so the overlays stand as an
    // export that ran through the start draws them there, not as a fade from zero.
    const double entered = std::fmin(state.playhead_time, entry.start_time);
    state.segment_overlay.start_segment(std::move(entry), entered);
}

void exit_segment(AppState& state, std::size_t index, double ride) {
    if (index >= state.document.segments.size()) return;
    const auto& s = state.document.segments[index];
    if (s.pr_elapsed_time) {
        const auto delta = static_cast<std::int64_t>(s.elapsed_time) - static_cast<std::int64_t>(*s.pr_elapsed_time);
        log::event(log::Level::Info, kTarget, "Exited segment",
                   {{"segment", s.name},
                    {"elapsed_time", s.elapsed_time},
                    {"strava_pr_rank", optional_text(s.pr_rank)},
                    {"is_pr", optional_text(s.is_pr)},
                    {"previous_pr_time", *s.pr_elapsed_time},
                    {"delta", delta}});
    } else {
        log::event(log::Level::Info, kTarget, "Exited segment",
                   {{"segment", s.name},
                    {"elapsed_time", s.elapsed_time},
                    {"strava_pr_rank", optional_text(s.pr_rank)},
                    {"is_pr", optional_text(s.is_pr)},
                    {"previous_pr_time", "none"}});
    }
    // Left at the segment's end, however far past it the playhead landed: the result shows from
    // there, as an export running through the end shows it.
    const double left = std::fmin(state.playhead_time, on_timeline(state, ride, s.end_time_seconds));
    state.segment_overlay.finish_segment(index, left, segment_result(state, s));
}

// The moment an entry's phase began, on the timeline.
double phase_start(const SegmentOverlayEntry& e) {
    return std::visit(
        [](const auto& p) {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, compositor::segment_overlay::state::Entering>)
                return p.at;
            else if constexpr (std::is_same_v<P, compositor::segment_overlay::state::Active>)
                return p.since;
            else
                return p.finished_at;
        },
        e.phase);
}

void drop_entries_of(std::vector<SegmentOverlayEntry>& list, std::size_t index) {
    std::erase_if(list, [&](const SegmentOverlayEntry& e) { return e.segment_index == index; });
}

bool has_entry_of(const std::vector<SegmentOverlayEntry>& list, std::size_t index) {
    return std::any_of(list.begin(), list.end(), [&](const SegmentOverlayEntry& e) { return e.segment_index == index; });
}

// A segment the playhead is past whose result an export running through its end still shows
// here, though the tracking never saw the rider leave it (a seek from before it, or back from far
// after it): its result card, finished at its end.
void show_result_passed(AppState& state, std::size_t index, double ride) {
    const auto& s = state.document.segments[index];
    if (!(s.start_time_seconds <= s.end_time_seconds && s.end_time_seconds < ride) || !tracked(state, s)) return;
    auto& overlay = state.segment_overlay;
    if (has_entry_of(overlay.completed, index) || has_entry_of(overlay.active, index)) return;
    const double left = on_timeline(state, ride, s.end_time_seconds);
    if (!overlay.result_showing(left, state.playhead_time)) return;
    auto entry = segment_entry(state, index, ride);
    entry.phase = compositor::segment_overlay::state::Completed{segment_result(state, s), left};
    const auto at = std::find_if(overlay.completed.begin(), overlay.completed.end(),
                                 [&](const SegmentOverlayEntry& e) { return phase_start(e) > left; });
    overlay.completed.insert(at, std::move(entry));
}

}  // namespace

std::optional<PrGhost> segment_ghost(const strava_types::StravaSegment& s) {
    if (s.ghost_track) {
        PrGhost g{"PR", {{}, s.ghost_track->total_time, s.ghost_track->total_distance}, s.ghost_track->activity_id};
        g.track.points.reserve(s.ghost_track->points.size());
        for (const auto& p : s.ghost_track->points) g.track.points.emplace_back(p.distance_m, p.elapsed_s);
        std::stable_sort(g.track.points.begin(), g.track.points.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return g;
    }
    if (s.second_best_time)
        return PrGhost{"PR", compositor::segment_overlay::ghost::linear_pr_ghost(*s.second_best_time, s.distance), {}};
    return std::nullopt;
}

std::string month_day_text(json::DateTime t) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(t)};
    return fmt::format("{} {:02}", kMonths[static_cast<unsigned>(ymd.month()) - 1], static_cast<unsigned>(ymd.day()));
}

std::optional<SegmentResultSummary> segment_result_summary(const strava_types::StravaSegment& s) {
    if (!s.previous_pr_stats || !s.current_effort_stats) return std::nullopt;
    const auto& prev = *s.previous_pr_stats;
    const auto& cur = *s.current_effort_stats;
    const bool prev_any = prev.average_watts || prev.average_heartrate || prev.average_cadence;
    const bool cur_any = cur.average_watts || cur.average_heartrate || cur.average_cadence;
    if (!prev_any || !cur_any) return std::nullopt;
    SegmentResultSummary summary;
    if (prev.date)
        if (auto t = json::parse_rfc3339(*prev.date)) summary.previous_date = month_day_text(*t);
    summary.power = {cur.average_watts, prev.average_watts};
    summary.heart_rate = {cur.average_heartrate, prev.average_heartrate};
    summary.cadence = {cur.average_cadence, prev.average_cadence};
    return summary;
}

double ride_time_at(const Document& document, double x) {
    const double a = timeline::telemetry_time_at(document.timeline, x, document.telemetry_offset);
    const auto* active = document.track_manager.active_entry();
    return active ? active->track_time(a) : a - document.telemetry_offset;
}

bool segment_cards_drawn(const AppState& state) { return state.strava.connection.connected(); }

bool segment_cards_left_out(const AppState& state) {
    if (segment_cards_drawn(state)) return false;
    const auto& segments = state.document.segments;
    const auto& elements = state.document.overlay.layout.elements;
    return std::any_of(segments.begin(), segments.end(), [](const auto& s) { return s.visible; }) &&
           std::any_of(elements.begin(), elements.end(),
                       [](const auto& e) { return e.visible && is_segment_kind(e.overlay_type); });
}

void update_segment_tracking(AppState& state) {
    if (!segment_cards_drawn(state)) {
        if (!state.active_segment_indices.empty()) {
            state.active_segment_indices.clear();
            state.segment_overlay.clear();
        }
        return;
    }
    const double t = ride_time_at(state.document, state.playhead_time);
    std::vector<std::size_t> now_active;
    for (std::size_t i = 0; i < state.document.segments.size(); ++i)
        if (is_active_at(state, state.document.segments[i], t)) now_active.push_back(i);

    // The overlays stand at every playhead as an export running up to it draws them, whichever way
    // the playhead came. What began after the playhead belongs to a later moment it went back
    // from: a banner or progress started later is started again, a result shown later goes.
    auto& overlay = state.segment_overlay;
    auto& was_active = state.active_segment_indices;
    std::erase_if(was_active, [&](std::size_t i) {
        const auto it = std::find_if(overlay.active.begin(), overlay.active.end(),
                                     [&](const SegmentOverlayEntry& e) { return e.segment_index == i; });
        if (it == overlay.active.end() || !(phase_start(*it) > state.playhead_time)) return false;
        overlay.active.erase(it);
        return true;
    });
    std::erase_if(overlay.completed, [&](const SegmentOverlayEntry& e) { return phase_start(e) > state.playhead_time; });

    // Entries first: a jump from one segment into another starts the new one, then ends the old.
    for (const auto i : now_active)
        if (!contains(was_active, i)) {
            drop_entries_of(overlay.completed, i);
            enter_segment(state, i, t);
        }
    for (const auto i : was_active) {
        if (contains(now_active, i)) continue;
        // Gone back before its start: the rider has not ridden it yet, so it has no result.
        if (i < state.document.segments.size() && t < state.document.segments[i].start_time_seconds)
            drop_entries_of(overlay.active, i);
        else
            exit_segment(state, i, t);
    }
    for (std::size_t i = 0; i < state.document.segments.size(); ++i)
        if (!contains(now_active, i)) show_result_passed(state, i, t);

    // A banner whose time ran out before the playhead hands over to the progress where it ran out,
    // as the export's frames hand over, however far the playhead jumped past that.
    std::vector<double> banner_ends;
    for (const auto& e : overlay.active)
        if (const auto* entering = std::get_if<Entering>(&e.phase)) banner_ends.push_back(entering->at + banner_time(overlay));
    std::sort(banner_ends.begin(), banner_ends.end());
    for (const double end : banner_ends)
        if (end < state.playhead_time) overlay.advance(end);
    overlay.advance(state.playhead_time);
    state.active_segment_indices = std::move(now_active);
}

void remove_segments_for_track(AppState& state, const telemetry::TelemetryTrackId& track_id) {
    const auto before = state.document.segments.size();
    std::erase_if(state.document.segments, [&](const auto& s) { return s.source_track_id == track_id; });
    const auto removed = before - state.document.segments.size();
    if (removed == 0) return;
    state.active_segment_indices.clear();
    state.segment_overlay.clear();
    after_segments_changed(state);
    log::event(log::Level::Info, kTarget, "Removed segments for track",
               {{"removed", removed}, {"remaining", state.document.segments.size()}});
}

void show_segment_theme(AppState& state) {
    const auto& theme = state.document.segment_theme;
    if (!(state.segment_overlay.theme == theme)) state.segment_overlay.theme = theme;
    auto& canvas = state.overlay_canvas;
    if (canvas.segment_state && !(canvas.segment_state->theme == theme)) {
        canvas.segment_state->theme = theme;
        canvas.caches.clear_all();
    }
}

}  // namespace corvanta::app::segment_tracking
