/*
 * Draws the sync map and turns pointer and wheel events on it into SyncMessages. Drawing and hit
 * testing share one geometry: map_rect places the picture and two converters go through that
 * rectangle, while fit_route and its own two converters serve a route without tiles. Each pair
 * must stay inverse, or clicks land beside what is drawn. on_event unwraps the state for update,
 * which keeps the press, the drag offset and the last click between events. draw reads that drag
 * offset and fills an image cache shared through the state.
 */
#include "app/views/sync_modal/map_column.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <numbers>

#include "app/message/message.h"
#include "core/json/date_time.h"
#include "core/log.h"

namespace corvanta::app::views::sync_modal {
namespace {

constexpr std::string_view k_target = "corvanta::app::views::sync_modal::map_column";
// Travel in canvas units between press and last move; a release at exactly 5 is still a click,
// anything above it is a pan.
constexpr double k_click_travel = 5.0;
// Precise wheel events are divided by this to get lines: 56 becomes 2.
constexpr double k_pixels_per_line = 28.0;
constexpr auto k_double_click_time = std::chrono::milliseconds(400);
constexpr double k_double_click_distance = 6.0;

// Half-open on both axes: x equal to the width is already outside.
bool inside(ui::Point p, ui::Size b) { return p.x >= 0 && p.y >= 0 && p.x < b.width && p.y < b.height; }

ui::CanvasResponse publish(SyncMessage m, bool captured = true) {
    return {std::any(Message{Message::Sync{std::move(m)}}), captured, true};
}

double world_x(double lon, double world) { return (180.0 + lon) / 360.0 * world; }
// Web Mercator with y growing southwards: latitude 0 gives half of world, about 85.05 gives 0.
// Latitudes beyond that leave the range 0 to world, which is why the route functions clamp first.
double world_y(double lat, double world) {
    const double pi = std::numbers::pi;
    return (1.0 - std::log(std::tan(pi / 4.0 + lat * pi / 360.0)) / pi) / 2.0 * world;
}

// For the log only: a missing coordinate is written as 0.000000.
std::string optional_text(const std::optional<double>& v) { return fmt::format("{:.6f}", v.value_or(0.0)); }

constexpr double k_route_margin = 24.0;

// The track point nearest to a clicked place, as the map click publishes it.
ui::CanvasResponse pick_nearest(const telemetry::TrackManager* tracks, double lat, double lon) {
    // With no tracks, no active entry or no nearest point, the response carries no message.
    if (!tracks || tracks->entries.empty()) return {std::nullopt, false, true};
    const telemetry::TelemetryTrackEntry* entry = tracks->active_entry();
    if (!entry) return {std::nullopt, false, true};
    const auto& track = entry->track;
    const auto nearest = track.nearest_point_index(lat, lon);
    if (!nearest) return {std::nullopt, false, true};
    const auto& point = track.points[nearest->index];
    log::info(k_target,
              "[SYNC MAP CLICK] clicked=({:.6f}, {:.6f}) → nearest point #{}: ({}, {}), timestamp={}, offset={:.2f}s "
              "from track start {}",
              lat, lon, nearest->index, optional_text(point.latitude), optional_text(point.longitude),
              point.timestamp ? "Some(" + json::format_rfc3339(*point.timestamp) + ")" : std::string("None"), nearest->seconds,
              track.start_time ? "Some(" + json::format_rfc3339(*track.start_time) + ")" : std::string("None"));
    return publish(SyncMessage::MapClicked{static_cast<std::uint64_t>(nearest->index), nearest->seconds});
}

}  // namespace

bool completes_double_click(const std::optional<MapClick>& last, MapClock::time_point now, ui::Point position,
                            ui::MouseButton button) {
    if (!last || last->button != button) return false;
    // A negative gap is raised to zero and so counts as quick; a gap of exactly 400 ms is too
    // late.
    if (std::max(now - last->at, MapClock::duration::zero()) >= k_double_click_time) return false;
    return std::hypot(position.x - last->position.x, position.y - last->position.y) < k_double_click_distance;
}

std::optional<RouteFit> fit_route(const std::vector<std::pair<double, double>>& route, double width, double height) {
    // The canvas must be more than 48 wide and high to leave room inside the margins. The negated
    // comparisons also turn away a NaN size.
    if (route.empty() || !(width > 2 * k_route_margin) || !(height > 2 * k_route_margin)) return std::nullopt;
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (const auto& [lat, lon] : route) {
        const double x = world_x(lon, 1.0), y = world_y(std::clamp(lat, -85.05112878, 85.05112878), 1.0);
        // fmin and fmax ignore a NaN operand, so one such point does not spoil the box formed by
        // the others.
        x0 = std::fmin(x0, x), x1 = std::fmax(x1, x), y0 = std::fmin(y0, y), y1 = std::fmax(y1, y);
    }
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return std::nullopt;
    // A route at one spot still gets a scale: a few metres across.
    const double span = std::fmax(std::fmax(x1 - x0, y1 - y0), 1e-7);
    const double w = width - 2 * k_route_margin, h = height - 2 * k_route_margin;
    RouteFit f;
    // The smaller side over the larger span makes the route fit both ways. A 248 x 148 canvas
    // leaves 200 x 100; a route 0.001 x 0.001 gets scale 100000 and is drawn 100 x 100, with left
    // 24 + 50 = 74 and top 24. A route at one spot has a box of no size, so the same formulas put
    // it in the middle.
    f.scale = std::fmin(w, h) / span;
    f.min_x = x0, f.min_y = y0;
    f.left = k_route_margin + (w - (x1 - x0) * f.scale) / 2.0;
    f.top = k_route_margin + (h - (y1 - y0) * f.scale) / 2.0;
    return f;
}

ui::Point route_to_canvas(const RouteFit& fit, double lat, double lon) {
    const double x = fit.left + (world_x(lon, 1.0) - fit.min_x) * fit.scale;
    // The clamp has to match the one in fit_route, or points near the poles fall outside the
    // fitted box.
    const double y = fit.top + (world_y(std::clamp(lat, -85.05112878, 85.05112878), 1.0) - fit.min_y) * fit.scale;
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Undoes route_to_canvas: first back to world units, then the inverse Mercator formula, where wy
// 0.5 gives latitude 0. A latitude that was clamped on the way in comes back as the clamp limit.
std::pair<double, double> canvas_to_route(const RouteFit& fit, double x, double y) {
    const double wx = fit.min_x + (x - fit.left) / fit.scale, wy = fit.min_y + (y - fit.top) / fit.scale;
    const double lon = wx * 360.0 - 180.0;
    const double lat = std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * wy))) * 180.0 / std::numbers::pi;
    return {lat, lon};
}

