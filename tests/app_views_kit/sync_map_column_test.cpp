// The sync-to-map column and time bars, driven with synthetic pointer events.
#include <cmath>
#include <gtest/gtest.h>

#include "app/message/message.h"
#include "app/message_access.h"
#include "app/views/sync_modal/map_column.h"
#include "app/views/sync_modal/scrub_bar.h"
#include "common/log_capture.h"
#include "common/png_fixture.h"

namespace corvanta::app::views::sync_modal {
namespace {

using namespace std::chrono_literals;

// A zoom-14 map around (46.0, 7.0): a 400 x 400 view (1424 x 1424 canvas with its margins).
ComposedTileMap map_around(double lat, double lon) {
    ComposedTileMap m;
    m.png = std::make_shared<const std::string>(corvanta::testing::solid_png(1424, 1424, 0.9, 0.9, 0.85));
    m.center_lat = lat;
    m.center_lon = lon;
    m.zoom = 14;
    m.canvas_width = m.canvas_height = m.logical_width = m.logical_height = 1424;
    m.tile_pixels = m.margin = 512;
    return m;
}

telemetry::TrackManager ride_along_the_meridian() {
    std::vector<telemetry::TelemetryPoint> points;
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    for (int i = 0; i < 50; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        p.latitude = 45.99 + i * 0.0004;  // about 44 m a second, north
        p.longitude = 7.0;
        points.push_back(p);
    }
    telemetry::TrackManager tracks;
    tracks.add_track(telemetry::TelemetryTrackEntry::create(telemetry::TelemetryTrack::from_points(std::move(points)),
                                                            telemetry::ProjectTelemetryTrackSource{}));
    return tracks;
}

const SyncMessage* sync_of(const ui::CanvasResponse& r) {
    if (!r.message) return nullptr;
    const auto* m = std::any_cast<Message>(&*r.message);
    if (!m) return nullptr;
    const auto* s = get_if<Message::Sync>(m);
    return s ? &s->message : nullptr;
}

struct ColumnFixture {
    telemetry::TrackManager tracks = ride_along_the_meridian();
    MapColumn column;
    MapColumnState state;
    ui::Size bounds{400, 400};
    // Each event a second after the one before: no two clicks make a double-click unless a test
    // holds the clock.
    MapClock::time_point clock{};
    MapClock::duration tick = 1s;
    ColumnFixture() {
        column.map = map_around(46.0, 7.0);
        column.tracks = &tracks;
        column.now = [this] { return clock += tick; };
    }
    ui::CanvasResponse send(const ui::InputEvent& e, ui::Point at) { return column.update(state, e, bounds, at); }
    ui::CanvasResponse press_drag_release(ui::Point from, float dx) {
        send(ui::PointerPressed{from}, from);
        const ui::Point to{from.x + dx, from.y};
        send(ui::PointerMoved{to}, to);
        return send(ui::PointerReleased{to}, to);
    }
};

TEST(MapColumn, AShortDragIsAClickOnTheNearestPointAndALongOneAPan) {
    ColumnFixture f;
    // The map fills the square canvas; its centre is (46.0, 7.0), i.e. point 25 of the ride.
    test::LogCapture logs;
    const auto click = f.press_drag_release({198, 200}, 4);
    const auto* picked = sync_of(click);
    ASSERT_TRUE(picked);
    const auto* clicked = get_if<SyncMessage::MapClicked>(picked);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(clicked->point_index, 25u);
    EXPECT_DOUBLE_EQ(clicked->ride_offset, 25.0);
    ASSERT_EQ(logs.starting_with("[SYNC MAP CLICK] clicked=(").size(), 1u);
    EXPECT_NE(logs.starting_with("[SYNC MAP CLICK]")[0].message.find("→ nearest point #25: (46.000000, 7.000000)"),
              std::string::npos);

    const auto pan = f.press_drag_release({200, 200}, 6);
    const auto* panned = sync_of(pan) ? get_if<SyncMessage::PanTo>(sync_of(pan)) : nullptr;
    ASSERT_TRUE(panned);
    EXPECT_LT(panned->lon, 7.0);  // dragging right brings the west into view
    EXPECT_NEAR(panned->lat, 46.0, 1e-9);
    EXPECT_FALSE(f.state.dragging);
}

TEST(MapColumn, ClicksNeedATrackWithTimes) {
    ColumnFixture f;
    telemetry::TrackManager none;
    f.column.tracks = &none;
    EXPECT_FALSE(sync_of(f.press_drag_release({200, 200}, 0)));
    // An active id that is not found falls back to the first track.
    f.column.tracks = &f.tracks;
    f.tracks.active_track_id = telemetry::TelemetryTrackId{};
    EXPECT_TRUE(sync_of(f.press_drag_release({200, 200}, 0)));
    // Points without timestamps give no ride time.
    for (auto& p : f.tracks.entries[0].track.points.mut()) p.timestamp.reset();
    f.tracks.entries[0].track.start_time.reset();
    EXPECT_FALSE(sync_of(f.press_drag_release({200, 200}, 0)));
}

TEST(MapColumn, WheelZoomsAtThePointerOrByWholeLevels) {
    ColumnFixture f;
    const auto at = ui::Point{300, 100};
    const auto* zoom = sync_of(f.send(ui::WheelScrolled{at, 0, 120, true}, at));
    ASSERT_TRUE(zoom);
    const auto* wheel = get_if<SyncMessage::WheelZoom>(zoom);
    ASSERT_TRUE(wheel);
    EXPECT_NEAR(wheel->delta, 120.0 / 28.0 * 0.25, 1e-6);
    EXPECT_NEAR(wheel->px, 0.75, 1e-9);
    EXPECT_NEAR(wheel->py, 0.25, 1e-9);
    EXPECT_GT(wheel->lon, 7.0);
    EXPECT_GT(wheel->lat, 46.0);
    EXPECT_FALSE(f.send(ui::WheelScrolled{at, 0, 5, true}, at).message);  // 0.18 line

    // A wide canvas letterboxes the square map: the bands zoom by whole levels.
    f.bounds = {800, 400};
    const ui::Point band{50, 200};
    const auto* in = sync_of(f.send(ui::WheelScrolled{band, 0, 1, false}, band));
    ASSERT_TRUE(in);
    EXPECT_TRUE(holds<SyncMessage::ZoomIn>(*in));
    const auto* out = sync_of(f.send(ui::WheelScrolled{band, 0, -1, false}, band));
    ASSERT_TRUE(out);
    EXPECT_TRUE(holds<SyncMessage::ZoomOut>(*out));
}

TEST(MapColumn, DoubleClicksZoomInAndOutAboutThePlaceUnderThePointer) {
    ColumnFixture f;
    f.tick = 150ms;
    const ui::Point at{300, 100};
    // The first click picks a point as any click does; the second, soon and close, zooms in there.
    const auto* first = sync_of(f.press_drag_release(at, 0));
    ASSERT_TRUE(first);
    EXPECT_TRUE(holds<SyncMessage::MapClicked>(*first));
    const auto* in = sync_of(f.press_drag_release({at.x + 3, at.y}, 0));
    ASSERT_TRUE(in);
    const auto* zoom_in = get_if<SyncMessage::ZoomInAt>(in);
    ASSERT_TRUE(zoom_in);
    EXPECT_NEAR(zoom_in->px, 303.0 / 400.0, 1e-9);
    EXPECT_NEAR(zoom_in->py, 0.25, 1e-9);
    EXPECT_GT(zoom_in->lon, 7.0);
    EXPECT_GT(zoom_in->lat, 46.0);
    // A third click starts over: it only picks.
    const auto* third = sync_of(f.press_drag_release(at, 0));
    ASSERT_TRUE(third);
    EXPECT_TRUE(holds<SyncMessage::MapClicked>(*third));

    // The right button: its second press zooms out about the place under it, and holds nothing.
    f.state = {};
    EXPECT_FALSE(f.send(ui::PointerPressed{at, ui::MouseButton::Right}, at).message);
    const auto out = f.send(ui::PointerPressed{at, ui::MouseButton::Right}, at);
    ASSERT_TRUE(sync_of(out));
    const auto* zoom_out = get_if<SyncMessage::ZoomOutAt>(sync_of(out));
    ASSERT_TRUE(zoom_out);
    EXPECT_NEAR(zoom_out->px, 0.75, 1e-9);
    EXPECT_NEAR(zoom_out->py, 0.25, 1e-9);
    EXPECT_FALSE(out.captured);

    // Too slow, too far or another button: two single clicks.
    struct Case {
        const char* what;
        MapClock::duration gap;
        float dx;
        ui::MouseButton second;
    };
    for (const Case& c : {Case{"too slow", 400ms, 0, ui::MouseButton::Left}, Case{"too far", 150ms, 6, ui::MouseButton::Left},
                          Case{"other button", 150ms, 0, ui::MouseButton::Right}}) {
        const std::optional<MapClick> last = MapClick{MapClock::time_point{1s}, at, ui::MouseButton::Left};
        EXPECT_FALSE(completes_double_click(last, MapClock::time_point{1s} + c.gap, {at.x + c.dx, at.y}, c.second)) << c.what;
    }
    const std::optional<MapClick> last = MapClick{MapClock::time_point{1s}, at, ui::MouseButton::Left};
    EXPECT_TRUE(completes_double_click(last, MapClock::time_point{1s} + 399ms, {at.x + 5, at.y}, ui::MouseButton::Left));
    EXPECT_TRUE(completes_double_click(last, MapClock::time_point{0s}, at, ui::MouseButton::Left));  // the clock went back
    EXPECT_FALSE(completes_double_click(std::nullopt, MapClock::time_point{1s}, at, ui::MouseButton::Left));
}

TEST(MapColumn, MarkersFollowTheBearingAndTheGeometryRoundTrips) {
    auto map = map_around(46.0, 7.0);
    const auto rect = map_rect(400, 400, map, std::nullopt);
    ASSERT_TRUE(rect);
    for (double bearing : {0.0, 0.005, 0.02, 30.0}) {
        map.bearing = bearing;
        const auto place = canvas_to_lat_lon(320, 90, *rect, map);
        ASSERT_TRUE(place);
        const auto back = lat_lon_to_canvas(place->first, place->second, *rect, map);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->x, 320.0, 1e-3) << bearing;
        EXPECT_NEAR(back->y, 90.0, 1e-3) << bearing;
    }
    map.tile_pixels = 712;  // margins that leave no picture
    EXPECT_FALSE(map_rect(400, 400, map, std::nullopt));
}

TEST(MapColumn, DrawsTheMapOnceAndShowsLoadingWithoutOne) {
    ColumnFixture f;
    f.column.marker_a = std::pair{46.0, 7.0};
    std::vector<std::uint8_t> pixels(400 * 400 * 4);
    ui::PixelBuffer frame{pixels.data(), 400, 400, 1600, 1};
    std::any state = f.column.create_state();
    f.column.draw(state, frame, f.bounds, std::nullopt, ui::Theme{});
    const auto cached = std::any_cast<MapColumnState&>(state).cache->image;
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->width, 400);  // the 512-px margins are cut off
    f.column.draw(state, frame, f.bounds, std::nullopt, ui::Theme{});
    EXPECT_EQ(std::any_cast<MapColumnState&>(state).cache->image, cached);  // reused
    // Marker A on the map's centre: a red core, and 7 px out its white ring (the map is bluer grey).
    const std::uint8_t* core = &pixels[(200 * 400 + 200) * 4];
    EXPECT_GT(core[2], 200);
    EXPECT_LT(core[0], 120);
    const std::uint8_t* ring = &pixels[(200 * 400 + 207) * 4];
    EXPECT_GT(ring[0], 230);  // blue of white, above the map's 217

