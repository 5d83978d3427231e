#include "app/handlers/menu_legal.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/export_state/export_reveal.h"
#include "app/handlers/exhaustive.h"
#include "app/handlers/export_dialog.h"
#include "app/handlers/notices.h"
#include "app/handlers/overlay_stacking.h"
#include "app/handlers/project.h"
#include "app/handlers/project_lifecycle.h"
#include "app/handlers/sidebar.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/undo.h"
#include "app/handlers/updater.h"
#include "app/project_io/handler_calls.h"
#include "app/state/app_shell_state.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/sync_view_state.h"
#include "app/tour/onboarding_tours.h"
#include "app/update.h"
#include "core/log.h"
#include "logging/init.h"
#include "menu/native_menu.h"
#include "preferences/legal_acceptance.h"
#include "preferences/preferences_file.h"

namespace corvanta::app::handlers {

namespace {

constexpr std::string_view kMenuTarget = "corvanta::app::handlers::menu";

Task none_after(void (*f)(AppState&), AppState& s) {
    f(s);
    return Task::none();
}

Task arrange_selected(AppState& s, std::uint8_t command) {
    if (s.editor.selected_overlay) overlay_stacking::arrange_overlay(s, *s.editor.selected_overlay, command);
    return Task::none();
}

// The tour of the place the user is in, started afresh even when it was finished before.
Task show_tour(AppState& s) {
    const std::string id(s.sync_view.modal_open       ? tour::kSyncTourId
                         : s.screen == Screen::Editor ? tour::kEditorTourId
                                                      : tour::kWelcomeTourId);
    if (id == tour::kEditorTourId) return Task::done(Message::ShowEditorTour{});
    if (id == tour::kWelcomeTourId) return Task::done(Message::ShowWelcomeTour{});
    s.editor.tour_manager.forget_completion(id);
    (void)s.editor.tour_manager.start(id);
    // The new step's highlighted widget is measured like after any other message.
    return common_ending(s);
}

Task copy_diagnostic_info(AppState& s) {
    std::string text = logging::diagnostic_info_text();
    // The notice kinds here are Success, Error and Warning: a plain confirmation is a Success.
    notices::set_notice(s, "Diagnostic info copied to clipboard", NoticeKind::Success);
    return Task::write_clipboard(std::move(text));
}

// The notices page the build writes beside the program (and installs with it).
std::optional<std::filesystem::path> local_licences_page() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.has_parent_path()) return std::nullopt;
    auto page = exe.parent_path() / "open-source-licenses.html";
    if (!std::filesystem::is_regular_file(page, ec)) return std::nullopt;
    return page;
}

// The page the build wrote lists exactly what this program loads, so it comes first; an
// installation without it falls back to the makers' page.
Task open_source_licenses(AppShellState& shell) {
    if (auto page = local_licences_page()) return Task::open_url(export_::file_uri(*page));
    if (auto url = legal::website_page(shell.website, "/open-source")) return Task::open_url(*url);
    log::warn(kMenuTarget, "No licences page is beside the program and the web site is no web address; nothing opened");
    return Task::none();
}

Task toggle_flag(bool& flag) {
    flag = !flag;
    return Task::none();
}

// One action per item the menu-event handler answers; the window's own items (Quit, the Window
// menu, About) are carried out before it is reached.
struct MenuAction {
    menu::MenuItem menu::NativeMenu::*item;
    Task (*run)(AppState&);
};

