/*
 * Declares plain value records for what the timeline widget reports, from scrubbing and scrolling
 * to clip, overlay, animation and telemetry edits. A longer gesture is spread over several
 * records, such as BeginOverlayBarResize, OverlayBarResized and OverlayBarResizeCancelled. Some of
 * these carry no identity, so a receiver has to remember which gesture is running. Camera lane
 * actions and menu contents come ready-made from menu_entry.h and are only wrapped here.
 */
#pragma once
// What the timeline widget sends: its own records, free of application types. The application
// maps them one to one onto its timeline messages (app/views/timeline_adapter.h).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/timeline/event_decl.h"
#include "ui/timeline/menu_entry.h"

namespace corvanta::ui::timeline {

// The widget's messages. Times are timeline seconds.
namespace event {
struct ScrubTo {
    double time = 0;
};
struct ScrubEnded {
    // Empty is distinct from 0, which is a real position at the start of the timeline.
    std::optional<double> time;
};
struct SetLegacyTelemetryOffset {
    double offset = 0;
};
struct SetZoomAndScroll {
    double scroll = 0;
    float zoom = 0;
};
struct FitToWidth {
    float width = 0;
};
struct SetScroll {
    double scroll = 0;
};
// A drag's first move says so: the drag before it, if nothing came between, is over.
struct SetExportRange {
    double start = 0, end = 0;
    bool starts = false;
};
struct SetTelemetryTrim {
    double start = 0, end = 0;
    bool starts = false;
};
struct ClipDragged {
    bool reorder = false;
    std::size_t index = 0;
    ClipId clip = 0;
    double start = 0;
    bool ctrl = false;
};
struct ClipDropped {
    bool reorder = false;
    std::size_t index = 0;
    ClipId clip = 0;
    double start = 0;
};
// Names no clip: the receiver must know from the earlier ClipDragged which one was being moved.
struct ClipDragCancelled {};
struct ToggleSegment {
    std::size_t marker = 0;
};
struct ToggleSegmentsCollapsed {};
struct SelectOverlayBar {
    std::uint64_t element = 0;
};
struct BeginOverlayBarMove {
    std::uint64_t element = 0;
};
struct OverlayBarDragged {
    std::uint64_t element = 0;
    double start = 0, end = 0;
};
struct SetOverlayTiming {
    std::uint64_t element = 0;
    double start = 0, end = 0;
};
struct BeginOverlayBarResize {
    std::uint64_t element = 0;
    bool end_side = false;
};
struct OverlayBarResized {
    std::uint64_t element = 0;
    // The one time that changes; `end_side` tells whether it is the bar's end or its start.
    double edge = 0;
    bool end_side = false;
};
struct OverlayBarResizeCancelled {};
struct DeleteOverlayBar {
    std::uint64_t element = 0;
};
struct SelectAnimationClip {
    std::uint64_t clip = 0;
};
struct BeginAnimationClipMove {
    std::uint64_t clip = 0, track = 0;
};
struct AnimationClipDragged {
    std::uint64_t clip = 0;
    double start = 0;
    bool blocked = false;
};
struct MoveAnimationClip {
    std::uint64_t clip = 0;
    double start = 0;
};
struct AnimationClipDropRejected {
    std::uint64_t clip = 0;
};
struct SelectClip {
    ClipId clip = 0;
};
struct ToggleClipSelection {
    ClipId clip = 0;
};
struct SelectClipRange {
    ClipId clip = 0;
};
struct SelectLegacyTelemetry {};
struct SelectTelemetryTrack {
    TrackId track;
};
struct SetTrackOffset {
    TrackId track;
    double offset = 0;
};
struct TrimTrack {
    TrackId track;
    double start = 0, end = 0;
    bool starts = false;
};
struct SetGroupOffset {
    std::uint64_t group = 0;
    double offset = 0;
};
struct ShowContextMenu {
    // Held by value, so the message owns its entries and can outlive whatever built them.
    std::vector<TimelineMenuEntry> entries;
    float x = 0, y = 0;
};
struct Camera {
    // A default-made record holds AddPresetShot, the variant's first alternative, not an empty
    // action.
    CameraLaneEvent action;
};
}  // namespace event

}  // namespace corvanta::ui::timeline
