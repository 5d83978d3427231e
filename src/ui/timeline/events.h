#pragma once
// What the timeline widget sends: its own records, free of application types. The application
// maps them one to one onto its timeline messages (app/views/timeline_adapter.h).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/timeline/data.h"

namespace corvanta::ui::timeline {

// Camera lane actions: the sixteen Shot menu actions first, then the lane gestures.
namespace camera_event {
struct AddPresetShot { ShotPresetKind kind{}; double time = 0; };
struct AddMoveShot { double time = 0; std::string name; };
struct SaveAsMyMove { ShotRef shot; };
struct SteerAgain { ShotRef shot; };
struct AddStopHere { double time = 0; ShotRef shot; };
struct ChangeShotPreset { ShotPresetKind kind{}; ShotRef shot; };
struct DuplicateShot { ShotRef shot; };
struct CopyShot { ShotRef shot; };
struct PasteShot { double time = 0; };
struct DeleteShotFromMenu { ShotRef shot; };
struct DeleteStopFromMenu { ShotRef shot; std::size_t stop = 0; };
struct LookHere { ShotRef shot; double yaw = 0, pitch = 0; };
struct AimShotHere { ShotRef shot; double yaw = 0, pitch = 0; };
struct AddStopLookingHere { ShotRef shot; double yaw = 0, pitch = 0; };
struct ThisIsMe { ClipId clip = 0; double yaw = 0, pitch = 0; };
struct ThisIsAhead { ClipId clip = 0; double yaw = 0, pitch = 0; };
struct LaneClicked { double time = 0; };
struct KeyPressed { ShotKey key = ShotKey::Body; std::size_t stop = 0; ClipId clip = 0; std::size_t shot = 0; };
struct KeyRetimed { double delta = 0; };
struct KeyPanned { double delta = 0; };
struct KeyZoomed { double factor = 1; };
struct KeyReleased { bool moved = false; };
struct DeleteShot { ClipId clip = 0; std::size_t shot = 0; };
struct DeleteStop { ClipId clip = 0; std::size_t shot = 0; std::size_t stop = 0; };
}  // namespace camera_event

using CameraLaneEvent =
    std::variant<camera_event::AddPresetShot, camera_event::AddMoveShot, camera_event::SaveAsMyMove,
                 camera_event::SteerAgain, camera_event::AddStopHere, camera_event::ChangeShotPreset,
                 camera_event::DuplicateShot, camera_event::CopyShot, camera_event::PasteShot,
                 camera_event::DeleteShotFromMenu, camera_event::DeleteStopFromMenu, camera_event::LookHere,
                 camera_event::AimShotHere, camera_event::AddStopLookingHere, camera_event::ThisIsMe,
                 camera_event::ThisIsAhead, camera_event::LaneClicked, camera_event::KeyPressed,
                 camera_event::KeyRetimed, camera_event::KeyPanned, camera_event::KeyZoomed,
                 camera_event::KeyReleased, camera_event::DeleteShot, camera_event::DeleteStop>;

// Entries of the timeline's context menus.
namespace menu_entry {
struct GroupSelectedClips {};
struct Ungroup { std::uint64_t group = 0; };
struct RemoveFromGroup { ClipId clip = 0; };
struct SelectEntireGroup { std::uint64_t group = 0; };
struct AddToGroup { ClipId clip = 0; std::uint64_t group = 0; std::string group_name; };
struct AutoSyncClip { ClipId clip = 0; };
struct SyncToMap { ClipId clip = 0; };
struct DeleteClip { ClipId clip = 0; };
struct Camera { CameraLaneEvent action; };
struct Separator {};
}  // namespace menu_entry

struct TimelineMenuEntry {
    std::variant<menu_entry::GroupSelectedClips, menu_entry::Ungroup, menu_entry::RemoveFromGroup,
                 menu_entry::SelectEntireGroup, menu_entry::AddToGroup, menu_entry::AutoSyncClip,
                 menu_entry::SyncToMap, menu_entry::DeleteClip, menu_entry::Camera, menu_entry::Separator>
        value;

