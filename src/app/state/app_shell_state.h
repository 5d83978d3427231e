#pragma once
// The program around the editor: the window's first size, the native menu, the updater and its
// dialog, the legal and what's-new dialogs, the font catalogue, the recent projects that exist, and
// the addresses the program may open.
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/updater/updater.h"
#include "compositor/drawing/font_discovery.h"

namespace corvanta::app {

struct AppShellState {
    float window_width = 1400, window_height = 900;  // the size the window opens at
    std::unique_ptr<updater::Updater> updater;
    std::shared_ptr<updater::EventChannel> updater_events;  // drained by the updater poll
    UpdateStatus update_status;
    bool show_update_dialog = false;
    bool update_check_user_initiated = false;  // the dialog shows every result, not only a found update
    bool native_menu_installed = false;
    bool show_legal_dialog = false;
    bool show_whats_new = false;
    std::optional<std::string> whats_new_version;
    // The font catalogue of the pickers: null until discovery has run, then families in order.
    std::shared_ptr<const std::vector<compositor::font_discovery::FontFamilyEntry>> system_font_families;
    // Paths of the recent list that exist, refreshed by a task, never stat'ed by a view.
    std::set<std::filesystem::path> existing_recent_projects;
    std::string changelog_address;  // "https://..." of the release history; anything else opens nothing
    std::string support_email;      // shown by the crash notice; empty leaves its line out
    // The makers' web site (scheme and host) that holds the terms pages and the licences page; a
    // value that is no web address opens nothing.
    std::string website;
};

}  // namespace corvanta::app
