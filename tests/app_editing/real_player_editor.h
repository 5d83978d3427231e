#pragma once
// The editor as the program boots it (see journey_editor.h), with the program's own preview
// player: for journeys that read back the pictures the preview shows. Drive it with JourneyDriver.
#include "app/app.h"
#include "app_editor/journey_editor.h"
#include "common/app_state_access.h"

namespace corvanta::app {

inline ui::Application<AppState, Message> real_player_editor() {
    editor_testing::JourneyStart start;
    start.seed = [](AppState& s) {
        ::corvanta::testing::player_opener(s) = nullptr;
    };  // chosen when something first needs a player
    return editor_testing::journey_editor(std::make_shared<editor_testing::ScriptedOpener>(), std::move(start));
}

}  // namespace corvanta::app
