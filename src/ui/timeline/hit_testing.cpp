/*
 * Turns a canvas point into the timeline item under it, computing positions afresh from
 * TimelineCanvas on each call. A query first rejects points outside its own band, then walks its
 * rows, bars or handles; where several fit, the order of the tests decides, except for a
 * nearest-dot search. camera_lane chooses between the collapsed row, the expanded row and the
 * graph rows, and the graph rows lean on lane_hits for their dots. No state is kept between calls.
 * Bands of different queries can overlap (group_badge and clip both cover y 32 to 34), so a caller
 * sets the priority by the order in which it asks.
 */
#include "ui/timeline/hit_testing.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"
#include "ui/timeline/lane_hits.h"

namespace corvanta::ui::timeline::hit {
namespace {

constexpr float k_handle_reach = 12.0f;  // In/Out, range and trim handles: strictly closer than this
constexpr float k_key_reach = 6.0f;

bool in_track_area(float x) { return x >= content_origin; }
// Strict, so a point exactly `reach` away misses; the body tests accept that very point, which
// leaves no gap between handle and body.
bool near(float a, float b, float reach) { return std::fabs(a - b) < reach; }

// Row band i of the telemetry rows: [T + 40 i + 4, T + 40 (i + 1) - 4).
bool in_row_band(const Bands& b, std::size_t i, float y) {
    // With b.T at 200, row 1 answers from y 244 up to but not including 276; the 8 pixels between
    // two rows belong to neither.
    const float top = b.T + 40.0f * static_cast<float>(i);
    return y >= top + 4 && y < top + 36;
}

// The legacy bar uses row 0 of the same bands as the tracks, so it counts only while there are no
// tracks; otherwise one point could hit both.
bool legacy_shown(const TimelineCanvas& c) { return c.telemetry_tracks.empty() && c.telemetry_duration.has_value(); }

bool is_selected_shot(const TimelineCanvas& c, const CameraShotRow& row) {
    return c.selected_shot && c.selected_shot->first == row.shot_key;
}

// The graph rows of the expanded lane: the lane's dots, whose top is 116.
constexpr float k_graph_lane_top = 116.0f;

// The selected Shot's dots come first, so a Shot lying over it does not take its keys away; the
// press takes the nearest dot, the pointer's shape any dot with a handle.
std::optional<hit_testing::LaneHit> graph_hit(const TimelineCanvas& c, std::span<const hit_testing::LaneShot> shots,
                                              const hit_testing::LaneGeometry& g, float x, float y, LaneSearch search) {
    const bool nearest = search == LaneSearch::Nearest;
    // `shots` must run parallel to c.camera_shots, since `s` indexes both; lane_shots keeps this
    // by making one entry per row in row order.
    for (std::size_t s = 0; s < shots.size(); ++s) {
        if (!is_selected_shot(c, c.camera_shots[s])) continue;
        auto hit =
            nearest ? hit_testing::nearest_key_in_shot(shots[s], g, x, y) : hit_testing::first_key_in_shot(shots[s], g, x, y);
        // A miss on the selected Shot only ends its head start: the search over all Shots below
        // still runs.
        if (!hit) break;
        // A search of one Shot answers index 0, so the real row has to be put back before the hit
        // leaves.
        hit->shot_index = s;
        return hit;
    }
    return nearest ? hit_testing::nearest_key(shots, g, x, y) : hit_testing::first_key(shots, g, x, y);
}

std::optional<CameraLaneTarget> graph_key(const TimelineCanvas& c, float x, float y, LaneSearch search) {
    // For yaws within ±180, pan dots lie between y 122 and 166, and zoom dots between 177 and 207,
    // so 172 parts the two. Only one curve is searched: a zoom dot at 177 is not hit from y 171,
    // although that is within the 8-pixel reach.
    const Graph graph = y < 172 ? Graph::Pan : Graph::Zoom;
    const hit_testing::LaneGeometry g{c.scroll_offset, c.pixels_per_second, k_graph_lane_top,
                                      graph == Graph::Pan ? hit_testing::CurveMode::Yaw : hit_testing::CurveMode::FieldOfView};
    const auto shots = hit_testing::lane_shots(c.camera_shots);
    if (const auto hit = graph_hit(c, shots, g, x, y, search))
        return CameraLaneTarget{CameraLaneTarget::Kind::GraphKey, hit->shot_index, hit->shot, hit->handle, hit->stop, graph, 0};
    // A miss is still a hit on the lane, carrying the time under the pointer. `graph` stays Pan
    // here even in the zoom half, so it tells nothing for EmptyLane.
    return CameraLaneTarget{CameraLaneTarget::Kind::EmptyLane, 0, {}, ShotKey::Body, 0, Graph::Pan, c.time_at(x)};
}

CameraLaneTarget key_target(std::size_t r, const CameraShotRow& row, ShotKey key, std::size_t stop = 0) {
    return CameraLaneTarget{CameraLaneTarget::Kind::ShotKey, r, row.shot_key, key, stop, Graph::Pan, 0};
}

// Returns row indices sorted by t0, leaving the rows themselves in place so the indices stay valid
// for callers. Starts of 5, 2 and 5 give 1, 0, 2. Callers walk this backwards, so the Shot that
// starts last is tried first, and on equal starts the later row wins.
std::vector<std::size_t> shots_by_start(const TimelineCanvas& c) {
    std::vector<std::size_t> order(c.camera_shots.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return c.camera_shots[a].t0 < c.camera_shots[b].t0; });
    return order;
}

// Tries each Shot's parts from the smallest target to the largest: delete button, swing keys, hold
// keys, stops, then the body. A Shot that covers x but has no part at the point does not end the
// search, so one lying beneath it can still answer.
std::optional<CameraLaneTarget> shot_row_collapsed(const TimelineCanvas& c, float x, float y) {
    const auto order = shots_by_start(c);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const std::size_t r = *it;
        const auto& row = c.camera_shots[r];
        if (x < c.x_of(row.lo) || x > c.x_of(row.hi)) continue;
        // Key times outside lo..hi are pulled to that edge: with lo at 10, a t0 of 8 puts its key
        // at 10, where it can still be grabbed.
        const float x0 = c.x_of(clamp_to(row.t0, row.lo, row.hi)), x1 = c.x_of(clamp_to(row.t1, row.lo, row.hi));
        const float x2 = c.x_of(clamp_to(row.t2, row.lo, row.hi)), x3 = c.x_of(clamp_to(row.t3, row.lo, row.hi));
        // The button is centred 10 pixels right of the hold's end. With x2 at 300 it takes 302 to
        // 318, and because it is tested first it also wins 302 to 306 from the HoldEnd key, whose
        // reach ends at 306.
        if (is_selected_shot(c, row) && std::fabs(x - (x2 + 10)) <= 8)
            return CameraLaneTarget{CameraLaneTarget::Kind::DeleteShotButton, r, row.shot_key, ShotKey::Body, 0, Graph::Pan, 0};
        // Swing keys answer at any height of the lane and come before At and HoldEnd, so where x0
        // and x1 nearly coincide the swing key wins. Without a swing they are skipped, which
        // leaves the hold keys reachable.
        if (!row.no_swing) {
            if (std::fabs(x - x0) <= k_key_reach) return key_target(r, row, ShotKey::SwingInStart);
            if (std::fabs(x - x3) <= k_key_reach) return key_target(r, row, ShotKey::SwingOutEnd);
        }
        if (y >= 73 && y <= 95) {
            if (std::fabs(x - x1) <= k_key_reach) return key_target(r, row, ShotKey::At);
            if (std::fabs(x - x2) <= k_key_reach) return key_target(r, row, ShotKey::HoldEnd);
        }
        // Stops are tested last of the keys, so one lying under another key gives way to it. `s`
        // is the position in stop_times and travels on as the target's stop.
        for (std::size_t s = 0; s < row.stop_times.size(); ++s)
            if (std::fabs(x - c.x_of(row.stop_times[s])) <= k_key_reach) return key_target(r, row, ShotKey::Stop, s);
        if (x >= x0 && x <= x3 && y >= 77 && y <= 111) return key_target(r, row, ShotKey::Body);
    }
    return CameraLaneTarget{CameraLaneTarget::Kind::EmptyLane, 0, {}, ShotKey::Body, 0, Graph::Pan, c.time_at(x)};
}

