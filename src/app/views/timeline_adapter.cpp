/*
 * Translates what the timeline widget reports into the messages the application handles, by
 * visiting a variant and building the matching message from the event's fields. Widget events
 * enter through to_timeline_message and context-menu entries through menu_entry_message; both pass
 * their Camera alternative on to to_camera_lane_message, so a shot action maps the same way from
 * either source. Nothing is remembered between calls, so whatever a receiver needs has to be in
 * the message. The visitors have no catch-all case: an alternative added to one of the variants
 * stops the build until it is mapped here.
 */
#include "app/views/timeline_adapter.h"

#include <utility>

namespace corvanta::app::views {
namespace {

namespace ce = ui::timeline::camera_event;
namespace ev = ui::timeline::event;
namespace me = ui::timeline::menu_entry;

// Merges several lambdas into one callable whose overload is picked by the variant's current
// alternative. The using-declaration is needed because call operators inherited from different
// bases don't overload one another, and the call would be ambiguous.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
// Deduction guide: lets Overloaded{...} work out its base list from the lambdas, whose types have
// no names to write down.
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// The widget and the application each have their own ShotRef type; this copies clip and index from
// the former to the latter, so the shot menu messages don't carry a widget type.
ShotRef ref(const ui::timeline::ShotRef& s) { return ShotRef{s.clip, s.index}; }

}  // namespace

// The event is taken by value and visited as an lvalue, which lets the handlers bind to it by
// non-const reference and move strings out without touching the caller's object. Entries built as
// S:: go out in the ShotMenu family and those built as L:: in the Camera family; the deletions
// exist in both, as DeleteShotFromMenu and DeleteStopFromMenu on one side and DeleteShot and
// DeleteStop on the other.
TimelineMessage to_camera_lane_message(ui::timeline::CameraLaneEvent event) {
    using M = TimelineMessage;
    using S = ShotMenuMessage;
    using L = CameraLaneMessage;
    // std::visit needs the same return type from each handler, so the lambdas spell out M instead
    // of leaving it to deduction.
    return std::visit(Overloaded{
                          [](ce::AddPresetShot& e) -> M {
                              // The braced values here and below are positional: they follow the
                              // field order of the message, not that of the event, so reordering a
                              // message's fields means revisiting these lines.
                              return M::ShotMenu{S::AddPresetShot{e.kind, e.time}};
                          },
                          [](ce::AddMoveShot& e) -> M {
                              // The event supplies just the time and the name; the message's first
                              // field is 0 on this path. Moving the name is fine because the event
                              // is this function's own copy.
                              return M::ShotMenu{S::AddMoveShot{0, e.time, std::move(e.name)}};
                          },
                          [](ce::SaveAsMyMove& e) -> M { return M::ShotMenu{S::SaveAsMyMove{ref(e.shot)}}; },
                          [](ce::SteerAgain& e) -> M { return M::ShotMenu{S::SteerAgain{ref(e.shot)}}; },
                          [](ce::AddStopHere& e) -> M {
                              // Time comes before the shot here, while most shot messages in this
                              // visitor lead with the shot.
                              return M::ShotMenu{S::AddStopHere{e.time, ref(e.shot)}};
                          },
                          [](ce::ChangeShotPreset& e) -> M {
                              return M::ShotMenu{S::ChangeShotPreset{e.kind, ref(e.shot)}};
                          },
                          [](ce::DuplicateShot& e) -> M { return M::ShotMenu{S::DuplicateShot{ref(e.shot)}}; },
                          [](ce::CopyShot& e) -> M { return M::ShotMenu{S::CopyShot{ref(e.shot)}}; },
                          [](ce::PasteShot& e) -> M { return M::ShotMenu{S::PasteShot{e.time}}; },
                          [](ce::DeleteShotFromMenu& e) -> M { return M::ShotMenu{S::DeleteShotFromMenu{ref(e.shot)}}; },
                          [](ce::DeleteStopFromMenu& e) -> M {
                              // A stop is identified by its shot plus its index within that
                              // message, so both travel together.
                              return M::ShotMenu{S::DeleteStopFromMenu{ref(e.shot), e.stop}};
                          },
                          [](ce::LookHere& e) -> M {
                              // Yaw goes before pitch, here and in the four mappings below that
                              // carry a direction. Swapping two numbers of the same type would
                              // still compile.
                              return M::ShotMenu{S::LookHere{ref(e.shot), e.yaw, e.pitch}};
                          },
                          [](ce::AimShotHere& e) -> M {
                              return M::ShotMenu{S::AimShotHere{ref(e.shot), e.yaw, e.pitch}};
                          },
                          [](ce::AddStopLookingHere& e) -> M {
                              return M::ShotMenu{S::AddStopLookingHere{ref(e.shot), e.yaw, e.pitch}};
                          },
                          [](ce::ThisIsMe& e) -> M {
                              // This message and ThisIsAhead name a clip directly, so no ShotRef
                              // conversion is involved.
                              return M::ShotMenu{S::ThisIsMe{e.clip, e.yaw, e.pitch}};
                          },
                          [](ce::ThisIsAhead& e) -> M {
                              return M::ShotMenu{S::ThisIsAhead{e.clip, e.yaw, e.pitch}};
                          },
                          [](ce::LaneClicked& e) -> M { return M::Camera{L::LaneClicked{e.time}}; },
                          [](ce::KeyPressed& e) -> M {
                              // The order is key, stop, clip, shot, unlike the clip, shot, stop of
                              // DeleteStop below; an argument list copied from one to the other
                              // would put values in the wrong fields.
                              return M::Camera{L::KeyPressed{e.key, e.stop, e.clip, e.shot}};
                          },
                          [](ce::KeyRetimed& e) -> M { return M::Camera{L::KeyRetimed{e.delta}}; },
                          [](ce::KeyPanned& e) -> M { return M::Camera{L::KeyPanned{e.delta}}; },
                          [](ce::KeyZoomed& e) -> M { return M::Camera{L::KeyZoomed{e.factor}}; },
                          [](ce::KeyReleased& e) -> M { return M::Camera{L::KeyReleased{e.moved}}; },
                          [](ce::DeleteShot& e) -> M {
                              return M::Camera{L::DeleteShot{e.clip, e.shot}};
                          },
                          [](ce::DeleteStop& e) -> M {
                              // The lane's own deletion passes clip, shot and stop as separate
                              // values, where the menu's version wraps the first two in a ShotRef.
                              return M::Camera{L::DeleteStop{e.clip, e.shot, e.stop}};
                          },
                      },
                      event);
}

// Takes its own copy of the event for the same reason as the camera visitor: ShowContextMenu and
// Camera hold payloads that are moved on rather than copied.
TimelineMessage to_timeline_message(ui::timeline::TimelineEvent event) {
    using M = TimelineMessage;
    return std::visit(Overloaded{
                          [](ev::ScrubTo& e) -> M { return M::ScrubTo{e.time}; },
                          [](ev::ScrubEnded& e) -> M { return M::ScrubEnded{e.time}; },
                          [](ev::SetLegacyTelemetryOffset& e) -> M { return M::SetLegacyTelemetryOffset{e.offset}; },
                          [](ev::SetZoomAndScroll& e) -> M {
                              // Scroll is the first value and zoom the second, despite the order
                              // in the message's name. zoom_strip_values in the timeline panel
                              // builds the same message in the same order.
                              return M::SetZoomAndScroll{e.scroll, e.zoom};
                          },
                          [](ev::FitToWidth& e) -> M { return M::FitToWidth{e.width}; },
                          [](ev::SetScroll& e) -> M { return M::SetScroll{e.scroll}; },
                          [](ev::SetExportRange& e) -> M {
                              // The starts flag has to travel with the range, since the adapter
                              // can't relate this event to an earlier one. SetTelemetryTrim and
                              // TrimTrack below pass theirs on in the same way.
                              return M::SetExportRange{e.start, e.end, e.starts};
                          },
                          [](ev::SetTelemetryTrim& e) -> M {
                              return M::SetTelemetryTrim{e.start, e.end, e.starts};
                          },
                          [](ev::ClipDragged& e) -> M {
                              // The drag carries the ctrl state, but the drop below doesn't, so a
                              // receiver that needs it at the drop must keep it from the drag.
                              return M::ClipDragged{e.reorder, e.index, e.clip, e.start, e.ctrl};
                          },
                          [](ev::ClipDropped& e) -> M {
                              return M::ClipDropped{e.reorder, e.index, e.clip, e.start};
                          },
                          [](ev::ClipDragCancelled&) -> M { return M::ClipDragCancelled{}; },
                          [](ev::ToggleSegment& e) -> M { return M::ToggleSegment{e.marker}; },
                          [](ev::ToggleSegmentsCollapsed&) -> M { return M::ToggleSegmentsCollapsed{}; },
                          [](ev::SelectOverlayBar& e) -> M { return M::SelectOverlayBar{e.element}; },
                          [](ev::BeginOverlayBarMove& e) -> M { return M::BeginOverlayBarMove{e.element}; },
                          [](ev::OverlayBarDragged& e) -> M {
                              return M::OverlayBarDragged{e.element, e.start, e.end};
                          },
                          [](ev::SetOverlayTiming& e) -> M {
                              return M::SetOverlayTiming{e.element, e.start, e.end};
                          },
                          [](ev::BeginOverlayBarResize& e) -> M {
                              return M::BeginOverlayBarResize{e.element, e.end_side};
                          },
                          [](ev::OverlayBarResized& e) -> M {
                              // The edge's time sits between the element and end_side;
                              // BeginOverlayBarResize above has the same two outer values and no
                              // edge.
                              return M::OverlayBarResized{e.element, e.edge, e.end_side};
                          },
                          [](ev::OverlayBarResizeCancelled&) -> M { return M::OverlayBarResizeCancelled{}; },
                          [](ev::DeleteOverlayBar& e) -> M { return M::DeleteOverlayBar{e.element}; },
                          [](ev::SelectAnimationClip& e) -> M { return M::SelectAnimationClip{e.clip}; },
                          [](ev::BeginAnimationClipMove& e) -> M {
                              return M::BeginAnimationClipMove{e.clip, e.track};
                          },
                          [](ev::AnimationClipDragged& e) -> M {
                              // The blocked flag is passed through as the widget reported it;
                              // nothing is checked again here.
                              return M::AnimationClipDragged{e.clip, e.start, e.blocked};
                          },
                          [](ev::MoveAnimationClip& e) -> M {
                              return M::MoveAnimationClip{e.clip, e.start};
                          },
                          [](ev::AnimationClipDropRejected& e) -> M { return M::AnimationClipDropRejected{e.clip}; },
                          [](ev::SelectClip& e) -> M { return M::SelectClip{e.clip}; },
                          [](ev::ToggleClipSelection& e) -> M { return M::ToggleClipSelection{e.clip}; },
                          [](ev::SelectClipRange& e) -> M { return M::SelectClipRange{e.clip}; },
                          [](ev::SelectLegacyTelemetry&) -> M { return M::SelectLegacyTelemetry{}; },
                          [](ev::SelectTelemetryTrack& e) -> M { return M::SelectTelemetryTrack{e.track}; },
                          [](ev::SetTrackOffset& e) -> M {
                              return M::SetTrackOffset{e.track, e.offset};
                          },
                          [](ev::TrimTrack& e) -> M {
                              return M::TrimTrack{e.track, e.start, e.end, e.starts};
                          },
                          [](ev::SetGroupOffset& e) -> M {
                              return M::SetGroupOffset{e.group, e.offset};
                          },
                          [](ev::ShowContextMenu& e) -> M {
                              // x and y stay in the widget's own coordinates.
                              // timeline_context_menu adds the widget's origin when it draws the
                              // menu, so converting them here as well would shift the menu twice.
                              // The entries are moved, and come back one at a time through
                              // menu_entry_message.
                              return M::ShowContextMenu{std::move(e.entries), e.x, e.y};
                          },
                          [](ev::Camera& e) -> M { return to_camera_lane_message(std::move(e.action)); },
                      },
                      event);
}

// Called while the menu is being built, not when an entry is pressed, so it reads the entry
// through const references and leaves it intact for the next build. An empty result tells
// entry_button to attach no press message.
std::optional<TimelineMessage> menu_entry_message(const ui::timeline::TimelineMenuEntry& entry) {
    using M = TimelineMessage;
    // Some names change on the way: GroupSelectedClips becomes CreateGroup without a payload, and
    // DeleteClip becomes AskRemoveClip. The Camera action is copied into to_camera_lane_message,
    // because the entry is const and can't be moved from.
    return std::visit(Overloaded{
                          [](const me::GroupSelectedClips&) -> std::optional<M> { return M::CreateGroup{}; },
                          [](const me::Ungroup& e) -> std::optional<M> { return M::Ungroup{e.group}; },
                          [](const me::RemoveFromGroup& e) -> std::optional<M> { return M::RemoveFromGroup{e.clip}; },
                          [](const me::SelectEntireGroup& e) -> std::optional<M> { return M::SelectGroup{e.group}; },
                          [](const me::AddToGroup& e) -> std::optional<M> {
                              return M::AddToGroup{e.clip, e.group};
                          },
                          [](const me::AutoSyncClip& e) -> std::optional<M> { return M::AutoSyncClip{e.clip}; },
                          [](const me::SyncToMap& e) -> std::optional<M> { return M::SyncClipToMap{e.clip}; },
                          [](const me::DeleteClip& e) -> std::optional<M> { return M::AskRemoveClip{e.clip}; },
                          [](const me::Camera& e) -> std::optional<M> { return to_camera_lane_message(e.action); },
                          [](const me::ToggleTrack& e) -> std::optional<M> {
                              return M::ToggleTrack{e.track, e.enable};
                          },
                          [](const me::Separator&) -> std::optional<M> { return std::nullopt; },
                      },
                      entry.value);
}

}  // namespace corvanta::app::views
