/*
 * Follows a composed map from its PNG bytes through decoding, choice by zoom, projection and
 * cropping to the drawn widget with its rider marker. Decoded pixels, the image and the last
 * placement live in slots that hang off the map by pointer, so they change even on a const map;
 * tests that need a clean start take a fresh copy with empty slots. Geometry tests pass an empty
 * PNG because they do not decode it. The last test compares rendered pixels with and without a
 * shortcut in the marker.
 */
#include "compositor/graphs/tile_map.h"

#include <cairo.h>
#include <cmath>
#include <optional>
#include <vector>
#include <gtest/gtest.h>
#include <string>

#include "compositor/widgets/widget_test_support.h"
#include "common/png_fixture.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/recording_frame.h"
#include "telemetry/geo.h"

namespace corvanta::compositor::drawing::tilemap {
namespace {

using drawing::testing::texts;
using corvanta::testing::solid_png;

// Logical and canvas size are equal, so one map pixel is one logical unit. The size is not checked
// against the PNG here, which lets tests pair a map with broken or empty bytes.
ComposedTileMap map_of(std::string png, std::uint32_t w, std::uint32_t h, std::uint32_t margin = 8) {
    ComposedTileMap m;
    m.png = std::make_shared<const std::string>(std::move(png));
    m.canvas_width = w;
    m.canvas_height = h;
    m.logical_width = w;
    m.logical_height = h;
    m.margin = margin;
    m.zoom = 12;
    m.center_lon = 7.0;
    m.center_lat = 46.0;
    return m;
}

TEST(ComposedTileMap, DecodeRefusesWhatIsNotTheComposedPng) {
    const auto png = solid_png(64, 32, 1, 0, 0);
    ASSERT_TRUE(decode_map_png(png, 64, 32));
    const auto red = *decode_map_png(png, 64, 32);
    EXPECT_EQ(red.pixels[0], 0);    // B
    EXPECT_EQ(red.pixels[2], 255);  // R
    EXPECT_EQ(red.pixels[3], 255);
    struct Row {
        std::string bytes;
        std::uint32_t w, h;
    };
    // Sizes are what the caller expects, not what the bytes say. The 3329 px row matches its own
    // PNG, so it is the size limit alone that can refuse it.
    const Row rows[] = {
        {"\xff\xd8\xff\xe0 not a png", 64, 32},   // another format
        {png.substr(0, png.size() / 2), 64, 32},  // truncated
        {png, 32, 32},                            // not the size composed
        {solid_png(3329, 1, 0, 0, 0), 3329, 1},   // larger than any composed map
        {"", 0, 0},
    };
    for (const auto& r : rows) EXPECT_FALSE(decode_map_png(r.bytes, r.w, r.h)) << r.w << "x" << r.h;
}

TEST(ComposedTileMap, FailedDecodesRetryAndFreshCopiesDecodeOnTheirOwn) {
    // The bytes begin with a valid PNG signature, so a check of the signature alone would not
    // catch them.
    auto broken = map_of("\x89PNG\r\n\x1a\n garbage", 16, 16);
    EXPECT_FALSE(decoded_pixels(broken));
    // An empty slot and a slot holding null both count as no pixels here.
    EXPECT_FALSE(broken.slots->decoded.get().value_or(nullptr));
    // A failed decode must not poison the slot, because a poisoned slot would refuse a later
    // attempt as well.
    EXPECT_FALSE(broken.slots->decoded.poisoned());

    const auto good = map_of(solid_png(16, 16, 0, 1, 0), 16, 16);
    const auto pixels = decoded_pixels(good);
    ASSERT_TRUE(pixels);
    // Compares pointers, so the second call has to return the very same buffer, not an equal one.
    EXPECT_EQ(decoded_pixels(good), pixels);  // decoded once
    const auto copy = fresh_copy_with_empty_buffers(good);
    // The copy has slots of its own; what is decoded or poisoned through one map does not reach
    // the other.
    EXPECT_NE(copy.slots, good.slots);
    EXPECT_FALSE(copy.slots->decoded.get());
    EXPECT_NE(decoded_pixels(copy), pixels);

    // A poisoned slot gives nothing and drops what is set; a fresh copy is usable again.
    good.slots->decoded.poison();
    EXPECT_FALSE(decoded_pixels(good));
    good.slots->image.poison();
    good.slots->image.set(std::make_shared<int>(1));
    EXPECT_FALSE(good.slots->image.get());
    // The source is poisoned in both slots by now, and the copy must not inherit that.
    EXPECT_TRUE(decoded_pixels(fresh_copy_with_empty_buffers(good)));
}

TEST(ComposedTileMap, TheRiderGetsTheMapOfHisZoomOnlyWhereOneReachesHim) {
    // The PNG stays empty: the choice rests on zoom, centre and canvas size.
    const auto at = [](std::uint8_t zoom, double lon) {
        auto m = map_of("", 1448, 1448, 512);
        m.zoom = zoom;
        m.center_lon = lon;
        return m;
    };
    // the rider at (7.0, 46.0); a zoom-16 map reaches 0.7 * 360 / 2^16 = 0.0038 degrees of longitude
    const struct {
        const char* what;
        std::vector<ComposedTileMap> maps;
        std::uint8_t zoom;
        // Index into maps, or empty when there is nothing to choose from.
        std::optional<std::size_t> chosen;
    } cases[] = {
        {"the only zoom-16 map is far down the ride", {at(15, 7.003), at(15, 7.001), at(16, 7.2)}, 16, 1},
        {"a zoom-16 map reaches him", {at(15, 7.001), at(16, 7.003), at(16, 7.2)}, 16, 1},
        {"the nearest of his zoom", {at(16, 7.0005), at(15, 7.002), at(15, 7.001)}, 15, 2},
        {"no map of his zoom", {at(14, 7.002), at(13, 7.001)}, 16, 1},
        {"the first of equals", {at(16, 7.001), at(16, 7.001)}, 16, 0},
        {"no maps", {}, 16, std::nullopt},
    };
    // A map of the rider's zoom wins when it reaches him, even if another is nearer: at 0.003
    // degrees the zoom-16 map beats the zoom-15 one at 0.001. At 0.2 degrees it does not reach,
    // and the nearest map of the other zooms is taken. Equal distances go to the first.
    for (const auto& c : cases) {
        const auto* got = map_for_rider(c.maps, c.zoom, 7.0, 46.0);
        if (!c.chosen) {
            EXPECT_EQ(got, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(got, nullptr) << c.what;
        // The pointer difference is the index, which requires the result to point into the given
        // vector and not at a copy.
        EXPECT_EQ(got - c.maps.data(), static_cast<std::ptrdiff_t>(*c.chosen)) << c.what;
    }
}

TEST(ComposedTileMap, ProjectionRoundTripsAndKeepsThePolesFinite) {
    auto m = map_of("", 1024, 1024);
    // At zoom 0 the whole world is 512 px wide, so the place (0, 0) lies at 256, 256. Each zoom
    // step doubles it: 512 * 2^15 = 16777216.
    m.zoom = 0;
    m.center_lon = 0.0;
    m.center_lat = 0.0;
    const auto p = tile_map_projection(m);
    EXPECT_EQ(p.world_size, 512.0);
    EXPECT_DOUBLE_EQ(p.centre_world_x, 256.0);
    EXPECT_NEAR(p.centre_world_y, 256.0, 1e-9);
    m.zoom = 15;
    EXPECT_EQ(tile_map_projection(m).world_size, 16777216.0);
    const auto q = tile_map_projection(map_of("", 1024, 1024));
    // place_of gives longitude first, whereas pixel_to_lat_lon, used further down, gives latitude
    // first. Both take canvas pixels, and 512, 512 is the middle of this canvas.
    const auto [lon, lat] = q.place_of(512.0, 512.0);
    EXPECT_NEAR(lon, 7.0, 1e-9);
    EXPECT_NEAR(lat, 46.0, 1e-9);
    // The Mercator y grows without bound towards latitude 90, so the latitude has to be limited
    // before projecting.
    const auto pole = q.pixel_of(7.0, 90.0);
    ASSERT_TRUE(pole);
    EXPECT_TRUE(std::isfinite(pole->y));
    EXPECT_FALSE(q.pixel_of(std::nan(""), 46.0));
}

TEST(MapViewTransform, PixelsBackToPlacesWithTheBearing) {
    auto m = map_of("", 1024, 1024);
    m.zoom = 0;
    m.center_lon = 0.0;
    m.center_lat = 0.0;
    const auto flat = tile_map_projection(m);
    // 256 px right of the centre is half of the 512 px world, hence 180 degrees.
    const auto [lat180, lon180] = flat.pixel_to_lat_lon(512.0 + 256.0, 512.0);
    EXPECT_NEAR(lon180, 180.0, 1e-9);
    EXPECT_NEAR(lat180, 0.0, 1e-9);
    // The centre stays put at any rotation; tiny bearings are ignored, small ones are not.
    struct Case {
        double bearing;
        bool rotated;
    };
    // A bearing of 0.02 degrees moves a point 200 px out by only 0.07 px, but at this zoom that is
    // about 0.05 degrees of latitude, far above the 1e-9 threshold.
    for (const Case c : {Case{0.005, false}, Case{0.02, true}, Case{90.0, true}}) {
        m.bearing = c.bearing;
        const auto p = tile_map_projection(m);
        const auto [clat, clon] = p.pixel_to_lat_lon(512.0, 512.0);
        EXPECT_NEAR(clat, 0.0, 1e-9);
        EXPECT_NEAR(clon, 0.0, 1e-9);
        const auto [lat, lon] = p.pixel_to_lat_lon(512.0 + 200.0, 512.0);
        EXPECT_EQ(std::fabs(lat) > 1e-9, c.rotated) << c.bearing;
        if (!c.rotated) {
            // An ignored bearing must give the identical number, not a close one, so this compares
            // without tolerance.
            EXPECT_EQ(lon, flat.pixel_to_lat_lon(712.0, 512.0).second);
        }
    }
}

TEST(MapViewTransform, HaversineOfOneDegreeOfLatitude) {
    // One degree of arc on a sphere with a radius of 6371 km is 6371000 * pi / 180, about 111195
    // m.
    EXPECT_NEAR(telemetry::haversine_distance_m(45.0, 7.0, 46.0, 7.0), 111'195.0, 1.0);
    EXPECT_EQ(telemetry::haversine_distance_m(45.0, 7.0, 45.0, 7.0), 0.0);
}

TEST(VisibleMap, OutputSizesAndOpacity) {
    struct Row {
        float w, h;
        std::uint32_t ow, oh;
    };
    // Large views shrink in proportion to roughly 524 thousand pixels: 810 * 648 = 524880 and 965
    // * 543 = 523995. Smaller ones keep their size, and a side is at least 1 px.
    for (const Row r : {Row{1000, 800, 810, 648}, Row{1920, 1080, 965, 543}, Row{0.5f, 0.5f, 1, 1}, Row{300, 200, 300, 200}}) {
        const auto s = visible_map_size(r.w, r.h);
        EXPECT_EQ(s.width, r.ow);
        EXPECT_EQ(s.height, r.oh);
    }
    const auto m = map_of(solid_png(64, 64, 0, 0, 1), 64, 64);
    VisibleMapRequest req;
    req.draw = {0, 0, 32, 32};
    // The origin is where the map's top-left corner falls within the drawn rectangle. At -16
    // output pixel 0 shows map pixel 16; at 10, as set below, it would need map pixel -10, which
    // does not exist.
    req.origin = {-16, -16};
    const auto full = render_visible_map(m, req);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->pixels[3], 255);
    // Output pixels whose source lies off the map stay transparent.
    req.origin = {10, 0};
    EXPECT_EQ(render_visible_map(m, req)->pixels[3], 0);
    // Map opacity 0: no map, while the track keeps its own alpha.
    RouteProfile route;
    // A level track along latitude 46, the centre of the map, which this origin puts at row 16 of
    // the output. At zoom 12 it reaches about 58 px either side of the centre, so it crosses the
    // full 32 px. The latitude span is zero and must still project.
    route.points = {{0.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 1.0f}};
    route.min_lon = 6.99;
    route.max_lon = 7.01;
    route.min_lat = route.max_lat = 46.0;
    req.origin = {-16, -16};
    req.map_opacity = 0.0f;
    req.route = &route;
    req.progress = 1.0f;
    const auto clear = render_visible_map(m, req);
    EXPECT_EQ(clear->pixels[3], 0);                         // top-left: no map
    EXPECT_GT(clear->pixels[(16 * 32 + 16) * 4 + 3], 200);  // the track through the middle
}

TEST(VisibleMap, CornersAreCutAtTheRadius) {
    const auto m = map_of(solid_png(64, 64, 1, 1, 1), 64, 64);
    VisibleMapRequest req;
    req.draw = {0, 0, 40, 40};
    req.origin = {-8, -8};
    req.corner_radius = 10.0f;
    const auto img = render_visible_map(m, req);
    // Reads the alpha byte; the row length of 40 holds because a view this small is not shrunk.
    auto alpha = [&](int x, int y) { return img->pixels[(static_cast<std::size_t>(y) * 40 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(39, 39), 0);
    // The centre of pixel 3, 3 is 6.5 px from the corner's centre in each direction, 9.2 px in all
    // and inside the radius of 10. For pixel 0, 0 the distance is 13.4 px, so it is cut.
    EXPECT_EQ(alpha(3, 3), 255);  // within the radius of its corner centre
    EXPECT_EQ(alpha(20, 0), 255);
    req.corner_radius = 0.0f;
    EXPECT_EQ(render_visible_map(m, req)->pixels[3], 255);
}

TEST(TileMapWidget, MessagesAndOfflineView) {
    const ElementStyleContext ctx;
    RouteProfile one;
    one.points = {{0.5f, 0.5f, 0.0f}};
    RouteProfile two;
    two.points = {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    struct Row {
        const RouteProfile* route;
        std::vector<std::string> texts;
    };
    // None of the rows sets a map. A missing route and a route of one point each have their own
    // message; a usable route without a map gives the offline view.
    for (const auto& r : {Row{nullptr, {"No route"}}, Row{&one, {"No GPS"}}, Row{&two, {"Offline"}}}) {
        TileMapArgs a;
        a.rect = {0, 0, 300, 200};
        a.route = r.route;
        a.context = &ctx;
        RecordingFrame f;
        draw_tile_map(f, a);
        EXPECT_EQ(texts(f), r.texts);
    }
}

TEST(TileMapWidget, MarkerSizesAndTheGlide) {
    const ElementStyleContext ctx;
    const auto m = map_of(solid_png(1040, 1040, 0.5, 0.5, 0.5), 1040, 1040, 20);
    struct Row {
        float side, scale;
        std::uint32_t marker;
    };
    for (const Row r : {Row{100, 0.2f, 7}, Row{1000, 1.0f, 227}}) {
        TileMapArgs a;
        a.rect = {0, 0, r.side, r.side};
        a.map = &m;
        // The position equals the map's centre, so the marker is expected in the middle of the
        // square.
        a.position = std::pair{7.0, 46.0};
        a.context = &ctx;
        a.marker_scale = r.scale;
        RecordingFrame f;
        draw_tile_map(f, a);
        // The map fills the square; the marker is the small image centred on it, over it.
        const auto map = drawing::testing::ops_where<ImageOp>(f, [&](const ImageOp& o) { return o.dst.w >= r.side; });
        // Both are image operations, told apart by width: the map is at least as wide as the
        // square, the marker narrower.
        const auto marker = drawing::testing::ops_where<ImageOp>(f, [&](const ImageOp& o) { return o.dst.w < r.side; });
        ASSERT_EQ(map.size(), 1u) << r.side;
        ASSERT_EQ(marker.size(), 1u) << r.side;
        EXPECT_EQ(marker[0].width, r.marker);
        EXPECT_NEAR(marker[0].dst.x + marker[0].dst.w / 2, r.side / 2, 1e-3f);
        EXPECT_LT(drawing::testing::draw_index(f, map[0]), drawing::testing::draw_index(f, marker[0]));
    }
    // The map glides 30 % of the way towards a new place per frame.
    const auto glide = fresh_copy_with_empty_buffers(m);
    TileMapArgs a;
    a.rect = {0, 0, 200, 200};
    a.map = &glide;
    a.context = &ctx;
    a.position = std::pair{7.0, 46.0};
    RecordingFrame f;
    draw_tile_map(f, a);
    // Copied out before the second draw, which replaces the placement in the same slot.
    const PointF first = *glide.slots->placement.get();
    a.position = std::pair{7.001, 46.0};
    draw_tile_map(f, a);
    const PointF second = *glide.slots->placement.get();
    // Draws the new position on a copy that has no earlier placement, which gives the place the
    // map is heading for without any glide.
    const auto target = [&] {
        auto g2 = fresh_copy_with_empty_buffers(m);
        auto b = a;
        b.map = &g2;
        RecordingFrame g;
        draw_tile_map(g, b);
        return *g2.slots->placement.get();
    }();
    // The latitude does not change, so the x movement is the one to check: after one frame it has
    // covered 0.3 of the way.
    EXPECT_NEAR(second.x - first.x, 0.3f * (target.x - first.x), 1e-3f);
}


// The offline marker leaves out its inner disc's casing only where the white disc paints over all
// of it: at every size, sub-pixel place, casing reach and scale, the pixels are those of drawing it.
TEST(TileMapMarker, ALeftOutInnerCasingChangesNoPixel) {
    // Counts how often the casing was left out. If that never happened, both renderings would be
    // the same drawing and the comparison would prove nothing, so the end of the test requires at
    // least one.
    int hidden = 0;
    for (const float scale : {1.0f, 2.0f})
        for (const float reach : {1.25f, 1.75f, 3.5f})
            for (float g = 3.0f; g < 24.0f; g += 0.61f)
                for (const float opacity : {1.0f, 0.98f}) {
                    SCOPED_TRACE(::testing::Message() << "scale " << scale << ", reach " << reach << ", g " << g << ", opacity " << opacity);
                    // The centre shifts with g, so each size also lands on a different fraction of
                    // a pixel.
                    const PointF c{60.37f + g * 0.11f, 55.81f - g * 0.07f};
                    Legibility legibility;
                    // The casing is optional and must exist before its reach can be set through
                    // it.
                    legibility.casing = Casing{};
                    legibility.casing->reach = reach;
                    legibility.opacity = opacity;
                    const auto marker = [&](bool leave_out) {
                        auto frame = ExportFrame::create(static_cast<std::uint32_t>(120 * scale), static_cast<std::uint32_t>(120 * scale));
                        EXPECT_TRUE(frame);
                        frame->set_device_scale(scale);
                        frame->fill(Path::rectangle({0, 0, 120, 120}), {0.08f, 0.08f, 0.10f, 0.85f});
                        draw_legibly(*frame, legibility, [&](DrawTarget& target) {
                            target.fill(Path::circle(c, 2.5f * g), {0.0f, 0.5f, 1.0f, 0.3f * opacity});
                            target.fill(Path::circle(c, 1.4f * g), {1, 1, 1, opacity});
                            // Asked after the white disc is filled, and only in the run that
                            // leaves the casing out. A true result skips the ordinary fill of the
                            // inner disc, so the pixels can match only if the call itself has put
                            // that disc on the target.
                            const bool skip = leave_out && marker_inner_casing_hidden(target, g, opacity);
                            hidden += skip;
                            if (!skip) target.fill(Path::circle(c, g), {0.0f, 0.5f, 1.0f, opacity});
                        });
                        const auto px = frame->pixels();
                        // Copies all rows with their full stride, because the pixel view belongs
                        // to a frame that ends with this call.
                        return std::vector<std::uint8_t>(px.data, px.data + std::size_t{px.stride} * px.height);
                    };
                    // Comparing the vectors inside the macro keeps a failure message to two
                    // booleans; the trace above names the combination.
                    EXPECT_EQ(marker(true) == marker(false), true);
                }
    // The marker of a map at 1080 lines (g about 12 px, reach 1.75) leaves it out.
    EXPECT_GT(hidden, 0);
}

}  // namespace
}  // namespace corvanta::compositor::drawing::tilemap
