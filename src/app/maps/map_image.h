#pragma once
// The pictures of the sync-to-map column: the composed map with the ride's route drawn on it and
// its margin cut off, and the two position markers.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "app/maps/raster.h"
#include "compositor/graphs/composed_tile_map.h"

namespace corvanta::app::views::sync_modal::helpers {

using compositor::drawing::tilemap::ComposedTileMap;

// Draws the route (latitude, longitude pairs) projected with the map's centre, zoom, bearing and
// pixel ratio: about a thousand evenly picked points, a dark under-stroke and a blue line.
void draw_route_on_snapshot(RgbaImage& image, const ComposedTileMap& map, const std::vector<std::pair<double, double>>& route);

// The decoded map with the route on it and the margin cut from every side; none when the image
// cannot be decoded or is not larger than twice the margin. The pixels the composing worker left
// in the map's decoded slot are used as they are; only a map without them decodes its PNG.
[[nodiscard]] std::optional<RgbaImage> render_map_image(const ComposedTileMap& map,
                                                        const std::vector<std::pair<double, double>>& route);

// The marker discs: side 41 (halo 20, ring 14, core 10) or, large, 49 (24, 16, 12).
[[nodiscard]] RgbaImage position_marker_image(bool large);

}  // namespace corvanta::app::views::sync_modal::helpers