std::optional<MapRect> map_rect(double width, double height, const ComposedTileMap& map,
                                const std::optional<ZoomAnimation>& animation) {
    // One tile of margin is cut from each side of the composed map before it is placed. A 1280 x
    // 1024 map with 256-pixel tiles shows 768 x 512, aspect 1.5; in a 600 x 600 canvas that
    // becomes 600 x 400 at y = 100.
    const double m2 = 2.0 * map.tile_pixels;
    if (!(width > 0) || !(height > 0) || !(m2 < map.canvas_width && m2 < map.canvas_height)) return std::nullopt;
    const double cw = map.canvas_width - m2, ch = map.canvas_height - m2;
    const double a = cw / ch;
    MapRect r;
    if (a > width / height)
        r = {0, (height - width / a) / 2.0, width, width / a};
    else
        r = {(width - height * a) / 2.0, 0, height * a, height};
    if (animation) {
        const double s = animation->scale;
        // Scales about the anchor, which stays in place. With x 0, w 600, anchor 0.25 and scale 2,
        // x becomes -150 and w 1200, so the anchor is at 150 before and after. The shifts need the
        // unscaled w and h and must come before the size changes.
        r.x += animation->anchor_x * r.w * (1.0 - s);
        r.y += animation->anchor_y * r.h * (1.0 - s);
        r.w *= s;
        r.h *= s;
    }
    return r;
}

std::optional<std::pair<double, double>> canvas_to_lat_lon(double x, double y, const MapRect& rect, const ComposedTileMap& map) {
    if (!(rect.w > 0) || !(rect.h > 0)) return std::nullopt;
    const double m = map.tile_pixels;
    // The fraction across the rectangle becomes a pixel of the uncropped map, hence the margin
    // added in front: with m 256, width 1280 and a rectangle 600 wide at 0, x = 150 gives 256 +
    // 0.25 * 768 = 448. There is no clamping, so points beyond the rectangle are extrapolated.
    const double px = m + (x - rect.x) / rect.w * (map.canvas_width - 2.0 * m);
    const double py = m + (y - rect.y) / rect.h * (map.canvas_height - 2.0 * m);
    const auto place = compositor::drawing::tilemap::tile_map_projection(map).pixel_to_lat_lon(px, py);
    if (!std::isfinite(place.first) || !std::isfinite(place.second)) return std::nullopt;
    return place;
}

