#pragma once
// The export's tile backend over the raster tile service and its composer: each prefetch opens its
// own service (the access token is checked first) and composes maps from the service's tiles.
#include <optional>

#include "compositor/graphs/composed_tile_map.h"
#include "compositor/headless/drawing_inputs.h"
#include "compositor/layout/overlay_element.h"
#include "export/service/tiles/tile_prefetch.h"

namespace corvanta::export_::service::tiles {

class RasterTileBackend final : public TileBackend {
public:
    // Config: "Missing environment variable: MAPBOX_API_KEY" and the like; Service: the
    // service's own start-up text.
    [[nodiscard]] tl::expected<std::unique_ptr<TileSession>, TileSetupError> open() override;
};

// A stretch of the export's timeline (seconds) and how its frames sample the ride there.
struct RideWindow {
    double start = 0.0;
    double end = 0.0;
    RideSampler sample;
};

// The composed maps of every tile map view the layout shows in `range` (the whole timeline without
// one), along the places the windows' samples pass, by the key the drawing looks them up under.
// Views without any map are left out; nothing fails.
[[nodiscard]] std::map<compositor::overlay::TileKey, std::vector<compositor::drawing::tilemap::ComposedTileMap>>
prefetch_tile_composites(std::span<const compositor::layout::OverlayElement> elements,
                         const compositor::style::OverlayStyles& styles, std::span<const RideWindow> windows,
                         std::optional<TimelineRange> range, TileBackend& backend, const Sender<ExportEvent>& events,
                         const SharedFlag& cancel, const PrefetchLimits& limits = {});

}  // namespace corvanta::export_::service::tiles
