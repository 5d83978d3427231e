// The real view root with one dialog or drawer open, for screenshots.
#include <cstdio>
#include <string_view>

#include "app/app.h"
#include "app/state/defaults.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "compositor/renders/canvas_registration.h"
#include "ui/window.h"

using namespace corvanta;

int main(int argc, char** argv) {
    const std::string_view which = argc > 1 ? argv[1] : "settings";
    compositor::renders::register_readout_renders();
    ui::Application<app::AppState, app::Message> application;
    application.boot = [which] {
        auto s = app::state::defaults::build_initial_state(false);
        s.show_legal_dialog = which == "terms";
        s.tour_manager.mark_completed("welcome");
        s.tour_manager.mark_completed("editor");
        s.screen = app::Screen::Editor;
        s.settings_modal_open = which == "settings";
        s.keyboard_shortcuts_visible = which == "shortcuts";
        if (which == "save") {
            s.presets.save_dialog_open = true;
            s.presets.name_input = "Morning loop";
        }
        if (which == "library" || which == "delete") {
            s.preset_library_open = true;
            compositor::layout::LayoutPreset mine;
            mine.id = "u-1";
            mine.name = "Race day";
            s.presets.user_presets = {mine};
            if (which == "delete") s.presets.pending_deletion = std::pair<std::string, std::string>{"u-1", "Race day"};
        }
        return std::pair{std::move(s), app::Task::none()};
    };
    application.update = app::update_dispatch;
    application.view = app::views::view_root;
    application.subscription = app::subscriptions::build_subscriptions;
    application.title = app::window_title;
    application.theme = app::app_theme;
    ui::AppSettings settings;
    settings.title = "Corvanta dialogs";
    settings.window_size = {1400, 900};
    settings.default_text_size = 16;
    const Status result = ui::run(std::move(application), settings);
    return result ? 0 : 1;
}
