#pragma once
// Steps of the journeys through the editor's window: a clip and a ride opened through their
// dialogs, a panel scrolled with the wheel until an element of it shows whole, and the overlay an
// id names.
#include <optional>
#include <string_view>
#include <utility>

#include "menu_driving.h"
#include "ui/traverse.h"

namespace corvanta::app::editor_testing {

// Where the element with the id or text is placed, and the area its scrolled panel shows.
inline std::optional<std::pair<ui::Rect, ui::Rect>> placed_and_shown(Driver& d, std::string_view id) {
    ui::Node* n = d.find(id);
    if (!n) return std::nullopt;
    const auto chain = ui::locate(d.runtime().tree(), n->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return std::nullopt;
    return std::pair{chain.back().rect, chain.back().clip};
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

}  // namespace corvanta::app::editor_testing
