/*
 * Draws the map panel: a crop of a composed map image with the route over it, or, without a map,
 * the bare route on a dark panel. draw_tile_map chooses between the two. With a map it works out
 * where the whole canvas must lie to bring the current place to the middle, has render_visible_map
 * build the picture, and puts the marker at the centre, so the map moves under the marker. The
 * picture is made in a fixed order of crop, track and corners, all on one premultiplied pixel
 * buffer. The last marker image, the map's last origin and the unchanging layers are kept between
 * calls.
 */
#include "compositor/graphs/tile_map.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/polyline.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/static_layers.h"
#include "compositor/drawing/text_panels.h"
#include "compositor/layout/route_mapping.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing::tilemap {

namespace {

// Upper limit for the pixels of one rendered map; visible_map_size shrinks both sides by one
// factor to meet it.
constexpr double k_max_output_pixels = 524288.0;
// The float machine epsilon: an opacity or a step between two progress fractions no larger than
// this counts as nothing.
constexpr float k_epsilon = 1.1920929e-7f;

// Cuts the fraction off instead of rounding: 127.5 becomes 127.
std::uint8_t byte_of(float v) { return saturating_cast<std::uint8_t>(std::trunc(clamp_to(v, 0.0f, 255.0f))); }

// The geographic place of a route point, from the route's bounding box.
std::pair<double, double> place_of(const RouteProfile& r, const overlay::RoutePoint& p) {
    const double lon_span = r.max_lon - r.min_lon;
    const double lat_span = r.max_lat - r.min_lat;
    // A route without extent in one direction has no span to scale by, so all its points take the
    // middle. y runs down from the north edge, hence latitude counts back from max_lat: for 46 to
    // 48 and y = 0.25 it is 47.5.
    const double lon = std::fabs(lon_span) <= 1e-10 ? (r.min_lon + r.max_lon) / 2.0 : r.min_lon + lon_span * p.x;
    const double lat = std::fabs(lat_span) <= 1e-10 ? (r.min_lat + r.max_lat) / 2.0 : r.max_lat - lat_span * p.y;
    return {lon, lat};
}

// A route point in pixels of the output image, with its progress fraction. gap_before means that
// no line may join it to the point before it.
struct TrackPoint {
    PointF at;
    float fraction;
    bool gap_before;
};

using CairoSurface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Cairo = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Strokes a polyline set (sub-paths of at least two points) with round caps and joins.
void stroke_on_pixmap(cairo_t* cr, const std::vector<std::vector<PointF>>& lines, float width, std::uint8_t r, std::uint8_t g,
                      std::uint8_t b, std::uint8_t a) {
    bool any = false;
    cairo_new_path(cr);
    for (const auto& line : lines) {
        if (line.size() < 2) continue;
        cairo_move_to(cr, line[0].x, line[0].y);
        for (std::size_t i = 1; i < line.size(); ++i) cairo_line_to(cr, line[i].x, line[i].y);
        any = true;
    }
    if (!any) return;
    // Cairo takes the colour not premultiplied, in 0..1, and premultiplies it itself when it
    // writes to the surface.
    cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, a / 255.0);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_miter_limit(cr, 4.0);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_stroke(cr);
}