const MenuAction kMenuActions[] = {
    {&menu::NativeMenu::new_project, [](AppState& s) { return none_after(project::request_new_project, s); }},
    {&menu::NativeMenu::open_project, [](AppState& s) { return project::load::request_open_project_dialog(s.playback); }},
    {&menu::NativeMenu::save, project::save_project},
    {&menu::NativeMenu::save_as, project_io::save_project_as_dialog},
    {&menu::NativeMenu::import_telemetry, [](AppState& s) { return telemetry::load::request_import_dialog(s.playback); }},
    {&menu::NativeMenu::export_video, [](AppState& s) { return none_after(export_::dialog::open_export_dialog, s); }},
    {&menu::NativeMenu::undo,
     [](AppState& s) {
         undo::undo(s);
         refresh_undo_redo_menu(s.lifecycle);
         return Task::none();
     }},
    {&menu::NativeMenu::redo,
     [](AppState& s) {
         undo::redo(s);
         refresh_undo_redo_menu(s.lifecycle);
         return Task::none();
     }},
    {&menu::NativeMenu::bring_forward, [](AppState& s) { return arrange_selected(s, 0); }},
    {&menu::NativeMenu::send_backward, [](AppState& s) { return arrange_selected(s, 1); }},
    {&menu::NativeMenu::bring_to_front, [](AppState& s) { return arrange_selected(s, 2); }},
    {&menu::NativeMenu::send_to_back, [](AppState& s) { return arrange_selected(s, 3); }},
    {&menu::NativeMenu::toggle_left_sidebar, [](AppState& s) { return toggle_flag(s.editor.left_sidebar_collapsed); }},
    {&menu::NativeMenu::toggle_right_sidebar, [](AppState& s) { return toggle_flag(s.editor.right_sidebar_collapsed); }},
    // Only the drawing units flip: the preference stays as it is and nothing animates. No step
    // records it, so an undo of another edit keeps them.
    {&menu::NativeMenu::toggle_units,
     [](AppState& s) {
         const std::uint8_t shown = s.document.overlay.unit_system == 0 ? 1 : 0;
         s.document.overlay.unit_system = shown;
         undo::keep_through_history(s, [shown](DocumentUndone&, auto& overlay) { overlay.unit_system = shown; });
         return Task::none();
     }},
    {&menu::NativeMenu::settings,
     [](AppState& s) {
         log::info("corvanta::app::handlers::settings", "Opening settings modal");
         s.editor.settings_modal_open = true;
         return Task::none();
     }},
    {&menu::NativeMenu::check_for_updates,
     [](AppState& s) {
         updater::check_for_updates(s.shell);
         return Task::none();
     }},
    {&menu::NativeMenu::whats_new,
     [](AppState& s) {
         s.shell.show_whats_new = true;
         s.shell.whats_new_version = std::string(kAppVersion);
         return Task::none();
     }},
    {&menu::NativeMenu::keyboard_shortcuts,
     [](AppState& s) {
         s.editor.keyboard_shortcuts_visible = true;
         return Task::none();
     }},
    {&menu::NativeMenu::show_tour, show_tour},
    {&menu::NativeMenu::copy_diagnostic_info, copy_diagnostic_info},
    {&menu::NativeMenu::open_source_licenses, [](AppState& s) { return open_source_licenses(s.shell); }},
};

// Where the selected overlay can move in the drawing order: only the overlays that take part in
// stacking count, so a hidden one (or a segment banner without segments) enables nothing.
struct ArrangeReach {
    bool raise = false, lower = false;
};

ArrangeReach arrange_reach(const AppState& state) {
    if (state.screen != Screen::Editor || !state.editor.selected_overlay) return {};
    const auto rows = overlay_stacking::stacking_list(state.document);  // front first
    const auto it = std::find(rows.begin(), rows.end(), *state.editor.selected_overlay);
    if (it == rows.end()) return {};
    return {it != rows.begin(), it + 1 != rows.end()};
}

}  // namespace

// Whole state: the menu's items reach every part of the editor.
Task handle_menu_event(AppState& state, std::string item) {
    const menu::NativeMenu* record = menu::menu_record();
    if (!record) return Task::none();  // no menu yet: nothing can have been activated
    for (const auto& a : kMenuActions)
        if ((record->*a.item).id == item) return a.run(state);
    log::warn(kMenuTarget, "Menu event for an item without an action: {}", item);
    return Task::none();
}

