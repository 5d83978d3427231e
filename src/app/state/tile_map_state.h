#pragma once
// The tile-map overlays: their tile service (kept once made), the maps waiting for tiles by view
// and where each view was last requested (longitude, latitude, zoom).
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "app/maps/map_composition.h"
#include "compositor/canvas/canvas_records.h"

namespace corvanta::maps {
namespace raster_service {
class RasterTileService;  // held by pointer: the state's destructor (app_state.cpp) sees it whole
}
using raster_service::RasterTileService;
}  // namespace corvanta::maps

namespace corvanta::app {

struct TileMapState {
    bool requests_pending = false;
    std::unique_ptr<maps::RasterTileService> service;
    std::map<compositor::overlay::TileKey, PendingMapComposition> pending;
    std::map<compositor::overlay::TileKey, std::tuple<double, double, std::uint8_t>> last_request;
    std::uint64_t generation = 0;
};

}  // namespace corvanta::app
