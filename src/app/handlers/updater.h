#pragma once
// Handler of the application updater's messages and the start of an update check.
#include "app/message/updater_message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::updater {

// Opening the changelog is the only message with a follow-up task.
Task handle_updater_message(AppState& state, UpdaterMessage message);

// A check the user asked for: the dialog opens and shows whatever the check ends in.
void check_for_updates(AppShellState& shell);

// Takes every event waiting on the updater channel and applies them in arrival order.
void poll_updater(AppShellState& shell);

}  // namespace corvanta::app::handlers::updater
