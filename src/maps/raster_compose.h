#pragma once
// Collects the decoded tiles of one map view and pastes them into one composed map image.
// Knows nothing of the network: callers hand in the encoded tiles they got from the service.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "compositor/graphs/composed_tile_map.h"
#include "compositor/style/style_enums.h"
#include "core/result.h"

namespace corvanta::maps {

using compositor::drawing::tilemap::ComposedTileMap;
using compositor::style::TileMapStyle;

// Larger tile pictures are refused before their pixels are decoded.
inline constexpr std::uint32_t kMaxTileSide = 2048;

// The colour of canvas pixels no tile covers.
inline constexpr std::uint8_t kUncoveredRgba[4] = {30, 30, 30, 255};

struct TileImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;  // 8 bits per channel, straight alpha, rows top to bottom
};

// Decodes a PNG, JPEG or WebP tile to RGBA (no other format is decoded); the error is the
// decoder's message.
[[nodiscard]] Result<TileImage> decode_tile_image(std::span<const std::uint8_t> bytes);

// Encodes RGBA pixels as PNG with the encoder's fast setting.
[[nodiscard]] Result<std::string> encode_rgba_png(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height);

// RGBA pixels as the drawing keeps a decoded map: premultiplied, in Cairo's B, G, R, A order.
[[nodiscard]] compositor::drawing::tilemap::DecodedMap premultiplied_bgra(const std::uint8_t* rgba, std::uint32_t width,
                                                                          std::uint32_t height);

struct RasterComposer {
    std::map<std::pair<std::uint32_t, std::uint32_t>, TileImage> tiles;
    double center_lon = 0.0;
    double center_lat = 0.0;
    std::uint32_t tile_size = 512;  // 512, or 1024 for double-resolution tiles
    std::uint32_t width = 0;        // the view in logical pixels
    std::uint32_t height = 0;
    std::uint8_t zoom = 0;
    TileMapStyle style = TileMapStyle::Streets;  // kept for the callers
    std::uint8_t scale_shift = 0;                // 1 for double resolution

    // The canvas is 512 logical pixels larger than the view on each side.
    [[nodiscard]] std::uint32_t canvas_width() const;
    [[nodiscard]] std::uint32_t canvas_height() const;

    // Whether every tile covering the canvas has been added.
    [[nodiscard]] bool is_complete() const;
    // Decodes and stores a tile under (x, y), replacing an earlier one; "decode tile (x, y) at z=..."
    // when it cannot be decoded (nothing is stored then).
    [[nodiscard]] Status add_encoded_tile(std::uint32_t x, std::uint32_t y, std::span<const std::uint8_t> bytes);
    // The canvas with every tile pasted, as PNG, with its decoded slot already filled with the
    // same pixels; none without tiles or when encoding fails.
    [[nodiscard]] std::optional<ComposedTileMap> compose_to_tilemap() const;
    // The canvas pixels alone (RGBA), for callers that do not need the PNG; none without tiles.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> paste_canvas() const;
};

}  // namespace corvanta::maps
