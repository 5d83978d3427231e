#include "app/app.h"

namespace corvanta::app {

std::string window_title(const AppState& state) {
    std::string title = state.project_path ? state.project_path->stem().string() : std::string("Untitled");
    if (state.has_unsaved_changes) title += " \u2022";
    title += " \u2014 Corvanta";
    return title;
}

ui::Theme app_theme(const AppState&) {
    ui::Theme theme;
    theme.name = "Corvanta";
    theme.palette.background = {0.08f, 0.08f, 0.09f, 1};
    theme.palette.text = {0.95f, 0.95f, 0.96f, 1};
    theme.palette.primary = {1.0f, 0.42f, 0.21f, 1};
    theme.palette.success = {0.3f, 0.78f, 0.55f, 1};
    theme.palette.danger = {0.95f, 0.35f, 0.4f, 1};
    return theme;
}

}  // namespace corvanta::app
