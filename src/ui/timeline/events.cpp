// The update step: pointer presses, moves, releases, wheel turns and two keys become gestures,
// and each gesture answers with the message the application turns into an edit.
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/log.h"
#include "core/numeric.h"
#include "ui/runtime.h"
#include "ui/timeline/canvas.h"
#include "ui/timeline/hit_testing.h"

namespace corvanta::ui::timeline {
namespace {

constexpr std::string_view k_perf = "perf";
constexpr double k_ln11 = 2.3978952727983707;
// Shortest gap between two seeks sent by a moving scrub, roughly fifteen a second; move_scrub()
// compares it in whole milliseconds.
constexpr auto k_scrub_interval = std::chrono::milliseconds(66);

// This and consumed() set the last flag, while the answer to a fit request in update() leaves it
// false.
Action send(TimelineEvent e) { return Action{std::move(e), false, true}; }
// Carries no message, yet differs from std::nullopt: callers return it when the input belonged to
// the timeline but nothing needs to be sent.
Action consumed() { return Action{std::nullopt, false, true}; }
Action camera(CameraLaneEvent e) { return send(event::Camera{std::move(e)}); }

// A time clamped into [lo, hi]; NaN (zero zoom at the origin) becomes lo.
double clamp_time(double t, double lo, double hi) {
    const double v = clamp_to(t, lo, hi);
    return std::isnan(v) ? lo : v;
}

// Covers the gestures that move or resize a clip, overlay bar, animation clip or camera key. While
// one runs, key_message() ignores Delete and Backspace, so the keys cannot remove the item being
// dragged. Scrubbing, trimming and offset drags do not count.
bool drag_active(const TimelineInteraction& in) {
    return in.clip_drag || in.bar_move || in.bar_resize || in.animation_drag || in.key_drag;
}

// Hover state, cursor and modifiers survive on purpose, since they describe the pointer and
// keyboard and not a gesture. A new kind of drag must be reset here too, or it would go on
// following the pointer after the button is up.
void end_gestures(TimelineInteraction& in) {
    in.scrubbing = false;
    in.pending_scrub_time.reset();
    in.last_seek.reset();
    in.range_drag.reset();
    in.trim_drag.reset();
    in.legacy_drag.reset();
    in.track_drag.reset();
    in.track_trim_drag.reset();
    in.clip_drag.reset();
    in.group_drag.reset();
    in.bar_move.reset();
    in.bar_resize.reset();
    in.animation_drag.reset();
    in.key_drag.reset();
    in.snap_indicator.reset();
}

// Among the candidates within tolerance the nearest wins, the earlier on a tie.
template <class Candidates>
Snap nearest(double t, double tolerance, const Candidates& candidates) {
    // With nothing snapped yet the distance test is skipped, so the first candidate in reach is
    // taken whatever best_d holds. For t = 5, tolerance 1 and candidates 4.5 and 5.5, the strict
    // comparison keeps 4.5.
    Snap best;
    double best_d = 0;
    for (double c : candidates) {
        const double d = std::fabs(c - t);
        if (d <= tolerance && (!best.snapped || d < best_d)) {
            best = {true, c};
            best_d = d;
        }
    }
    return best;
}

}  // namespace

// The reach is ten pixels turned into seconds: 0.2 s at 50 pixels per second, 0.1 s at 100. The
// playhead comes first in the list and so wins a tie against either end of the media. Without a
// telemetry duration it is the only candidate for the telemetry kind.
Snap TimelineCanvas::snap_edge_time(double t, SnapKind kind) const {
    const double tol = 10.0 / static_cast<double>(pixels_per_second);
    std::vector<double> cands{position};
    if (kind == SnapKind::Video) {
        cands.push_back(0);
        cands.push_back(video_duration);
    } else if (telemetry_duration) {
        cands.push_back(0);
        cands.push_back(*telemetry_duration);
    }
    return nearest(t, tol, cands);
}

// Matches only the start of the dragged clip, against the origin, the playhead and both edges of
// other clips and segments. The clip's own row is skipped, because its stored start would
// otherwise pull every short drag back to where it began.
Snap TimelineCanvas::snap_clip_start(double t, ClipId dragged) const {
    const double tol = 10.0 / static_cast<double>(pixels_per_second);
    std::vector<double> cands{0, position};
    for (const auto& row : clip_rows) {
        if (row.id == dragged) continue;
        cands.push_back(row.timeline_start);
        cands.push_back(row.timeline_start + row.duration);
    }
    for (const auto& s : segments) {
        cands.push_back(s.start);
        cands.push_back(s.end);
    }
    return nearest(t, tol, cands);
}

namespace {

// Handles one input event: update() builds it, calls one method and drops it. The canvas is only
// read; what must last until the next event goes into the interaction state. A press stores a
// gesture with its starting values, moves compute from those values, and the release decides the
// outcome and clears everything. Coordinates are relative to the widget's top left corner.
struct Step {
    const TimelineCanvas& c;
    TimelineInteraction& in;
    float width;  // canvas width
    TimelineCanvas::Clock::time_point now;

