/*
 * Lets a header name the timeline's message type while the records behind it stay incomplete. The
 * records are forward declared in one namespace and then gathered into a single std::variant
 * alias. Declaring a function that returns the alias, even wrapped in std::optional, works with
 * this alone. Creating, copying, visiting or destroying a value needs the complete records, so
 * code that does so must include their definitions first.
 */
#pragma once
// The widget's message type, named without its records (events.h defines them): the canvas
// declares what it returns with it, and the editor's state holds the canvas without them.
#include <variant>

namespace corvanta::ui::timeline {

namespace event {
// The variant below lists the same names in the same order, so a new record has to be added in
// both places before it can be sent.
struct ScrubTo;
struct ScrubEnded;
struct SetLegacyTelemetryOffset;
struct SetZoomAndScroll;
struct FitToWidth;
struct SetScroll;
struct SetExportRange;
struct SetTelemetryTrim;
struct ClipDragged;
struct ClipDropped;
struct ClipDragCancelled;
struct ToggleSegment;
struct ToggleSegmentsCollapsed;
struct SelectOverlayBar;
struct BeginOverlayBarMove;
struct OverlayBarDragged;
struct SetOverlayTiming;
struct BeginOverlayBarResize;
struct OverlayBarResized;
struct OverlayBarResizeCancelled;
struct DeleteOverlayBar;
struct SelectAnimationClip;
struct BeginAnimationClipMove;
struct AnimationClipDragged;
struct MoveAnimationClip;
struct AnimationClipDropRejected;
struct SelectClip;
struct ToggleClipSelection;
struct SelectClipRange;
struct SelectLegacyTelemetry;
struct SelectTelemetryTrack;
struct SetTrackOffset;
struct TrimTrack;
struct SetGroupOffset;
struct ShowContextMenu;
// Wraps the camera lane's own event type, so its messages share one alternative here.
struct Camera;
}  // namespace event

using TimelineEvent =
    std::variant<event::ScrubTo, event::ScrubEnded, event::SetLegacyTelemetryOffset, event::SetZoomAndScroll, event::FitToWidth,
                 event::SetScroll, event::SetExportRange, event::SetTelemetryTrim, event::ClipDragged, event::ClipDropped,
                 event::ClipDragCancelled, event::ToggleSegment, event::ToggleSegmentsCollapsed, event::SelectOverlayBar,
                 event::BeginOverlayBarMove, event::OverlayBarDragged, event::SetOverlayTiming, event::BeginOverlayBarResize,
                 event::OverlayBarResized, event::OverlayBarResizeCancelled, event::DeleteOverlayBar, event::SelectAnimationClip,
                 event::BeginAnimationClipMove, event::AnimationClipDragged, event::MoveAnimationClip,
                 event::AnimationClipDropRejected, event::SelectClip, event::ToggleClipSelection, event::SelectClipRange,
                 event::SelectLegacyTelemetry, event::SelectTelemetryTrack, event::SetTrackOffset, event::TrimTrack,
                 event::SetGroupOffset, event::ShowContextMenu, event::Camera>;

}  // namespace corvanta::ui::timeline