    MapColumn empty;
    empty.loading = true;
    std::any empty_state = empty.create_state();
    empty.draw(empty_state, frame, f.bounds, std::nullopt, ui::Theme{});
    EXPECT_NEAR(pixels[0], 23, 1);  // blue of the background
}

// The composing worker leaves the decoded canvas in the map's slot: the column draws from it and
// never decodes the PNG, with the same picture the PNG gives.
TEST(MapColumn, TakesTheWorkersDecodedPixelsInsteadOfThePng) {
    const ComposedTileMap from_png = map_around(46.0, 7.0);
    const std::vector<std::pair<double, double>> route{{45.99, 7.0}, {46.0, 7.0}, {46.01, 7.01}};
    const auto expected = helpers::render_map_image(from_png, route);
    ASSERT_TRUE(expected);

    ComposedTileMap decoded = fresh_copy_with_empty_buffers(from_png);
    compositor::drawing::tilemap::DecodedMap pixels;
    pixels.width = pixels.height = 1424;
    pixels.pixels.resize(1424u * 1424u * 4u);
    for (std::size_t i = 0; i < pixels.pixels.size(); i += 4) {  // the PNG's colour, premultiplied B, G, R, A
        pixels.pixels[i + 0] = static_cast<std::uint8_t>(std::lround(0.85 * 255));
        pixels.pixels[i + 1] = pixels.pixels[i + 2] = static_cast<std::uint8_t>(std::lround(0.9 * 255));
        pixels.pixels[i + 3] = 255;
    }
    decoded.slots->decoded.set(std::make_shared<const compositor::drawing::tilemap::DecodedMap>(std::move(pixels)));
    decoded.png = std::make_shared<const std::string>("not a png");  // would fail to decode
    const auto built = helpers::render_map_image(decoded, route);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->width, expected->width);
    EXPECT_EQ(built->height, expected->height);
    EXPECT_TRUE(built->pixels == expected->pixels);

    // A slot that holds nothing usable still falls back to the PNG; a PNG that does not decode gives no image.
    ComposedTileMap broken = fresh_copy_with_empty_buffers(from_png);
    broken.png = std::make_shared<const std::string>("not a png");
    EXPECT_FALSE(helpers::render_map_image(broken, route));
    EXPECT_TRUE(helpers::render_map_image(fresh_copy_with_empty_buffers(from_png), route));

    // Drawn twice, the column premultiplies its picture once and keeps it.
    ColumnFixture f;
    f.column.map = decoded;
    std::vector<std::uint8_t> frame_pixels(400 * 400 * 4);
    ui::PixelBuffer frame{frame_pixels.data(), 400, 400, 1600, 1};
    std::any state = f.column.create_state();
    f.column.draw(state, frame, f.bounds, std::nullopt, ui::Theme{});
    const auto kept = std::any_cast<MapColumnState&>(state).cache->premultiplied;
    ASSERT_TRUE(kept);
    f.column.draw(state, frame, f.bounds, std::nullopt, ui::Theme{});
    EXPECT_EQ(std::any_cast<MapColumnState&>(state).cache->premultiplied, kept);
    EXPECT_NEAR(frame_pixels[(10 * 400 + 10) * 4 + 2], 230, 1);  // red of the map, away from the route
}

