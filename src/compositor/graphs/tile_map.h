#pragma once
// The tile map element: a dark rounded panel with the composed map around the rider, the GPS
// track and a position marker; offline, the route alone with an "Offline" badge.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/drawing/image.h"
#include "compositor/graphs/composed_tile_map.h"
#include "compositor/graphs/route_paths.h"
#include "compositor/style/style_enums.h"

namespace corvanta::compositor::drawing::tilemap {

struct VisibleMapRequest {
    RectF draw;          // where the image goes; it covers it exactly
    PointF origin;       // screen position of the map's top-left pixel
    float scale = 1.0f;  // screen pixels per map pixel
    float map_opacity = 1.0f;
    float corner_radius = 0.0f;
    const RouteProfile* route = nullptr;  // the GPS track, when shown
    float progress = 0.0f;
    float opacity = 1.0f;  // element opacity, for the track
    Rgba accent{1, 1, 1, 1};
};

// The part of the composed map the widget shows, with the track and rounded corners; at most
// 2^19 pixels. None when the map does not decode.
[[nodiscard]] std::shared_ptr<const Image> render_visible_map(const ComposedTileMap& map, const VisibleMapRequest& r);

// Blends a filled disc into straight RGBA pixels (width x height, 4 bytes each).
void blend_disc(std::uint8_t* rgba, std::int32_t width, std::int32_t height, std::int32_t cx, std::int32_t cy, std::int32_t r,
                std::uint8_t R, std::uint8_t G, std::uint8_t B, std::uint8_t A);

// The position marker, a (2n + 1)-pixel square; the last one built is kept.
[[nodiscard]] std::shared_ptr<const Image> marker_image(std::int32_t n, Rgba colour, float alpha);

struct TileMapArgs {
    RectF rect;
    const RouteProfile* route = nullptr;
    float progress = 0.0f;
    const ComposedTileMap* map = nullptr;
    std::optional<std::pair<double, double>> position;  // longitude, latitude
    float opacity = 1.0f;
    style::TileMapStyle style = style::TileMapStyle::Streets;
    const ElementStyleContext* context = nullptr;
    float marker_scale = 0.35f;  // 0.2..1.5
    float map_opacity = 1.0f;    // 0..1
    bool show_track = false;
    // The map glides after the rider from the last frame's place; off, each frame puts it where
    // the rider is (an exported frame, or a still preview, stands on its own).
    bool glide = true;
};

void draw_tile_map(DrawTarget& frame, const TileMapArgs& args);

// Whether, in a casing pass of `frame`, the casing of the offline marker's inner disc of radius
// `g` lies wholly under the solid middle of its white disc (1.4 g) at that opacity: drawn, it
// would only be painted over.
[[nodiscard]] bool marker_inner_casing_hidden(const DrawTarget& frame, float g, float opacity);

// Output size of a draw rectangle: its pixels, scaled down to at most 2^19, and the factor.
struct OutputSize {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    float factor = 1.0f;
};
[[nodiscard]] OutputSize visible_map_size(float w, float h);

}  // namespace corvanta::compositor::drawing::tilemap