// The whole track and the travelled part, both breaking at gaps; the travelled part ends at the
// exact position of the progress.
void draw_track(Image& out, const std::vector<TrackPoint>& pts, float progress, float opacity, Rgba accent) {
    const float A = clamp_to(opacity, 0.0f, 1.0f);
    // Written as a negation so that a NaN opacity draws nothing either.
    if (!(A > k_epsilon) || pts.size() < 2) return;
    // The line is 1.2% of the image's shorter side, held between 2 and 8 pixels: 400 pixels give
    // 4.8.
    const float L = clamp_to(static_cast<float>(std::min(out.width, out.height)) * 0.012f, 2.0f, 8.0f);
    std::vector<std::vector<PointF>> full;
    for (const auto& p : pts) {
        // The first point and each point after a gap begin a new sub-path, so back() below always
        // has one to add to.
        if (full.empty() || p.gap_before) full.emplace_back();
        full.back().push_back(p.at);
    }
    // Points that change nothing visible are dropped once: Cairo strokes long lines slowly.
    for (auto& line : full)
        if (line.size() > 2) line = reduce_polyline(line, 0.25f);
    std::vector<std::vector<PointF>> travelled;
    const float p = clamp_to(progress, 0.0f, 1.0f);
    bool open = false;
    // k is the end of the segment looked at, and the fractions must ascend along the route. With
    // fractions 0, 0.4 and 0.8 and p = 0.5, the first segment is taken whole, the second up to t =
    // 0.25, and the loop ends there.
    for (std::size_t k = 1; k < pts.size(); ++k) {
        // The segment across a gap is skipped; the next one opens a fresh sub-path at its own
        // start if the progress has passed that point.
        if (pts[k].gap_before) {
            open = false;
            continue;
        }
        const float f0 = pts[k - 1].fraction, f1 = pts[k].fraction;
        if (p <= f0) break;
        if (!open) {
            travelled.push_back({pts[k - 1].at});
            open = true;
        }
        if (p < f1) {
            // Two points with practically the same fraction would divide by about zero, so no end
            // point is added. A sub-path left with its start alone is skipped by stroke_on_pixmap.
            if (f1 - f0 > k_epsilon) {
                const float t = clamp_to((p - f0) / (f1 - f0), 0.0f, 1.0f);
                const PointF a = pts[k - 1].at, b = pts[k].at;
                travelled.back().push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
            }
            break;
        }
        travelled.back().push_back(pts[k].at);
    }
    // The surface works directly on the image's own pixels, so the buffer must not be resized or
    // freed while it exists. Rows are packed at four bytes a pixel, without padding.
    CairoSurface surface(cairo_image_surface_create_for_data(out.pixels.data(), CAIRO_FORMAT_ARGB32, static_cast<int>(out.width),
                                                             static_cast<int>(out.height), static_cast<int>(out.width * 4)),
                         &cairo_surface_destroy);
    Cairo cr(cairo_create(surface.get()), &cairo_destroy);
    // The dark casing goes first, 1.5 pixels wider than the line on either side, then the light
    // line, then the travelled part. That one is 1.2 times as wide, so it covers the light line
    // beneath it.
    stroke_on_pixmap(cr.get(), full, L + 3.0f, 8, 10, 14, byte_of(A * 0.78f * 255.0f));
    stroke_on_pixmap(cr.get(), full, L, 238, 241, 245, byte_of(A * 0.92f * 255.0f));
    const float b = accent.a > 1.0f ? 255.0f : static_cast<float>(byte_of(accent.a * 255.0f));
    stroke_on_pixmap(cr.get(), travelled, 1.2f * L, byte_of(clamp_to(accent.r, 0.0f, 1.0f) * 255.0f),
                     byte_of(clamp_to(accent.g, 0.0f, 1.0f) * 255.0f), byte_of(clamp_to(accent.b, 0.0f, 1.0f) * 255.0f),
                     byte_of(A * b));
    // Drawing Cairo still holds back must reach the buffer before cut_corners changes the same
    // pixels directly.
    cairo_surface_flush(surface.get());
}

