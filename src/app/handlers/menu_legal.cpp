#include "app/handlers/menu_legal.h"

#include <chrono>

#include "app/handlers/project.h"
#include "app/handlers/project_lifecycle.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/undo.h"
#include "app/handlers/updater.h"
#include "app/update.h"
#include "app/project_io/handler_calls.h"
#include "core/log.h"
#include "menu/native_menu.h"
#include "preferences/preferences_file.h"

namespace corvanta::app::handlers {

namespace {

struct MenuAction {
    const char* id;
    const char* label;
    Task (*run)(AppState&);
};

Task none_after(void (*f)(AppState&), AppState& s) {
    f(s);
    return Task::none();
}

const MenuAction kMenuActions[] = {
    {"file.new_project", "New Project", [](AppState& s) { return none_after(project::request_new_project, s); }},
    {"file.open_project", "Open Project...", project::load::request_open_project_dialog},
    {"file.save", "Save", project::save_project},
    {"file.save_as", "Save As...", project_io::save_project_as_dialog},
    {"file.import_telemetry", "Import Telemetry...", telemetry::load::request_import_dialog},
    {"edit.undo", "Undo",
     [](AppState& s) {
         undo::undo(s);
         refresh_undo_redo_menu(s);
         return Task::none();
     }},
    {"edit.redo", "Redo",
     [](AppState& s) {
         undo::redo(s);
         refresh_undo_redo_menu(s);
         return Task::none();
     }},
    {"view.toggle_left_sidebar", "Toggle Left Sidebar",
     [](AppState& s) {
         s.left_sidebar_collapsed = !s.left_sidebar_collapsed;
         return Task::none();
     }},
    {"view.toggle_right_sidebar", "Toggle Right Sidebar",
     [](AppState& s) {
         s.right_sidebar_collapsed = !s.right_sidebar_collapsed;
         return Task::none();
     }},
    {"view.toggle_units", "Toggle Units (Metric/Imperial)",
     [](AppState& s) {
         s.overlay_canvas.set_units(s.overlay_canvas.unit_system == 0 ? 1 : 0);
         return Task::none();
     }},
    {"help.check_for_updates", "Check for Updates...", [](AppState& s) { return none_after(updater::check_for_updates, s); }},
    {"help.whats_new", "What's New...",
     [](AppState& s) {
         s.show_whats_new = true;
         s.whats_new_version = std::string(kAppVersion);
         return Task::none();
     }},
};

}  // namespace

Task handle_menu_event(AppState& state, std::string item) {
    for (const auto& a : kMenuActions)
        if (item == a.id || item == a.label) return a.run(state);
    log::debug("corvanta::app::handlers::menu", "menu item without a handler here: {}", item);
    return Task::none();
}

void refresh_project_menu(AppState& state) {
    if (auto* bar = menu::installed_menu()) menu::set_project_items_enabled(*bar, state.screen == Screen::Editor);
    refresh_undo_redo_menu(state);
}

void refresh_arrange_menu(AppState& state) {
    const bool selected = state.selected_overlay.has_value();
    if (auto* bar = menu::installed_menu()) menu::set_arrange_items_enabled(*bar, selected, selected);
}

}  // namespace corvanta::app::handlers

namespace corvanta::menu {

void set_project_items_enabled(bool enabled) {
    if (auto* bar = installed_menu()) set_project_items_enabled(*bar, enabled);
}

}  // namespace corvanta::menu

namespace corvanta::app::handlers::legal {

std::optional<std::string> legal_page_address(const std::string& site, std::string_view page) {
    // Only a configured https site is opened; anything else could hand the opener a local file
    // or another scheme.
    constexpr std::string_view scheme = "https://";
    if (site.size() <= scheme.size() || site.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
    if (site.find_first_of(" \t\r\n\"'`") != std::string::npos) return std::nullopt;
    std::string base = site;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + std::string(page);
}

Task handle_legal_action(AppState& state, LegalAction action) {
    auto open = [&](std::string_view page) {
        if (auto url = legal_page_address(state.legal_site, page)) return Task::open_url(*url);
        return Task::none();
    };
    switch (action.index()) {
        case position_of<LegalAction, LegalAction::OpenEula>: return open("/eula");
        case position_of<LegalAction, LegalAction::OpenPrivacyPolicy>: return open("/privacy");
        case position_of<LegalAction, LegalAction::OpenTerms>: return open("/terms");
        case position_of<LegalAction, LegalAction::Decline>:
            log::info("corvanta::app::handlers::legal", "terms declined; closing");
            startup::remove_crash_lock();
            return Task::close_window();
        case position_of<LegalAction, LegalAction::Accept>: {
            auto& legal = state.preferences.legal;
            legal.accepted = true;
            legal.accepted_at = std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
            legal.accepted_version = std::string(preferences::kLegalVersion);
            state.show_legal_dialog = false;
            (void)preferences::save_preferences(state.preferences);
            return Task::none();
        }
        default: return Task::none();
    }
}

}  // namespace corvanta::app::handlers::legal