std::optional<ui::Point> lat_lon_to_canvas(double lat, double lon, const MapRect& rect, const ComposedTileMap& map) {
    const auto p = compositor::drawing::tilemap::tile_map_projection(map);
    double dx = world_x(lon, p.world_size) - p.centre_world_x;
    double dy = world_y(lat, p.world_size) - p.centre_world_y;
    // The map may be turned, so the offset from its centre is rotated by minus the bearing. At
    // bearing 90 a place 10 to the east, (10, 0), becomes (0, -10), straight above the centre.
    // Bearings up to 0.01 degrees are treated as none.
    if (std::fabs(map.bearing) > 0.01) {
        const double b = -map.bearing * std::numbers::pi / 180.0;
        // Both results are computed from the old dx and dy before either is overwritten.
        const double rx = std::cos(b) * dx - std::sin(b) * dy, ry = std::cos(b) * dy + std::sin(b) * dx;
        dx = rx, dy = ry;
    }
    const double m = map.tile_pixels;
    // Moves the origin from the map centre to the corner of the cropped picture; the centre itself
    // ends at half the cropped width and so in the middle of the rectangle.
    const double ix = dx * p.pixel_scale + map.canvas_width / 2.0 - m;
    const double iy = dy * p.pixel_scale + map.canvas_height / 2.0 - m;
    const double x = ix / (map.canvas_width - 2.0 * m) * rect.w + rect.x;
    const double y = iy / (map.canvas_height - 2.0 * m) * rect.h + rect.y;
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    return ui::Point{static_cast<float>(x), static_cast<float>(y)};
}

// The zoom a double-click asks for: one level about the place under the pointer, which stays there.
std::optional<ui::CanvasResponse> MapColumn::zoom_at(ui::Point at, ui::Size bounds, bool zoom_in) const {
    if (!map) return std::nullopt;
    // Includes the running animation, so the place found is the one currently shown under the
    // pointer.
    const auto rect = map_rect(bounds.width, bounds.height, *map, zoom_animation);
    if (!rect || !(rect->w > 0) || !(rect->h > 0)) return std::nullopt;
    const auto place = canvas_to_lat_lon(at.x, at.y, *rect, *map);
    if (!place) return std::nullopt;
    // Fractions of the map rectangle, the same unit as the anchors of ZoomAnimation. The messages
    // take longitude first, while place holds latitude first.
    const double fx = (at.x - rect->x) / rect->w, fy = (at.y - rect->y) / rect->h;
    if (zoom_in) return publish(SyncMessage::ZoomInAt{place->second, place->first, fx, fy});
    return publish(SyncMessage::ZoomOutAt{place->second, place->first, fx, fy});
}