void cut_corners(Image& out, float radius) {
    const auto W = static_cast<std::int64_t>(out.width), H = static_cast<std::int64_t>(out.height);
    // Held to half the shorter side, so that a large radius gives round ends and the corner
    // squares do not run past the middle.
    const float r = std::fmin(radius, std::fmin(static_cast<float>(W) / 2.0f, static_cast<float>(H) / 2.0f));
    if (!(r > 0.0f)) return;
    const auto ri = static_cast<std::int64_t>(r);
    const auto rw = static_cast<std::int64_t>(static_cast<float>(W) - r);
    const auto rh = static_cast<std::int64_t>(static_cast<float>(H) - r);
    struct Corner {
        std::int64_t x0, x1, y0, y1;
        float cx, cy;
        int sx, sy;
    };
    // Each corner has the square of pixels to scan, the centre of its arc and the signs of the
    // outward direction. Only these squares are visited, not the whole image.
    const Corner corners[] = {{0, ri, 0, ri, r, r, -1, -1},
                              {rw, W, 0, ri, static_cast<float>(W) - r, r, 1, -1},
                              {0, ri, rh, H, r, static_cast<float>(H) - r, -1, 1},
                              {rw, W, rh, H, static_cast<float>(W) - r, static_cast<float>(H) - r, 1, 1}};
    for (const auto& c : corners)
        for (std::int64_t y = std::max<std::int64_t>(c.y0, 0); y < std::min(c.y1, H); ++y)
            for (std::int64_t x = std::max<std::int64_t>(c.x0, 0); x < std::min(c.x1, W); ++x) {
                const float dx = static_cast<float>(x) - c.cx, dy = static_cast<float>(y) - c.cy;
                // Only pixels beyond the arc's centre in both directions can be cut. At the top
                // left with r = 10, pixel (0, 0) is 14.1 from the centre and is cleared; pixel (3,
                // 3) is 9.9 away and stays.
                if (dx * static_cast<float>(c.sx) > 0.0f && dy * static_cast<float>(c.sy) > 0.0f &&
                    std::sqrt(dx * dx + dy * dy) > r) {
                    auto* px = &out.pixels[static_cast<std::size_t>((y * W + x) * 4)];
                    // The colours go to zero with the alpha, as premultiplied pixels require.
                    px[0] = px[1] = px[2] = px[3] = 0;
                }
            }
}

}  // namespace

// Whole pixels for an area, at least 1 by 1, so later divisions by the size are defined. 2048 by
// 1024 is four times the limit: F is 0.5 and the result 1024 by 512. The factor is passed on
// because lengths given in the frame's units, such as the corner radius, must shrink with the
// image.
OutputSize visible_map_size(float w, float h) {
    OutputSize o;
    o.width = std::max<std::uint32_t>(1, saturating_cast<std::uint32_t>(std::round(w)));
    o.height = std::max<std::uint32_t>(1, saturating_cast<std::uint32_t>(std::round(h)));
    const double n = static_cast<double>(o.width) * o.height;
    if (n > k_max_output_pixels) {
        const double F = std::sqrt(k_max_output_pixels / n);
        o.width = std::max<std::uint32_t>(1, saturating_cast<std::uint32_t>(std::round(o.width * F)));
        o.height = std::max<std::uint32_t>(1, saturating_cast<std::uint32_t>(std::round(o.height * F)));
        o.factor = static_cast<float>(F);
    }
    return o;
}

