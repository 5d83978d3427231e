#pragma once
// Handler of the guided tour's card buttons.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::tour {

Task handle_tour_action(AppState& state, std::uint8_t action);

// The left-rail panel the editor tour shows at a step (0-based), if any.
[[nodiscard]] std::optional<std::uint8_t> editor_tour_panel(std::size_t step_index);

}  // namespace corvanta::app::tour
