/*
 * Builds the application menu as a plain record of items, lays it out as a menu bar and switches
 * items on and off as the project, history and selection change. Item ids link the parts: a chosen
 * id is posted to a queue, taken out in order, and standard_item recognises the ones with a
 * standard action. Two process-wide slots hold a record that is stored once and an installed menu
 * that can be replaced. One mutex guards the slots and the queue, but not the menus behind the
 * pointers handed out.
 */
#include "menu/native_menu.h"

#include <cstdlib>
#include <deque>
#include <mutex>

namespace corvanta::menu {

namespace {
std::mutex g_mutex;
std::unique_ptr<NativeMenu> g_record;     // guarded by g_mutex
std::unique_ptr<NativeMenu> g_installed;  // guarded by g_mutex
std::deque<std::string> g_events;         // guarded by g_mutex

// An item without a shortcut leaves the accelerator empty, and shown() passes it on that way.
MenuItem item(std::string id, std::string text, bool enabled, std::string accelerator = {}) {
    return {std::move(id), std::move(text), enabled, std::move(accelerator)};
}

ui::MenuItem shown(const MenuItem& m) { return ui::MenuItem::item(m.id, m.text, m.accelerator, m.enabled); }
}  // namespace

// Only builds and returns the record; storing it and showing it are separate steps for the caller.
// The items that start disabled are exactly those the three setters below switch. The ids of the
// quit, window and about items are repeated as text in standard_item, so a renamed id must change
// in both places.
NativeMenu install_native_menu() {
    NativeMenu m;
    m.new_project = item("file.new_project", "New Project", true, "Ctrl+N");
    m.open_project = item("file.open_project", "Open Project...", true, "Ctrl+O");
    m.save = item("file.save", "Save", false, "Ctrl+S");
    m.save_as = item("file.save_as", "Save As...", false, "Ctrl+Shift+S");
    m.import_telemetry = item("file.import_telemetry", "Import Telemetry...", true);
    m.export_video = item("file.export", "Export Video...", false, "Ctrl+E");
    m.quit = item("file.quit", "Quit", true, "Ctrl+Q");
    m.undo = item("edit.undo", "Undo", false, "Ctrl+Z");
    m.redo = item("edit.redo", "Redo", false, "Ctrl+Shift+Z");
    m.bring_forward = item("arrange.bring_forward", "Bring Forward", false, "Ctrl+]");
    m.send_backward = item("arrange.send_backward", "Send Backward", false, "Ctrl+[");
    m.bring_to_front = item("arrange.bring_to_front", "Bring to Front", false, "Ctrl+Alt+]");
    m.send_to_back = item("arrange.send_to_back", "Send to Back", false, "Ctrl+Alt+[");
    m.toggle_left_sidebar = item("view.toggle_left_sidebar", "Toggle Left Sidebar", false, "Ctrl+1");
    m.toggle_right_sidebar = item("view.toggle_right_sidebar", "Toggle Right Sidebar", false, "Ctrl+2");
    m.toggle_units = item("view.toggle_units", "Toggle Units (Metric/Imperial)", false);
    m.minimize = item("window.minimize", "Minimize", true);
    m.maximize = item("window.maximize", "Maximize", true);
    m.close_window = item("window.close", "Close Window", true);
    m.settings = item("help.settings", "Settings...", true, "Ctrl+,");
    m.check_for_updates = item("help.check_for_updates", "Check for Updates...", true);
    m.whats_new = item("help.whats_new", "What's New...", true);
    m.keyboard_shortcuts = item("help.keyboard_shortcuts", "Keyboard Shortcuts...", true, "Ctrl+/");
    m.show_tour = item("help.show_tour", "Show Tour", true);
    m.copy_diagnostic_info = item("help.copy_diagnostic_info", "Copy Diagnostic Info", true);
    m.open_source_licenses = item("help.open_source_licenses", "Open Source Licenses...", true);
    m.about = item("help.about", "About Corvanta", true);
    return m;
}

// A new item needs a place here as well as in install_native_menu, or it exists in the record
// without being shown.
std::vector<ui::Menu> menu_bar_menus(const NativeMenu& m) {
    const auto sep = ui::MenuItem::sep();
    std::vector<ui::Menu> bar;
    bar.push_back({"File",
                   {shown(m.new_project), shown(m.open_project), sep, shown(m.save), shown(m.save_as), sep,
                    shown(m.import_telemetry), shown(m.export_video), sep, shown(m.quit)}});
    // Arrange is a submenu of Edit although its ids start with "arrange.": the prefix of an id
    // does not decide where the item appears.
    bar.push_back({"Edit",
                   {shown(m.undo), shown(m.redo), sep,
                    ui::MenuItem::sub("Arrange", {shown(m.bring_forward), shown(m.send_backward), sep, shown(m.bring_to_front),
                                                  shown(m.send_to_back)})}});
    bar.push_back({"View", {shown(m.toggle_left_sidebar), shown(m.toggle_right_sidebar), sep, shown(m.toggle_units)}});
    bar.push_back({"Window", {shown(m.minimize), shown(m.maximize), sep, shown(m.close_window)}});
    bar.push_back({"Help",
                   {shown(m.settings), sep, shown(m.check_for_updates), shown(m.whats_new), sep, shown(m.keyboard_shortcuts),
                    shown(m.show_tour), sep, shown(m.copy_diagnostic_info), shown(m.open_source_licenses), sep, shown(m.about)}});
    return bar;
}

void set_project_items_enabled(NativeMenu& menu, bool enabled) {
    for (MenuItem* i : {&menu.save, &menu.save_as, &menu.export_video, &menu.toggle_left_sidebar, &menu.toggle_right_sidebar,
                        &menu.toggle_units})
        i->enabled = enabled;
    // Switched off even when enabled is true, because an open project alone does not mean there is
    // a step to undo or something to arrange. Call set_undo_redo_items and
    // set_arrange_items_enabled after this function, since it overwrites what they set.
    for (MenuItem* i :
         {&menu.undo, &menu.redo, &menu.bring_forward, &menu.send_backward, &menu.bring_to_front, &menu.send_to_back})
        i->enabled = false;
}

void set_undo_redo_items(NativeMenu& menu, bool can_undo, bool can_redo, const std::optional<std::string>& undo_label,
                         const std::optional<std::string>& redo_label) {
    menu.undo.enabled = can_undo;
    menu.redo.enabled = can_redo;
    // The text is rebuilt from the fixed word each time, so labels do not pile up: "Move" gives
    // "Undo Move", and a missing label brings back "Undo".
    menu.undo.text = undo_label ? "Undo " + *undo_label : "Undo";
    menu.redo.text = redo_label ? "Redo " + *redo_label : "Redo";
}

// One flag drives both the single step and the full move in its direction, so the two items cannot
// disagree.
void set_arrange_items_enabled(NativeMenu& menu, bool can_raise, bool can_lower) {
    menu.bring_forward.enabled = menu.bring_to_front.enabled = can_raise;
    menu.send_backward.enabled = menu.send_to_back.enabled = can_lower;
}

// Ids are compared exactly. Other ids, such as "file.save", give nullopt and are left to the
// caller. kCloseAboutId is accepted too, although no item of the menu record is created with it.
std::optional<StandardItem> standard_item(std::string_view id) {
    if (id == "file.quit") return StandardItem::Quit;
    if (id == "window.close") return StandardItem::CloseWindow;
    if (id == "window.minimize") return StandardItem::Minimize;
    if (id == "window.maximize") return StandardItem::Maximize;
    if (id == "help.about") return StandardItem::About;
    if (id == kCloseAboutId) return StandardItem::CloseAbout;
    return std::nullopt;
}

AboutInfo about_info() {
    // getenv returns null for an unset variable, which becomes an empty notice here.
    const char* notice = std::getenv("CORVANTA_ABOUT_NOTICE");
    return {"Corvanta", "1.7.12", notice ? notice : ""};
}

bool store_menu_record(const NativeMenu& menu) {
    std::lock_guard lock(g_mutex);
    // The first record wins; a later call changes nothing and returns false. This keeps pointers
    // from menu_record() valid until the slots are reset.
    if (g_record) return false;
    g_record = std::make_unique<NativeMenu>(menu);
    return true;
}

// Null until a record has been stored. The slot keeps ownership, so the caller must not delete the
// pointer.
const NativeMenu* menu_record() {
    std::lock_guard lock(g_mutex);
    return g_record.get();
}

void store_installed_menu(NativeMenu menu) {
    std::lock_guard lock(g_mutex);
    // Destroys the menu installed before, so a pointer taken earlier from installed_menu() must be
    // fetched again.
    g_installed = std::make_unique<NativeMenu>(std::move(menu));
}

// Null before the first store. The lock covers only the lookup, not the changes a caller makes
// through the pointer.
NativeMenu* installed_menu() {
    std::lock_guard lock(g_mutex);
    return g_installed.get();
}

void post_menu_event(std::string item_id) {
    std::lock_guard lock(g_mutex);
    // Repeated ids are kept: an item chosen twice gives two events.
    g_events.push_back(std::move(item_id));
}

std::optional<std::string> try_next_menu_event() {
    std::lock_guard lock(g_mutex);
    if (g_events.empty()) return std::nullopt;
    // Moved out before pop_front destroys the element. An empty queue returns nullopt at once,
    // without waiting.
    std::string id = std::move(g_events.front());
    g_events.pop_front();
    return id;
}

// The answer holds only for the moment of the call. Another thread may take the event first, so
// the result of try_next_menu_event still has to be checked.
bool menu_events_waiting() {
    std::lock_guard lock(g_mutex);
    return !g_events.empty();
}

// Frees both menus, so pointers handed out before must not be used afterwards, and drops events
// not yet taken. After this, store_menu_record accepts a record again.
void reset_menu_slots_for_test() {
    std::lock_guard lock(g_mutex);
    g_record.reset();
    g_installed.reset();
    g_events.clear();
}

}  // namespace corvanta::menu
