#pragma once
// Handler of the terms dialog.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::legal {

void handle_legal_action(AppState& state, LegalAction action);

}  // namespace corvanta::app::handlers::legal