std::shared_ptr<const Image> render_visible_map(const ComposedTileMap& map, const VisibleMapRequest& r) {
    const auto source = decoded_pixels(map);
    // Without pixels there is no picture; draw_tile_map then leaves the panel as it is.
    if (!source) return nullptr;
    const auto size = visible_map_size(r.draw.w, r.draw.h);
    // Frame units covered by one output pixel. They differ from 1 when the size was rounded or
    // reduced, and also differ slightly between the axes.
    const float step_x = r.draw.w / static_cast<float>(size.width);
    const float step_y = r.draw.h / static_cast<float>(size.height);
    auto out = std::make_shared<Image>();
    out->width = size.width;
    out->height = size.height;
    // Starts fully transparent, so places the source does not cover can simply be skipped below.
    out->pixels.assign(static_cast<std::size_t>(size.width) * size.height * 4, 0);

    // Nearest-pixel crop; the source column of an output column is the same on every row.
    std::vector<std::int32_t> sx(size.width);
    // The centre of an output pixel is taken to frame units, then through origin and scale to a
    // source pixel. With step 1, draw.x = 10, origin.x = -40 and scale 2, column 0 reads (0.5 + 10
    // + 40) / 2 = 25.25, so source column 25.
    for (std::uint32_t i = 0; i < size.width; ++i)
        sx[i] = floor_sat_i32(((static_cast<float>(i) + 0.5f) * step_x + r.draw.x - r.origin.x) / r.scale);
    const float op = clamp_to(r.map_opacity, 0.0f, 1.0f);
    // At full opacity the pixels are copied unchanged, which spares four float conversions for
    // each of them.
    const bool full = op == 1.0f;
    const auto sw = static_cast<std::int32_t>(source->width), sh = static_cast<std::int32_t>(source->height);
    for (std::uint32_t j = 0; j < size.height; ++j) {
        const std::int32_t sy = floor_sat_i32(((static_cast<float>(j) + 0.5f) * step_y + r.draw.y - r.origin.y) / r.scale);
        if (sy < 0 || sy >= sh) continue;
        const std::uint8_t* row = &source->pixels[static_cast<std::size_t>(sy) * source->width * 4];
        std::uint8_t* dst = &out->pixels[static_cast<std::size_t>(j) * size.width * 4];
        for (std::uint32_t i = 0; i < size.width; ++i, dst += 4) {
            const std::int32_t x = sx[i];
            if (x < 0 || x >= sw) continue;
            const std::uint8_t* s = row + static_cast<std::size_t>(x) * 4;
            if (full) {
                std::memcpy(dst, s, 4);
            } else {
                // Premultiplied: the opacity scales every channel.
                for (int c = 0; c < 4; ++c) dst[c] = byte_of(static_cast<float>(s[c]) * op);
            }
        }
    }

    if (r.route && r.route->points.size() >= 2) {
        const auto proj = tile_map_projection(map);
        // The projection gets the same origin, scale, draw area and steps as the crop above; if
        // they differed, the track would slip against the map.
        const tilemap::RouteProjection project(
            {r.route->min_lat, r.route->max_lat, r.route->min_lon, r.route->max_lon},
            {proj.world_size, proj.centre_world_x, proj.centre_world_y, proj.rotation, proj.pixel_scale,
             static_cast<float>(proj.image_width), static_cast<float>(proj.image_height)},
            {r.origin.x, r.origin.y, r.scale, r.draw.x, r.draw.y, step_x, step_y});
        std::vector<TrackPoint> pts;
        pts.reserve(r.route->points.size());
        bool gap = false;
        for (std::size_t i = 0; i < r.route->points.size(); ++i) {
            const auto& q = r.route->points[i];
            // The break is remembered until a point is kept. If a gap begins at point 5 and that
            // point has no finite place, point 6 carries the mark; otherwise the line would cross
            // the gap. The search needs breaks in ascending order.
            gap = gap || std::binary_search(r.route->breaks.begin(), r.route->breaks.end(), i);
            const overlay::RoutePoint m = project(q);
            if (!std::isfinite(m.x) || !std::isfinite(m.y)) continue;  // a NaN place is left out
            // For the first kept point there is nothing to be parted from, so its mark is dropped.
            pts.push_back({{m.x, m.y}, q.progress, gap && !pts.empty()});
            gap = false;
        }
        draw_track(*out, pts, r.progress, r.opacity, r.accent);
    }
    // Comes after the track so that the corners cut the route as well. The radius is in frame
    // units and the image may be smaller, hence the factor.
    cut_corners(*out, size.factor * r.corner_radius);
    return out;
}

void blend_disc(std::uint8_t* rgba, std::int32_t width, std::int32_t height, std::int32_t cx, std::int32_t cy, std::int32_t r,
                std::uint8_t R, std::uint8_t G, std::uint8_t B, std::uint8_t A) {
    // A is the cover of the new disc: at 255 it replaces what was there, at 0 it changes nothing.
    const float t = static_cast<float>(A) / 255.0f;
    for (std::int32_t dy = -r; dy <= r; ++dy)
        for (std::int32_t dx = -r; dx <= r; ++dx) {
            // The rim belongs to the disc and is not smoothed: for r = 2 the offset (2, 0) is in
            // and (2, 1) is out, as 5 exceeds 4. The squares are summed in 64 bits, so a large
            // radius cannot overflow.
            if (static_cast<std::int64_t>(dx) * dx + static_cast<std::int64_t>(dy) * dy > static_cast<std::int64_t>(r) * r)
                continue;
            const std::int32_t x = cx + dx, y = cy + dy;
            // The part of a disc beyond the buffer is left out, so the centre may lie near an edge
            // or outside.
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            auto* p = rgba + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
            p[0] = byte_of(static_cast<float>(p[0]) * (1.0f - t) + static_cast<float>(R) * t);
            p[1] = byte_of(static_cast<float>(p[1]) * (1.0f - t) + static_cast<float>(G) * t);
            p[2] = byte_of(static_cast<float>(p[2]) * (1.0f - t) + static_cast<float>(B) * t);
            p[3] = byte_of(static_cast<float>(p[3]) * (1.0f - t) + static_cast<float>(A));
        }
}