    float track_width() const { return std::fmax(0.0f, width - content_origin); }
    double pps() const { return static_cast<double>(c.pixels_per_second); }
    // Seconds travelled since the press, for example 0.5 for 30 pixels at 60 pixels per second.
    // Drags add it to the value saved at the press and not to the last result, so rounding and
    // clamping do not build up from move to move.
    double dt(float x) const { return static_cast<double>(x - in.press_x) / pps(); }

    // Gestures find their row again by id on later events, since the rows may have changed since
    // the press. A null result makes the caller swallow the event without a message.
    const TelemetryTrackRow* track_row(const TrackId& id) const {
        for (const auto& r : c.telemetry_tracks)
            if (r.id == id) return &r;
        return nullptr;
    }
    const OverlayBarRow* bar(std::uint64_t element) const {
        for (const auto& b : c.overlay_bars)
            if (b.element == element) return &b;
        return nullptr;
    }
    const AnimationTrackRow* animation_track(std::uint64_t track) const {
        for (const auto& t : c.animation_tracks)
            if (t.id == track) return &t;
        return nullptr;
    }
    // Needs both the track and the clip within it, so a clip that has gone to another track counts
    // as missing for this drag.
    bool animation_clip_exists(const AnimationClipDrag& d) const {
        const AnimationTrackRow* t = animation_track(d.track);
        return t && std::any_of(t->clips.begin(), t->clips.end(), [&](const auto& a) { return a.id == d.clip; });
    }
    bool clip_exists(ClipId id) const {
        return std::any_of(c.clip_rows.begin(), c.clip_rows.end(), [&](const auto& r) { return r.id == id; });
    }
    bool shot_exists(const ShotRef& s) const {
        return std::any_of(c.camera_shots.begin(), c.camera_shots.end(), [&](const auto& r) { return r.shot_key == s; });
    }

    // ---- press ----
    std::optional<Action> press(float x, float y) {
        // Stored before any hit test, because dt() measures each horizontal drag from here.
        in.press_x = x;
        // The lane is asked before the cut at content_origin, so a target it reports left of that
        // line still gets the press. After the cut the first hit wins: handles are tried ahead of
        // clips and rows, and so take the press where the two overlap.
        if (auto t = hit::camera_lane(c, x, y)) return press_camera(*t, x, y);
        if (x < content_origin) return std::nullopt;
        if (auto h = hit::track_trim_handle(c, x, y)) {
            const auto& row = c.telemetry_tracks[h->row];
            in.track_trim_drag = TrackTrimDrag{*h, row.id, h->side == Side::Start ? row.trim_start : row.trim_end};
            return consumed();
        }
        if (auto h = hit::trim_handle(c, x, y)) {
            double v = 0;
            if (h->kind == TrimKind::Video)
                v = h->side == Side::Start ? c.export_start : c.export_end;
            else
                v = h->side == Side::Start ? c.telemetry_trim_start : c.telemetry_trim_end;
            in.trim_drag = TrimDrag{*h, v};
            return consumed();
        }
        if (auto g = hit::group_badge(c, x, y)) {
            // The badge swallows the press even if no group has its id; then no drag starts.
            for (const auto& group : c.groups)
                if (group.id == *g) in.group_drag = GroupOffsetDrag{group.id, group.telemetry_offset_seconds};
            return consumed();
        }
        if (auto h = hit::clip(c, x, y)) return press_clip(*h);
        // From y = 28 down a press belongs to the rows and never starts a scrub, even when it hits
        // nothing. Above that, the range handles are tried first and the rest of the strip scrubs.
        if (y >= 28) return press_rows(x, y);
        if (auto side = hit::export_range_handle(c, x, y)) {
            in.range_drag = RangeHandleDrag{*side, *side == Side::Start ? c.export_start : c.export_end};
            return consumed();
        }
        // Neither last_seek nor pending_scrub_time is set here. The first move therefore seeks
        // without waiting for the interval, and a click without a move ends with an empty time in
        // ScrubEnded.
        in.scrubbing = true;
        return send(event::ScrubTo{clamp_time(c.time_at(x), 0, c.video_duration)});
    }

    std::optional<Action> press_camera(const hit::CameraLaneTarget& t, float x, float y) {
        using Kind = hit::CameraLaneTarget::Kind;
        switch (t.kind) {
            case Kind::AddShotButton: {
                auto entries = c.add_shot_menu(c.position);
                // An empty menu is swallowed here, whereas right_press() leaves the press
                // unanswered.
                if (entries.empty()) return consumed();
                return send(event::ShowContextMenu{std::move(entries), x, y});
            }
            case Kind::DeleteShotButton: return camera(camera_event::DeleteShot{t.shot.clip, t.shot.index});
            case Kind::ShotKey:
            case Kind::GraphKey: {
                KeyAxis axis = KeyAxis::Time;
                // Keys on the shot itself drag sideways in time; keys on a graph drag vertically
                // and change the value that graph shows.
                if (t.kind == Kind::GraphKey) axis = t.graph == hit::Graph::Pan ? KeyAxis::Pan : KeyAxis::Zoom;
                in.key_drag = CameraKeyDrag{x, y, axis, KeyDragState::Pressed, t.shot};
                return camera(camera_event::KeyPressed{t.key, t.stop, t.shot.clip, t.shot.index});
            }
            case Kind::EmptyLane: return camera(camera_event::LaneClicked{t.time});
        }
        return std::nullopt;
    }

