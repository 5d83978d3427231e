#pragma once
// A raster map composed from tiles around a centre: the PNG bytes and their geometry, and three
// guarded slots the drawing fills (the decoded pixels, an image handle carried from a replaced
// record, the map's smoothed placement). Copies of a record share its slots; a fresh copy gets
// new, empty ones. The record never holds where the tiles came from.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "compositor/drawing/geometry.h"
#include "compositor/drawing/pixel_image.h"
#include "compositor/graphs/guarded_slot.h"
#include "core/result.h"

namespace corvanta::compositor::drawing::tilemap {

// The largest composed map decoded: larger PNGs are refused before decoding.
inline constexpr std::uint32_t kMaxComposedMapSide = 3328;

// Decoded map pixels, premultiplied once at decode (Cairo's B, G, R, A order).
using DecodedMap = Image;

// An image handle of the drawing side, opaque to the map code.
using SharedTileState = GuardedSlot<std::shared_ptr<const void>>;

struct TileMapSlots {
    GuardedSlot<std::shared_ptr<const DecodedMap>> decoded;
    SharedTileState image;
    GuardedSlot<PointF> placement;
};

struct ComposedTileMap {
    std::shared_ptr<const std::string> png;  // RGBA, canvas_width x canvas_height
    double center_lon = 0.0;
    double center_lat = 0.0;
    double bearing = 0.0;              // degrees; readers rotate by it above 0.01
    std::uint32_t canvas_width = 0;    // W: logical_width << scale shift
    std::uint32_t canvas_height = 0;   // H
    std::uint32_t logical_width = 0;   // V: view width + 1024 before the scale shift
    std::uint32_t logical_height = 0;  // view height + 1024 before the scale shift
    std::uint32_t tile_pixels = 512;   // 512, or 1024 for double-resolution tiles
    std::uint32_t margin = 0;          // map beyond the view on each side, in canvas pixels
    std::uint8_t zoom = 0;
    std::shared_ptr<TileMapSlots> slots = std::make_shared<TileMapSlots>();
};

// The same map and geometry with new, empty slots: it decodes again when first drawn.
[[nodiscard]] ComposedTileMap fresh_copy_with_empty_buffers(const ComposedTileMap& map);

struct TileMapProjection {
    double centre_longitude = 0.0;
    double centre_latitude = 0.0;
    double rotation = 0.0;     // degrees, the map's bearing
    double pixel_scale = 1.0;  // W / V
    double world_size = 512.0;
    double centre_world_x = 0.0;
    double centre_world_y = 0.0;
    std::uint32_t image_width = 0;
    std::uint32_t image_height = 0;

    // Pixel of the composed image of a place; none for a NaN place. Latitudes are kept inside
    // the Web Mercator range so the poles give finite pixels.
    [[nodiscard]] std::optional<PointF> pixel_of(double longitude, double latitude) const;
    // The place under a pixel of the composed image: (longitude, latitude), ignoring the rotation.
    [[nodiscard]] std::pair<double, double> place_of(double px, double py) const;
    // The place under a pixel with the map's rotation applied when it exceeds 0.01 degree:
    // (latitude, longitude).
    [[nodiscard]] std::pair<double, double> pixel_to_lat_lon(double px, double py) const;
};
[[nodiscard]] TileMapProjection tile_map_projection(const ComposedTileMap& map);

// The view of a composed map that converts its pixels to places.
using MapViewTransform = TileMapProjection;

// The decoded pixels of the map, decoding them on first use (PNG only, size checked against the
// record). None when decoding fails (logged; the next call tries again) or the slot is poisoned.
[[nodiscard]] std::shared_ptr<const DecodedMap> decoded_pixels(const ComposedTileMap& map);

// The zoom a tile map follows the rider at, before its offset: nearer the slower the rider goes
// (speed in m/s; 16 without one).
[[nodiscard]] std::uint8_t base_zoom_for_speed(std::optional<double> speed_mps);
// The base zoom moved by the map's zoom offset, kept to 10..20. The preview composes its maps at
// it and the export draws the maps of it, so both show the rider at one scale.
[[nodiscard]] std::uint8_t follow_zoom(std::optional<double> speed_mps, int zoom_offset);
// Whether a map of this zoom centred at (centre_lon, centre_lat) still shows a rider at (lon, lat)
// well inside its view: within 0.7 of a tile's width, the latitude reach narrowed by cos(lat).
// The export keeps one map per such reach and draws the map that reaches the rider.
[[nodiscard]] bool within_map_reach(double lon, double lat, double centre_lon, double centre_lat, std::uint8_t zoom);
// The map to draw a rider at (lon, lat) at `zoom` from: the nearest centre among the maps of that
// zoom that reach the rider, else among all (a map of the right zoom elsewhere on the ride would
// show the wrong place); the first of equals; none without maps.
[[nodiscard]] const ComposedTileMap* map_for_rider(std::span<const ComposedTileMap> maps, std::uint8_t zoom, double lon,
                                                   double lat);

// Decodes PNG bytes of the expected size into premultiplied pixels.
[[nodiscard]] Result<DecodedMap> decode_map_png(const std::string& png, std::uint32_t width, std::uint32_t height);

}  // namespace corvanta::compositor::drawing::tilemap
