#pragma once
// What lies under a canvas point, with the tolerances that make handles easy to grab. The
// drawing places the same things at the same positions. Read-only over TimelineCanvas.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "ui/timeline/canvas.h"

namespace corvanta::ui::timeline::hit {

enum class Graph : std::uint8_t { Pan, Zoom };

struct CameraLaneTarget {
    enum class Kind : std::uint8_t { AddShotButton, DeleteShotButton, ShotKey, GraphKey, EmptyLane } kind = Kind::EmptyLane;
    std::size_t row = 0;  // index into camera_shots (keys and the delete button)
    ShotRef shot;
    ShotKey key = ShotKey::Body;
    std::size_t stop = 0;
    Graph graph = Graph::Pan;
    double time = 0;  // EmptyLane
};

struct ClipHit {
    ClipId clip = 0;
    std::size_t index = 0;
};
struct TrackBodyHit {
    std::size_t row = 0;
    TrackId track;
};
struct OverlayEdgeHit {
    std::uint64_t element = 0;
    double start = 0;
    Side side = Side::Start;
    double end = 0;
};
struct OverlayBodyHit {
    std::uint64_t element = 0;
    double start = 0, end = 0;
};
struct AnimationClipHit {
    std::uint64_t clip = 0, track = 0;
    double start = 0, duration = 0;
    bool locked = false;
};

// Pan and zoom graph rows: y of a yaw (degrees) and of a horizontal field of view.
float pan_y(double yaw);
float zoom_y(double hfov);

// What the camera lane holds at the point. On the graph rows a press takes the nearest dot and the
// pointer's shape asks for any dot with a handle; the selected Shot's dots come first.
enum class LaneSearch : std::uint8_t { Nearest, FirstHandle };
std::optional<CameraLaneTarget> camera_lane(const TimelineCanvas& c, float x, float y, LaneSearch search = LaneSearch::Nearest);
std::optional<Side> export_range_handle(const TimelineCanvas& c, float x, float y);
std::optional<TrimHandle> trim_handle(const TimelineCanvas& c, float x, float y);
bool legacy_telemetry_body(const TimelineCanvas& c, float x, float y);
std::optional<TrackTrimHandle> track_trim_handle(const TimelineCanvas& c, float x, float y);
std::optional<TrackBodyHit> track_body(const TimelineCanvas& c, float x, float y);
std::optional<ClipHit> clip(const TimelineCanvas& c, float x, float y);
std::optional<std::uint64_t> group_badge(const TimelineCanvas& c, float x, float y);
bool segments_header(const TimelineCanvas& c, float y);
std::optional<std::size_t> segment_marker(const TimelineCanvas& c, float x, float y);
std::optional<OverlayEdgeHit> overlay_edge(const TimelineCanvas& c, float x, float y);
std::optional<OverlayBodyHit> overlay_body(const TimelineCanvas& c, float x, float y);
std::optional<AnimationClipHit> animation_clip(const TimelineCanvas& c, float x, float y);

}  // namespace corvanta::ui::timeline::hit
