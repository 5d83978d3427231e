#include "menu/native_menu.h"

#include <deque>
#include <mutex>

namespace corvanta::menu {

namespace {
std::mutex g_mutex;  // guards both slots
std::unique_ptr<NativeMenu> g_record;
std::unique_ptr<NativeMenu> g_installed;
std::deque<std::string> g_events;  // guarded by g_mutex

MenuItem item(std::string id, std::string text, bool enabled) { return {std::move(id), std::move(text), enabled}; }
}  // namespace

NativeMenu install_native_menu() {
    NativeMenu m;
    m.save = item("file.save", "Save", false);
    m.save_as = item("file.save_as", "Save As...", false);
    m.export_video = item("file.export", "Export Video...", false);
    m.undo = item("edit.undo", "Undo", false);
    m.redo = item("edit.redo", "Redo", false);
    m.bring_forward = item("arrange.bring_forward", "Bring Forward", false);
    m.send_backward = item("arrange.send_backward", "Send Backward", false);
    m.bring_to_front = item("arrange.bring_to_front", "Bring to Front", false);
    m.send_to_back = item("arrange.send_to_back", "Send to Back", false);
    m.toggle_left_sidebar = item("view.toggle_left_sidebar", "Toggle Left Sidebar", false);
    m.toggle_right_sidebar = item("view.toggle_right_sidebar", "Toggle Right Sidebar", false);
    m.toggle_units = item("view.toggle_units", "Toggle Units (Metric/Imperial)", false);
    return m;
}

void set_undo_redo_items(NativeMenu& menu, bool can_undo, bool can_redo, const std::optional<std::string>& undo_label,
                         const std::optional<std::string>& redo_label) {
    menu.undo.enabled = can_undo;
    menu.redo.enabled = can_redo;
    menu.undo.text = undo_label ? "Undo " + *undo_label : "Undo";
    menu.redo.text = redo_label ? "Redo " + *redo_label : "Redo";
}

bool store_menu_record(const NativeMenu& menu) {
    std::lock_guard lock(g_mutex);
    if (g_record) return false;
    g_record = std::make_unique<NativeMenu>(menu);
    return true;
}

const NativeMenu* menu_record() {
    std::lock_guard lock(g_mutex);
    return g_record.get();
}

void store_installed_menu(NativeMenu menu) {
    std::lock_guard lock(g_mutex);
    g_installed = std::make_unique<NativeMenu>(std::move(menu));
}

NativeMenu* installed_menu() {
    std::lock_guard lock(g_mutex);
    return g_installed.get();
}

void post_menu_event(std::string item_id) {
    std::lock_guard lock(g_mutex);
    g_events.push_back(std::move(item_id));
}

std::optional<std::string> try_next_menu_event() {
    std::lock_guard lock(g_mutex);
    if (g_events.empty()) return std::nullopt;
    std::string id = std::move(g_events.front());
    g_events.pop_front();
    return id;
}

bool menu_events_waiting() {
    std::lock_guard lock(g_mutex);
    return !g_events.empty();
}

void reset_menu_slots_for_test() {
    std::lock_guard lock(g_mutex);
    g_record.reset();
    g_installed.reset();
}

}  // namespace corvanta::menu