    std::optional<Action> press_clip(const hit::ClipHit& h) {
        const auto& row = c.clip_rows[h.index];
        ClipDrag d;
        d.clip = row.id;
        d.index = h.index;
        // The new start and insert index begin at the clip's present place, so a release without a
        // move compares equal and is reported as cancelled.
        d.start = d.new_start = row.timeline_start;
        d.duration = row.duration;
        d.gap = row.gap_before;
        d.insert_index = h.index;
        // Collects the other members of the first group that holds the clip; the break means a
        // clip listed in several groups follows only the first.
        for (const auto& g : c.groups) {
            if (std::find(g.clip_ids.begin(), g.clip_ids.end(), row.id) == g.clip_ids.end()) continue;
            for (ClipId id : g.clip_ids)
                if (id != row.id) d.group_others.push_back(id);
            break;
        }
        // The drag is armed whichever selection message follows, so one press can both select and
        // move. Ctrl is tested before Shift and wins when both are held.
        in.clip_drag = std::move(d);
        if (in.modifiers.ctrl) return send(event::ToggleClipSelection{row.id});
        if (in.modifiers.shift) return send(event::SelectClipRange{row.id});
        return send(event::SelectClip{row.id});
    }

    std::optional<Action> press_rows(float x, float y) {
        if (auto h = hit::track_body(c, x, y)) {
            in.track_drag = TrackDrag{h->row, h->track, c.telemetry_tracks[h->row].offset};
            return send(event::SelectTelemetryTrack{h->track});
        }
        if (hit::legacy_telemetry_body(c, x, y)) {
            in.legacy_drag = LegacyTelemetryDrag{c.telemetry_offset};
            return send(event::SelectLegacyTelemetry{});
        }
        if (hit::segments_header(c, y)) return send(event::ToggleSegmentsCollapsed{});
        if (auto m = hit::segment_marker(c, x, y)) return send(event::ToggleSegment{*m});
        if (auto e = hit::overlay_edge(c, x, y)) {
            // The last value is the edge being dragged. It starts at its present time, so
            // releasing at once stays below the threshold in release_first() and cancels the
            // resize.
            in.bar_resize = OverlayBarResize{e->element, e->start, e->end, e->side, e->side == Side::Start ? e->start : e->end};
            return send(event::BeginOverlayBarResize{e->element, e->side == Side::End});
        }
        if (auto b = hit::overlay_body(c, x, y)) {
            in.bar_move = OverlayBarMove{b->element, b->start, b->end, b->start, b->end};
            return send(event::BeginOverlayBarMove{b->element});
        }
        if (auto a = hit::animation_clip(c, x, y)) {
            // A locked clip can be selected, but no drag is stored, so later moves cannot shift
            // it.
            if (a->locked) return send(event::SelectAnimationClip{a->clip});
            in.animation_drag = AnimationClipDrag{a->clip, a->track, a->start, a->duration, a->start, false};
            return send(event::BeginAnimationClipMove{a->clip, a->track});
        }
        return std::nullopt;
    }

    // ---- right press ----
    std::optional<Action> right_press(float x, float y) {
        using Kind = hit::CameraLaneTarget::Kind;
        // Stays empty when nothing is hit, and an empty list from the canvas is treated the same
        // way. The add button asks for a menu at the playhead, an empty part of the lane for one
        // at the clicked time. No gesture state is touched.
        std::optional<std::vector<TimelineMenuEntry>> entries;
        if (auto t = hit::camera_lane(c, x, y)) {
            if (t->kind == Kind::AddShotButton)
                entries = c.add_shot_menu(c.position);
            else if (t->kind == Kind::EmptyLane)
                entries = c.add_shot_menu(t->time);
            else if (t->kind != Kind::DeleteShotButton && t->key == ShotKey::Stop)
                entries = c.stop_menu(t->shot, t->stop);
            else
                entries = c.shot_menu(t->shot, c.time_at(x));
        } else if (x >= content_origin && y >= 32 && y < 64) {
            // Inside this band only a clip can offer a menu; a miss does not go on to the
            // telemetry tracks.
            if (auto h = hit::clip(c, x, y)) entries = c.clip_menu(h->clip);
        } else if (auto t = hit::track_body(c, x, y)) {
            entries = c.track_menu(t->row);
        }
        if (!entries || entries->empty()) return std::nullopt;
        return send(event::ShowContextMenu{std::move(*entries), x, y});
    }

