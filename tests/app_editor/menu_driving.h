#pragma once
// Driving the editor's window as a user does: the menu bar clicked by its titles and items, keys
// pressed, and the file dialogs answered by the stand-in zenity.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "common/app_state_access.h"
#include "common/editor_window.h"
#include "common/run_until.h"
#include "editor_fixtures.h"
#include "journey_editor.h"
#include "menu/native_menu.h"
#include "ui/menu_geometry.h"
#include "ui/router.h"
#include "ui/testing/harness.h"
#include "ui/tree_query.h"

namespace corvanta::app::editor_testing {

using namespace std::chrono_literals;

// The menu is installed by the first message, as at a real start; terms accepted and the tours
// seen, so nothing covers the window.
inline void as_at_a_real_start(AppState& s) {
    ::corvanta::testing::set_native_menu_installed(s, false);
    s.preferences.legal.accepted = true;
    s.preferences.legal.accepted_version = "1.0";
    s.preferences.last_seen_version = "1.7.12";
    ::corvanta::testing::mark_tours_completed(s, {"welcome", "editor"});
}

// Three overlays, the middle one selected, in the editor.
inline void three_overlays(AppState& s) {
    auto& elements = s.document.overlay.layout.elements;
    elements.clear();
    using compositor::layout::OverlayType;
    for (auto k : {OverlayType::Power, OverlayType::Cadence, OverlayType::HeartRate}) {
        auto e = compositor::layout::OverlayElement::create(k);
        e.position = {0.3f, 0.3f};
        elements.push_back(e);
    }
    s.screen = Screen::Editor;
    ::corvanta::testing::select_overlay(s, elements[1].id);
}

// An editor booted as the program boots (see journey_editor.h); `seed` shapes the state it starts
// from.
template <class Seed>
ui::Application<AppState, Message> menu_application(std::shared_ptr<ScriptedOpener> opener, Seed seed) {
    JourneyStart start;
    start.seed = seed;
    return journey_editor(std::move(opener), std::move(start));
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
    // Every point is worked out before the first click: a click rebuilds the tree and `bar` with it.
    std::optional<ui::Point> hover, item_at;
    if (submenu.empty()) {
        auto i = entry_index(menus[*menu].items, item);
        if (!i) return false;
        item_at = open.items[*i].center();
    } else {
        auto s = entry_index(menus[*menu].items, submenu);
        if (!s) return false;
        auto i = entry_index(menus[*menu].items[*s].submenu, item);
        if (!i) return false;
        const auto sub = ui::menu_geometry(*bar, placed, m, size, menu, s);
        hover = open.items[*s].center();
        item_at = sub.sub_items[*i].center();
    }
    d.click(closed.titles[*menu].center());
    // A click that did not open the menu (the one before it closed a menu) is made again.
    if (d.runtime().widgets().open_menu.empty()) d.click(closed.titles[*menu].center());
    if (hover) d.move(*hover);
    d.click(*item_at);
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
// The Replace Ride question that File > Import Telemetry... asks over a ride the user brought,
// answered with Replace once the file is read; false when it is not asked.
inline bool answer_replace_ride(Driver& d) {
    if (!corvanta::testing::run_until(d, [&](const AppState&) { return d.pump(), d.find("replace_ride.card") != nullptr; }))
        return false;
    return d.click("Replace");
}
// The text the item with the id shows now; empty when the bar has no such item.
inline std::string shown_text(Driver& d, std::string_view id) {
    auto item = find_shown_item(d, [&](const ui::MenuItem& i) { return i.id == id; });
    return item ? item->label : std::string();
}

// Press at `from`, one pointer move per step on the straight line to `to`, release; then the
// window's ticks.
inline void drag_pointer(Driver& d, ui::Point from, ui::Point to, int steps = 10) {
    d.move(from);
    d.input(ui::PointerPressed{from, ui::MouseButton::Left});
    for (int i = 1; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        d.move({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    d.input(ui::PointerReleased{to, ui::MouseButton::Left});
    d.advance(std::chrono::milliseconds(100), std::chrono::milliseconds(10));
}

// The point (x, y) of the element with the id, in window coordinates, from the element's own
// coordinates; none when it is not laid out.
inline std::optional<ui::Point> point_in(Driver& d, std::string_view id, float x, float y) {
    ui::Node* n = d.find(id);
    if (!n) return std::nullopt;
    const auto chain = ui::locate(d.runtime().tree(), n->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return std::nullopt;
    return ui::Point{chain.back().rect.x + x, chain.back().rect.y + y};
}

inline void press(Driver& d, std::int32_t key, bool ctrl = false, bool shift = false, bool alt = false) {
    ui::Modifiers m;
    m.ctrl = ctrl, m.shift = shift, m.alt = alt;
    d.key(key, m);
    d.advance(150ms, 10ms);  // a menu accelerator arrives through the menu poll
}

// File > Save As... answered with `file` and written on a worker, File > New Project, and the
// project reopened from the welcome screen's recent list.
inline void save_as_and_reopen(Driver& d, FakeZenity& zenity, const fs::path& file) {
    zenity.answer_save(file);
    ASSERT_TRUE(click_menu(d, "File", "Save As..."));
    ASSERT_TRUE(run_until(d, [&](const AppState& s) {
        return ::corvanta::testing::project_path(s) == file && !::corvanta::testing::has_unsaved_changes(s);
    }));
    ASSERT_TRUE(fs::exists(file));
    ASSERT_TRUE(click_menu(d, "File", "New Project"));
    ASSERT_TRUE(run_until(
        d, [](const AppState& s) { return s.screen == Screen::Welcome; }, 5s));
    ASSERT_TRUE(d.click(file.stem().string()));
    ASSERT_TRUE(run_until(
        d, [](const AppState& s) { return s.screen == Screen::Editor; }, 5s));
}

// Opens the pick list with the id and clicks its option shown as `option`, where the list draws it.
// False when the list or the option is not on screen.
inline bool choose(Driver& d, std::string_view pick_list, std::string_view option) {
    ui::Node* n = d.find(pick_list);
    if (!n || n->kind != ui::Kind::PickList) return false;
    const auto options = n->options;
    const auto at = std::find(options.begin(), options.end(), option);
    if (at == options.end()) return false;
    const auto chain = ui::locate(d.runtime().tree(), n->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return false;
    const ui::Rect placed = chain.back().rect;
    const float size = n->text.size > 0 ? n->text.size : d.runtime().default_text_size();
    const ui::Size window = d.runtime().window();
    const ui::Rect menu = ui::pick_list_menu_rect(*n, placed, size, {0, 0, window.width, window.height});
    const float row = ui::pick_list_option_height(*n, size);
    d.click(placed.center());  // rebuilds the tree: `n` is gone
    d.click(ui::Point{menu.x + menu.width / 2, menu.y + row * (static_cast<float>(at - options.begin()) + 0.5f)});
    return true;
}

// A journey in an editor booted as the program boots, whose clips play in scripted players of a
// minute: `open_videos` opens the files from the welcome screen as a user does.
class OpenedVideosJourney : public ScriptedPlayersJourney {
protected:
    std::unique_ptr<JourneyDriver> d;

    void open_videos(const std::vector<fs::path>& videos) {
        zenity.answer_videos(videos);
        d = std::make_unique<JourneyDriver>(menu_application(opener, [](AppState&) {}));
        ASSERT_TRUE(d->click("Open Video"));
        ASSERT_TRUE(run_until(*d, [&](const AppState& s) { return s.document.timeline.clips.size() == videos.size(); }));
        d->advance(std::chrono::milliseconds(100), std::chrono::milliseconds(10));
    }
    void TearDown() override {
        d.reset();
        ScriptedPlayersJourney::TearDown();
    }
    const AppState& state() const { return d->state(); }
};

}  // namespace corvanta::app::editor_testing