    [[nodiscard]] bool is_separator() const { return std::holds_alternative<menu_entry::Separator>(value); }
    // The button text, built afresh; empty for a separator.
    [[nodiscard]] std::string label() const;
};

// The widget's messages. Times are timeline seconds.
namespace event {
struct ScrubTo { double time = 0; };
struct ScrubEnded { std::optional<double> time; };
struct SetLegacyTelemetryOffset { double offset = 0; };
struct SetZoomAndScroll { double scroll = 0; float zoom = 0; };
struct FitToWidth { float width = 0; };
struct SetScroll { double scroll = 0; };
struct SetExportRange { double start = 0, end = 0; };
struct SetTelemetryTrim { double start = 0, end = 0; };
struct ClipDragged { bool reorder = false; std::size_t index = 0; ClipId clip = 0; double start = 0; bool ctrl = false; };
struct ClipDropped { bool reorder = false; std::size_t index = 0; ClipId clip = 0; double start = 0; };
struct ClipDragCancelled {};
struct ToggleSegment { std::size_t marker = 0; };
struct ToggleSegmentsCollapsed {};
struct SelectOverlayBar { std::uint64_t element = 0; };
struct BeginOverlayBarMove { std::uint64_t element = 0; };
struct OverlayBarDragged { std::uint64_t element = 0; double start = 0, end = 0; };
struct SetOverlayTiming { std::uint64_t element = 0; double start = 0, end = 0; };
struct BeginOverlayBarResize { std::uint64_t element = 0; bool end_side = false; };
struct OverlayBarResized { std::uint64_t element = 0; double edge = 0; bool end_side = false; };
struct OverlayBarResizeCancelled {};
struct DeleteOverlayBar { std::uint64_t element = 0; };
struct SelectAnimationClip { std::uint64_t clip = 0; };
struct BeginAnimationClipMove { std::uint64_t clip = 0, track = 0; };
struct AnimationClipDragged { std::uint64_t clip = 0; double start = 0; bool blocked = false; };
struct MoveAnimationClip { std::uint64_t clip = 0; double start = 0; };
struct AnimationClipDropRejected { std::uint64_t clip = 0; };
struct SelectClip { ClipId clip = 0; };
struct ToggleClipSelection { ClipId clip = 0; };
struct SelectClipRange { ClipId clip = 0; };
struct SelectLegacyTelemetry {};
struct SelectTelemetryTrack { TrackId track; };
struct SetTrackOffset { TrackId track; double offset = 0; };
struct TrimTrack { TrackId track; double start = 0, end = 0; };
struct SetGroupOffset { std::uint64_t group = 0; double offset = 0; };
struct ShowContextMenu { std::vector<TimelineMenuEntry> entries; float x = 0, y = 0; };
struct Camera { CameraLaneEvent action; };
}  // namespace event

using TimelineEvent =
    std::variant<event::ScrubTo, event::ScrubEnded, event::SetLegacyTelemetryOffset, event::SetZoomAndScroll,
                 event::FitToWidth, event::SetScroll, event::SetExportRange, event::SetTelemetryTrim,
                 event::ClipDragged, event::ClipDropped, event::ClipDragCancelled, event::ToggleSegment,
                 event::ToggleSegmentsCollapsed, event::SelectOverlayBar, event::BeginOverlayBarMove,
                 event::OverlayBarDragged, event::SetOverlayTiming, event::BeginOverlayBarResize,
                 event::OverlayBarResized, event::OverlayBarResizeCancelled, event::DeleteOverlayBar,
                 event::SelectAnimationClip, event::BeginAnimationClipMove, event::AnimationClipDragged,
                 event::MoveAnimationClip, event::AnimationClipDropRejected, event::SelectClip,
                 event::ToggleClipSelection, event::SelectClipRange, event::SelectLegacyTelemetry,
                 event::SelectTelemetryTrack, event::SetTrackOffset, event::TrimTrack, event::SetGroupOffset,
                 event::ShowContextMenu, event::Camera>;

}  // namespace corvanta::ui::timeline
