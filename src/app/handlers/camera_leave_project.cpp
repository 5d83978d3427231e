#include "app/handlers/camera.h"
#include "app/state/camera_edit_state.h"

namespace corvanta::app::handlers::camera {

void leave_project(CameraEditState& camera) {
    auto& c = camera;
    c.steer_mode = false;
    c.selection = {};
    c.key_highlight.reset();
    c.lane_drag.reset();
    c.pending_steer_again.reset();
    c.steer_x = c.steer_y = c.steer_width = 0;
    c.picture = {};
    c.picture_menu = {};
    c.move_drag.reset();
    c.move_preview.reset();
    c.previewed_move.reset();
    c.steer_take.reset();
    // Clip ids start over with the next project.
    c.recording_times.clear();
    // The next project's recordings are checked again: the same file may have changed since.
    c.lens_damage.clear();
    c.lens_checks_asked.clear();
    c.lens_checked_near.clear();
}

}  // namespace corvanta::app::handlers::camera
