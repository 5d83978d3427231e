#pragma once
// The menu bar (File, Edit, View, Window, Help) with its accelerators, and the two process-wide
// slots the update function fills on its first message: a set-once copy (item ids for the
// menu-event handler) and the installed menu the setters change. The bar is drawn in the window
// by the views from `menu_bar_menus`; an activated item is queued and reaches the update function
// through the 100 ms menu poll.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/menu.h"

namespace corvanta::menu {

struct MenuItem {
    std::string id;
    std::string text;
    bool enabled = true;
    std::string accelerator;  // "Ctrl+Shift+S"; empty: none
};

struct NativeMenu {
    // File
    MenuItem new_project, open_project, save, save_as, import_telemetry, export_video, quit;
    // Edit, with its Arrange submenu
    MenuItem undo, redo;
    MenuItem bring_forward, send_backward, bring_to_front, send_to_back;
    // View
    MenuItem toggle_left_sidebar, toggle_right_sidebar, toggle_units;
    // Window
    MenuItem minimize, maximize, close_window;
    // Help
    MenuItem settings, check_for_updates, whats_new, keyboard_shortcuts, show_tour, copy_diagnostic_info, open_source_licenses,
        about;
};

// Builds the menu with its starting states: the project, Undo/Redo, Arrange and View items grey.
NativeMenu install_native_menu();

// The bar as the toolkit draws it: the five menus in order, separators and the Arrange submenu included.
std::vector<ui::Menu> menu_bar_menus(const NativeMenu& menu);

// Save, Save As..., Export Video... and the three View items take `enabled`; Undo, Redo and the
// four Arrange items go grey.
void set_project_items_enabled(NativeMenu& menu, bool enabled);
// Enables Undo and Redo and sets "Undo <label>" / "Undo" and "Redo <label>" / "Redo".
void set_undo_redo_items(NativeMenu& menu, bool can_undo, bool can_redo, const std::optional<std::string>& undo_label,
                         const std::optional<std::string>& redo_label);
// Bring Forward and Bring to Front take `can_raise`; Send Backward and Send to Back `can_lower`.
void set_arrange_items_enabled(NativeMenu& menu, bool can_raise, bool can_lower);

// The items the window itself carries out rather than the menu-event handler; the About dialog's
// button sends kCloseAboutId.
inline constexpr std::string_view kCloseAboutId = "help.about.close";
enum class StandardItem : std::uint8_t { Quit, CloseWindow, Minimize, Maximize, About, CloseAbout };
std::optional<StandardItem> standard_item(std::string_view item_id);

// What the About dialog shows: the name, the version and the notice text setting
// (CORVANTA_ABOUT_NOTICE; empty when unset).
struct AboutInfo {
    std::string name;
    std::string version;
    std::string notice;
};
AboutInfo about_info();

// The set-once copy: stored by the first call only; true when this call stored it.
bool store_menu_record(const NativeMenu& menu);
const NativeMenu* menu_record();
// The installed menu, replaced by each call.
void store_installed_menu(NativeMenu menu);
NativeMenu* installed_menu();
// The queue of activated items: the menu bar posts, the 100 ms poll takes one at a time.
// Posting happens on the UI thread, so the next subscription build sees the waiting event.
void post_menu_event(std::string item_id);
std::optional<std::string> try_next_menu_event();
bool menu_events_waiting();

// Tests: empties both slots and the queue.
void reset_menu_slots_for_test();

}  // namespace corvanta::menu