ui::CanvasResponse MapColumn::update(MapColumnState& state, const ui::InputEvent& event, ui::Size bounds,
                                     std::optional<ui::Point> cursor) const {
    // Later reads of the cursor depend on this flag, since it is true only when a cursor exists.
    const bool in = cursor && inside(*cursor, bounds);
    // The right button is never held: its second press within a double-click's time zooms out.
    if (const auto* p = std::get_if<ui::PointerPressed>(&event); p && p->button == ui::MouseButton::Right && in) {
        const auto t = now();
        if (!completes_double_click(state.last_click, t, *cursor, ui::MouseButton::Right)) {
            state.last_click = MapClick{t, *cursor, ui::MouseButton::Right};
            return {};
        }
        // Forgetting the pair makes a third quick press start a new one instead of zooming again.
        // Left and right share last_click, so a click of the other button in between breaks a
        // pair.
        state.last_click.reset();
        if (auto zoom = zoom_at(*cursor, bounds, false)) return {std::move(zoom->message), false, true};
        return {};
    }
    if (const auto* p = std::get_if<ui::PointerPressed>(&event); p && p->button == ui::MouseButton::Left && in) {
        // Nothing is published yet: whether this is a click, a double-click or a pan is decided on
        // release.
        state.dragging = true;
        state.press_position = *cursor;
        state.drag_offset = {0, 0};
        return {std::nullopt, true, true};
    }
    // Outside the canvas the offset keeps its last value and the drag goes on.
    if (std::holds_alternative<ui::PointerMoved>(event) && state.dragging && in && state.press_position) {
        state.drag_offset = {cursor->x - state.press_position->x, cursor->y - state.press_position->y};
        return {std::nullopt, true, true};
    }
    // The cursor is not checked here, so a drag also ends when the button is released outside the
    // canvas.
    if (const auto* r = std::get_if<ui::PointerReleased>(&event); r && r->button == ui::MouseButton::Left && state.dragging) {
        // Copied before the reset below, because the offset decides between pan and click.
        const ui::Point e = state.drag_offset;
        state.dragging = false;
        state.press_position.reset();
        state.drag_offset = {0, 0};
        const auto rect = map ? map_rect(bounds.width, bounds.height, *map, zoom_animation) : std::nullopt;
        if (std::hypot(e.x, e.y) > k_click_travel) {
            if (!rect) return {std::nullopt, false, true};
            // The picture moved by e, so the new centre is the place that was e before the middle:
            // with the middle at x = 300 and a drag of 50 to the right, it is the place at 250.
            const auto place = canvas_to_lat_lon(rect->x + rect->w / 2.0 - e.x, rect->y + rect->h / 2.0 - e.y, *rect, *map);
            if (!place) return {std::nullopt, false, true};
            return publish(SyncMessage::PanTo{place->second, place->first});
        }
        if (!in) return {std::nullopt, false, true};
        const auto t = now();
        if (completes_double_click(state.last_click, t, *cursor, ui::MouseButton::Left)) {
            state.last_click.reset();
            // If no zoom is possible, for example without a map, the second click falls through
            // and picks a point like a single one. The first click of a pair is not held back
            // either and picks at once.
            if (auto zoom = zoom_at(*cursor, bounds, true)) return *zoom;
        } else {
            state.last_click = MapClick{t, *cursor, ui::MouseButton::Left};
        }
        if (!rect) {
            // Without tiles the route alone takes the clicks.
            const auto fit = route_alone ? fit_route(route, bounds.width, bounds.height) : std::nullopt;
            if (!fit) return {std::nullopt, false, true};
            // The fit is computed from the same route and size as in draw_route_alone, so the
            // click is read on the scale that was drawn.
            const auto [lat, lon] = canvas_to_route(*fit, cursor->x, cursor->y);
            return pick_nearest(tracks, lat, lon);
        }
        const auto place = canvas_to_lat_lon(cursor->x, cursor->y, *rect, *map);
        if (!place) return {std::nullopt, false, true};
        return pick_nearest(tracks, place->first, place->second);
    }
    if (const auto* w = std::get_if<ui::WheelScrolled>(&event)) {
        const double delta = w->precise ? w->dy / k_pixels_per_line : w->dy;
        // Each event is judged alone, with no adding up: a precise movement of 5 is 0.18 lines and
        // is ignored, 6 is 0.21 and counts.
        if (std::fabs(delta) <= 0.2) return {};
        if (in && map) {
            if (const auto rect = map_rect(bounds.width, bounds.height, *map, zoom_animation);
                rect && rect->w > 0 && rect->h > 0 && cursor->x >= rect->x && cursor->x <= rect->x + rect->w &&
                cursor->y >= rect->y && cursor->y <= rect->y + rect->h) {
                const auto place = canvas_to_lat_lon(cursor->x, cursor->y, *rect, *map);
                if (!place) return {std::nullopt, true, false};
                // The zoom step is a quarter of the lines, so one line gives 0.25 and three give
                // 0.75, about the place under the pointer.
                return publish(SyncMessage::WheelZoom{static_cast<float>(delta * 0.25), place->second, place->first,
                                                      (cursor->x - rect->x) / rect->w, (cursor->y - rect->y) / rect->h});
            }
        }
        // Reached when the pointer is not over the picture, such as on the bars beside it, or when
        // there is no map: a plain zoom step without a place.
        return delta > 0 ? publish(SyncMessage::ZoomIn{}) : publish(SyncMessage::ZoomOut{});
    }
    return {};
}

