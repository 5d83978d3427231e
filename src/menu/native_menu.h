#pragma once
// The menu bar's state-dependent items and the two process-wide slots the update function fills
// on its first message: a set-once copy (item ids for the menu-event handler) and the installed
// menu the setters change. The bar itself is drawn in the window by the views.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace corvanta::menu {

struct MenuItem {
    std::string id;
    std::string text;
    bool enabled = true;
};

struct NativeMenu {
    MenuItem save, save_as, export_video, undo, redo;
    MenuItem bring_forward, send_backward, bring_to_front, send_to_back;
    MenuItem toggle_left_sidebar, toggle_right_sidebar, toggle_units;
};

// Builds the menu with its starting states.
NativeMenu install_native_menu();

// Enables Undo and Redo and sets "Undo <label>" / "Undo" and "Redo <label>" / "Redo".
void set_undo_redo_items(NativeMenu& menu, bool can_undo, bool can_redo, const std::optional<std::string>& undo_label,
                         const std::optional<std::string>& redo_label);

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

// Tests: empties both slots.
void reset_menu_slots_for_test();

}  // namespace corvanta::menu
