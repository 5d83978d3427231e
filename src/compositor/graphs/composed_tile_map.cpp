/*
 * Converts between places and pixels of a map composed from tiles, decodes its PNG and picks the
 * map to draw a rider from. tile_map_projection turns a record into a centre and a world size in
 * logical pixels; the projection's methods measure offsets from that centre and scale them to or
 * from canvas pixels. Decoded pixels stay in the record's shared slots, so copies of the record
 * reuse one decode. follow_zoom gives the zoom that map_for_rider then looks for among the maps.
 */
#include "compositor/graphs/composed_tile_map.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/images/image_decode.h"
#include "core/log.h"

namespace corvanta::compositor::drawing::tilemap {

namespace {

constexpr double k_max_latitude = 85.05112878;
constexpr std::string_view k_target = "corvanta::compositor::drawing::tilemap";

double world_x(double lon, double world) { return (180.0 + lon) / 360.0 * world; }
double world_y(double lat, double world) {
    const double pi = std::numbers::pi;
    // y grows southwards: the equator gives tan(pi/4) = 1, log 0 and so half the world. The
    // logarithm runs off to infinity at the poles, so callers clamp the latitude to k_max_latitude
    // first, where y reaches about 0 or the full world.
    return (1.0 - std::log(std::tan(pi / 4.0 + lat * pi / 360.0)) / pi) / 2.0 * world;
}

}  // namespace

ComposedTileMap fresh_copy_with_empty_buffers(const ComposedTileMap& map) {
    ComposedTileMap out = map;
    // Copying the record copies only the pointer to its slots, so without this line the copy would
    // still share them. The PNG bytes remain shared.
    out.slots = std::make_shared<TileMapSlots>();
    return out;
}

TileMapProjection tile_map_projection(const ComposedTileMap& map) {
    TileMapProjection p;
    p.centre_longitude = map.center_lon;
    p.centre_latitude = std::fmax(-k_max_latitude, std::fmin(k_max_latitude, map.center_lat));
    p.rotation = map.bearing;
    // Canvas pixels per logical pixel: a canvas of 3072 for a logical width of 1536 gives 2. The
    // fallback of 1 avoids dividing by a zero width here and by a zero scale in the inverse
    // methods.
    p.pixel_scale = map.logical_width > 0 ? static_cast<double>(map.canvas_width) / map.logical_width : 1.0;
    // The world is 512 logical pixels wide at zoom 0 and doubles with each level, so zoom 2 gives
    // 2048. The mask keeps the exponent in 0..63.
    p.world_size = 512.0 * std::ldexp(1.0, map.zoom & 63);
    p.centre_world_x = world_x(p.centre_longitude, p.world_size);
    p.centre_world_y = world_y(p.centre_latitude, p.world_size);
    p.image_width = map.canvas_width;
    p.image_height = map.canvas_height;
    return p;
}

std::optional<PointF> TileMapProjection::pixel_of(double longitude, double latitude) const {
    // NaN has to be caught before the clamp: fmin and fmax return their other argument for a NaN,
    // which would turn an unknown latitude into the map's edge.
    if (std::isnan(longitude) || std::isnan(latitude)) return std::nullopt;
    latitude = std::fmax(-k_max_latitude, std::fmin(k_max_latitude, latitude));
    const double px = image_width / 2.0 + (world_x(longitude, world_size) - centre_world_x) * pixel_scale;
    const double py = image_height / 2.0 + (world_y(latitude, world_size) - centre_world_y) * pixel_scale;
    // An infinite longitude passes the NaN test and is stopped here.
    if (!std::isfinite(px) || !std::isfinite(py)) return std::nullopt;
    return PointF{static_cast<float>(px), static_cast<float>(py)};
}

// Undoes pixel_of: the offset from the image centre is divided by the scale, added to the centre's
// world position, and the Mercator formula is inverted.
std::pair<double, double> TileMapProjection::place_of(double px, double py) const {
    const double dx = (px - image_width / 2.0) / pixel_scale;
    const double dy = (py - image_height / 2.0) / pixel_scale;
    const double lon = (centre_world_x + dx) * 360.0 / world_size - 180.0;
    const double pi = std::numbers::pi;
    const double lat = (2.0 * std::atan(std::exp((1.0 - 2.0 * (centre_world_y + dy) / world_size) * pi)) - pi / 2.0) * 180.0 / pi;
    return {lon, lat};
}

std::pair<double, double> TileMapProjection::pixel_to_lat_lon(double px, double py) const {
    double dx = (px - image_width / 2.0) / pixel_scale;
    double dy = (py - image_height / 2.0) / pixel_scale;
    // Turns the offset about the image centre. At a rotation of 90, the offset (10, 0) becomes (0,
    // 10). Both results are computed before either is stored, since each needs the old dx and dy.
    if (std::fabs(rotation) > 0.01) {
        const double r = rotation * std::numbers::pi / 180.0;
        const double rx = std::cos(r) * dx - std::sin(r) * dy;
        const double ry = std::cos(r) * dy + std::sin(r) * dx;
        dx = rx;
        dy = ry;
    }
    const double pi = std::numbers::pi;
    const double lat = (2.0 * std::atan(std::exp((1.0 - 2.0 * (centre_world_y + dy) / world_size) * pi)) - pi / 2.0) * 180.0 / pi;
    const double lon = (centre_world_x + dx) * 360.0 / world_size - 180.0;
    // Latitude comes first here, the reverse of place_of.
    return {lat, lon};
}

Result<DecodedMap> decode_map_png(const std::string& png, std::uint32_t width, std::uint32_t height) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
    // The header is read first: a wrong or oversized picture is refused before any pixel memory.
    auto header = images::read_image_header(bytes, {images::ImageFormat::Png});
    if (!header) return tl::unexpected(header.error());
    const auto [w, h] = std::pair{header->width, header->height};
    if (w > kMaxComposedMapSide || h > kMaxComposedMapSide)
        return fail(fmt::format("picture of {} x {} exceeds {} x {}", w, h, kMaxComposedMapSide, kMaxComposedMapSide));
    if (w != width || h != height) return fail(fmt::format("picture of {} x {} where {} x {} was composed", w, h, width, height));
    auto decoded = images::decode_rgba(bytes, *header);
    if (!decoded) return tl::unexpected(decoded.error());
    DecodedMap out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    const std::uint8_t* s = decoded->data();
    std::uint8_t* d = out.pixels.data();
    for (std::size_t i = 0, count = static_cast<std::size_t>(width) * height; i < count; ++i, s += 4, d += 4) {
        // Swaps R and B and multiplies each colour by alpha. Adding 127 rounds to nearest instead
        // of down: 200 at alpha 128 gives 25727 / 255 = 100, and alpha 255 leaves a colour
        // unchanged.
        const unsigned a = s[3];
        d[0] = static_cast<std::uint8_t>((s[2] * a + 127) / 255);
        d[1] = static_cast<std::uint8_t>((s[1] * a + 127) / 255);
        d[2] = static_cast<std::uint8_t>((s[0] * a + 127) / 255);
        d[3] = static_cast<std::uint8_t>(a);
    }
    return out;
}

