#pragma once
// Driving the editor's window as a user does: the menu bar clicked by its titles and items, keys
// pressed, and the file dialogs answered by a stand-in zenity on PATH that logs how it was asked.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "common/editor_window.h"
#include "editor_fixtures.h"
#include "menu/native_menu.h"
#include "ui/menu_geometry.h"
#include "ui/testing/harness.h"
#include "ui/tree_query.h"

namespace corvanta::app::editor_testing {

using Driver = ui::testing::AppDriver<AppState, Message>;
using namespace std::chrono_literals;

// A zenity that answers the video dialog with `video`, the telemetry dialog with `telemetry`, a
// save dialog with `save` when one is set, and cancels every other dialog; each call's arguments
// are appended to `calls`.
class FakeZenity {
public:
    FakeZenity() : dir_(test_home() / "fake_zenity") {
        fs::create_directories(dir_);
        std::ofstream script(dir_ / "zenity");
        script << "#!/bin/sh\n"
                  "echo \"$*\" >> '" << calls_path().string() << "'\n"
                  "case \"$*\" in\n"
                  "  *'--file-filter=Video |'*) cat '" << (dir_ / "video").string() << "' 2>/dev/null || exit 1 ;;\n"
                  "  *'--file-filter=Telemetry |'*) cat '" << (dir_ / "telemetry").string() << "' 2>/dev/null || exit 1 ;;\n"
                  "  *--save*) cat '" << (dir_ / "save").string() << "' 2>/dev/null || exit 1 ;;\n"
                  "  *) exit 1 ;;\n"
                  "esac\n";
        script.close();
        fs::permissions(dir_ / "zenity", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        old_path_ = path ? path : "";
        ::setenv("PATH", (dir_.string() + ":" + old_path_).c_str(), 1);
        fs::remove(calls_path());
        fs::remove(dir_ / "save");
    }
    ~FakeZenity() { ::setenv("PATH", old_path_.c_str(), 1); }
    FakeZenity(const FakeZenity&) = delete;
    FakeZenity& operator=(const FakeZenity&) = delete;

    void answer_video(const fs::path& p) { std::ofstream(dir_ / "video") << p.string() << "\n"; }
    void answer_telemetry(const fs::path& p) { std::ofstream(dir_ / "telemetry") << p.string() << "\n"; }
    void answer_save(const fs::path& p) { std::ofstream(dir_ / "save") << p.string() << "\n"; }
    std::string calls() const {
        std::ifstream in(calls_path());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    fs::path calls_path() const { return dir_ / "calls.log"; }
    fs::path dir_;
    std::string old_path_;
};

// The menu is installed by the first message, as at a real start; terms accepted and the tours
// seen, so nothing covers the window.
inline void as_at_a_real_start(AppState& s) {
    s.native_menu_installed = false;
    s.preferences.legal.accepted = true;
    s.preferences.legal.accepted_version = "1.0";
    s.preferences.last_seen_version = "1.7.12";
    s.tour_manager.mark_completed("welcome");
    s.tour_manager.mark_completed("editor");
}

// Three overlays, the middle one selected, in the editor.
inline void three_overlays(AppState& s) {
    auto& elements = s.overlay_canvas.layout_mut().elements;
    elements.clear();
    using compositor::layout::OverlayType;
    for (auto k : {OverlayType::Power, OverlayType::Cadence, OverlayType::HeartRate}) {
        auto e = compositor::layout::OverlayElement::create(k);
        e.position = {0.3f, 0.3f};
        elements.push_back(e);
    }
    s.screen = Screen::Editor;
    s.selected_overlay = elements[1].id;
}

// An editor whose first message installs the menu bar, as at a real start; terms accepted and the
// tours seen, so nothing covers the window. `setup` shapes the state further.
template <class Setup>
ui::Application<AppState, Message> menu_application(std::shared_ptr<ScriptedOpener> opener, Setup setup) {
    auto app = corvanta::testing::editor_application();
    app.boot = [opener, setup] {
        AppState s = editor_state(opener);
        as_at_a_real_start(s);
        setup(s);
        return std::pair{std::move(s), Task::none()};
    };
    return app;
}

inline ui::Node* menu_bar_node(Driver& d) {
    ui::Node* bar = nullptr;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (n.kind == ui::Kind::MenuBar) bar = &n;
        return bar == nullptr;
    });
    return bar;
}

// Index of the entry shown as `label` in `items` (separators count, as in the geometry).
inline std::optional<std::size_t> entry_index(const std::vector<ui::MenuItem>& items, std::string_view label) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!items[i].separator && items[i].label == label) return i;
    return std::nullopt;
}

