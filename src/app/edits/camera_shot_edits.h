#pragma once
// Edits of a 360 clip's Shots and stops and of where its camera looks: each takes its undo step
// before its change. The editor first makes sure the clip takes camera edits (its recording's
// camera data could be read) and keeps its own selection, playhead and notices around them
// (handlers/camera_shots.cpp, handlers/camera_messages.cpp). A Shot or stop that is no longer
// there changes nothing and takes no step.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/edits/camera_base_view.h"
#include "app/edits/document_edit.h"
#include "timeline/camera.h"
#include "timeline/camera_moves.h"

namespace corvanta::app::edits {

// A new Shot, already fitted into its gap, under the label ("Add Shot", "Paste Shot", ...). Answers
// its index among the clip's Shots; nothing when the clip is not there.
std::optional<std::size_t> insert_shot(DocumentEdit& edit, ClipId clip, std::string_view label,
                                       ::corvanta::timeline::CameraShot shot);
// "Add Stop": the Shot takes its copy with the new stop, which the editor found room for.
void add_stop(DocumentEdit& edit, ClipId clip, std::size_t shot, ::corvanta::timeline::CameraShot with_stop);
// A Move placed on one clip or across a cut: each clip takes its new Shot list, as one step under
// "Replace Shot" when it takes the place of Shots, else "Add Move".
struct ClipShots {
    ClipId clip;
    std::vector<::corvanta::timeline::CameraShot> shots;
};
void place_move(DocumentEdit& edit, bool replaces, std::vector<ClipShots> clips);

// A steered take becomes a Shot of the clip under "Steer", or under "Steer Again" in place of the
// Shot Steer Again took out: that Shot goes back first, so the step holds it and one Undo brings it
// back. Answers the new Shot's index; nothing when the clip is not there.
std::optional<std::size_t> insert_steered_shot(DocumentEdit& edit, ClipId clip, ::corvanta::timeline::CameraShot shot,
                                               const ::corvanta::timeline::CameraShot* replaced);
// Steer Again takes the Shot out while its take is recorded, and puts it back when the take is
// given up. Neither takes a step: the take's own step holds the Shot, and the Shot put back
// returns the clip to what the last step knew. Taking out answers the Shot, when it was there.
std::optional<::corvanta::timeline::CameraShot> take_out_shot(DocumentEdit& edit, ClipId clip, std::size_t shot);
void put_back_shot(DocumentEdit& edit, ClipId clip, ::corvanta::timeline::CameraShot shot);

// "Delete Shot", "Delete Stop". False when there was nothing to delete.
bool delete_shot(DocumentEdit& edit, ClipId clip, std::size_t shot);
bool delete_stop(DocumentEdit& edit, ClipId clip, std::size_t shot, std::size_t stop);

// "Change Shot": the preset's view, name and Me-following, its stops gone; a wide preset only
// widens the lens and keeps the rest. False when the Shot is not there.
bool change_shot(DocumentEdit& edit, ClipId clip, std::size_t shot, ::corvanta::timeline::ShotPresetKind kind);

// "Rename Shot", one step per gesture (typing in the name field).
void rename_shot(DocumentEdit& edit, ClipId clip, std::size_t shot, const std::string& name);
// "Change Move": the Shot's style, every segment following it.
void change_shot_move(DocumentEdit& edit, ClipId clip, std::size_t shot, ::corvanta::timeline::ShotCurve curve);
// "Change Curve": the segment leaving the key.
void change_segment_curve(DocumentEdit& edit, ClipId clip, std::size_t shot, ::corvanta::timeline::ShotKey key, std::size_t stop,
                          ::corvanta::timeline::ShotCurve curve);
// "Change Direction": a Move-made Shot mirrored about the clip's ahead.
void change_move_side(DocumentEdit& edit, ClipId clip, std::size_t shot, ::corvanta::timeline::MoveSide side);
// "Change Pace" of a Move-made Shot. False, with no step, when the new timing would run into the
// Shot before or after; a Shot not made from a Move is left as it is.
bool change_move_pace(DocumentEdit& edit, ClipId clip, std::size_t shot, ::corvanta::timeline::MovePace pace);
// "Retime Shot": the key moved by `delta` seconds inside the Shot's room; a cut Shot whose swing
// is lengthened becomes smooth first.
void retime_shot(DocumentEdit& edit, ClipId clip, std::size_t shot, ::corvanta::timeline::ShotKey key, double delta);
// "Change Move" on every Shot of the clip but the steered ones (a glide with stops), which keep
// theirs. Answers how many were kept.
std::size_t apply_move_to_other_shots(DocumentEdit& edit, ClipId clip, ::corvanta::timeline::ShotCurve curve);

// A key dragged on the camera lane, counted from its Shot as the drag began (`start`): retimed by
// `value` seconds within the clip, or its view aimed by `value` degrees or zoomed by the factor
// `value`. The drag's first change takes its one step ("Move Shot", or "Aim Keyframe" for the
// others).
enum class LaneKeyChange : std::uint8_t { Retime, Aim, Zoom };
struct LaneKey {
    ClipId clip;
    std::size_t shot = 0;
    ::corvanta::timeline::ShotKey key{};
    std::size_t stop = 0;
};
void drag_lane_key(DocumentEdit& edit, const LaneKey& key, const ::corvanta::timeline::CameraShot& start, bool first_change,
                   LaneKeyChange change, double value);

// A Shot's own key or one of its stops.
struct ShotKeyRef {
    ClipId clip;
    std::size_t shot = 0;
    std::optional<std::size_t> stop;
};
// A Shot that looks at Me takes Me's direction as its own (its own without Me) and stops looking.
void detach_from_me(::corvanta::timeline::CameraShot& shot, const ::corvanta::timeline::ClipReframe& reframe);
// "Change Lens" on the key; a Shot's stops take the lens with it, and a planet lens on a Shot that
// looks at Me first takes Me's direction.
void change_key_lens(DocumentEdit& edit, const ShotKeyRef& key, LensKind lens);
// "Zoom" and "Tilt", one step per gesture (a slider); a Shot's stops zoom by the same factor and
// tilt by the same change.
void zoom_key(DocumentEdit& edit, const ShotKeyRef& key, double hfov);
void tilt_key(DocumentEdit& edit, const ShotKeyRef& key, double roll);

// "Set Me" and "Set Ahead" on each of the clips (those of one recording).
void set_me(DocumentEdit& edit, const std::vector<ClipId>& clips, double yaw, double pitch);
void set_ahead(DocumentEdit& edit, const std::vector<ClipId>& clips, double yaw);

}  // namespace corvanta::app::edits