std::shared_ptr<const DecodedMap> decoded_pixels(const ComposedTileMap& map) {
    if (!map.slots) return nullptr;
    auto got = map.slots->decoded.with([&](std::optional<std::shared_ptr<const DecodedMap>>& slot) {
        // Only a successful decode is stored, so a failure leaves the slot empty.
        if (slot && *slot) return *slot;
        if (!map.png) return std::shared_ptr<const DecodedMap>{};
        auto decoded = decode_map_png(*map.png, map.canvas_width, map.canvas_height);
        if (!decoded) {
            log::event(log::Level::Warn, k_target, "Failed to decode tile PNG", {{"error", decoded.error().message}});
            return std::shared_ptr<const DecodedMap>{};
        }
        slot = std::make_shared<const DecodedMap>(std::move(*decoded));
        return *slot;
    });
    return got ? *got : nullptr;
}

std::uint8_t base_zoom_for_speed(std::optional<double> speed_mps) {
    if (!speed_mps || std::isnan(*speed_mps)) return 16;
    // The limits are strict and tested from the fastest down: exactly 15 m/s still gives 16, and
    // 40 m/s gives 14.
    if (*speed_mps > 50) return 13;
    if (*speed_mps > 30) return 14;
    if (*speed_mps > 15) return 15;
    return 16;
}

std::uint8_t follow_zoom(std::optional<double> speed_mps, int zoom_offset) {
    // The sum is an int, so a negative offset cannot wrap before the clamp: 13 with an offset of
    // -5 is 8 and becomes 10.
    return static_cast<std::uint8_t>(std::clamp(base_zoom_for_speed(speed_mps) + zoom_offset, 10, 20));
}

bool within_map_reach(double lon, double lat, double centre_lon, double centre_lat, std::uint8_t zoom) {
    // A tile spans 360 / 2^zoom degrees of longitude. At zoom 10 the reach is about 0.246 degrees,
    // and at latitude 60 the latitude reach is half that.
    const double reach = 0.7 * 360.0 / std::ldexp(1.0, zoom);
    const double lat_reach = std::cos(lat * std::numbers::pi / 180.0) * reach;
    return std::fabs(lon - centre_lon) <= reach && std::fabs(lat - centre_lat) <= lat_reach;
}

const ComposedTileMap* map_for_rider(std::span<const ComposedTileMap> maps, std::uint8_t zoom, double lon, double lat) {
    const bool zoom_held = std::any_of(maps.begin(), maps.end(), [&](const ComposedTileMap& m) {
        return m.zoom == zoom && within_map_reach(lon, lat, m.center_lon, m.center_lat, zoom);
    });
    const ComposedTileMap* best = nullptr;
    double best_d = 0.0;
    for (const auto& m : maps) {
        // Once a map of the wanted zoom reaches the rider, maps of other zooms are passed over
        // even if their centres are nearer.
        if (zoom_held && m.zoom != zoom) continue;
        const double dx = m.center_lon - lon, dy = m.center_lat - lat;
        // Squared degrees serve only to rank the centres. The pointer returned refers into the
        // caller's span and lives no longer than its maps.
        const double d = dx * dx + dy * dy;
        if (!best || d < best_d) best = &m, best_d = d;
    }
    return best;
}

}  // namespace corvanta::compositor::drawing::tilemap
