#pragma once
// The widget's own drag and hover state, kept by the toolkit across frames. A press starts at
// most one gesture, the left release ends it; the drawing and the pointer shape only read it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/input.h"
#include "ui/timeline/data.h"

namespace corvanta::ui::timeline {

enum class Side : std::uint8_t { Start, End };
enum class TrimKind : std::uint8_t { Video, LegacyTelemetry };
enum class KeyAxis : std::uint8_t { Time, Pan, Zoom };
enum class KeyDragState : std::uint8_t { Pressed, Moving };

// `moved`: the drag has sent its first move (which starts its undo step).
struct RangeHandleDrag {
    Side side = Side::Start;
    double time_at_press = 0;
    bool moved = false;
};
struct TrimHandle {
    TrimKind kind = TrimKind::Video;
    Side side = Side::Start;
    friend bool operator==(const TrimHandle&, const TrimHandle&) = default;
};
struct TrimDrag {
    TrimHandle handle;
    double value_at_press = 0;
    bool moved = false;
};
struct LegacyTelemetryDrag {
    double offset_at_press = 0;
};
struct TrackDrag {
    std::size_t row = 0;
    TrackId track;
    double offset_at_press = 0;
};
struct TrackTrimHandle {
    std::size_t row = 0;
    Side side = Side::Start;
    friend bool operator==(const TrackTrimHandle&, const TrackTrimHandle&) = default;
};
struct TrackTrimDrag {
    TrackTrimHandle handle;
    TrackId track;
    double value_at_press = 0;
    bool moved = false;
};
struct ClipDrag {
    ClipId clip = 0;
    std::size_t index = 0;
    double start = 0, duration = 0, gap = 0;  // at the press
    double new_start = 0;
    bool reorder = false;
    std::size_t insert_index = 0;
    bool ctrl = false;
    bool snapped = false;
    double snap_time = 0;
    std::vector<ClipId> group_others;  // the other members of its group, for the ghosts
};
struct GroupOffsetDrag {
    std::uint64_t group = 0;
    double offset_at_press = 0;
};
struct OverlayBarMove {
    std::uint64_t element = 0;
    double start = 0, end = 0;
    double cur_start = 0, cur_end = 0;
};
struct OverlayBarResize {
    std::uint64_t element = 0;
    double start = 0, end = 0;
    Side side = Side::Start;
    double edge = 0;
};
struct OverlayEdge {
    std::uint64_t element = 0;
    Side side = Side::Start;
    friend bool operator==(const OverlayEdge&, const OverlayEdge&) = default;
};
struct AnimationClipDrag {
    std::uint64_t clip = 0, track = 0;
    double start = 0, duration = 0;  // at the press
    double cur_start = 0;
    bool blocked = false;
};
struct CameraKeyDrag {
    float press_x = 0, press_y = 0;
    KeyAxis axis = KeyAxis::Time;
    KeyDragState state = KeyDragState::Pressed;
    ShotRef shot;  // a drag whose Shot has gone sends nothing at release
};

struct TimelineInteraction {
    std::optional<compositor::drawing::PointF> cursor;
    Modifiers modifiers;
    float press_x = 0;
    bool scrubbing = false;
    std::optional<double> pending_scrub_time;
    std::optional<std::chrono::steady_clock::time_point> last_seek;
    std::optional<RangeHandleDrag> range_drag;
    std::optional<Side> hovered_range_handle;
    std::optional<TrimDrag> trim_drag;
    std::optional<TrimHandle> hovered_trim;
    std::optional<LegacyTelemetryDrag> legacy_drag;
    std::optional<TrackDrag> track_drag;
    std::optional<TrackTrimDrag> track_trim_drag;
    std::optional<TrackTrimHandle> hovered_track_trim;
    std::optional<ClipDrag> clip_drag;
    std::optional<GroupOffsetDrag> group_drag;
    std::optional<std::uint64_t> hovered_group;
    std::optional<OverlayBarMove> bar_move;
    std::optional<OverlayBarResize> bar_resize;
    std::optional<OverlayEdge> hovered_edge;
    std::optional<AnimationClipDrag> animation_drag;
    bool hovered_animation_clip = false;
    std::optional<CameraKeyDrag> key_drag;
    std::optional<double> snap_indicator;
};

}  // namespace corvanta::ui::timeline