// Opens `title`, (hovers `submenu`,) clicks `item`; then lets the 100 ms menu poll deliver it.
// False when the bar, the menu or the item is not on screen.
inline bool click_menu(Driver& d, std::string_view title, std::string_view item, std::string_view submenu = {}) {
    ui::Node* bar = menu_bar_node(d);
    if (!bar || !bar->menus) return false;
    const auto menus = *bar->menus;  // every rebuild makes a new tree
    const ui::Rect placed = bar->bounds;
    std::optional<std::size_t> menu;
    for (std::size_t i = 0; i < menus.size(); ++i)
        if (menus[i].title == title) menu = i;
    if (!menu) return false;
    ui::FixedTextMeasurer m;
    const float size = bar->text.size > 0 ? bar->text.size : 16;
    const auto closed = ui::menu_geometry(*bar, placed, m, size, std::nullopt, std::nullopt);
    const auto open = ui::menu_geometry(*bar, placed, m, size, menu, std::nullopt);
    d.click(closed.titles[*menu].center());
    if (submenu.empty()) {
        auto i = entry_index(menus[*menu].items, item);
        if (!i) return false;
        d.click(open.items[*i].center());
    } else {
        auto s = entry_index(menus[*menu].items, submenu);
        if (!s) return false;
        auto i = entry_index(menus[*menu].items[*s].submenu, item);
        if (!i) return false;
        const auto sub = ui::menu_geometry(*bar, placed, m, size, menu, s);
        d.move(open.items[*s].center());
        d.click(sub.sub_items[*i].center());
    }
    d.advance(150ms, 10ms);
    return true;
}

// The bar's item shown as `label`, as the view draws it now (submenus included).
template <class Pred>
std::optional<ui::MenuItem> find_shown_item(Driver& d, Pred matches) {
    ui::Node* bar = menu_bar_node(d);
    if (!bar || !bar->menus) return std::nullopt;
    std::vector<const ui::MenuItem*> todo;
    for (const auto& menu : *bar->menus)
        for (const auto& i : menu.items) todo.push_back(&i);
    while (!todo.empty()) {
        const ui::MenuItem* i = todo.back();
        todo.pop_back();
        for (const auto& s : i->submenu) todo.push_back(&s);
        if (matches(*i)) return *i;
    }
    return std::nullopt;
}
inline std::optional<ui::MenuItem> shown_item(Driver& d, std::string_view label) {
    return find_shown_item(d, [&](const ui::MenuItem& i) { return !i.separator && i.label == label; });
}
// The text the item with the id shows now; empty when the bar has no such item.
inline std::string shown_text(Driver& d, std::string_view id) {
    auto item = find_shown_item(d, [&](const ui::MenuItem& i) { return i.id == id; });
    return item ? item->label : std::string();
}

inline void press(Driver& d, std::int32_t key, bool ctrl = false, bool shift = false, bool alt = false) {
    ui::Modifiers m;
    m.ctrl = ctrl, m.shift = shift, m.alt = alt;
    d.key(key, m);
    d.advance(150ms, 10ms);  // a menu accelerator arrives through the menu poll
}

// Runs the loop until `done` holds, waiting for dialog answers and other threads' results.
template <class Pred>
bool run_until(Driver& d, Pred done, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done(d.state())) return true;
        d.settle(20ms);
        d.advance(50ms, 10ms);
    }
    return done(d.state());
}

}  // namespace corvanta::app::editor_testing
