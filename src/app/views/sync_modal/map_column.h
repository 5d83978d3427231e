#pragma once
// The map of the sync-to-map modal: the composed map with the route and two markers; a click
// picks the nearest track point, a drag pans, the wheel zooms. Only publishes sync messages.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/views/sync_modal/map_image.h"
#include "telemetry/track_manager.h"
#include "ui/canvas.h"

namespace corvanta::app::views::sync_modal {

using helpers::ComposedTileMap;
using helpers::RgbaImage;

struct ZoomAnimation {
    double scale = 1.0;
    double anchor_x = 0.5, anchor_y = 0.5;  // fractions of the map rectangle
};

struct MapRect {
    double x = 0, y = 0, w = 0, h = 0;
};

// Where the cropped map shows in a canvas of width x height (letterboxed), with the animation
// applied; none for an empty canvas or a map no larger than its margins.
[[nodiscard]] std::optional<MapRect> map_rect(double width, double height, const ComposedTileMap& map,
                                              const std::optional<ZoomAnimation>& animation);
// Canvas point to (latitude, longitude) under it.
[[nodiscard]] std::optional<std::pair<double, double>> canvas_to_lat_lon(double x, double y, const MapRect& rect,
                                                                         const ComposedTileMap& map);
// (latitude, longitude) to its canvas point, before any drag offset.
[[nodiscard]] std::optional<ui::Point> lat_lon_to_canvas(double lat, double lon, const MapRect& rect,
                                                         const ComposedTileMap& map);

struct MapColumnState {
    bool dragging = false;
    std::optional<ui::Point> press_position;
    ui::Point drag_offset{0, 0};
    struct Cached {
        double center_lat = 0, center_lon = 0;
        std::uint8_t zoom = 0;
        const void* data = nullptr;  // the composed image's bytes
        std::size_t route_points = 0;
        std::shared_ptr<const RgbaImage> image;
        // The image as premultiplied B, G, R, A rows of `cairo_stride` bytes, made once for every draw.
        std::shared_ptr<const std::vector<std::uint8_t>> premultiplied;
        int cairo_stride = 0;
    };
    std::shared_ptr<Cached> cache = std::make_shared<Cached>();  // filled while drawing
    std::shared_ptr<const RgbaImage> marker_a = std::make_shared<const RgbaImage>(helpers::position_marker_image(true));
    std::shared_ptr<const RgbaImage> marker_b = std::make_shared<const RgbaImage>(helpers::position_marker_image(false));
};

class MapColumn : public ui::CanvasProgram {
public:
    std::optional<std::pair<double, double>> marker_a;  // picked point (latitude, longitude)
    std::optional<std::pair<double, double>> marker_b;  // ride position
    std::optional<ComposedTileMap> map;
    std::vector<std::pair<double, double>> route;
    std::optional<ZoomAnimation> zoom_animation;
    const telemetry::TrackManager* tracks = nullptr;
    bool loading = false;

    std::any create_state() const override { return MapColumnState{}; }
    ui::CanvasResponse on_event(std::any& state, const ui::InputEvent& event, ui::Size bounds,
                                std::optional<ui::Point> cursor) const override;
    void draw(const std::any& state, ui::PixelBuffer& frame, ui::Size bounds, std::optional<ui::Point> cursor,
              const ui::Theme& theme) const override;

    // The same reaction on a concrete state (the canvas widget keeps it in an any).
    ui::CanvasResponse update(MapColumnState& state, const ui::InputEvent& event, ui::Size bounds,
                              std::optional<ui::Point> cursor) const;
    // The map image to show, built again only when the centre, zoom, image or route changed.
    std::shared_ptr<const RgbaImage> map_image(MapColumnState& state) const;
};

}  // namespace corvanta::app::views::sync_modal
