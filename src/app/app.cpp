#include "app/app.h"

#include "app/state/project_lifecycle_state.h"
#include "app/views/look/info_rows.h"

namespace corvanta::app {

std::string window_title(const AppState& state) {
    std::string title = state.lifecycle.project_path ? state.lifecycle.project_path->stem().string() : std::string("Untitled");
    if (state.lifecycle.has_unsaved_changes) title += " \u2022";
    if (state.active_video_path) title += " \u2014 " + state.active_video_path->filename().string();
    title += " \u2014 Corvanta";
    return title;
}

ui::Theme app_theme(const AppState&) { return app_theme(); }

}  // namespace corvanta::app