    // ---- move ----
    std::optional<Action> move(float x, float y) {
        // The cursor and the three handle hovers are refreshed before any gesture is looked at, so
        // they stay current during every drag.
        in.cursor = compositor::drawing::PointF{x, y};
        in.hovered_track_trim = hit::track_trim_handle(c, x, y);
        in.hovered_trim = hit::trim_handle(c, x, y);
        in.hovered_range_handle = hit::export_range_handle(c, x, y);

        // These gestures return before the hover tests below, so the animation clip, overlay edge
        // and group hovers keep their last values while one runs. The drags after those tests
        // still refresh them.
        if (in.key_drag) return move_key(x, y);
        if (in.range_drag) return move_range(x);
        if (in.scrubbing) return move_scrub(x);
        if (in.animation_drag) return move_animation(x);
        if (in.bar_resize) return move_resize(x);
        if (in.bar_move) return move_bar(x);

        in.hovered_animation_clip = hit::animation_clip(c, x, y).has_value();
        if (auto e = hit::overlay_edge(c, x, y))
            in.hovered_edge = OverlayEdge{e->element, e->side};
        else
            in.hovered_edge.reset();
        in.hovered_group = hit::group_badge(c, x, y);

        if (in.group_drag) return send(event::SetGroupOffset{in.group_drag->group, dt(x) + in.group_drag->offset_at_press});
        if (in.clip_drag) return move_clip(x);
        if (in.legacy_drag) return send(event::SetLegacyTelemetryOffset{dt(x) + in.legacy_drag->offset_at_press});
        if (in.track_drag) return send(event::SetTrackOffset{in.track_drag->track, dt(x) + in.track_drag->offset_at_press});
        if (in.track_trim_drag) return move_track_trim(x);
        if (in.trim_drag) return move_trim(x);
        return std::nullopt;
    }

    std::optional<Action> move_key(float x, float y) {
        CameraKeyDrag& d = *in.key_drag;
        const double offset = d.axis == KeyAxis::Time ? x - d.press_x : y - d.press_y;
        // A key has to travel three pixels along its axis before it moves, which keeps a slightly
        // shaky click a click. Once the state is Moving the test no longer applies, so coming back
        // near the press point still sends small offsets.
        if (d.state == KeyDragState::Pressed && std::fabs(offset) < 3) return consumed();
        d.state = KeyDragState::Moving;
        if (!shot_exists(d.shot)) return consumed();
        switch (d.axis) {
            case KeyAxis::Time: return camera(camera_event::KeyRetimed{offset / pps()});
            // Upwards is positive: 22 pixels span 180, so a drag 11 pixels up gives 90. The amount
            // is the whole distance from the press, not the step since the last move.
            case KeyAxis::Pan: return camera(camera_event::KeyPanned{offset * -180.0 / 22.0});
            // An exponential scale, so equal distances up and down undo each other: 30 pixels up
            // give 11, 30 down give 1/11, and no movement gives 1.
            case KeyAxis::Zoom: return camera(camera_event::KeyZoomed{std::exp(offset / -30.0 * k_ln11)});
        }
        return consumed();
    }

    // Snaps unless Shift is held; the snap line follows.
    double snapped_edge(double t, SnapKind kind) {
        // Cleared on each call, so the line disappears as soon as the edge leaves the reach or
        // Shift is pressed. With the playhead at 12 and 100 pixels per second, 12.06 becomes 12
        // and the line is shown there.
        in.snap_indicator.reset();
        if (in.modifiers.shift) return t;
        const Snap s = c.snap_edge_time(t, kind);
        if (!s.snapped) return t;
        in.snap_indicator = s.time;
        return s.time;
    }

    std::optional<Action> move_range(float x) {
        RangeHandleDrag& d = *in.range_drag;
        // Snapping comes before the clamp in export_range_to(), so the limits of the range win
        // over a snap point.
        const double t = snapped_edge(dt(x) + d.time_at_press, SnapKind::Video);
        return send(export_range_to(t, d.side, first_move(d)));
    }

    // Whether this is the drag's first move; later ones are not.
    template <class Drag>
    static bool first_move(Drag& d) {
        // The exchange returns the old flag and sets it in one step, so only the first call for a
        // drag yields true. Call it once per message, because a second call would already report a
        // later move.
        return !std::exchange(d.moved, true);
    }

    // Only the dragged side changes; the other is copied from the canvas. The sides stay at least
    // 0.1 s apart: with the end at 10, a start dragged to 9.97 becomes 9.9.
    event::SetExportRange export_range_to(double t, Side side, bool starts) const {
        if (side == Side::Start) return {clamp_time(t, 0, c.export_end - 0.1), c.export_end, starts};
        return {c.export_start, clamp_time(t, c.export_start + 0.1, c.video_duration), starts};
    }

