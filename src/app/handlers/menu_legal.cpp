#include "app/handlers/menu_legal.h"

#include <chrono>
#include <cstdlib>

#include "app/handlers/project.h"
#include "app/handlers/project_lifecycle.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/undo.h"
#include "app/handlers/updater.h"
#include "app/update.h"
#include "app/project_io/handler_calls.h"
#include "core/log.h"
#include "menu/native_menu.h"
#include "preferences/legal_acceptance.h"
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
    {"help.settings", "Settings...",
     [](AppState& s) {
         s.settings_modal_open = true;
         return Task::none();
     }},
    {"help.keyboard_shortcuts", "Keyboard Shortcuts...",
     [](AppState& s) {
         s.keyboard_shortcuts_visible = true;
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

namespace {

constexpr std::string_view kLegalTarget = "corvanta::app::handlers::legal";

bool starts_with_ci(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

std::string environment_setting(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

Task open_page(const std::string& setting, std::string_view which) {
    if (auto url = legal_page_address(setting)) return Task::open_url(*url);
    log::warn(kLegalTarget, "No usable address is configured for the {}; nothing opened", which);
    return Task::none();
}

void track(AppState& state, std::string_view event, json::Value properties) {
    // The client only queues the event: it never holds up an answer or the exit.
    if (state.analytics) state.analytics->track(event, std::move(properties));
}

}  // namespace

std::optional<std::string> legal_page_address(std::string_view setting) {
    // Only web addresses go to the opener: a file path or another scheme could start anything.
    if (!starts_with_ci(setting, "https://") && !starts_with_ci(setting, "http://")) return std::nullopt;
    for (unsigned char c : setting)
        if (c <= 0x20 || c == 0x7F) return std::nullopt;
    return std::string(setting);
}

AppState::LegalPages legal_pages_from_environment() {
    return {environment_setting("CORVANTA_EULA_URL"), environment_setting("CORVANTA_PRIVACY_URL"),
            environment_setting("CORVANTA_TERMS_URL")};
}

Task handle_legal_action(AppState& state, LegalAction action) {
    const auto& pages = state.legal_pages;
    switch (action.index()) {
        case position_of<LegalAction, LegalAction::OpenEula>: return open_page(pages.eula, "licence agreement");
        case position_of<LegalAction, LegalAction::OpenPrivacyPolicy>: return open_page(pages.privacy_policy, "privacy policy");
        case position_of<LegalAction, LegalAction::OpenTerms>: return open_page(pages.terms, "terms of service");
        case position_of<LegalAction, LegalAction::Decline>:
            log::info(kLegalTarget, "terms declined; closing");
            track(state, "legal_declined", json::Value::object());
            startup::remove_crash_lock();
            // The runtime's orderly close: the log is flushed and the program ends normally.
            return Task::close_window();
        case position_of<LegalAction, LegalAction::Accept>: {
            preferences::accept_terms(state.preferences.legal);
            state.show_legal_dialog = false;
            (void)preferences::save_preferences(state.preferences);
            json::Value props = json::Value::object();
            props.set("version", std::string(preferences::kLegalVersion));
            track(state, "legal_accepted", std::move(props));
            return Task::none();
        }
        default: return Task::none();
    }
}

}  // namespace corvanta::app::handlers::legal
