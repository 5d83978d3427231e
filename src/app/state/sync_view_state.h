#pragma once
// The sync-to-map modal: the clip being lined up, the landmark's two times, the map view and its
// images, its open and zoom transitions, and the modal's own tile service (dropped when the modal
// closes).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/maps/map_composition.h"
#include "app/message/payload_types.h"
#include "app/pending_types.h"
#include "timeline/clip.h"

namespace corvanta::maps {
namespace raster_service {
class RasterTileService;  // held by pointer: the state's destructor (app_state.cpp) sees it whole
}
using raster_service::RasterTileService;
}  // namespace corvanta::maps

namespace corvanta::app {

struct SyncViewState {
    ModalTransition open_transition;
    SyncZoomTransition zoom_transition;
    std::uint8_t map_zoom = 14;
    float map_zoom_fraction = 0;
    float map_zoom_anchor_x = 0.5f, map_zoom_anchor_y = 0.5f;
    bool modal_open = false;
    std::optional<timeline::ClipId> clip;
    std::optional<std::pair<std::size_t, double>> picked_point;  // point index, ride offset
    // The video time counts from the clip's first shown frame; the ride time from the track's start.
    double video_time = 0, ride_time = 0, saved_playhead = 0;
    std::optional<std::pair<double, double>> map_center;  // longitude, latitude
    // Why the map has no tiles (no map key, tiles that fail to load): the route is drawn alone.
    std::optional<std::string> map_unavailable;
    bool point_view = false, map_loading = false;
    TileMapStyle map_style = TileMapStyle::Streets;
    SyncGraphMetric graph_metric = SyncGraphMetric::Elevation;
    std::optional<ComposedSyncMap> overview_image, point_image;
    std::optional<PendingMapComposition> pending_composer;
    std::unique_ptr<maps::RasterTileService> tile_service;
    std::optional<std::chrono::steady_clock::time_point> last_fetch, zoom_deadline;
    std::uint64_t fetch_generation = 0;
    bool tile_requests_pending = false;
};

}  // namespace corvanta::app
