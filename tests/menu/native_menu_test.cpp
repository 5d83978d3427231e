#include "menu/native_menu.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace corvanta::menu {
namespace {

// Every item of the bar by its shown text (submenus included).
std::map<std::string, ui::MenuItem> items_by_text(const NativeMenu& m) {
    std::map<std::string, ui::MenuItem> out;
    std::vector<const ui::MenuItem*> todo;
    const auto bar = menu_bar_menus(m);
    for (const auto& menu : bar)
        for (const auto& i : menu.items) todo.push_back(&i);
    while (!todo.empty()) {
        const ui::MenuItem* i = todo.back();
        todo.pop_back();
        if (i->separator) continue;
        for (const auto& s : i->submenu) todo.push_back(&s);
        out[i->label] = *i;
    }
    return out;
}

const std::vector<std::string> kProjectItems{
    "Save", "Save As...", "Export Video...", "Toggle Left Sidebar", "Toggle Right Sidebar", "Toggle Units (Metric/Imperial)"};
const std::vector<std::string> kEditItems{"Undo", "Redo", "Bring Forward", "Send Backward", "Bring to Front", "Send to Back"};

ui::KeyPressed key(std::int32_t k, bool shift = false, bool alt = false) {
    ui::KeyPressed p;
    p.key = k;
    p.modifiers.ctrl = true;
    p.modifiers.shift = shift;
    p.modifiers.alt = alt;
    return p;
}

TEST(NativeMenu, BarHasTheFiveMenusWithTheirItemsAndAccelerators) {
    const auto bar = menu_bar_menus(install_native_menu());
    std::vector<std::string> titles;
    for (const auto& m : bar) titles.push_back(m.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "View", "Window", "Help"}));

    const auto items = items_by_text(install_native_menu());
    const std::pair<const char*, const char*> accelerators[] = {
        {"New Project", "Ctrl+N"},
        {"Open Project...", "Ctrl+O"},
        {"Save", "Ctrl+S"},
        {"Save As...", "Ctrl+Shift+S"},
        {"Import Telemetry...", ""},
        {"Export Video...", "Ctrl+E"},
        {"Undo", "Ctrl+Z"},
        {"Redo", "Ctrl+Shift+Z"},
        {"Bring Forward", "Ctrl+]"},
        {"Send Backward", "Ctrl+["},
        {"Bring to Front", "Ctrl+Alt+]"},
        {"Send to Back", "Ctrl+Alt+["},
        {"Toggle Left Sidebar", "Ctrl+1"},
        {"Toggle Right Sidebar", "Ctrl+2"},
        {"Toggle Units (Metric/Imperial)", ""},
        {"Settings...", "Ctrl+,"},
        {"Check for Updates...", ""},
        {"What's New...", ""},
        {"Keyboard Shortcuts...", "Ctrl+/"},
        {"Show Tour", ""},
        {"Copy Diagnostic Info", ""},
        {"Open Source Licenses...", ""},
        {"About Corvanta", ""},
        {"Quit", "Ctrl+Q"},
        {"Minimize", ""},
        {"Maximize", ""},
        {"Close Window", ""},
    };
    for (const auto& [text, accel] : accelerators) {
        ASSERT_TRUE(items.count(text)) << text;
        EXPECT_EQ(items.at(text).accelerator, accel) << text;
    }
    // File keeps its table order, separators included.
    std::vector<std::string> file;
    for (const auto& i : bar[0].items) file.push_back(i.separator ? "----" : i.label);
    EXPECT_EQ(file, (std::vector<std::string>{"New Project", "Open Project...", "----", "Save", "Save As...", "----",
                                              "Import Telemetry...", "Export Video...", "----", "Quit"}));
}