// Without tiles the route alone fills the canvas, north up, and takes the clicks.
TEST(MapColumn, WithoutTilesTheRouteAloneIsDrawnAndPicked) {
    ColumnFixture f;
    f.column.map.reset();
    for (const auto& p : f.tracks.entries[0].track.points) f.column.route.emplace_back(*p.latitude, *p.longitude);
    const auto fit = fit_route(f.column.route, 400, 400);
    ASSERT_TRUE(fit);
    const ui::Point first = route_to_canvas(*fit, 45.99, 7.0), last = route_to_canvas(*fit, 45.99 + 49 * 0.0004, 7.0);
    EXPECT_NEAR(first.x, 200.0, 1e-3);  // one meridian: the line stands in the middle
    EXPECT_NEAR(last.x, 200.0, 1e-3);
    EXPECT_NEAR(first.y, 376.0, 1e-3);  // south at the bottom, inside the 24 px margin
    EXPECT_NEAR(last.y, 24.0, 1e-3);
    const auto back = canvas_to_route(*fit, first.x, first.y);
    EXPECT_NEAR(back.first, 45.99, 1e-9);
    EXPECT_NEAR(back.second, 7.0, 1e-9);
    EXPECT_FALSE(fit_route({}, 400, 400));
    EXPECT_FALSE(fit_route(f.column.route, 40, 400));  // no room inside the margins
    // A route at one spot is still placed in the middle.
    const auto spot = fit_route({{46.0, 7.0}, {46.0, 7.0}}, 400, 300);
    ASSERT_TRUE(spot);
    const ui::Point middle = route_to_canvas(*spot, 46.0, 7.0);
    EXPECT_NEAR(middle.x, 200.0, 1e-3);
    EXPECT_NEAR(middle.y, 150.0, 1e-3);

    // While tiles may still come, a click picks nothing; once there are none, the nearest point.
    const ui::Point tenth = route_to_canvas(*fit, 45.99 + 10 * 0.0004, 7.0);
    EXPECT_FALSE(sync_of(f.press_drag_release({tenth.x + 30, tenth.y}, 0)));
    f.column.route_alone = true;
    const auto* picked = sync_of(f.press_drag_release({tenth.x + 30, tenth.y + 1}, 0));
    ASSERT_TRUE(picked);
    const auto* clicked = get_if<SyncMessage::MapClicked>(picked);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(clicked->point_index, 10u);
    EXPECT_DOUBLE_EQ(clicked->ride_offset, 10.0);

    std::vector<std::uint8_t> pixels(400 * 400 * 4);
    ui::PixelBuffer frame{pixels.data(), 400, 400, 1600, 1};
    std::any state = f.column.create_state();
    f.column.draw(state, frame, f.bounds, std::nullopt, ui::Theme{});
    const std::uint8_t* on = &pixels[(200 * 400 + 200) * 4];
    EXPECT_GT(on[0], 200);  // the route's blue
    EXPECT_LT(on[2], 120);
    const std::uint8_t* off = &pixels[(200 * 400 + 300) * 4];
    EXPECT_NEAR(off[0], 23, 1);  // the background beside it
}

