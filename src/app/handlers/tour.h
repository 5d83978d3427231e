#pragma once
// Handler of the guided tour's card buttons.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::tour {

Task handle_tour_action(AppState& state, std::uint8_t action);

}  // namespace corvanta::app::tour