void refresh_project_menu(AppState& state) {
    if (auto* bar = menu::installed_menu()) menu::set_project_items_enabled(*bar, state.screen == Screen::Editor);
    refresh_undo_redo_menu(state.lifecycle);
    refresh_arrange_menu(state);
}

void refresh_arrange_menu(AppState& state) {
    const ArrangeReach reach = arrange_reach(state);
    if (auto* bar = menu::installed_menu()) menu::set_arrange_items_enabled(*bar, reach.raise, reach.lower);
}

void refresh_menu_states(AppState& state) {
    if (!menu::installed_menu()) return;
    refresh_project_menu(state);
}

}  // namespace corvanta::app::handlers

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

Task open_page(const AppShellState& shell, std::string_view path, std::string_view which) {
    if (auto url = website_page(shell.website, path)) return Task::open_url(*url);
    log::warn(kLegalTarget, "The web site setting is no web address; the {} is not opened", which);
    return Task::none();
}

void track(ExportSessionState& export_session, std::string_view event, json::Value properties) {
    // The client only queues the event: it never holds up an answer or the exit.
    if (export_session.analytics) export_session.analytics->track(event, std::move(properties));
}

}  // namespace

std::optional<std::string> legal_page_address(std::string_view setting) {
    // Only web addresses go to the opener: a file path or another scheme could start anything.
    if (!starts_with_ci(setting, "https://") && !starts_with_ci(setting, "http://")) return std::nullopt;
    for (unsigned char c : setting)
        if (c <= 0x20 || c == 0x7F) return std::nullopt;
    return std::string(setting);
}

std::optional<std::string> website_page(std::string_view website, std::string_view path) {
    while (website.ends_with('/')) website.remove_suffix(1);
    return legal_page_address(std::string(website) + std::string(path));
}

std::string website_from_environment() {
    const char* v = std::getenv("CORVANTA_WEBSITE_URL");
    return v && *v ? std::string(v) : std::string(kDefaultWebsite);
}

// Whole state: the pages are the shell's, the acceptance the preferences', the events analytics'.
Task handle_legal_action(AppState& state, LegalAction action) {
    using L = LegalAction;
    return visit(
        [&](const auto& a) -> Task {
            using T = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<T, L::OpenEula>) {
                return open_page(state.shell, "/eula", "licence agreement");
            } else if constexpr (std::is_same_v<T, L::OpenPrivacyPolicy>) {
                return open_page(state.shell, "/privacy", "privacy policy");
            } else if constexpr (std::is_same_v<T, L::OpenTerms>) {
                return open_page(state.shell, "/terms", "terms of service");
            } else if constexpr (std::is_same_v<T, L::Decline>) {
                log::info(kLegalTarget, "terms declined; closing");
                track(state.export_session, "legal_declined", json::Value::object());
                startup::remove_crash_lock();
                // The runtime's orderly close: the log is flushed and the program ends normally.
                return Task::close_window();
            } else if constexpr (std::is_same_v<T, L::Accept>) {
                preferences::accept_terms(state.preferences.legal);
                state.shell.show_legal_dialog = false;
                (void)preferences::save_preferences(state.preferences);
                json::Value props = json::Value::object();
                props.set("version", std::string(preferences::kLegalVersion));
                track(state.export_session, "legal_accepted", std::move(props));
                // The start's welcome tour waited for the terms: it runs now, in the run that
                // accepted them, rather than at the next start.
                const std::string welcome(tour::kWelcomeTourId);
                auto& tours = state.editor.tour_manager;
                if (state.screen == Screen::Welcome && !tours.active() && !tours.is_completed(welcome)) {
                    (void)tours.start(welcome);
                    return common_ending(state);
                }
                return Task::none();
            } else {
                static_assert(kNoArmFor<T>, "every legal action needs its arm");
            }
        },
        action);
}

}  // namespace corvanta::app::handlers::legal