std::shared_ptr<const Image> marker_image(std::int32_t n, Rgba colour, float alpha) {
    // The last marker drawn, with the values it was drawn from. There is one slot only, so callers
    // that alternate between two sizes or colours draw it anew each time.
    struct Entry {
        std::int32_t n;
        std::uint8_t r, g, b;
        std::int32_t key_alpha;
        std::shared_ptr<const Image> image;
    };
    static GuardedSlot<Entry> cache;
    alpha = clamp_to(alpha, 0.0f, 1.0f);
    if (std::isnan(alpha)) alpha = 0.0f;
    const std::uint8_t R = byte_of(colour.r * 255.0f), G = byte_of(colour.g * 255.0f), B = byte_of(colour.b * 255.0f);
    const std::int32_t key_alpha = round_half_away_i32(alpha * 255.0f);
    const std::uint8_t Ab = byte_of(alpha * 255.0f);
    if (const auto hit = cache.get();
        hit && hit->n == n && hit->r == R && hit->g == G && hit->b == B && hit->key_alpha == key_alpha)
        return hit->image;
    n = std::max(n, 0);
    // An odd side gives the discs a true middle pixel at (n, n); n = 0 leaves a single pixel.
    const std::int32_t side = 2 * n + 1;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4, 0);
    // Halo, white ring and core share one centre and are painted from the largest to the smallest.
    // For n = 10 the side is 21 and the radii are 10, 6 (from 5.6) and 4.
    const std::int32_t D = round_half_away_i32(static_cast<double>(n) / 2.5);
    blend_disc(rgba.data(), side, side, n, n, n, R, G, B, byte_of(alpha * 76.0f));
    blend_disc(rgba.data(), side, side, n, n, round_half_away_i32(D * 1.4), 255, 255, 255, Ab);
    blend_disc(rgba.data(), side, side, n, n, D, R, G, B, Ab);
    auto img = std::make_shared<Image>();
    img->width = img->height = static_cast<std::uint32_t>(side);
    img->pixels.resize(rgba.size());
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // The discs are mixed as R, G, B, A, while an Image holds premultiplied B, G, R, A. Adding
        // 127 rounds to the nearest value: 201 at alpha 128 gives 101, where plain division would
        // give 100.
        const unsigned a = rgba[i + 3];
        img->pixels[i] = static_cast<std::uint8_t>((rgba[i + 2] * a + 127) / 255);
        img->pixels[i + 1] = static_cast<std::uint8_t>((rgba[i + 1] * a + 127) / 255);
        img->pixels[i + 2] = static_cast<std::uint8_t>((rgba[i] * a + 127) / 255);
        img->pixels[i + 3] = static_cast<std::uint8_t>(a);
    }
    // The image is shared and constant: replacing the slot later does not take it from a caller
    // still holding it.
    cache.set(Entry{n, R, G, B, key_alpha, img});
    return img;
}