std::optional<CameraLaneTarget> shot_row_expanded(const TimelineCanvas& c, float x, float y) {
    const auto order = shots_by_start(c);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const std::size_t r = *it;
        const auto& row = c.camera_shots[r];
        if (x < c.x_of(row.lo) || x > c.x_of(row.hi)) continue;
        // Here keys are round dots on two lines, swing ends at y 107 and the rest at 79. The reach
        // is a true distance: 3 across and 4 down is 5 and hits, 5 and 5 is about 7.1 and misses.
        // The first key in row order wins, not the nearest.
        for (const auto& k : row.keys) {
            const bool swing = k.kind == ShotKey::SwingInStart || k.kind == ShotKey::SwingOutEnd;
            if (std::hypot(x - c.x_of(k.time), y - (swing ? 107.0f : 79.0f)) <= k_key_reach)
                return key_target(r, row, k.kind, k.stop_index);
        }
        const float x0 = c.x_of(clamp_to(row.t0, row.lo, row.hi)), x3 = c.x_of(clamp_to(row.t3, row.lo, row.hi));
        // No test of y is needed: camera_lane calls this only for y from 68 up to 116, and the
        // body takes that whole height.
        if (x >= x0 && x <= x3) return key_target(r, row, ShotKey::Body);
    }
    return CameraLaneTarget{CameraLaneTarget::Kind::EmptyLane, 0, {}, ShotKey::Body, 0, Graph::Pan, c.time_at(x)};
}

