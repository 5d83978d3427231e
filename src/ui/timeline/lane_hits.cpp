/*
 * Places the camera lane's key dots and finds the one under a point. lane_shots turns the canvas's
 * rows into key points, key_dot_x and key_dot_y give each dot's centre, and distance_to measures
 * from it for both kinds of search. Drawing from the same two functions keeps a dot and its hit
 * area together. The functions hold no state.
 */
#include "ui/timeline/lane_hits.h"

#include <cmath>

#include "core/numeric.h"
#include "ui/timeline/canvas.h"

namespace corvanta::ui::timeline::hit_testing {

namespace {

// Empty when the key has no dot or lies beyond the reach; exactly 8 pixels still hits. The negated
// comparison also drops a NaN distance.
std::optional<float> distance_to(const LaneKeyPoint& k, const LaneGeometry& g, float x, float y) {
    if (!k.shows_dot) return std::nullopt;
    const float dx = x - key_dot_x(g, k.time), dy = y - key_dot_y(g, k);
    const float d = std::hypot(dx, dy);
    if (!(d <= kKeyDotReach)) return std::nullopt;
    return d;
}

}  // namespace

float key_dot_x(const LaneGeometry& g, double time) {
    // At 10 pixels per second with the view starting at 5, time 8 lies 30 pixels into the track
    // area.
    return content_origin + to_f32(g.pixels_per_second * (time - g.view_start));
}

float key_dot_y(const LaneGeometry& g, const LaneKeyPoint& key) {
    if (g.mode == CurveMode::Yaw) return g.lane_top + to_f32(28.0 - 22.0 * key.yaw_deg / 180.0);
    // Gives 0 at 30 degrees and 1 at 330, since 330 / 30 = 11. The clamp must come before the
    // logarithm, which has no finite value for a field of view of 0 or less.
    const double v = std::log(clamp_to(key.hfov_deg, 30.0, 330.0) / 30.0) / std::log(11.0);
    return g.lane_top + to_f32(91.0 - 30.0 * v);
}

std::optional<LaneHit> nearest_key(std::span<const LaneShot> shots, const LaneGeometry& g, float x, float y) {
    // Lane order: Shots, then their key points; on equal distances the earlier one stays.
    std::optional<LaneHit> best;
    for (std::size_t s = 0; s < shots.size(); ++s)
        for (const auto& k : shots[s].keys)
            if (const auto d = distance_to(k, g, x, y))
                if (!best || *d < best->distance) best = LaneHit{s, shots[s].shot, *d, k.handle, k.stop};
    return best;
}

std::optional<LaneHit> nearest_key_in_shot(const LaneShot& shot, const LaneGeometry& g, float x, float y) {
    return nearest_key(std::span<const LaneShot>(&shot, 1), g, x, y);
}

std::optional<LaneHit> first_key(std::span<const LaneShot> shots, const LaneGeometry& g, float x, float y) {
    // Points marked Body are skipped even when their dot is the closest, because they cannot be
    // dragged.
    for (std::size_t s = 0; s < shots.size(); ++s)
        for (const auto& k : shots[s].keys)
            if (k.handle != ShotKey::Body)
                if (const auto d = distance_to(k, g, x, y)) return LaneHit{s, shots[s].shot, *d, k.handle, k.stop};
    return std::nullopt;
}

std::optional<LaneHit> first_key_in_shot(const LaneShot& shot, const LaneGeometry& g, float x, float y) {
    return first_key(std::span<const LaneShot>(&shot, 1), g, x, y);
}

std::vector<LaneShot> lane_shots(std::span<const CameraShotRow> rows) {
    std::vector<LaneShot> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        // A row without keys still yields an entry, so that positions here match the row indices
        // callers use.
        LaneShot shot{row.shot_key, {}};
        shot.keys.reserve(row.keys.size());
        for (const auto& k : row.keys) {
            LaneKeyPoint p;
            p.shows_dot = k.view.has_value();
            if (k.view) p.yaw_deg = k.view->yaw_deg, p.hfov_deg = k.view->hfov_deg;
            // The graphs' dots are always handles: every key kind but Body is one.
            p.handle = k.kind;
            p.stop = k.stop_index;
            p.time = k.time;
            shot.keys.push_back(p);
        }
        out.push_back(std::move(shot));
    }
    return out;
}

}  // namespace corvanta::ui::timeline::hit_testing
