/*
 * Lays out a repeatable sample timeline from a handful of counts and loads it into a canvas. The
 * clips go first, because their lengths and gaps add up to the total that places the export range,
 * rides, segments, overlay bars, animation clips and switchpoint. Groups then refer to those clips
 * by id, and each telemetry row gets a synthetic ride. Choices such as names, colours and flags
 * follow from loop indices, so equal sizes give equal content.
 */
#pragma once
// A filled timeline for the demo window and the benchmarks: clips in groups (one of them a 360
// clip with Shots), telemetry rows of 1 Hz tracks with drift, segments, overlay bars and
// animation tracks.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "telemetry/track.h"
#include "timeline/clip.h"
#include "timeline/timeline.h"
#include "ui/timeline/canvas.h"

namespace corvanta::sample_timeline {

// A count of zero leaves that kind of row out. The defaults give clips starting at 0, 60, 120, 188
// and 248 s and a total of 308 s.
struct Sizes {
    int clips = 5;
    double clip_seconds = 60;
    int groups = 1;
    int tracks = 2;
    int segments = 4;
    int bars = 4;
    int animation_tracks = 1;
    int animation_clips = 3;
    int shots = 4;
};

// Both ends are included: 277.2 s gives points at 0 to 277, 278 in all. Every ride starts at the
// same instant, so only length and phase tell two rides apart.
inline std::shared_ptr<const telemetry::TelemetryTrack> ride(double seconds, double phase) {
    std::vector<telemetry::TelemetryPoint> points;
    const auto t0 = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    for (int i = 0; i <= static_cast<int>(seconds); ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = t0 + std::chrono::seconds(i);
        // The two swings add up to at most 7, so the speed stays between 1 and 15 m/s and never
        // goes negative.
        p.speed_mps = 8 + 5 * std::sin(i / 40.0 + phase) + 2 * std::sin(i / 7.0);
        points.push_back(p);
    }
    return std::make_shared<const telemetry::TelemetryTrack>(telemetry::TelemetryTrack::from_points(std::move(points)));
}

inline void fill(ui::timeline::TimelineCanvas& c, const Sizes& n) {
    namespace tw = ui::timeline;
    std::vector<timeline::Clip> clips;
    double t = 0;
    for (int i = 0; i < n.clips; ++i) {
        timeline::Clip clip;
        clip.id = static_cast<timeline::ClipId>(i + 1);
        clip.filename = "GX01" + std::to_string(1000 + i) + ".MP4";
        // The one gap comes before the fourth clip, so fewer than four clips lie end to end.
        clip.gap_before = i == 3 ? 8 : 0;
        t += clip.gap_before;
        clip.timeline_start = t;
        clip.duration = n.clip_seconds;
        t += clip.duration;
        if (i == 1) {
            // the 360 clip, whose Shots fill the camera lane
            timeline::ClipReframe r;
            r.base = {10, 0, 0, 100, 0};
            for (int s = 0; s < n.shots; ++s) {
                timeline::CameraShot shot;
                shot.name = s % 2 ? "Look Back" : "Take in the View";
                // Shots are spread evenly: four on a 60 s clip arrive at 4, 19, 34 and 49 s and
                // hold 4.5 s each, so the last has swung out by 55 s.
                shot.at = 4 + s * clip.duration / std::max(1, n.shots);
                shot.swing_in = 1.5;
                shot.hold = 0.3 * clip.duration / std::max(1, n.shots);
                shot.swing_out = 1.5;
                shot.view = {s % 2 ? 170.0 : -60.0, 5, 0, 90.0 + 20.0 * (s % 3), 0};
                shot.style = s % 3 == 2 ? timeline::ShotCurve::Glide : timeline::ShotCurve::Smooth;
                // Every other Shot gets a stop halfway through its hold, at 2.25 s of 4.5, so
                // Shots with and without stops both appear.
                if (s % 2 == 0) shot.stops = {{shot.hold / 2, {40, 0, 0, 120, 0}, timeline::ShotCurve::Linear}};
                r.shots.push_back(shot);
            }
            clip.reframe = r;
        }
        clips.push_back(clip);
    }
    const double total = t;
    c.set_clips(clips);
    std::vector<timeline::ClipGroup> groups;
    // This division runs even with no groups, so the inner maximum keeps it from dividing by zero.
    // Five clips in two groups give two clips each.
    const int per = std::max(1, n.clips / std::max(1, n.groups));
    for (int g = 0; g < n.groups; ++g) {
        timeline::ClipGroup group;
        group.id = static_cast<std::uint64_t>(g + 1);
        group.name = "Group " + std::to_string(g + 1);
        // Group g takes at most 2 + g clips from its share, so some clips can stay ungrouped: one
        // group over five clips holds only the first two.
        for (int i = g * per; i < std::min(n.clips, g * per + std::min(per, 2 + g)); ++i)
            group.clip_ids.push_back(clips[static_cast<std::size_t>(i)].id);
        group.telemetry_offset_seconds = g == 0 ? 1.5 : 0;
        groups.push_back(group);
    }
    c.set_groups(groups);
    c.set_video_duration(total);
    c.set_export_range(0.05 * total, 0.9 * total);

    const tw::Rgba colours[] = {{0.95f, 0.55f, 0.2f, 1}, {0.3f, 0.7f, 0.95f, 1}, {0.6f, 0.85f, 0.4f, 1}};
    std::vector<tw::TelemetryTrackRow> rows;
    for (int i = 0; i < n.tracks; ++i) {
        tw::TelemetryTrackRow row;
        // One byte keeps the ids distinct for up to 256 rows.
        row.id.bytes[0] = static_cast<std::uint8_t>(i + 1);
        row.track = ride(total * 0.9, i);
        row.duration = total * 0.9;
        row.offset = 5.0 * i;
        row.trim_start = i == 0 ? 0 : 20;
        // Later rows lose more at the end: with 277.2 s of ride the first keeps everything, the
        // second keeps 20 to 267.2 s.
        row.trim_end = row.duration - 10.0 * i;
        row.colour = colours[i % 3];
        row.enabled = i != 2;
        row.selected = i == 0;
        row.name = "Ride " + std::to_string(i + 1);
        // The drift falls by one per row, 1.5, 0.5, then -0.5, so a third row shows a negative
        // one.
        row.drift = tw::DriftSpan{0.15 * total, 0.6 * total, 1.5 - i};
        rows.push_back(row);
    }
    c.set_telemetry_tracks(rows);

    std::vector<tw::SegmentRow> segments;
    for (int i = 0; i < n.segments; ++i) {
        tw::SegmentRow s;
        s.name = i % 3 == 0 ? "Col du Galibier" : "Sprint to the bridge";
        s.start = (i + 0.3) * total / std::max(1, n.segments);
        // Odd segments are longer, 1.1 slots against 0.6, and run into the next one: with 77 s
        // slots the second ends at 184.8 s and the third starts at 177.1 s.
        s.end = s.start + 0.6 * total / std::max(1, n.segments) + (i % 2) * 0.5 * total / std::max(1, n.segments);
        s.is_pr = i % 4 == 1;
        s.is_kom = i % 7 == 3;
        s.climb_category = static_cast<std::uint8_t>(i % 6);
        s.enabled = i % 5 != 2;
        segments.push_back(s);
    }
    c.set_segments(segments);

    std::vector<tw::OverlayBarRow> bars;
    const char* names[] = {"Speedometer", "Heart rate", "Power", "Mini map", "Elevation"};
    for (int i = 0; i < n.bars; ++i) {
        tw::OverlayBarRow b;
        b.name = names[i % 5];
        b.element = static_cast<std::uint64_t>(i);
        // Starts are a tenth of the total apart while bars last a sixth, so neighbours overlap.
        // From the eleventh bar on the starts repeat.
        b.start = (i % 10) * total / 10.0 + 2;
        b.end = b.start + total / 6.0;
        b.fade_in = 2;
        b.fade_out = 3;
        b.category = static_cast<tw::OverlayBarCategory>((i * 3) % 12);
        b.selected = i == 1;
        bars.push_back(b);
    }
    c.set_overlay_bars(bars);

    std::vector<tw::AnimationTrackRow> tracks;
    for (int k = 0; k < n.animation_tracks; ++k) {
        tw::AnimationTrackRow track;
        track.id = static_cast<std::uint64_t>(k + 1);
        track.name = "Celebrations";
        track.colour = colours[(k + 1) % 3];
        for (int i = 0; i < n.animation_clips; ++i) {
            tw::AnimationClipRow a;
            a.name = i % 2 ? "Confetti" : "Finish line";
            // Ids stay unique across tracks as long as a track has no more than 100 clips.
            a.id = static_cast<std::uint64_t>(100 * k + i);
            a.start = (i + 0.2) * total / std::max(1, n.animation_clips);
            // A clip covers 0.2 to 0.6 of its slot, so clips on one track never overlap.
            a.end = a.start + 0.4 * total / std::max(1, n.animation_clips);
            a.fade_in = 1;
            a.fade_out = 1;
            a.selected = i == 0 && k == 0;
            track.clips.push_back(a);
        }
        tracks.push_back(track);
    }
    c.set_animation_tracks(tracks);
    c.set_switchpoints({{0.5 * total, colours[1]}});
    c.set_camera_lane_expanded(true);
    // The Shots are read back from the canvas, since the selection needs a key it already holds.
    // With fewer than two clips there is no 360 clip to supply one.
    if (!c.camera_shots.empty())
        c.set_camera_selection(std::pair{c.camera_shots[0].shot_key, std::nullopt}, timeline::ShotKey::At);
}

}  // namespace corvanta::sample_timeline
