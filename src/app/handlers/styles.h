#pragma once
// Style handlers of the overlay inspector that need more than the document: each takes the part of
// the state it changes first (the whole state where its edit of the document goes with the editor,
// the preferences or playback) and returns nothing, except the colour chooser openers and the two
// sliders, which return their task.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::ui::styles {

void change_speed_unit(AppState& state, ElementId id, SpeedUnit unit);
void change_overlay_rider(AppState& state, ElementId id, std::optional<TelemetryTrackId> rider);
Task choose_gauge_fill_color(AppState& state, std::uint8_t target, ElementId id);
Task change_gauge_fill_opacity(AppState& state, ElementId id, float level);
void end_gauge_fill_opacity_edit(EditorViewState& editor, MonoClock::time_point now);
Task change_gauge_effect_intensity(AppState& state, ElementId id, float level);
void end_gauge_effect_intensity_edit(EditorViewState& editor, MonoClock::time_point now);
void edit_gauge_neon_activation_speed(AppState& state, ElementId id);
void set_gauge_neon_activation_speed(AppState& state);
void edit_gauge_power_surge_threshold(AppState& state, ElementId id);
void set_gauge_power_surge_threshold(AppState& state);
Task choose_three_d_digital_color(AppState& state, std::uint8_t target, ElementId id);
Task choose_three_d_digital_splits_color(AppState& state, std::uint8_t target, ElementId id);
void change_power_averaging(AppState& state, DisplayAveragingWindow value);
void change_power_averaging_scope(AppState& state, DisplayAveragingScope value);
void change_heart_rate_averaging(AppState& state, DisplayAveragingWindow value);
void change_heart_rate_averaging_scope(AppState& state, DisplayAveragingScope value);
void rotate_mini_map(AppState& state, float value);
void set_mini_map_rotation(AppState& state);
// Writes the rotation field again when the angle it would show is not the one it was written for
// (an undo or redo, another map picked, a project opened); a text being typed is kept otherwise.
void show_mini_map_rotation(AppState& state);
Task choose_route_map_dot_color(AppState& state);
Task choose_route_map_base_color(AppState& state);
Task choose_route_map_progress_color(AppState& state);
void change_theme(AppState& state, ThemeType value);
void toggle_celebration(AppState& state);
void edit_ftp(AppState& state);
void set_ftp(AppState& state, std::optional<std::uint16_t> ftp);
void set_cp(AppState& state, std::optional<std::uint16_t> cp);
void set_w_prime(AppState& state, std::optional<std::uint32_t> w_prime);
void edit_rider_weight(AppState& state);
void set_rider_weight(AppState& state, std::optional<float> weight_kg);
void edit_gauge_max(AppState& state);
void reset_np_gauge_max(AppState& state);
void edit_np_gauge_max(AppState& state);
void reset_max_speed(AppState& state);
void edit_max_speed(AppState& state);
void edit_max_hr(AppState& state);
void set_max_hr_offset(AppState& state, std::optional<std::int8_t> offset);
void set_max_hr(AppState& state, std::optional<std::uint8_t> bpm);
void edit_race_goal_time(AppState& state);
void set_race_distance(AppState& state, std::optional<double> metres);
void commit_ftp_input(AppState& state);
void commit_rider_weight_input(AppState& state);
void set_gauge_max(AppState& state);
void set_np_gauge_max(AppState& state);
void set_max_speed(AppState& state);
void commit_max_hr_input(AppState& state);
void set_race_goal_time(AppState& state);
void clear_race_goal_time(AppState& state);
void edit_race_distance(AppState& state);
void cancel_race_distance_input(AppState& state);
void set_avg_speed_scope(AppState& state, std::uint8_t value);
Task choose_minimal_global_text_color(AppState& state, std::uint8_t part);
Task choose_minimal_global_outline_color(AppState& state);
void toggle_minimal_label(AppState& state, OverlayType kind);
Task choose_minimal_text_color(AppState& state, std::uint8_t part, OverlayType kind);
Task choose_minimal_outline_color(AppState& state, OverlayType kind);
Task choose_minimal_elevation_graph_color(AppState& state);
Task choose_minimal_elevation_graph_outline_color(AppState& state);
void commit_race_distance_input(AppState& state);
void open_animation_library(EditorViewState& editor);
void select_animation_in_library(EditorViewState& editor, std::string animation_id);
void apply_library_animation(AppState& state, std::string animation_id);
void ensure_animation_thumbnails(EditorViewState& editor);

}  // namespace corvanta::app::handlers::ui::styles