namespace {

// The route's box, given way from the top where the route passes under the badge: the route's
// stroke and casing a reader's gap below the badge's plate (on a small map at 9:16 and 1:1 the
// badge, raised to stay legible, stood over the route's rise at the top corner). Its width, its
// foot and so the rest of the route keep their place; it gives up at most half its height.
RectF below_badge(const RouteProfile& route, const RectF& box, const RectF& badge) {
    // How far the route's ink reaches from its centre line, plus the space to keep: half the
    // travelled line's width, which is the wider one, then the casing and its gap. For a box 200
    // wide the first part is 1.44.
    const float reach = 0.5f * 0.012f * box.w * 1.2f + legible_px(2.0f * Casing{}.reach + 4.0f) + 1.0f;
    float top = 1.0f;  // the highest point under the badge, as a share of the box's height
    for (const auto& q : route.points) {
        const float px = box.x + q.x * box.w;
        if (px + reach < badge.x || px - reach > badge.x + badge.w) continue;
        top = std::fmin(top, q.y);
    }
    const float foot = box.y + box.h, least = badge.y + badge.h + reach;
    // With no point under the badge, or with the highest one already low enough, the box stays as
    // it is. The first test also keeps 1 - top above zero for the division below.
    if (!(top < 1.0f) || !(box.y + top * box.h < least)) return box;
    // A point at share top lies tall * (1 - top) above the foot; solving for the place least gives
    // the height. With the box from 0 to 100, top = 0.1 and least = 28, tall is 80: the box then
    // starts at 20 and the point lands on 28.
    const float tall = std::clamp((foot - least) / (1.0f - top), 0.5f * box.h, box.h);
    return {box.x, foot - tall, box.w, tall};
}

void draw_offline(DrawTarget& frame, const TileMapArgs& a) {
    const auto [x, y, w, h] = a.rect;
    const float o = a.opacity;
    const auto& ctx = *a.context;
    if (!a.route) return draw_centered_message(frame, a.rect, "No route", o, ctx);
    if (a.route->points.size() < 2) return draw_centered_message(frame, a.rect, "No GPS", o, ctx);
    // The rider's marker has a halo 0.1125 of the route's width across: the route keeps that far
    // in from the panel's edges (p = 0.1125 (w - 2p)), so the marker never leaves the panel.
    const float p = std::fmax(0.02f * w, 0.1125f * std::fmin(w, h) / 1.225f);
    // The badge holds its word as drawn, raised to stay legible on a small map.
    const float B0 = 0.08f * w;
    // Made without a position, because the plate is sized from the word and the word is then
    // centred on the plate.
    TextRun word =
        make_run("Offline", {}, {0.8f, 0.8f, 0.8f, 0.8f * o}, 0.55f * B0, default_font(), HAlign::Center, VAlign::Center);
    // The word is 0.55 of the plate's height, so a readable size of 11 needs a plate 20 high. The
    // width likewise grows with the word.
    const float B = std::fmax(B0, readable_size(word.size, word.font) / 0.55f);
    const float bw = std::fmax(2.5f * B, readable_width(word) + 0.8f * B);
    const RectF badge{x + w - 0.03f * w - bw, y + 0.03f * w, bw, B};
    word.position = {badge.x + badge.w / 2.0f, badge.y + badge.h / 2.0f};
    // For a panel of 245 by 245, p is 22.5 and the box 200 wide; the marker's halo has a radius of
    // 2.5 * 0.045 * 200 = 22.5 and so just touches the panel's edge.
    const RectF box{x + p, y + p, w - 2.0f * p, h - 2.0f * p};
    const RectF inner = below_badge(*a.route, box, badge);
    // The whole route is the same every frame: kept once and put back, its casing in the casing
    // pass as drawn directly (under the panel's ink, not over it). The road ahead a light grey: a
    // dark grey at 0.6 stood under 2:1 from the dark panel.
    const auto route = [&](DrawTarget& target) {
        target.stroke(tilemap::route_path(*a.route, inner),
                      Stroke{{0.62f, 0.62f, 0.66f, 0.9f * o}, 0.012f * inner.w, LineCap::Round, LineJoin::Round});
    };
    // A false result means the layer did not draw the route, so it is drawn directly.
    if (!draw_static_layer_whole(frame, StaticLayer::RouteOutline, a.rect, route)) route(frame);
    // Changes with the progress and so is drawn anew, over the kept route and 1.2 times as wide to
    // cover it.
    frame.stroke(tilemap::travelled_route_path(*a.route, inner, a.progress),
                 Stroke{times_alpha(ctx.accent_color, o), 0.012f * inner.w * 1.2f, LineCap::Round, LineJoin::Round});
    // The position only decides whether a marker is shown. Its place comes from the progress along
    // the route, so it stays on the drawn line.
    if (a.position)
        if (const auto q = a.route->point_at_fraction(a.progress)) {
            const PointF c{inner.x + q->first * inner.w, inner.y + q->second * inner.h};
            // Sized by the whole box: the marker keeps its size where the route gives way to the badge.
            const float G = 0.045f * std::fmin(box.w, box.h);
            frame.fill(Path::circle(c, 2.5f * G), {0.0f, 0.5f, 1.0f, 0.3f * o});
            frame.fill(Path::circle(c, 1.4f * G), {1, 1, 1, o});
            if (!marker_inner_casing_hidden(frame, G, o)) frame.fill(Path::circle(c, G), {0.0f, 0.5f, 1.0f, o});
        }
    // The same every frame too, over whatever passes under it: kept and put back.
    const auto draw_badge = [&](DrawTarget& target) {
        target.fill(rounded_rect_path(badge.x, badge.y, badge.w, badge.h, 0.4f * B), {0, 0, 0, 0.6f * o});
        target.fill_text(word);
    };
    if (!draw_static_layer_whole(frame, StaticLayer::Badge, badge, draw_badge)) draw_badge(frame);
}

}  // namespace

