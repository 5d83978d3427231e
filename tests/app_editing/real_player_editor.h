#pragma once
// The editor window with the real preview player, past the legal dialog and the tour: for tests
// that read back the pictures the preview shows.
#include "app/app.h"
#include "app/player/mpv_player.h"
#include "app_editor/editor_fixtures.h"
#include "common/editor_window.h"

namespace corvanta::app {

inline ui::Application<AppState, Message> real_player_editor() {
    auto app = corvanta::testing::editor_application();
    app.boot = [] {
        AppState s = editor_testing::editor_state();
        s.playback.open_player = [](const PlayerOpenRequest& r) { return player::open_preview_player(r); };
        s.show_legal_dialog = false;
        s.tour_manager.mark_completed("editor");
        return std::pair{std::move(s), Task::none()};
    };
    return app;
}

}  // namespace corvanta::app
