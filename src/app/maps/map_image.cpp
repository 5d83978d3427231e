/*
 * Turns a composed map into a finished picture: it obtains the canvas pixels, draws the route over
 * them and then cuts the margin. The route has to come before the cut, because its projection is
 * centred on the canvas with the margin still in place. The marker discs are drawn separately and
 * need no map.
 */
#include "app/maps/map_image.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "core/images/image_decode.h"
#include "core/numeric.h"

namespace corvanta::app::views::sync_modal::helpers {
namespace {

// Web Mercator x, growing eastwards: longitude -180 gives 0, 0 gives world / 2 and 180 gives
// world.
double world_x(double lon, double world) { return (180.0 + lon) / 360.0 * world; }
// Web Mercator y, growing southwards: the equator gives world / 2 and about 85.05 degrees north
// gives 0. Values run away towards the poles.
double world_y(double lat, double world) {
    const double pi = std::numbers::pi;
    return (1.0 - std::log(std::tan(pi / 4.0 + lat * pi / 360.0)) / pi) / 2.0 * world;
}

}  // namespace

void draw_route_on_snapshot(RgbaImage& image, const ComposedTileMap& map, const std::vector<std::pair<double, double>>& route) {
    // A single point makes no line, and a zero logical width would be a divisor below.
    if (route.size() < 2 || map.logical_width == 0) return;
    const double ratio = static_cast<double>(map.canvas_width) / map.logical_width;
    // The world is 512 logical pixels wide at zoom 0 and doubles with each level, so zoom 3 gives
    // 4096.
    const double world = 512.0 * std::ldexp(1.0, map.zoom & 63);
    const double x0 = world_x(map.center_lon, world), y0 = world_y(map.center_lat, world);
    const bool rotate = std::fabs(map.bearing) > 0.01;
    // Turning by the negated bearing brings that direction to the top: at bearing 90 a point due
    // east, (10, 0), lands at (0, -10), straight up.
    const double b = -map.bearing * std::numbers::pi / 180.0;
    const auto project = [&](const std::pair<double, double>& p) {
        double dx = world_x(p.second, world) - x0, dy = world_y(p.first, world) - y0;
        if (rotate) {
            const double rx = std::cos(b) * dx - std::sin(b) * dy, ry = std::cos(b) * dy + std::sin(b) * dx;
            dx = rx, dy = ry;
        }
        return std::pair{round_half_away_i32(dx * ratio + map.canvas_width / 2.0),
                         round_half_away_i32(dy * ratio + map.canvas_height / 2.0)};
    };
    // Integer division: 2500 points give step 2, while anything below 2000 gives step 1 and keeps
    // every point.
    const std::size_t step = std::max<std::size_t>(route.size() / 1000, 1);
    std::vector<std::pair<std::int32_t, std::int32_t>> pts;
    for (std::size_t i = 0; i < route.size(); i += step) pts.push_back(project(route[i]));
    // The stride can miss the end: 2500 points at step 2 stop at index 2498, so point 2499 is
    // added to finish the line.
    if ((route.size() - 1) % step != 0) pts.push_back(project(route.back()));
    const std::int32_t s = std::max<std::int32_t>(1, round_half_away_i32(ratio));
    // The whole dark stroke is laid first, so that no dark segment covers the blue where the route
    // crosses itself.
    for (const auto& [color, thickness] :
         {std::pair{pack_rgba(0, 0, 0, 100), 5 * s}, std::pair{pack_rgba(0, 180, 255, 230), 3 * s}})
        for (std::size_t i = 1; i < pts.size(); ++i)
            draw_thick_line(image, pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second, color, thickness);
}

namespace {

// The composed canvas as straight RGBA: the worker's decoded pixels when it left them (composing
// decodes every tile anyway), else the PNG, decoded here.
std::optional<RgbaImage> map_pixels(const ComposedTileMap& map) {
    using compositor::drawing::tilemap::kMaxComposedMapSide;
    // The slot's result and what it holds can each be empty; either way the PNG below is used.
    if (const auto decoded = map.slots ? map.slots->decoded.get() : std::nullopt; decoded && *decoded) {
        const auto& d = **decoded;
        // The loop below reads through raw pointers, so the byte count must match the size
        // exactly. A mismatch returns none without trying the PNG.
        if (d.width == 0 || d.height == 0 || d.width > kMaxComposedMapSide || d.height > kMaxComposedMapSide ||
            d.pixels.size() != static_cast<std::size_t>(d.width) * d.height * 4)
            return std::nullopt;
        RgbaImage full(static_cast<std::int32_t>(d.width), static_cast<std::int32_t>(d.height));
        const std::uint8_t* s = d.pixels.data();
        std::uint8_t* o = full.pixels.data();
        for (std::size_t i = 0, n = static_cast<std::size_t>(d.width) * d.height; i < n; ++i, s += 4, o += 4) {
            const unsigned a = s[3];
            // Undoes premultiplied alpha with rounding: c 64 at a 128 gives (16320 + 64) / 128 =
            // 128. Alpha 0 is handled apart to avoid dividing by zero, and the cap covers a
            // channel larger than its alpha.
            const auto straight = [a](unsigned c) {
                return static_cast<std::uint8_t>(a == 255 ? c : a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a));
            };
            // The source order is blue, green, red, so the outer two channels swap.
            o[0] = straight(s[2]);
            o[1] = straight(s[1]);
            o[2] = straight(s[0]);
            o[3] = static_cast<std::uint8_t>(a);
        }
        return full;
    }
    if (!map.png) return std::nullopt;
    // Our own composition, so a PNG; anything else is not decoded.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(map.png->data()), map.png->size());
    const auto header = images::read_image_header(bytes, {images::ImageFormat::Png});
    // The size limit is applied to the header, before any pixels are decoded.
    if (!header || header->width > kMaxComposedMapSide || header->height > kMaxComposedMapSide) return std::nullopt;
    const auto px = images::decode_rgba(bytes, *header);
    if (!px) return std::nullopt;
    const auto w = static_cast<std::int32_t>(header->width), h = static_cast<std::int32_t>(header->height);
    RgbaImage full(w, h);
    std::copy(px->begin(), px->end(), full.pixels.begin());
    return full;
}

}  // namespace

