#pragma once
// Steps of the journeys through the editor's window: a clip and a ride opened through their
// dialogs, a panel scrolled with the wheel until an element of it shows whole, and the overlay an
// id names.
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/state/editor_view_state.h"
#include "menu_driving.h"
#include "ui/timeline/program.h"
#include "ui/traverse.h"
#include "ui/tree_query.h"

namespace corvanta::app::editor_testing {

// Where the element with the id or text is placed, and the area its scrolled panel shows.
inline std::optional<std::pair<ui::Rect, ui::Rect>> placed_and_shown(Driver& d, std::string_view id) {
    ui::Node* n = d.find(id);
    if (!n) return std::nullopt;
    const auto chain = ui::locate(d.runtime().tree(), n->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return std::nullopt;
    return std::pair{chain.back().rect, chain.back().clip};
}

// The middle of clip i's bar on the timeline, where a click picks the clip; nullopt without a
// shown timeline or that clip.
inline std::optional<ui::Point> clip_bar_point(Driver& d, std::size_t i) {
    const auto widget = placed_and_shown(d, "timeline.widget");
    const auto& clips = d.state().document.timeline.clips;
    if (!widget || i >= clips.size()) return std::nullopt;
    const double middle = clips[i].timeline_start + clips[i].duration / 2;
    return ui::Point{widget->first.x + d.state().editor.timeline_canvas.x_of(middle), widget->first.y + 48};
}

// How many pixels wide the clips' bars are drawn on the timeline, as the window draws the widget
// now: the columns of the video row that show a clip's blue.
inline int drawn_clip_width(Driver& d) {
    const auto widget = placed_and_shown(d, "timeline.widget");
    if (!widget) return -1;
    const int w = static_cast<int>(widget->first.width), h = static_cast<int>(widget->first.height);
    const auto& tc = d.state().editor.timeline_canvas;
    (void)ui::timeline::ensure_drawn(tc, ui::timeline::TimelineInteraction{}, w, h, 1);
    const auto& px = ui::timeline::cached_pixels(tc);
    if (px.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) return -1;
    int blue = 0;
    const std::size_t row = static_cast<std::size_t>(48) * static_cast<std::size_t>(w) * 4;  // the bar's middle
    for (int x = static_cast<int>(ui::timeline::content_origin); x < w; ++x) {
        const std::uint8_t* p = &px[row + static_cast<std::size_t>(x) * 4];  // B, G, R, A
        if (p[0] > 150 && p[0] > p[2] + 60) ++blue;
    }
    return blue;
}

// Wheels over the panel until the element lies inside what it shows; false when it is not there
// or never comes into view.
inline bool scroll_into_view(Driver& d, std::string_view id) {
    for (int i = 0; i < 200; ++i) {
        const auto at = placed_and_shown(d, id);
        if (!at) return false;
        const auto& [r, shown] = *at;
        if (shown.contains({r.x + 1, r.y + 1}) && shown.contains({r.x + r.width - 1, r.y + r.height - 1})) return true;
        const bool below = r.y + r.height > shown.y + shown.height;
        d.input(ui::WheelScrolled{shown.center(), 0, below ? -1.0f : 1.0f});
    }
    return false;
}

// The removal question's own "Remove" (the inspector has a "Remove" of its own), pressed.
inline void confirm_removal(Driver& d) {
    ui::Node* card = d.find("remove_clip.card");
    ASSERT_TRUE(card);
    ui::Node* remove = ui::find_by_text(*card, "Remove");
    ASSERT_TRUE(remove);
    const auto chain = ui::locate(d.runtime().tree(), remove->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    ASSERT_FALSE(chain.empty());
    d.click(chain.back().rect.center());
    ASSERT_FALSE(d.find("remove_clip.card"));
}

// A right click on clip `i`'s bar, "Delete Clip" in its inspector, then the question's "Remove".
inline void remove_clip(Driver& d, std::size_t i) {
    const auto bar = clip_bar_point(d, i);
    ASSERT_TRUE(bar);
    d.click(*bar, ui::MouseButton::Right);
    ASSERT_TRUE(d.click("Delete Clip"));
    confirm_removal(d);
}

// The Add button of the kind shown as `name` in the Add Overlay drawer (opened from the Overlays
// tab first when it is not open), scrolled into view and pressed; false when it is not offered.
inline bool add_from_drawer(Driver& d, std::string_view name) {
    if (!d.state().editor.add_overlay_drawer_open && !d.click("Add Overlay")) return false;
    const std::string id = "add_overlay." + std::string(name);
    if (!scroll_into_view(d, id)) return false;
    ui::Node* row = d.find(id);
    ui::Node* add = row ? ui::find_by_text(*row, "Add") : nullptr;
    if (!add) return false;
    const auto chain = ui::locate(d.runtime().tree(), add->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return false;
    d.click(chain.back().rect.center());
    return true;
}

// The Apply of the preset's row in the preset panel, pressed.
inline bool apply_preset(Driver& d, const std::string& id) {
    const std::string more = "preset_panel.more." + id;
    if (!scroll_into_view(d, more)) return false;
    ui::Node* dots = d.find(more);
    ui::Node* row = dots
                        ? ui::find_ancestor(d.runtime().tree(), dots,
                                            [](const ui::Node& n) { return ui::find_by_text(const_cast<ui::Node&>(n), "Apply"); })
                        : nullptr;
    ui::Node* apply = row ? ui::find_by_text(*row, "Apply") : nullptr;
    if (!apply) return false;
    const auto chain = ui::locate(d.runtime().tree(), apply->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return false;
    d.click(chain.back().rect.center());
    d.advance(std::chrono::milliseconds(300), std::chrono::milliseconds(20));
    return true;
}

// The preset panel, reached from the overlays' inspector whether it shows the element last added
// or the list of all overlays; false when it does not open.
inline bool open_preset_panel(Driver& d) {
    if (d.find("preset_panel")) return true;
    if (!d.find("Layout Presets") && !d.click("All Overlays")) return false;
    // A look low in the THEME list leaves the panel scrolled past its top.
    return scroll_into_view(d, "Layout Presets") && d.click("Layout Presets");
}

// A look picked under THEME, in the list of all overlays; false when it is not offered.
inline bool pick_theme(Driver& d, std::string_view look) {
    if (!d.find("THEME") && !d.click("All Overlays")) return false;
    return scroll_into_view(d, look) && d.click(look);
}

// View > Toggle Units from the imperial the editor starts in.
inline void switch_to_metric(Driver& d) {
    ASSERT_TRUE(click_menu(d, "View", "Toggle Units (Metric/Imperial)"));
    ASSERT_EQ(d.state().document.overlay.unit_system, 0) << "not metric";
}

// Open Video and File > Import Telemetry..., each answered by the stand-in zenity.
inline void open_clip_and_ride(Driver& d, FakeZenity& zenity, const fs::path& clip, const fs::path& ride) {
    zenity.answer_video(clip);
    zenity.answer_telemetry(ride);
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.timeline.clips.empty(); }));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
}

// The layout's overlay with the id, or null.
inline const compositor::layout::OverlayElement* element_of(const AppState& s, const compositor::layout::ElementId& id) {
    for (const auto& e : s.document.overlay.layout.elements)
        if (e.id == id) return &e;
    return nullptr;
}

// The id of the layout's first shown overlay of the kind, or none.
inline compositor::layout::ElementId shown_element(const AppState& s, compositor::layout::OverlayType kind) {
    for (const auto& e : s.document.overlay.layout.elements)
        if (e.overlay_type == kind && e.visible) return e.id;
    return {};
}

}  // namespace corvanta::app::editor_testing
