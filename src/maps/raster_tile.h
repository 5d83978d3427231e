#pragma once
// The identity of one raster map tile, the commands of the tile service and its results.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "compositor/style/style_enums.h"

namespace corvanta::maps {

using compositor::style::TileMapStyle;

// An encoded tile (PNG or JPEG) exactly as received, shared and immutable.
using TileBytes = std::shared_ptr<const std::string>;

struct RasterTileKey {
    std::uint8_t zoom = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;  // from the north
    TileMapStyle style = TileMapStyle::Streets;
    bool high_dpi = false;
    bool operator==(const RasterTileKey&) const = default;
    auto operator<=>(const RasterTileKey&) const = default;
};

struct RasterTileKeyHash {
    std::size_t operator()(const RasterTileKey& k) const noexcept;
};

// The styles API id of a style ("mapbox/streets-v12").
[[nodiscard]] std::string_view style_id(TileMapStyle style);

// The path and query of a tile below the host: "/styles/v1/<style>/tiles/512/<z>/<x>/<y>[@2x]?access_token=<t>".
// The address carries the token: it is never logged.
[[nodiscard]] std::string tile_path(const RasterTileKey& key, std::string_view access_token);

struct RasterTileCommand {
    struct Request {
        RasterTileKey key;
    };  // the caller wants the tile and its result
    struct Prefetch {
        RasterTileKey key;
    };  // only warm the cache
    struct Shutdown {};
    std::variant<Request, Prefetch, Shutdown> value;
};

struct RasterTileResult {
    struct Tile {
        TileBytes bytes;
    };
    struct Failure {
        std::string message;  // the display text of the error
        bool passing = false;  // asking again later may bring the tile (see MapError::passing)
    };
    std::variant<Tile, Failure> outcome;
    std::uint8_t zoom = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    TileMapStyle style = TileMapStyle::Streets;

    [[nodiscard]] const Tile* tile() const { return std::get_if<Tile>(&outcome); }
    [[nodiscard]] const Failure* failure() const { return std::get_if<Failure>(&outcome); }
};

}  // namespace corvanta::maps