std::optional<RgbaImage> render_map_image(const ComposedTileMap& map, const std::vector<std::pair<double, double>>& route) {
    auto pixels = map_pixels(map);
    if (!pixels) return std::nullopt;
    RgbaImage& full = *pixels;
    const auto m = static_cast<std::int32_t>(map.tile_pixels);
    // At exactly twice the margin nothing would remain: a 1024 canvas with m = 256 leaves 512, a
    // 512 one leaves 0.
    if (full.width <= 2 * m || full.height <= 2 * m) return std::nullopt;
    draw_route_on_snapshot(full, map, route);
    RgbaImage cut(full.width - 2 * m, full.height - 2 * m);
    for (std::int32_t y = 0; y < cut.height; ++y)
        std::copy(full.at(m, y + m), full.at(m, y + m) + static_cast<std::size_t>(cut.width) * 4, cut.at(0, y));
    return cut;
}

RgbaImage position_marker_image(bool large) {
    // Odd sides give a true centre pixel: 49 / 2 = 24, so the radius 24 disc spans 0 to 48.
    const std::int32_t side = large ? 49 : 41, c = side / 2;
    RgbaImage image(side, side);
    if (large) {
        // Largest first, because fill_circle overwrites: each smaller disc replaces the middle of
        // the one before.
        fill_circle(image, c, c, 24, pack_rgba(220, 50, 50, 60));
        fill_circle(image, c, c, 16, pack_rgba(255, 255, 255, 255));
        fill_circle(image, c, c, 12, pack_rgba(220, 60, 60, 255));
    } else {
        fill_circle(image, c, c, 20, pack_rgba(255, 50, 50, 80));
        fill_circle(image, c, c, 14, pack_rgba(255, 255, 255, 255));
        fill_circle(image, c, c, 10, pack_rgba(255, 50, 50, 255));
    }
    return image;
}

}  // namespace corvanta::app::views::sync_modal::helpers
