#pragma once
// The handlers of the style edits that do a little more than one handler call: a cancelled chooser
// ignored, an entry field closed, a mode flipped.
#include "app/dispatch/arms.h"
#include "app/message/style_message.h"

namespace corvanta::app::dispatch {

void on_cancel_ftp_edit(EditorViewState& editor);
void on_cancel_rider_weight_edit(EditorViewState& editor);
void on_cancel_gauge_max_edit(EditorViewState& editor);
void on_cancel_np_gauge_max_edit(EditorViewState& editor);
void on_cancel_max_speed_edit(EditorViewState& editor);
void on_cancel_max_hr_edit(EditorViewState& editor);
void on_cancel_race_goal_time_edit(EditorViewState& editor);
void on_gauge_fill_color_picked(edits::DocumentEdit& edit, StyleMessage::GaugeFillColorPicked&& payload);
void on_cancel_gauge_neon_activation_speed_edit(EditorViewState& editor);
void on_cancel_gauge_power_surge_threshold_edit(EditorViewState& editor);
void on_three_d_digital_color_picked(edits::DocumentEdit& edit, StyleMessage::ThreeDDigitalColorPicked&& payload);
void on_three_d_digital_splits_color_picked(edits::DocumentEdit& edit, StyleMessage::ThreeDDigitalSplitsColorPicked&& payload);
void on_toggle_distance_mode(edits::DocumentEdit& edit);
void on_toggle_duration_mode(edits::DocumentEdit& edit);
void on_minimal_global_text_color_picked(edits::DocumentEdit& edit, StyleMessage::MinimalGlobalTextColorPicked&& payload);
void on_minimal_global_outline_color_picked(edits::DocumentEdit& edit, StyleMessage::MinimalGlobalOutlineColorPicked&& payload);
void on_minimal_text_color_picked(edits::DocumentEdit& edit, StyleMessage::MinimalTextColorPicked&& payload);
void on_minimal_outline_color_picked(edits::DocumentEdit& edit, StyleMessage::MinimalOutlineColorPicked&& payload);
void on_minimal_elevation_graph_color_picked(edits::DocumentEdit& edit, StyleMessage::MinimalElevationGraphColorPicked&& payload);
void on_minimal_elevation_graph_outline_color_picked(edits::DocumentEdit& edit,
                                                     StyleMessage::MinimalElevationGraphOutlineColorPicked&& payload);

}  // namespace corvanta::app::dispatch