// The first bar, in start order, whose lane row holds y and for which `test` answers.
template <class Hit, class Test>
std::optional<Hit> first_bar_row(const TimelineCanvas& c, float x, float y, Test test) {
    if (!in_track_area(x) || c.overlay_bars.empty()) return std::nullopt;
    const Bands b = c.bands();
    if (y < b.O || y >= b.O + b.ho) return std::nullopt;
    // Bars that fail `test` are passed over, so a later bar in the same lane can still answer.
    for (const auto& [i, lane] : c.overlay_lanes().lanes) {
        // Lanes are 20 pixels apart and answer over 16, both ends included. With b.O at 300, lane
        // 1 covers y 322 to 338.
        const float top = b.O + 2 + 20.0f * static_cast<float>(lane);
        if (y < top || y > top + 16) continue;
        if (auto hit = test(c.overlay_bars[i])) return hit;
    }
    return std::nullopt;
}

}  // namespace

// Borrows key_dot_y so that a height worked out here agrees with the dots being hit. The two zeros
// are the view start and scale, which only x depends on. A yaw of 0 gives 116 + 28 = 144.
float pan_y(double yaw) {
    hit_testing::LaneKeyPoint k;
    k.yaw_deg = yaw;
    return hit_testing::key_dot_y({0, 0, k_graph_lane_top, hit_testing::CurveMode::Yaw}, k);
}

float zoom_y(double hfov) {
    hit_testing::LaneKeyPoint k;
    k.hfov_deg = hfov;
    return hit_testing::key_dot_y({0, 0, k_graph_lane_top, hit_testing::CurveMode::FieldOfView}, k);
}

std::optional<CameraLaneTarget> camera_lane(const TimelineCanvas& c, float x, float y, LaneSearch search) {
    if (!c.has_camera_lane) return std::nullopt;
    const float bottom = c.camera_lane_expanded ? 212.0f : 116.0f;
    // Written as a negated range so that a NaN y is turned away too.
    if (!(y >= 68 && y < bottom)) return std::nullopt;
    if (x < content_origin) {
        // Left of the track area only this 20 by 20 square responds; the rest of the lane's header
        // gives nothing.
        if (x >= 82 && x < 102 && y >= 82 && y < 102)
            return CameraLaneTarget{CameraLaneTarget::Kind::AddShotButton, 0, {}, ShotKey::Body, 0, Graph::Pan, 0};
        return std::nullopt;
    }
    // `search` matters only on the graph rows; the Shot rows use their own fixed order either way.
    if (c.camera_lane_expanded) return y >= 116 ? graph_key(c, x, y, search) : shot_row_expanded(c, x, y);
    return shot_row_collapsed(c, x, y);
}

std::optional<Side> export_range_handle(const TimelineCanvas& c, float x, float y) {
    if (!in_track_area(x) || !(c.video_duration > 0) || y < 12 || y > 29) return std::nullopt;
    // Start is asked first, so when both handles are in reach it wins even if End is closer: with
    // handles at 100 and 110, a point at 108 gives Start.
    if (near(x, c.x_of(c.export_start), k_handle_reach)) return Side::Start;
    if (near(x, c.x_of(c.export_end), k_handle_reach)) return Side::End;
    return std::nullopt;
}

