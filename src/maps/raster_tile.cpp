/*
 * Turns a tile key into a hash for the maps that index tiles and into the request path of the
 * styles service.
 */
#include "maps/raster_tile.h"

#include <fmt/format.h>
#include <functional>

#include "http/http_client.h"

namespace corvanta::maps {

std::size_t RasterTileKeyHash::operator()(const RasterTileKey& k) const noexcept {
    // x fills the upper and y the lower 32 bits: x = 1, y = 2 gives 4294967298. The other fields
    // are packed, multiplied and mixed in, so the same position at another zoom or style hashes
    // differently.
    std::uint64_t h = (static_cast<std::uint64_t>(k.x) << 32) | k.y;
    h ^= (static_cast<std::uint64_t>(k.zoom) << 8 | static_cast<std::uint64_t>(k.style) << 1 | (k.high_dpi ? 1u : 0u)) *
         0x9E3779B97F4A7C15ull;
    return std::hash<std::uint64_t>{}(h);
}

std::string_view style_id(TileMapStyle style) {
    switch (style) {
        case TileMapStyle::Outdoors: return "mapbox/outdoors-v12";
        case TileMapStyle::Satellite: return "mapbox/satellite-streets-v12";
        case TileMapStyle::Streets: return "mapbox/streets-v12";
        case TileMapStyle::Dark: return "mapbox/dark-v11";
    }
    // Reached only by a value outside the enumerators.
    return "mapbox/streets-v12";
}

std::string tile_path(const RasterTileKey& key, std::string_view access_token) {
    // The path says 512 at both resolutions; only the "@2x" suffix asks for the double one. The
    // token is percent-encoded so that reserved characters in it cannot break up the query.
    return fmt::format("/styles/v1/{}/tiles/512/{}/{}/{}{}?access_token={}", style_id(key.style), key.zoom, key.x, key.y,
                       key.high_dpi ? "@2x" : "", http::percent_encode(access_token));
}

}  // namespace corvanta::maps