    std::optional<Action> move_scrub(float x) {
        const double t = clamp_time(c.time_at(x), 0, c.video_duration);
        // Kept even when the seek below is held back, so that ScrubEnded can deliver the last
        // position.
        in.pending_scrub_time = t;
        // The elapsed time is cut to whole milliseconds first: after 65.9 ms the move is still
        // held back, after 66 ms it seeks. last_seek advances only when a seek is sent, so a quick
        // run of moves cannot postpone the next one forever.
        if (in.last_seek && std::chrono::floor<std::chrono::milliseconds>(now - *in.last_seek) < k_scrub_interval) {
            log::event(log::Level::Trace, k_perf, "timeline scrub event (throttled)", {{"time", t}});
            return consumed();
        }
        in.last_seek = now;
        log::event(log::Level::Trace, k_perf, "timeline scrub event (emitting seek)", {{"time", t}});
        return send(event::ScrubTo{t});
    }

    std::optional<Action> move_animation(float x) {
        AnimationClipDrag& d = *in.animation_drag;
        const double t = std::fmax(0.0, dt(x) + d.start);
        const AnimationTrackRow* track = animation_track(d.track);
        if (!track || !animation_clip_exists(d)) return consumed();
        // Clips that merely touch do not collide. With a 2 s clip and a neighbour from 5 to 7, a
        // start of 3 is free because it ends exactly at 5, while 3.5 overlaps and is blocked.
        d.blocked = std::any_of(track->clips.begin(), track->clips.end(), [&](const AnimationClipRow& o) {
            return o.id != d.clip && o.start < t + d.duration && t < o.end;
        });
        // The position follows the pointer even while blocked; the release is what turns the drop
        // down.
        d.cur_start = t;
        return send(event::AnimationClipDragged{d.clip, t, d.blocked});
    }

    std::optional<Action> move_resize(float x) {
        // Works from the start and end saved at the press and keeps the bar at least 0.5 s long.
        // For a bar from 2 to 6, pulling the end far to the left stops at 2.5; pulling it right
        // stops at the total duration.
        OverlayBarResize& d = *in.bar_resize;
        if (d.side == Side::Start)
            d.edge = clamp_time(dt(x) + d.start, 0, d.end - 0.5);
        else
            d.edge = clamp_time(dt(x) + d.end, d.start + 0.5, c.total_duration());
        return send(event::OverlayBarResized{d.element, d.edge, d.side == Side::End});
    }

    // Shifts the bar without changing its length: at either limit both ends are set together. A
    // bar from 4 to 7 dragged 5 s right with a total of 10 would end at 12, so it is placed at 7
    // to 10.
    std::optional<Action> move_bar(float x) {
        OverlayBarMove& d = *in.bar_move;
        const double len = d.end - d.start;
        const double t = dt(x) + d.start;
        double ns = std::fmax(t, 0.0);
        double ne = t < 0 ? len : t + len;
        const double total = c.total_duration();
        if (ne > total) {
            ne = total;
            ns = total - len;
        }
        d.cur_start = ns;
        d.cur_end = ne;
        return send(event::OverlayBarDragged{d.element, ns, ne});
    }

    std::optional<Action> move_clip(float x) {
        ClipDrag& d = *in.clip_drag;
        double t = std::fmax(0.0, dt(x) + d.start);
        const bool ctrl = in.modifiers.ctrl;
        d.snapped = false;
        // Without Ctrl the clip moves freely in time and snaps; with Ctrl it is being reordered
        // and does not snap. Ctrl is read anew on each move, so the mode can change in the middle
        // of a drag.
        if (!ctrl) {
            const Snap s = c.snap_clip_start(t, d.clip);
            if (s.snapped) {
                t = s.time;
                d.snapped = true;
                d.snap_time = s.time;
            }
        } else {
            // counted as if the dragged clip had left the list
            std::size_t index = 0, others = 0;
            bool found = false;
            for (const auto& row : c.clip_rows) {
                if (row.id == d.clip) continue;
                // The slot is in front of the first other clip whose middle lies after t. With 4 s
                // clips at 0, 4 and 8 and the first one dragged, the other middles are 6 and 10: t
                // = 5 gives 0, t = 7 gives 1 and t = 11 gives 2.
                if (!found && row.timeline_start + row.duration / 2 > t) {
                    index = others;
                    found = true;
                }
                ++others;
            }
            d.insert_index = found ? index : others;  // past the last clip
        }
        d.new_start = t;
        d.reorder = ctrl;
        d.ctrl = ctrl;
        return send(event::ClipDragged{ctrl, d.insert_index, d.clip, t, ctrl});
    }

