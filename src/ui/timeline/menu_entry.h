/*
 * Defines the actions the camera lane can ask for and the entries a timeline context menu can
 * hold, as small value records gathered into two variants. CameraLaneEvent covers menu choices and
 * direct gestures alike; menu_entry::Camera wraps it, so a menu entry carries the complete action
 * to perform. Each TimelineMenuEntry holds exactly one alternative, and code tells them apart by
 * type, as is_separator does.
 */
#pragma once
// What the timeline's context menus hold: the camera lane's actions and the menu entries. The
// editor's messages and state carry them; the widget's own messages are in events.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "ui/timeline/data.h"

namespace corvanta::ui::timeline {

// Camera lane actions: the sixteen Shot menu actions first, then the lane gestures.
namespace camera_event {
struct AddPresetShot {
    // The braces value-initialise the kind, so a default-made record never holds an indeterminate
    // value.
    ShotPresetKind kind{};
    double time = 0;
};
struct AddMoveShot {
    double time = 0;
    std::string name;
};
struct SaveAsMyMove {
    ShotRef shot;
};
struct SteerAgain {
    ShotRef shot;
};
struct AddStopHere {
    double time = 0;
    ShotRef shot;
};
struct ChangeShotPreset {
    ShotPresetKind kind{};
    ShotRef shot;
};
struct DuplicateShot {
    ShotRef shot;
};
struct CopyShot {
    ShotRef shot;
};
struct PasteShot {
    double time = 0;
};
struct DeleteShotFromMenu {
    ShotRef shot;
};
struct DeleteStopFromMenu {
    ShotRef shot;
    std::size_t stop = 0;
};
struct LookHere {
    ShotRef shot;
    double yaw = 0, pitch = 0;
};
struct AimShotHere {
    ShotRef shot;
    double yaw = 0, pitch = 0;
};
struct AddStopLookingHere {
    ShotRef shot;
    double yaw = 0, pitch = 0;
};
struct ThisIsMe {
    ClipId clip = 0;
    double yaw = 0, pitch = 0;
};
struct ThisIsAhead {
    ClipId clip = 0;
    double yaw = 0, pitch = 0;
};
struct LaneClicked {
    double time = 0;
};
// Opens a key gesture and is the only one of its records to name the key. KeyRetimed, KeyPanned,
// KeyZoomed and KeyReleased carry just an amount or a flag, so the receiver must keep this
// identity until the release.
struct KeyPressed {
    ShotKey key = ShotKey::Body;
    std::size_t stop = 0;
    ClipId clip = 0;
    std::size_t shot = 0;
};
struct KeyRetimed {
    double delta = 0;
};
struct KeyPanned {
    double delta = 0;
};
struct KeyZoomed {
    // A multiplier, unlike the deltas of the other two, so 1 rather than 0 means no change.
    double factor = 1;
};
struct KeyReleased {
    bool moved = false;
};
// Names the Shot by clip and index, where DeleteShotFromMenu holds a ShotRef; the two are not
// interchangeable.
struct DeleteShot {
    ClipId clip = 0;
    std::size_t shot = 0;
};
struct DeleteStop {
    ClipId clip = 0;
    std::size_t shot = 0;
    std::size_t stop = 0;
};
}  // namespace camera_event

using CameraLaneEvent =
    std::variant<camera_event::AddPresetShot, camera_event::AddMoveShot, camera_event::SaveAsMyMove, camera_event::SteerAgain,
                 camera_event::AddStopHere, camera_event::ChangeShotPreset, camera_event::DuplicateShot, camera_event::CopyShot,
                 camera_event::PasteShot, camera_event::DeleteShotFromMenu, camera_event::DeleteStopFromMenu,
                 camera_event::LookHere, camera_event::AimShotHere, camera_event::AddStopLookingHere, camera_event::ThisIsMe,
                 camera_event::ThisIsAhead, camera_event::LaneClicked, camera_event::KeyPressed, camera_event::KeyRetimed,
                 camera_event::KeyPanned, camera_event::KeyZoomed, camera_event::KeyReleased, camera_event::DeleteShot,
                 camera_event::DeleteStop>;

// Entries of the timeline's context menus.
namespace menu_entry {
struct GroupSelectedClips {};
struct Ungroup {
    std::uint64_t group = 0;
};
struct RemoveFromGroup {
    ClipId clip = 0;
};
struct SelectEntireGroup {
    std::uint64_t group = 0;
};
struct AddToGroup {
    ClipId clip = 0;
    std::uint64_t group = 0;
    // An owned copy of the text, so the entry does not depend on the group staying alive while the
    // menu is open.
    std::string group_name;
};
struct AutoSyncClip {
    ClipId clip = 0;
};
struct SyncToMap {
    ClipId clip = 0;
};
struct DeleteClip {
    ClipId clip = 0;
};
struct Camera {
    CameraLaneEvent action;
};
struct ToggleTrack {
    TrackId track;
    // States the result rather than a flip, so applying the same entry twice leaves the track as
    // it was after the first.
    bool enable = false;  // what the track becomes
};
struct Separator {};
}  // namespace menu_entry

// A default-made entry is GroupSelectedClips, the first alternative; a separator has to be set
// explicitly.
struct TimelineMenuEntry {
    std::variant<menu_entry::GroupSelectedClips, menu_entry::Ungroup, menu_entry::RemoveFromGroup, menu_entry::SelectEntireGroup,
                 menu_entry::AddToGroup, menu_entry::AutoSyncClip, menu_entry::SyncToMap, menu_entry::DeleteClip,
                 menu_entry::Camera, menu_entry::ToggleTrack, menu_entry::Separator>
        value;

    [[nodiscard]] bool is_separator() const { return std::holds_alternative<menu_entry::Separator>(value); }
    // The button text, built afresh; empty for a separator.
    [[nodiscard]] std::string label() const;
};

}  // namespace corvanta::ui::timeline
