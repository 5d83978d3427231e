#pragma once
// Handler of the application updater's messages.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::updater {

void handle_updater_message(AppState& state, UpdaterMessage message);

}  // namespace corvanta::app::handlers::updater
