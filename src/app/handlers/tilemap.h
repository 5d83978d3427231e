#pragma once
// Handler of the raster-tile service's results.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::tilemap {

void handle_tile_result(AppState& state);

}  // namespace corvanta::app::handlers::tilemap