ui::CanvasResponse MapColumn::on_event(std::any& state, const ui::InputEvent& event, ui::Size bounds,
                                       std::optional<ui::Point> cursor) const {
    // The any must hold the MapColumnState made by create_state; the pointer form of any_cast
    // gives null for another type, and the result is dereferenced at once.
    return update(*std::any_cast<MapColumnState>(&state), event, bounds, cursor);
}

std::shared_ptr<const RgbaImage> MapColumn::map_image(MapColumnState& state) const {
    if (!map) return nullptr;
    auto& c = *state.cache;
    const void* data = map->png ? map->png.get() : nullptr;
    // A failed build is stored as a null image, so testing the image first makes the next call try
    // again.
    if (c.image && c.center_lat == map->center_lat && c.center_lon == map->center_lon && c.zoom == map->zoom && c.data == data &&
        c.route_points == route.size())
        return c.image;
    auto built = helpers::render_map_image(*map, route);
    // The whole entry is replaced, including the premultiplied rows, which go back to null. Rows
    // left from the previous picture would otherwise be drawn with the new one.
    c = {map->center_lat, map->center_lon,
         map->zoom,       data,
         route.size(),    built ? std::make_shared<const RgbaImage>(std::move(*built)) : nullptr,
         nullptr,         0};
    return c.image;
}

namespace {

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// An RGBA image as premultiplied B, G, R, A rows the way Cairo reads them.
std::vector<std::uint8_t> premultiplied_rows(const RgbaImage& image, int stride) {
    // Sized by stride, which may exceed four bytes per pixel times the width; padding bytes stay
    // zero.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(stride) * image.height, 0);
    for (std::int32_t y = 0; y < image.height; ++y)
        for (std::int32_t x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.at(x, y);
            std::uint8_t* q = out.data() + static_cast<std::size_t>(y) * stride + x * 4;
            const unsigned a = p[3];
            // Red and blue change places, and adding 127 rounds to nearest: 201 at alpha 128 is
            // 100.9 and gives 101, 200 is 100.4 and gives 100.
            q[0] = static_cast<std::uint8_t>((p[2] * a + 127) / 255);
            q[1] = static_cast<std::uint8_t>((p[1] * a + 127) / 255);
            q[2] = static_cast<std::uint8_t>((p[0] * a + 127) / 255);
            q[3] = static_cast<std::uint8_t>(a);
        }
    return out;
}

// The cached map picture as a surface over the cache's own bytes (no copy).
SurfacePtr map_surface(MapColumnState::Cached& c) {
    // Runs on the first draw after map_image has replaced the entry. c.image must not be null
    // here, which draw checks before calling.
    if (!c.premultiplied) {
        c.cairo_stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, c.image->width);
        c.premultiplied = std::make_shared<const std::vector<std::uint8_t>>(premultiplied_rows(*c.image, c.cairo_stride));
    }
    // Cairo only reads a source surface; the bytes stay as they are.
    auto* bytes = const_cast<std::uint8_t*>(c.premultiplied->data());
    // The surface borrows the bytes and destroying it does not free them, so the cache must
    // outlive it.
    return SurfacePtr(
        cairo_image_surface_create_for_data(bytes, CAIRO_FORMAT_ARGB32, c.image->width, c.image->height, c.cairo_stride),
        cairo_surface_destroy);
}

// An RGBA image as a premultiplied Cairo surface.
std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface_of(const RgbaImage& image) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> s(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height), cairo_surface_destroy);
    // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards, so
    // that it does not go on using stale contents.
    cairo_surface_flush(s.get());
    auto* dst = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (std::int32_t y = 0; y < image.height; ++y)
        for (std::int32_t x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.at(x, y);
            std::uint8_t* q = dst + y * stride + x * 4;
            const unsigned a = p[3];
            q[0] = static_cast<std::uint8_t>((p[2] * a + 127) / 255);
            q[1] = static_cast<std::uint8_t>((p[1] * a + 127) / 255);
            q[2] = static_cast<std::uint8_t>((p[0] * a + 127) / 255);
            q[3] = static_cast<std::uint8_t>(a);
        }
    cairo_surface_mark_dirty(s.get());
    return s;
}

