#pragma once
// Scrolling a panel with the wheel, as a user does, until an element of it shows whole.
#include <optional>
#include <string_view>
#include <utility>

#include "journey_editor.h"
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

}  // namespace corvanta::app::editor_testing