TEST(NativeMenu, StatesFollowTheSetters) {
    NativeMenu m = install_native_menu();
    auto enabled = [&](const std::string& text) { return items_by_text(m).at(text).enabled; };
    for (const auto& t : kProjectItems) EXPECT_FALSE(enabled(t)) << "fresh: " << t;
    for (const auto& t : kEditItems) EXPECT_FALSE(enabled(t)) << "fresh: " << t;
    for (const char* t : {"New Project", "Open Project...", "Import Telemetry...", "Quit", "Minimize", "Settings...", "Show Tour",
                          "About Corvanta"})
        EXPECT_TRUE(enabled(t)) << "fresh: " << t;

    set_undo_redo_items(m, true, false, std::string("Move Clip"), std::nullopt);
    set_arrange_items_enabled(m, true, true);
    set_project_items_enabled(m, true);  // a project loaded: the edit items start grey again
    for (const auto& t : kProjectItems) EXPECT_TRUE(enabled(t)) << "project: " << t;
    EXPECT_FALSE(m.undo.enabled);
    EXPECT_FALSE(m.bring_forward.enabled);

    set_undo_redo_items(m, true, false, std::string("Move Clip"), std::nullopt);
    EXPECT_TRUE(enabled("Undo Move Clip"));
    EXPECT_FALSE(enabled("Redo"));
    set_undo_redo_items(m, false, true, std::nullopt, std::string("Move Clip"));
    EXPECT_FALSE(enabled("Undo"));
    EXPECT_TRUE(enabled("Redo Move Clip"));

    set_arrange_items_enabled(m, false, true);  // the topmost overlay is selected
    EXPECT_FALSE(enabled("Bring Forward"));
    EXPECT_FALSE(enabled("Bring to Front"));
    EXPECT_TRUE(enabled("Send Backward"));
    EXPECT_TRUE(enabled("Send to Back"));
}

TEST(NativeMenu, AcceleratorsFireOnlyEnabledItems) {
    NativeMenu m = install_native_menu();
    EXPECT_FALSE(ui::find_accelerator(menu_bar_menus(m), key('s', true))) << "Save As before a project";
    EXPECT_FALSE(ui::find_accelerator(menu_bar_menus(m), key('z'))) << "Undo with nothing to undo";
    EXPECT_EQ(ui::find_accelerator(menu_bar_menus(m), key('n')), "file.new_project");
    set_project_items_enabled(m, true);
    EXPECT_EQ(ui::find_accelerator(menu_bar_menus(m), key('s', true)), "file.save_as");
    EXPECT_EQ(ui::find_accelerator(menu_bar_menus(m), key('s')), "file.save");
    set_undo_redo_items(m, true, false, std::string("Move Clip"), std::nullopt);
    EXPECT_EQ(ui::find_accelerator(menu_bar_menus(m), key('z')), "edit.undo");
    set_arrange_items_enabled(m, true, true);
    EXPECT_EQ(ui::find_accelerator(menu_bar_menus(m), key(']', false, true)), "arrange.bring_to_front");
    EXPECT_EQ(ui::find_accelerator(menu_bar_menus(m), key(']')), "arrange.bring_forward");
}

TEST(NativeMenu, ItemIdsAreUniqueAndTheStandardOnesAreKnown) {
    const auto items = items_by_text(install_native_menu());
    std::map<std::string, int> ids;
    for (const auto& [text, item] : items) ++ids[item.id];
    for (const auto& [id, n] : ids) EXPECT_EQ(n, 1) << id;
    EXPECT_EQ(standard_item(items.at("Quit").id), StandardItem::Quit);
    EXPECT_EQ(standard_item(items.at("Close Window").id), StandardItem::CloseWindow);
    EXPECT_EQ(standard_item(items.at("Minimize").id), StandardItem::Minimize);
    EXPECT_EQ(standard_item(items.at("Maximize").id), StandardItem::Maximize);
    EXPECT_EQ(standard_item(items.at("About Corvanta").id), StandardItem::About);
    EXPECT_FALSE(standard_item(items.at("Save").id));
    EXPECT_FALSE(standard_item("no.such.item"));
}

TEST(NativeMenu, AboutShowsNameVersionAndTheNoticeSetting) {
    ::setenv("CORVANTA_ABOUT_NOTICE", "Made for riders", 1);
    const AboutInfo info = about_info();
    EXPECT_EQ(info.name, "Corvanta");
    EXPECT_EQ(info.version, "1.7.12");
    EXPECT_EQ(info.notice, "Made for riders");
    ::unsetenv("CORVANTA_ABOUT_NOTICE");
    EXPECT_EQ(about_info().notice, "");
}

TEST(NativeMenu, SlotsAndEventQueue) {
    reset_menu_slots_for_test();
    EXPECT_EQ(installed_menu(), nullptr);
    NativeMenu first = install_native_menu();
    EXPECT_TRUE(store_menu_record(first));
    first.save.text = "changed";
    EXPECT_FALSE(store_menu_record(first)) << "the record is set once";
    EXPECT_EQ(menu_record()->save.text, "Save");
    post_menu_event("edit.undo");
    post_menu_event("file.save");
    EXPECT_EQ(try_next_menu_event(), "edit.undo");
    EXPECT_EQ(try_next_menu_event(), "file.save");
    EXPECT_FALSE(try_next_menu_event());
    reset_menu_slots_for_test();
}

}  // namespace
}  // namespace corvanta::menu