void paint_image(cairo_t* cr, cairo_surface_t* s, double x, double y, double w, double h, double iw, double ih) {
    cairo_save(cr);
    // Save and restore keep the shift and scale from leaking into later drawing. Translating
    // before scaling leaves x and y in canvas units.
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / iw, h / ih);
    cairo_set_source_surface(cr, s, 0, 0);
    // The filter belongs to the current source pattern, so it has to be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace

void MapColumn::draw_route_alone(cairo_t* cr, MapColumnState& state, double width, double height) const {
    if (const auto fit = fit_route(route, width, height)) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (std::size_t i = 0; i < route.size(); ++i) {
            const ui::Point p = route_to_canvas(*fit, route[i].first, route[i].second);
            if (i == 0)
                cairo_move_to(cr, p.x, p.y);
            else
                cairo_line_to(cr, p.x, p.y);
        }
        cairo_set_source_rgba(cr, 0.2, 0.65, 1.0, 1);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // Marker b is painted second and covers marker a where they overlap. A marker without a
        // position is skipped.
        for (const auto& [position, marker] : {std::pair{marker_a, state.marker_a}, std::pair{marker_b, state.marker_b}}) {
            if (!position) continue;
            const ui::Point at = route_to_canvas(*fit, position->first, position->second);
            // Markers are drawn at half their pixel width, and that width serves for both sides: a
            // 32-pixel picture covers 16 x 16 units, centred on the place.
            const double side = marker->width / 2.0;
            auto ms = surface_of(*marker);
            paint_image(cr, ms.get(), at.x - side / 2.0, at.y - side / 2.0, side, side, marker->width, marker->height);
        }
    }
}

void MapColumn::draw(const std::any& any_state, ui::PixelBuffer& f, ui::Size b, std::optional<ui::Point>,
                     const ui::Theme&) const {
    // The image cache is shared with the widget's state: drawing fills it for the next frame.
    MapColumnState state = *std::any_cast<MapColumnState>(&any_state);
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_for_data(f.pixels, CAIRO_FORMAT_ARGB32, f.width, f.height, f.stride), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> holder(cairo_create(surface.get()), cairo_destroy);
    cairo_t* cr = holder.get();
    // From here on coordinates are canvas units: at scale 2 a width of 600 covers 1200 pixels of
    // the buffer.
    cairo_scale(cr, f.scale, f.scale);
    cairo_rectangle(cr, 0, 0, b.width, b.height);
    cairo_set_source_rgba(cr, 0.08, 0.08, 0.09, 1);
    cairo_fill(cr);
    // A map wins over the route alone, and that over the loading text; with none of them only the
    // background shows.
    if (map) {
        const auto image = map_image(state);
        auto rect = map_rect(b.width, b.height, *map, zoom_animation);
        if (image && rect) {
            // Shifting the rectangle before the markers are placed makes them follow the picture
            // during a drag. update works from the unshifted one and applies the offset itself on
            // release.
            rect->x += state.drag_offset.x;
            rect->y += state.drag_offset.y;
            auto s = map_surface(*state.cache);
            paint_image(cr, s.get(), rect->x, rect->y, rect->w, rect->h, image->width, image->height);
            for (const auto& [position, marker] : {std::pair{marker_a, state.marker_a}, std::pair{marker_b, state.marker_b}}) {
                if (!position) continue;
                const auto at = lat_lon_to_canvas(position->first, position->second, *rect, *map);
                if (!at) continue;
                const double side = marker->width / 2.0;
                auto ms = surface_of(*marker);
                paint_image(cr, ms.get(), at->x - side / 2.0, at->y - side / 2.0, side, side, marker->width, marker->height);
            }
        }
    } else if (route_alone) {
        draw_route_alone(cr, state, b.width, b.height);
    } else if (loading) {
        cairo_select_font_face(cr, "Inter", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 14);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, "Loading map...", &ext);
        // Centres the text by its advance width. The line is 16.8 high, so the baseline lies 8.4 -
        // 3.36 = 5.04 below the middle.
        cairo_move_to(cr, (b.width - ext.x_advance) / 2.0, (b.height + 14 * 1.2) / 2.0 - 0.2 * 14 * 1.2);
        cairo_set_source_rgba(cr, 0.65, 0.65, 0.68, 1);
        cairo_show_text(cr, "Loading map...");
    }
    // Finishes pending drawing into the frame's own pixels before the caller reads them.
    cairo_surface_flush(surface.get());
}

}  // namespace corvanta::app::views::sync_modal
