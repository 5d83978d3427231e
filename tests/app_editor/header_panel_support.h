#pragma once
// The editor's own window for the header and timeline panel journeys, and a pick-list choice made
// the way a pointer makes it: a click opens the list, a click on the entry in its menu picks it.
#include <algorithm>
#include <string>
#include <string_view>

#include "common/editor_window.h"
#include "editor_fixtures.h"
#include "ui/router.h"
#include "ui/testing/harness.h"
#include "ui/traverse.h"

namespace corvanta::app::editor_testing {

using Driver = ui::testing::AppDriver<AppState, Message>;

// The editor with its onboarding done; `setup` adjusts the first state (settings a user has set).
template <class Setup = void (*)(AppState&)>
ui::Application<AppState, Message> editor_app(Setup setup = [](AppState&) {}) {
    auto app = corvanta::testing::editor_application();
    app.boot = [setup] {
        AppState s = editor_state();
        s.show_legal_dialog = false;
        s.tour_manager.mark_completed("editor");
        setup(s);
        return std::pair{std::move(s), Task::none()};
    };
    return app;
}

inline std::optional<ui::Rect> rect_of(Driver& d, std::string_view id, ui::Rect screen = {0, 0, 1400, 900}) {
    ui::Node* n = d.find(id);
    if (!n) return std::nullopt;
    auto chain = ui::locate(d.runtime().tree(), n->path, d.runtime().widgets(), screen);
    if (chain.empty()) return std::nullopt;
    return chain.back().rect;
}

// Opens the pick list `id` and clicks `option` in its menu; false when either is not there.
inline bool choose(Driver& d, std::string_view id, std::string_view option, ui::Rect screen = {0, 0, 1400, 900}) {
    const auto placed = rect_of(d, id, screen);
    if (!placed || !d.click(id)) return false;
    ui::Node* n = d.find(id);
    const auto it = std::find(n->options.begin(), n->options.end(), option);
    if (it == n->options.end()) return false;
    const float size = n->text.size > 0 ? n->text.size : 16.0f;
    const ui::Rect menu = ui::pick_list_menu_rect(*n, *placed, size, screen);
    const float h = ui::pick_list_option_height(*n, size);
    d.click(ui::Point{menu.x + menu.width / 2, menu.y + h * (static_cast<float>(it - n->options.begin()) + 0.5f)});
    return true;
}

}  // namespace corvanta::app::editor_testing