    std::optional<Action> move_track_trim(float x) {
        TrackTrimDrag& d = *in.track_trim_drag;
        const TelemetryTrackRow* row = track_row(d.track);
        if (!row) return consumed();
        double t = dt(x) + d.value_at_press;
        in.snap_indicator.reset();
        if (!in.modifiers.shift) {
            const double tol = 10.0 / pps();
            // Trim values count in the track's own time, and adding the offset gives timeline
            // time. With an offset of 3 and the playhead at 10 the edge snaps to 7, while the line
            // is drawn at 10. The playhead is tried first and wins over the origin when both are
            // in reach.
            if (std::fabs(t - (c.position - row->offset)) <= tol) {
                t = c.position - row->offset;
                in.snap_indicator = c.position;
            } else if (std::fabs(t + row->offset) <= tol) {
                t = -row->offset;
                in.snap_indicator = 0.0;
            }
        }
        const bool starts = first_move(d);
        if (d.handle.side == Side::Start)
            return send(event::TrimTrack{d.track, clamp_time(t, 0, row->trim_end - 0.1), row->trim_end, starts});
        return send(event::TrimTrack{d.track, row->trim_start, clamp_time(t, row->trim_start + 0.1, row->duration), starts});
    }

    std::optional<Action> move_trim(float x) {
        TrimDrag& d = *in.trim_drag;
        // The video trim handles send the same message as the range handles and share their
        // limits; only the telemetry kind goes on below.
        if (d.handle.kind == TrimKind::Video) {
            const double t = snapped_edge(dt(x) + d.value_at_press, SnapKind::Video);
            return send(export_range_to(t, d.handle.side, first_move(d)));
        }
        if (!c.telemetry_duration) return consumed();
        const double t = snapped_edge(dt(x) + d.value_at_press, SnapKind::LegacyTelemetry);
        const bool starts = first_move(d);
        if (d.handle.side == Side::Start)
            return send(event::SetTelemetryTrim{clamp_time(t, 0, c.telemetry_trim_end - 0.1), c.telemetry_trim_end, starts});
        return send(event::SetTelemetryTrim{c.telemetry_trim_start,
                                            clamp_time(t, c.telemetry_trim_start + 0.1, *c.telemetry_duration), starts});
    }

    // ---- release ----
    std::optional<Action> release() {
        // The answer has to be built before end_gestures(), which clears the drag records it
        // reads. The gestures end whatever the answer is, even when the dragged item no longer
        // exists.
        std::optional<Action> out = release_first();
        end_gestures(in);
        return out;
    }

    // Small movements count as clicks, and an item that has disappeared meanwhile is swallowed
    // without an edit. Gestures whose moves already sent their values need no closing message.
    // With no gesture at all the result is std::nullopt, which leaves the release unanswered.
    std::optional<Action> release_first() {
        if (in.key_drag) {
            if (!shot_exists(in.key_drag->shot)) return consumed();
            return camera(camera_event::KeyReleased{in.key_drag->state == KeyDragState::Moving});
        }
        if (in.animation_drag) {
            const AnimationClipDrag& d = *in.animation_drag;
            if (!animation_clip_exists(d)) return consumed();
            if (d.blocked) return send(event::AnimationClipDropRejected{d.clip});
            if (std::fabs(d.cur_start - d.start) <= 0.05) return send(event::SelectAnimationClip{d.clip});
            return send(event::MoveAnimationClip{d.clip, d.cur_start});
        }
        if (in.bar_resize) {
            const OverlayBarResize& d = *in.bar_resize;
            if (!bar(d.element)) return consumed();
            const double was = d.side == Side::Start ? d.start : d.end;
            // Measured on the dragged edge alone: moving an end from 6 to 6.05 cancels, moving it
            // to 6.3 sends the new timing with the start unchanged.
            if (std::fabs(d.edge - was) > 0.1) {
                if (d.side == Side::Start) return send(event::SetOverlayTiming{d.element, d.edge, d.end});
                return send(event::SetOverlayTiming{d.element, d.start, d.edge});
            }
            return send(event::OverlayBarResizeCancelled{});
        }
        if (in.bar_move) {
            const OverlayBarMove& d = *in.bar_move;
            if (!bar(d.element)) return consumed();
            if (std::fabs(d.cur_start - d.start) <= 0.1) return send(event::SelectOverlayBar{d.element});
            return send(event::SetOverlayTiming{d.element, d.cur_start, d.cur_end});
        }
        if (in.group_drag) return consumed();
        if (in.clip_drag) {
            const ClipDrag& d = *in.clip_drag;
            if (!clip_exists(d.clip)) return consumed();
            // Cancelling needs both an almost unchanged start and an unchanged slot. A Ctrl drag
            // that moved the start by 0.05 s but reached another slot is therefore still a drop.
            if (std::fabs(d.new_start - d.start) <= 0.1 && (!d.reorder || d.insert_index == d.index))
                return send(event::ClipDragCancelled{});
            return send(event::ClipDropped{d.reorder, d.insert_index, d.clip, d.new_start});
        }
        if (in.track_trim_drag) {
            const TelemetryTrackRow* row = track_row(in.track_trim_drag->track);
            if (!row) return consumed();
            // Sends the trim the row holds at this moment, not one worked out from the pointer.
            return send(event::TrimTrack{row->id, row->trim_start, row->trim_end});
        }
        if (in.range_drag) return consumed();
        if (in.scrubbing) {
            log::event(log::Level::Trace, k_perf, "timeline scrub complete",
                       {{"final_time", in.pending_scrub_time ? fmt::format("{}", *in.pending_scrub_time) : "none"}});
            return send(event::ScrubEnded{in.pending_scrub_time});
        }
        if (in.legacy_drag || in.track_drag || in.trim_drag) return consumed();
        return std::nullopt;
    }

