#pragma once
// The map of the sync-to-map modal: the composed map with the route and two markers; a click
// picks the nearest track point, a drag pans, the wheel zooms, a double-click zooms in on the place
// under the pointer and a right double-click zooms out from it. Only publishes sync messages.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/maps/map_image.h"
#include "telemetry/track_manager.h"
#include "ui/canvas.h"

typedef struct _cairo cairo_t;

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
[[nodiscard]] std::optional<ui::Point> lat_lon_to_canvas(double lat, double lon, const MapRect& rect, const ComposedTileMap& map);

// The route alone, fitted into a canvas of width x height with a margin, north up (Web Mercator):
// what the map column shows when there are no map tiles.
struct RouteFit {
    double min_x = 0, min_y = 0;  // world units (the whole world is 1 x 1)
    double scale = 1;             // canvas pixels per world unit
    double left = 0, top = 0;     // canvas position of (min_x, min_y)
};
[[nodiscard]] std::optional<RouteFit> fit_route(const std::vector<std::pair<double, double>>& route, double width, double height);
[[nodiscard]] ui::Point route_to_canvas(const RouteFit& fit, double lat, double lon);
[[nodiscard]] std::pair<double, double> canvas_to_route(const RouteFit& fit, double x, double y);  // (lat, lon)

using MapClock = std::chrono::steady_clock;

// The click before the current one, for telling a double-click.
struct MapClick {
    MapClock::time_point at;
    ui::Point position;
    ui::MouseButton button = ui::MouseButton::Left;
};

// Whether a click of `button` at `position` at `now` completes a double-click with `last`: the same
// button within 400 ms and less than 6 px away (a clock that went back counts as no time).
[[nodiscard]] bool completes_double_click(const std::optional<MapClick>& last, MapClock::time_point now, ui::Point position,
                                          ui::MouseButton button);

struct MapColumnState {
    bool dragging = false;
    std::optional<MapClick> last_click;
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
    // There are no map tiles to wait for: the route is drawn alone and takes the clicks.
    bool route_alone = false;
    std::function<MapClock::time_point()> now = [] { return MapClock::now(); };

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

private:
    std::optional<ui::CanvasResponse> zoom_at(ui::Point at, ui::Size bounds, bool zoom_in) const;
    void draw_route_alone(cairo_t* cr, MapColumnState& state, double width, double height) const;
};

}  // namespace corvanta::app::views::sync_modal