TEST(ScrubBar, PressDragAndReleaseInsideSetTheTime) {
    EXPECT_EQ(scrub_time_at(60, 100, 0), 0.0);
    EXPECT_EQ(scrub_time_at(60, 100, 200), 30.0);
    EXPECT_EQ(scrub_time_at(60, 260, 200), 60.0);
    EXPECT_EQ(scrub_time_at(60, -5, 200), 0.0);
    EXPECT_EQ(scrub_time_text(3725.4), "1:02:05");
    EXPECT_EQ(scrub_time_text(65), "1:05");

    ScrubBar bar;
    bar.duration = 60;
    bar.kind = ScrubBar::Kind::Ride;
    ScrubBarState state;
    const ui::Size b{200, 36};
    const auto pressed = bar.update(state, ui::PointerPressed{{100, 10}}, b, ui::Point{100, 10});
    ASSERT_TRUE(sync_of(pressed));
    EXPECT_EQ(get_alt<SyncMessage::SetRideTime>(*sync_of(pressed)).t, 30.0);
    EXPECT_TRUE(pressed.captured);
    const auto moved = bar.update(state, ui::PointerMoved{{50, 10}}, b, ui::Point{50, 10});
    EXPECT_EQ(get_alt<SyncMessage::SetRideTime>(*sync_of(moved)).t, 15.0);
    // Released outside: the drag ends without a message.
    EXPECT_FALSE(bar.update(state, ui::PointerReleased{{250, 10}}, b, std::nullopt).message);
    EXPECT_FALSE(state.dragging);
    EXPECT_FALSE(bar.update(state, ui::PointerMoved{{50, 10}}, b, ui::Point{50, 10}).message);

    bar.kind = ScrubBar::Kind::Video;
    bar.update(state, ui::PointerPressed{{20, 10}}, b, ui::Point{20, 10});
    const auto released = bar.update(state, ui::PointerReleased{{40, 10}}, b, ui::Point{40, 10});
    ASSERT_TRUE(sync_of(released));
    EXPECT_EQ(get_alt<SyncMessage::SeekVideo>(*sync_of(released)).t, 12.0);
    EXPECT_FALSE(released.captured);
}

}  // namespace
}  // namespace corvanta::app::views::sync_modal