    // ---- wheel and keys ----
    std::optional<Action> wheel(const WheelScrolled& w, float x) {
        // The stronger axis drives the wheel, the vertical one on a tie, so sideways scrolling
        // works as well. For precise devices 20 units make one step.
        double step = std::fabs(w.dy) >= std::fabs(w.dx) ? w.dy : w.dx;
        if (w.precise) step /= 20.0;
        const float tw = track_width();
        if (!in.modifiers.shift) {
            // Two seconds for each step, independent of zoom: a step of 1 takes the scroll from 10
            // to 8, and the clamp stops it at the ends.
            const double s = clamp_time(c.scroll_offset - 2.0 * step, 0, c.max_scroll(tw, c.pixels_per_second));
            return send(event::SetScroll{s});
        }
        if (x < content_origin) return std::nullopt;
        // Each step changes the zoom by a tenth, from 50 to 55 for a step of 1. A large negative
        // step can make the product zero or less, and the lower limit then takes over.
        const float z = clamp_to(to_f32((step * 0.1 + 1.0) * pps()), c.min_zoom(tw), 100.0f);
        const double off = static_cast<double>(x - content_origin);
        // Keeps the time under the pointer in place. With scroll 10, a pointer 200 pixels into the
        // track and zoom going from 50 to 100, that time is 14; the new scroll is 12, and 12 + 200
        // / 100 is 14 again. The clamp after it can break this near the ends.
        double s = c.scroll_offset + off / pps() - off / static_cast<double>(z);
        s = clamp_time(s, 0, c.max_scroll(tw, z));
        return send(event::SetZoomAndScroll{s, z});
    }