std::optional<TrimHandle> trim_handle(const TimelineCanvas& c, float x, float y) {
    if (!in_track_area(x)) return std::nullopt;
    // The video's trim handles sit at the export range's times, the same as export_range_handle,
    // but in the clip band (32 to 64) instead of 12 to 29.
    if (y >= 32 && y < 64 && c.video_duration > 0) {
        if (near(x, c.x_of(c.export_start), k_handle_reach)) return TrimHandle{TrimKind::Video, Side::Start};
        if (near(x, c.x_of(c.export_end), k_handle_reach)) return TrimHandle{TrimKind::Video, Side::End};
    }
    if (legacy_shown(c) && in_row_band(c.bands(), 0, y)) {
        // Telemetry trims count from the data's own start, so the offset is added: offset 5 and
        // trim start 2 put the handle at 7 seconds.
        const double o = c.telemetry_offset;
        if (near(x, c.x_of(o + c.telemetry_trim_start), k_handle_reach))
            return TrimHandle{TrimKind::LegacyTelemetry, Side::Start};
        if (near(x, c.x_of(o + c.telemetry_trim_end), k_handle_reach)) return TrimHandle{TrimKind::LegacyTelemetry, Side::End};
    }
    return std::nullopt;
}

bool legacy_telemetry_body(const TimelineCanvas& c, float x, float y) {
    if (!in_track_area(x) || !legacy_shown(c) || !in_row_band(c.bands(), 0, y)) return false;
    const float l = c.x_of(c.telemetry_offset + c.telemetry_trim_start);
    const float r = c.x_of(c.telemetry_offset + c.telemetry_trim_end);
    // Gives up 12 pixels at each end to the trim handles: a bar from 100 to 200 has its body from
    // 112 to 188. A bar narrower than 24 pixels has no body at all.
    return x >= l && x <= r && x - l >= k_handle_reach && r - x >= k_handle_reach;
}

std::optional<TrackTrimHandle> track_trim_handle(const TimelineCanvas& c, float x, float y) {
    if (!in_track_area(x)) return std::nullopt;
    const Bands b = c.bands();
    for (std::size_t i = 0; i < c.telemetry_tracks.size(); ++i) {
        if (!in_row_band(b, i, y)) continue;
        const auto& row = c.telemetry_tracks[i];
        if (near(x, c.x_of(row.offset + row.trim_start), k_handle_reach)) return TrackTrimHandle{i, Side::Start};
        if (near(x, c.x_of(row.offset + row.trim_end), k_handle_reach)) return TrackTrimHandle{i, Side::End};
    }
    return std::nullopt;
}

// Same handle margins as legacy_telemetry_body. The hit carries both the row index and the track's
// id, so a track can still be identified if the rows change order.
std::optional<TrackBodyHit> track_body(const TimelineCanvas& c, float x, float y) {
    if (!in_track_area(x)) return std::nullopt;
    const Bands b = c.bands();
    for (std::size_t i = 0; i < c.telemetry_tracks.size(); ++i) {
        if (!in_row_band(b, i, y)) continue;
        const auto& row = c.telemetry_tracks[i];
        const float l = c.x_of(row.offset + row.trim_start), r = c.x_of(row.offset + row.trim_end);
        if (x >= l && x <= r && x - l >= k_handle_reach && r - x >= k_handle_reach) return TrackBodyHit{i, row.id};
    }
    return std::nullopt;
}

std::optional<ClipHit> clip(const TimelineCanvas& c, float x, float y) {
    if (!in_track_area(x) || y < 32 || y >= 64) return std::nullopt;
    for (std::size_t i = 0; i < c.clip_rows.size(); ++i) {
        const auto& row = c.clip_rows[i];
        // Half-open, so where one clip ends and the next begins the shared edge belongs to the
        // later clip.
        if (c.x_of(row.timeline_start) <= x && x < c.x_of(row.timeline_start + row.duration)) return ClipHit{row.id, i};
    }
    return std::nullopt;
}

