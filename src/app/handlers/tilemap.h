#pragma once
// The tile-map overlays' map: which view each visible tile map needs, the tiles asked of the
// raster tile service, and the composed maps handed to the overlay canvas.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"
#include "maps/map_error.h"
#include "maps/raster_service.h"

namespace corvanta::app::handlers::tilemap {

// Makes a raster tile service; the program's spawns the service thread, tests install a fake.
using TileServiceSpawner = std::function<tl::expected<std::unique_ptr<maps::RasterTileService>, maps::MapError>()>;
TileServiceSpawner& tile_service_spawner();

struct TileMapRequest {
    compositor::overlay::TileKey key;
    std::uint8_t zoom = 16;
    bool operator==(const TileMapRequest&) const = default;
};

// One request per visible tile-map element, in element order.
[[nodiscard]] std::vector<TileMapRequest> tile_map_requests(const AppState& state);
// Zoom 13..16 by the rider's speed (m/s).
[[nodiscard]] std::uint8_t base_zoom_for_speed(std::optional<double> speed_mps);

// Called by the playback tick: asks for the next map view that the rider has moved out of.
void request_tiles(AppState& state);
// The 50 ms poll while a map waits: takes the service's results and the finished compositions.
void handle_tile_result(AppState& state);

}  // namespace corvanta::app::handlers::tilemap
