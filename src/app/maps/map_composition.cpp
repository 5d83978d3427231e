/*
 * Checks a waiting map's needed list against the tiles received, and turns the received bytes into
 * one composed map.
 */
#include "app/maps/map_composition.h"

#include <algorithm>

#include "core/log.h"

namespace corvanta::app {

namespace {
constexpr std::string_view kTarget = "corvanta::app::map_composition";
}

bool PendingMapComposition::needs(TileXY xy) const { return std::find(needed.begin(), needed.end(), xy) != needed.end(); }

// An empty needed list counts as complete, since all_of holds on an empty range.
bool PendingMapComposition::complete() const {
    return std::all_of(needed.begin(), needed.end(), [&](const TileXY& xy) { return tiles.contains(xy); });
}

bool PendingMapComposition::fetching() const {
    return std::any_of(needed.begin(), needed.end(),
                       [&](const TileXY& xy) { return !tiles.contains(xy) && !retry_waits.contains(xy); });
}

std::optional<compositor::drawing::tilemap::ComposedTileMap> compose_map(const PendingMapComposition& pending) {
    // The pending view is const, so the tiles go into a copy of it.
    maps::RasterComposer composer = pending.view;
    composer.tiles.clear();
    for (const auto& [xy, bytes] : pending.tiles) {
        // A null entry still counts as received in complete() and fetching(), so it does not hold
        // the map back; it is just not drawn.
        if (!bytes) continue;
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
        if (auto added = composer.add_encoded_tile(xy.first, xy.second, {data, bytes->size()}); !added)
            log::warn(kTarget, "raster tile decode failed ({}, {}) at z={}: {}", xy.first, xy.second, composer.zoom,
                      added.error().message);
    }
    return composer.compose_to_tilemap();
}

}  // namespace corvanta::app
