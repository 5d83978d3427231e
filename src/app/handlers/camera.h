#pragma once
// Handlers of the 360 camera: Shots and stops, Moves and My Moves, the camera-lane events and the
// camera messages of the picture, the inspector and the Moves tab. Times are timeline seconds
// unless named source times; Shots and stops are indices into their clip's lists.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/edits/camera_base_view.h"
#include "app/edits/camera_shot_edits.h"
#include "app/message/camera_lane_message.h"
#include "app/message/camera_message.h"
#include "app/message/shot_menu_message.h"
#include "app/state/app_state.h"
#include "app/state/camera_edit_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::camera {

Task handle_camera_message(AppState& state, CameraMessage message);
void handle_shot_menu_action(AppState& state, ShotMenuMessage action);
void handle_camera_lane_event(AppState& state, CameraLaneMessage event);
void handle_shot_command(AppState& state, ShotCommand command);

// ---- Shots and stops ----
// The one way a single new Shot enters a clip: its swing-in starts at `time`.
std::optional<std::pair<ClipId, std::size_t>> place_new_shot(AppState& state, double time, ::corvanta::timeline::CameraShot shot,
                                                             const std::string& label);
std::optional<std::pair<ClipId, std::size_t>> add_look_shot(AppState& state, double time, double yaw, double pitch);
void add_stop(AppState& state, ClipId clip, std::size_t shot, double time, std::optional<std::pair<double, double>> view);
void delete_shot(AppState& state, ClipId clip, std::size_t shot);
void delete_stop(AppState& state, ClipId clip, std::size_t shot, std::size_t stop);
void retime_shot_by(AppState& state, ::corvanta::timeline::ShotKey key, double delta);
void apply_move_to_other_shots(AppState& state, ClipId clip);
std::optional<std::pair<ClipId, std::size_t>> shot_under_playhead(const Document& document, double playhead_time);
void select_key_at_playhead(AppState& state, ClipId clip, std::size_t shot);
// The view of the selected key; detach_me first gives a Shot that looks at Me Me's direction.
::corvanta::timeline::CameraView* selected_key_view(Document& document, const CameraEditState& camera, bool detach_me);
void seek_to_selected_key(AppState& state, ClipId clip, std::size_t shot);
void seek_playhead(AppState& state, double time);
void refresh_camera_lane(AppState& state);
// The project is left (New Project, or another opened): Reframe mode ends and nothing of its
// camera editing (selection, drags, takes, Move previews, recording times) is kept. What is known
// of the recordings and the copied Shot stay.
void leave_project(CameraEditState& camera);

// A key dragged on the camera lane: deltas count from where the drag began, and the drag records
// one undo step ("Move Shot" or "Aim Keyframe", whichever comes first).
using edits::LaneKeyChange;
void lane_key_pressed(AppState& state, ::corvanta::timeline::ShotKey key, std::size_t stop, ClipId clip, std::size_t shot);
void lane_key_changed(AppState& state, LaneKeyChange change, double value);
void lane_key_released(AppState& state, bool keep_playhead);

// ---- Moves and My Moves ----
void save_as_my_move(AppState& state, ClipId clip, std::size_t shot);
void add_my_move_at(AppState& state, std::size_t index, double time);
MovePlacement build_move_placement(const Document& document, const CameraEditState& camera,
                                   const std::vector<::corvanta::project::ProjectCameraShot>& my_moves,
                                   const camera_moves::MoveKey& move, double time,
                                   std::optional<std::pair<ClipId, std::size_t>> target);
void apply_move_placement(AppState& state, MovePlacement placement);
void preview_move(AppState& state, const camera_moves::MoveKey& move, bool show);
void update_move_drag(AppState& state);
void clear_move_preview(CameraEditState& camera, EditorViewState& editor);
// The view of the Move's Shot as it would land on `clip` (a My Move turned from its Ahead yaw to
// the clip's); none for a My Move that is no longer in the list.
std::optional<::corvanta::timeline::CameraView> move_view_on(const std::vector<::corvanta::project::ProjectCameraShot>& my_moves,
                                                             const camera_moves::MoveKey& move,
                                                             const ::corvanta::timeline::Clip& clip);

// ---- helpers shared by the camera and steering handlers ----
// A clip takes camera edits when it is a 360 clip whose recording's camera data could be read.
bool editable_360(const CameraEditState& camera, const ::corvanta::timeline::Clip& clip);
::corvanta::timeline::Clip* find_360_clip(Document& document, const CameraEditState& camera, ClipId clip);
// The 360 clip whose [start, start + duration) holds the time.
::corvanta::timeline::Clip* clip_360_at(Document& document, const CameraEditState& camera, double time);
// The playhead's source time on the active clip (0 without one).
double active_clip_source_time(const Document& document, double playhead_time);
::corvanta::timeline::Clip* active_360_clip(Document& document, const CameraEditState& camera);
// Field-of-view limits of a lens: 30..150 below 0.5, 60..330 from 0.5.
using edits::clamp_hfov;
using edits::is_planet_view;

}  // namespace corvanta::app::handlers::camera