    std::optional<Action> key(const ui::KeyPressed& k) {
        // Delete and Backspace belong to a focused text field, so they must not reach the
        // timeline's selection.
        if (text_input_has_focus()) return std::nullopt;
        auto m = c.key_message(k, drag_active(in));
        if (!m) return std::nullopt;
        return send(std::move(*m));
    }
};

}  // namespace

std::optional<TimelineEvent> TimelineCanvas::take_fit_request(float width) const {
    // The request stays pending until a layout with a positive width arrives, and is then cleared
    // so that it is answered once. Written this way round, the test also rejects a NaN width.
    if (!fit_request_ || !(width > 0)) return std::nullopt;
    fit_request_ = false;
    return event::FitToWidth{std::fmax(0.0f, width - content_origin)};
}

// Deletes one thing per key press, the most specific first: a selected stop, otherwise its shot,
// otherwise the first selected overlay bar. A selected shot hides any selected bar.
std::optional<TimelineEvent> TimelineCanvas::key_message(const KeyPressed& k, bool drag_in_progress) const {
    if (k.key != keys::Delete && k.key != keys::Backspace) return std::nullopt;
    if (drag_in_progress) return std::nullopt;
    if (selected_shot) {
        const auto& [shot, stop] = *selected_shot;
        if (stop) return event::Camera{camera_event::DeleteStop{shot.clip, shot.index, *stop}};
        return event::Camera{camera_event::DeleteShot{shot.clip, shot.index}};
    }
    for (const auto& b : overlay_bars)
        if (b.selected) return event::DeleteOverlayBar{b.element};
    return std::nullopt;
}

std::optional<TimelineCanvas::LaneTarget> TimelineCanvas::camera_lane_target_at(compositor::drawing::PointF p) const {
    if (!window_place) return std::nullopt;
    const Viewport& vp = *window_place;
    // The point comes in window coordinates and is made relative to the widget, as the hit tests
    // expect. Without a recorded window place there is nothing to subtract, hence the early
    // return.
    const float x = p.x - vp.x, y = p.y - vp.y;
    if (x < content_origin || x >= vp.width || y < 0 || y >= vp.height || y >= 116) return std::nullopt;
    const auto t = hit::camera_lane(*this, x, y);
    if (!t) return std::nullopt;
    using Kind = hit::CameraLaneTarget::Kind;
    LaneTarget out;
    // A shot's keys and its delete button stand for that shot, an empty lane leaves the shot
    // unset, and the add button and graph keys are no target.
    if (t->kind == Kind::ShotKey || t->kind == Kind::DeleteShotButton)
        out.shot = t->shot;
    else if (t->kind != Kind::EmptyLane)
        return std::nullopt;
    // Within 8 pixels of the playhead its exact time is used, so a near hit does not land a
    // fraction beside it.
    out.time = std::fabs(x - x_of(position)) <= 8 ? position : time_at(x);
    return out;
}

std::optional<Action> TimelineCanvas::update(TimelineInteraction& in, const TimelineInput& input, Viewport bounds,
                                             Clock::time_point now) const {
    // Recorded first, even when the event is then spent on a fit request.
    viewport = bounds;
    // the event that meets the request is used up by it
    if (auto fit = take_fit_request(bounds.width)) return Action{std::move(*fit), false, false};
    Step step{*this, in, bounds.width, now};
    auto inside = [&](Point p) {
        return p.x >= bounds.x && p.x < bounds.x + bounds.width && p.y >= bounds.y && p.y < bounds.y + bounds.height;
    };
    // Accepted wherever the pointer is, because the gestures read the stored modifiers and not the
    // event's own.
    if (const auto* m = std::get_if<ModifiersChanged>(&input)) {
        in.modifiers = m->modifiers;
        return std::nullopt;
    }
    if (const auto* k = std::get_if<ui::KeyPressed>(&input)) return step.key(*k);
    if (const auto* p = std::get_if<PointerPressed>(&input)) {
        if (!inside(p->position)) return std::nullopt;
        const float x = p->position.x - bounds.x, y = p->position.y - bounds.y;
        if (p->button == MouseButton::Left) return step.press(x, y);
        if (p->button == MouseButton::Right) return step.right_press(x, y);
        return std::nullopt;
    }
    // Deliberately without the inside test: a drag released outside the widget must still end.
    // Moves outside are ignored, so such a release uses the last position seen inside.
    if (const auto* r = std::get_if<PointerReleased>(&input)) {
        if (r->button != MouseButton::Left) return std::nullopt;
        return step.release();
    }
    if (const auto* w = std::get_if<WheelScrolled>(&input)) {
        if (!inside(w->position)) return std::nullopt;
        return step.wheel(*w, w->position.x - bounds.x);
    }
    if (const auto* m = std::get_if<PointerMoved>(&input)) {
        if (!inside(m->position)) return std::nullopt;
        return step.move(m->position.x - bounds.x, m->position.y - bounds.y);
    }
    return std::nullopt;
}

CursorShape TimelineCanvas::mouse_interaction(const TimelineInteraction& in, Viewport bounds,
                                              std::optional<compositor::drawing::PointF> cursor) const {
    // Running gestures decide the shape before the cursor position is looked at, so it holds while
    // the pointer is outside the widget. The hover tests below then follow much the same order as
    // press(), handles before bodies.
    if (in.range_drag || in.trim_drag || in.track_trim_drag) return CursorShape::ResizeHorizontal;
    if (in.scrubbing) return CursorShape::Grabbing;
    if (in.legacy_drag) return CursorShape::Grab;
    if (in.track_drag) return CursorShape::Grabbing;
    if (in.animation_drag) return in.animation_drag->blocked ? CursorShape::NotAllowed : CursorShape::Grabbing;
    if (in.clip_drag) return CursorShape::Grabbing;
    if (in.bar_resize) return CursorShape::ResizeHorizontal;
    if (in.bar_move || in.key_drag) return CursorShape::Grabbing;
    if (!cursor) return CursorShape::Default;
    const float x = cursor->x - bounds.x, y = cursor->y - bounds.y;
    if (x < 0 || y < 0 || x >= bounds.width || y >= bounds.height) return CursorShape::Default;
    if (auto t = hit::camera_lane(*this, x, y, hit::LaneSearch::FirstHandle)) {
        using Kind = hit::CameraLaneTarget::Kind;
        switch (t->kind) {
            case Kind::ShotKey: return t->key == ShotKey::Body ? CursorShape::Grab : CursorShape::ResizeHorizontal;
            case Kind::GraphKey: return CursorShape::ResizeVertical;
            default: return CursorShape::Pointer;
        }
    }
    if (x < content_origin) return CursorShape::Default;
    if (hit::export_range_handle(*this, x, y) || hit::track_trim_handle(*this, x, y) || hit::trim_handle(*this, x, y))
        return CursorShape::ResizeHorizontal;
    // The clip test uses a fixed y of 48, so only x decides between a clip and the space beside
    // it.
    if (y >= 28 && y < 68) return hit::clip(*this, x, 48) ? CursorShape::Grab : CursorShape::Pointer;  // the whole row band
    if (hit::track_body(*this, x, y) || hit::legacy_telemetry_body(*this, x, y)) return CursorShape::Grab;
    if (hit::segments_header(*this, y) || hit::segment_marker(*this, x, y)) return CursorShape::Pointer;
    if (hit::overlay_edge(*this, x, y)) return CursorShape::ResizeHorizontal;
    if (hit::overlay_body(*this, x, y) || hit::animation_clip(*this, x, y)) return CursorShape::Grab;
    return CursorShape::Default;
}

}  // namespace corvanta::ui::timeline