std::optional<std::uint64_t> group_badge(const TimelineCanvas& c, float x, float y) {
    if (!in_track_area(x) || y < 20 || y > 34) return std::nullopt;
    for (const auto& g : c.groups) {
        bool any = false;
        float right = 0;
        for (const auto& row : c.clip_rows)
            if (std::find(g.clip_ids.begin(), g.clip_ids.end(), row.id) != g.clip_ids.end()) {
                const float e = c.x_of(row.timeline_start + row.duration);
                // The first end found is taken as it is, since the starting 0 would beat ends
                // scrolled off to the left, which are negative.
                right = any ? std::fmax(right, e) : e;
                any = true;
            }
        // A group with no clip in the rows has no badge; without this skip it would be placed from
        // the unset 0.
        if (!any) continue;
        // The badge hangs on the group's rightmost clip end. Members ending at 300 and 420 give a
        // centre of 412 and a hit from 405 to 419.
        const float cx = right - 8;
        if (x >= cx - 7 && x <= cx + 7) return g.id;
    }
    return std::nullopt;
}

// Takes no x, so the header answers across the full width, and it does so while the segments are
// collapsed as well.
bool segments_header(const TimelineCanvas& c, float y) {
    if (c.segments.empty()) return false;
    const Bands b = c.bands();
    return y >= b.S && y < b.S + 28;
}

std::optional<std::size_t> segment_marker(const TimelineCanvas& c, float x, float y) {
    if (!in_track_area(x) || c.segments.empty() || c.segments_collapsed) return std::nullopt;
    const Bands b = c.bands();
    if (y < b.S + 28 || y >= b.S + b.hs) return std::nullopt;
    for (const auto& [i, lane] : c.segment_lanes().lanes) {
        // Lanes start 2 pixels below the 28-pixel header, 24 apart and 20 high, both ends
        // included; points in the gaps hit nothing.
        const float top = b.S + 30 + 24.0f * static_cast<float>(lane);
        const auto& s = c.segments[i];
        if (y >= top && y <= top + 20 && c.x_of(s.start) <= x && x <= c.x_of(s.end)) return i;
    }
    return std::nullopt;
}

// Edges are the bar's start and end without its fades, with a reach of 8. Start wins when both are
// near.
std::optional<OverlayEdgeHit> overlay_edge(const TimelineCanvas& c, float x, float y) {
    return first_bar_row<OverlayEdgeHit>(c, x, y, [&](const OverlayBarRow& bar) -> std::optional<OverlayEdgeHit> {
        if (near(x, c.x_of(bar.start), 8)) return OverlayEdgeHit{bar.element, bar.start, Side::Start, bar.end};
        if (near(x, c.x_of(bar.end), 8)) return OverlayEdgeHit{bar.element, bar.start, Side::End, bar.end};
        return std::nullopt;
    });
}

std::optional<OverlayBodyHit> overlay_body(const TimelineCanvas& c, float x, float y) {
    return first_bar_row<OverlayBodyHit>(c, x, y, [&](const OverlayBarRow& bar) -> std::optional<OverlayBodyHit> {
        // The fades belong to the body: a start of 4 with a fade-in of 1 answers from 3 seconds.
        // The body also covers the edges, so a caller that wants those to win must ask
        // overlay_edge first.
        if (c.x_of(bar.start - bar.fade_in) <= x && x <= c.x_of(bar.end + bar.fade_out))
            return OverlayBodyHit{bar.element, bar.start, bar.end};
        return std::nullopt;
    });
}

std::optional<AnimationClipHit> animation_clip(const TimelineCanvas& c, float x, float y) {
    if (!in_track_area(x) || c.animation_tracks.empty()) return std::nullopt;
    const Bands b = c.bands();
    if (y < b.A || y >= b.B) return std::nullopt;
    // The band check above keeps y - b.A from going negative, which the cast to an unsigned index
    // needs. 70 pixels down is 70 / 32 = 2.19, so row 2.
    const auto t = static_cast<std::size_t>(std::floor((y - b.A) / 32.0f));
    if (t >= c.animation_tracks.size()) return std::nullopt;
    const auto& track = c.animation_tracks[t];
    // Clips answer over their fades, but the reported duration leaves the fades out. A locked
    // track still gives a hit; the flag is passed on for the caller to act on.
    for (const auto& clip : track.clips)
        if (c.x_of(clip.start - clip.fade_in) <= x && x <= c.x_of(clip.end + clip.fade_out))
            return AnimationClipHit{clip.id, track.id, clip.start, clip.end - clip.start, track.locked};
    return std::nullopt;
}

}  // namespace corvanta::ui::timeline::hit