// Where the inner disc's casing touches a pixel, the pixel lies within the casing's reach and a
// pixel's diagonal of the disc; an opaque white disc paints every pixel lying wholly inside its
// outline (flattened within a tenth of a pixel of it) white, whatever lay there.
bool marker_inner_casing_hidden(const DrawTarget& frame, float g, float opacity) {
    const auto* legible = dynamic_cast<const LegibleFrame*>(&frame);
    // Each early false makes the caller draw the disc as usual, so the answer is true only when
    // the disc is known to be hidden. Below full opacity the white disc would let the casing show
    // through.
    if (!legible || legible->pass() != LegibleFrame::Pass::Casing || !legible->legibility().casing || opacity != 1.0f)
        return false;
    const auto* cairo = dynamic_cast<const CairoFrame*>(&legible->inner());
    if (!cairo || !(cairo->device_scale() > 0.0f)) return false;
    const float px = 1.0f / cairo->device_scale();
    // The white disc extends 1.4 g - g = 0.4 g past the inner one; 0.39 holds a little back. With
    // a reach of 2 and a device scale of 1 the casing is hidden from g of about 11.54.
    return std::isfinite(g) && 0.39f * g >= legible->legibility().casing->reach + 2.5f * px;
}

void draw_tile_map(DrawTarget& frame, const TileMapArgs& a) {
    const auto [x, y, w, h] = a.rect;
    // A NaN size fails this test too.
    if (!(w >= 1.0f && h >= 1.0f) || !a.context) return;
    const float o = a.opacity, d = a.map_opacity;
    // The panel is the same every frame: kept once and put back.
    draw_static_layer(frame, StaticLayer::Panel, [&](DrawTarget& target) {
        target.fill(rounded_rect_path(x, y, w, h, std::fmin(0.12f * h, std::fmin(0.5f * w, 0.5f * h))),
                    {0.08f, 0.08f, 0.10f, 0.85f * o * d});
    });
    if (!a.map) return draw_offline(frame, a);
    const auto& m = *a.map;
    // The canvas is larger than the area shown by a margin on every side, which is the room the
    // map has to move. Wv by Hv is the part seen at one time.
    const float Wv = std::fmax(static_cast<float>(m.canvas_width) - 2.0f * static_cast<float>(m.margin), 0.0f);
    const float Hv = std::fmax(static_cast<float>(m.canvas_height) - 2.0f * static_cast<float>(m.margin), 0.0f);
    const float ar = Wv / Hv;
    // The largest area of the map's proportions that fits the panel, centred: 400 by 200 in a
    // panel of 300 by 300 becomes 300 by 150, 75 below the top.
    RectF draw = ar > w / h ? RectF{x, y + (h - w / ar) / 2.0f, w, w / ar} : RectF{x + (w - ar * h) / 2.0f, y, ar * h, h};
    // A canvas with nothing between its margins makes the ratio zero, infinite or NaN and the area
    // empty; the whole panel is used instead.
    if (!(draw.w > 0.0f && draw.h > 0.0f)) draw = a.rect;
    const auto proj = tile_map_projection(m);
    // The place to centre on: the given position, else the route's point at the progress, else the
    // middle of the canvas.
    std::optional<PointF> focus;
    if (a.position)
        focus = proj.pixel_of(a.position->first, a.position->second);
    else if (a.route)
        if (const auto q = a.route->point_at_fraction(a.progress)) {
            const auto [lon, lat] = place_of(*a.route, {q->first, q->second, a.progress});
            focus = proj.pixel_of(lon, lat);
        }
    const PointF f =
        focus.value_or(PointF{static_cast<float>(m.canvas_width) / 2.0f, static_cast<float>(m.canvas_height) / 2.0f});
    if (m.canvas_width > 2 * m.margin && m.canvas_height > 0 && Wv > 0.0f) {
        // Frame units for one canvas pixel.
        const float s = draw.w / Wv;
        // A NaN becomes the upper bound, so it never gets into the stored origin, from where it
        // would spread to every later glide.
        auto bound = [](float v, float lo, float hi) { return std::isnan(v) ? hi : clamp_to(v, lo, hi); };
        // At the lower bounds the canvas ends exactly at the area's right and bottom edges, at the
        // upper ones it begins at the left and top. Between them it covers the whole area. With a
        // canvas of 500, a margin of 50 and an area of 400 at 0, lo_x is -100: a focus at 400 asks
        // for -200 and gets -100.
        const float lo_x = draw.x + draw.w - static_cast<float>(m.canvas_width) * s,
                    lo_y = draw.y + draw.h - static_cast<float>(m.canvas_height) * s;
        const PointF target{bound(draw.x + draw.w / 2.0f - f.x * s, lo_x, draw.x),
                            bound(draw.y + draw.h / 2.0f - f.y * s, lo_y, draw.y)};
        PointF origin = target;
        if (m.slots) {
            const auto placed = m.slots->placement.with([&](std::optional<PointF>& prev) {
                PointF o2 = target;
                // Each call covers 30% of the way left: from 0 towards -100 the origin goes to
                // -30, then -51. A first call, or a canvas without margin, goes straight to the
                // target.
                if (prev && m.margin != 0 && a.glide)
                    o2 = {bound(prev->x + (target.x - prev->x) * 0.3f, lo_x, draw.x),
                          bound(prev->y + (target.y - prev->y) * 0.3f, lo_y, draw.y)};
                // Stored without a glide too, so that one switched on later starts from the last
                // place used.
                prev = o2;
                return o2;
            });
            if (placed) origin = *placed;
        }
        VisibleMapRequest req;
        req.draw = draw;
        req.origin = origin;
        req.scale = s;
        req.map_opacity = d;
        // The same share of the height as the panel's own corners; cut_corners limits it to the
        // image.
        req.corner_radius = 0.12f * h;
        req.route = a.show_track ? a.route : nullptr;
        req.progress = a.progress;
        req.opacity = o;
        req.accent = a.context->accent_color;
        // The picture may have fewer pixels than the area and is stretched over it here.
        if (const auto img = render_visible_map(m, req)) frame.draw_image(img->ref(), draw, ImageOptions{});
    }
    if (!a.position) return;
    const float size = std::fmin(draw.w, draw.h) * 0.045f * a.marker_scale;
    if (!(size >= 0.5f)) return;
    // size is the core's radius and the halo is 2.5 times that, rounded up: 4.5 gives n = 12 and
    // an image 25 wide.
    const std::int32_t n = ceil_sat_i32(size * 2.5f);
    // The marker fades only half as far as the map: with the map at opacity 0 it still has half of
    // its own.
    const auto marker = marker_image(n, a.context->accent_color, o * (0.5f + 0.5f * clamp_to(d, 0.0f, 1.0f)));
    const float side = static_cast<float>(2 * n + 1);
    frame.draw_image(marker->ref(), {draw.x + draw.w / 2.0f - side / 2.0f, draw.y + draw.h / 2.0f - side / 2.0f, side, side},
                     ImageOptions{});
}

}  // namespace corvanta::compositor::drawing::tilemap
