#pragma once
// The editor's views, each a pure function of the state.
#include <chrono>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "preferences/app_preferences.h"
#include "ui/element.h"

namespace corvanta::app::views {

ui::Element editor_frame(const AppState& state);
ui::Element editor_header(const AppState& state);
ui::Element timeline_panel(const AppState& state);
ui::Element pending_confirmation_dialog(const ProjectLifecycleState& lifecycle);
// A card centred over a dimmed window whose presses reach nothing below.
ui::Element dimmed_modal(ui::Element card);
// "An export is running": asked before New Project or closing stops it.
ui::Element export_running_question(const ProjectLifecycleState& lifecycle);
// Nothing without a pending notice.
std::optional<ui::Element> toast(const EditorViewState& editor);

// "m:ss", or "h:mm:ss" from an hour up; negative and NaN give 0:00.
std::string time_text(double seconds);

}  // namespace corvanta::app::views

namespace corvanta::app::views::welcome {

ui::Element welcome_screen(const AppState& state);
ui::Element recent_project_row(const preferences::RecentProject& project);

}  // namespace corvanta::app::views::welcome

namespace corvanta::video::mpv {
struct PictureWindow;
}

namespace corvanta::app::views::video {

ui::Element video_preview(const AppState& state);
// The player's picture; placed in `window` of the box (a plain picture only) rather than fitted.
ui::Element video_surface(const AppState& state, const corvanta::video::mpv::PictureWindow* window = nullptr);
// The overlay layers drawn above the video, in drawing order.
std::vector<ui::Element> preview_layers(const AppState& state);
// The overlays of a canvas in the export's draw order: runs of 2-D elements and the GPU looks
// between them, drawn in `slot`'s own GPU instances; the runs' ids start with `id_prefix`.
std::vector<ui::Element> overlay_look_layers(const compositor::overlay::OverlayCanvas& canvas, std::size_t element_count,
                                             std::uint8_t slot, std::string_view id_prefix);

}  // namespace corvanta::app::views::video
