// The tile-map overlays' map views: their sizes and zoom, when a new view is asked for, and the
// poll that hands composed maps to the overlay canvas.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

#include "app/handlers/playback_controls.h"
#include "app/handlers/tilemap.h"
#include "app/state/tile_map_state.h"
#include "fake_tiles.h"
#include "sync_fixtures.h"

namespace corvanta::app {
namespace {

using namespace sync_testing;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
using editor_testing::editor_state;
using handlers::tilemap::handle_tile_result;
using handlers::tilemap::request_tiles;

const UtcTime kRideStart = utc(1'700'000'000);

OverlayElement tile_map(float width, std::optional<float> height = std::nullopt) {
    auto e = OverlayElement::create(OverlayType::TileMap);
    e.size = {width, height};
    return e;
}

// The rider at playhead t: the ride's sample there (heading north at 10 m/s).
void move_rider_to(AppState& s, double t) {
    s.playhead_time = t;
    s.overlay_canvas.current_sample =
        s.document.track_manager.merged_point_at(handlers::playback::telemetry::telemetry_time_at(s.document, t));
    s.overlay_canvas.current_sample->speed_mps = 5.0;
}

AppState map_state(std::vector<OverlayElement> elements) {
    AppState s = editor_state();
    add_ride_track(s, ride(kRideStart, 600));
    s.document.overlay.layout.elements = std::move(elements);
    move_rider_to(s, 100.0);
    return s;
}

// Polls until nothing waits any more (the compositions run on workers).
void poll_until_idle(AppState& s) {
    for (int i = 0; i < 400 && s.tile_map.requests_pending; ++i) {
        handle_tile_result(s);
        if (s.tile_map.requests_pending) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(TileMapRequests, ViewSizesAndZoomFollowTheElementAndTheSpeed) {
    const struct {
        float width;
        std::optional<float> height;
        std::uint32_t w, h;
    } sizes[] = {{0.25f, std::nullopt, 480, 480},
                 {0.05f, std::nullopt, 200, 200},
                 {0.5f, std::nullopt, 640, 640},
                 {0.25f, 0.3f, 480, 324},
                 {-0.1f, std::nullopt, 200, 200}};
    for (const auto& c : sizes) {
        AppState s = map_state({tile_map(c.width, c.height)});
        const auto r = handlers::tilemap::tile_map_requests(s);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].key.width_px, c.w) << c.width;
        EXPECT_EQ(r[0].key.height_px, c.h) << c.width;
    }

    const struct {
        std::optional<double> speed;
        std::int8_t offset;
        bool own_offset;
        int zoom;
    } zooms[] = {{20.0, -2, true, 13},         {60.0, -5, false, 10}, {0.0, 5, true, 20},
                 {std::nullopt, 0, false, 16}, {35.0, 0, false, 14},  {15.0, 0, false, 16}};
    for (const auto& c : zooms) {
        auto e = tile_map(0.25f);
        if (c.own_offset) e.style.tilemap_zoom_offset = c.offset;
        AppState s = map_state({e});
        if (!c.own_offset) s.document.overlay.styles.tilemap_zoom_offset = c.offset;
        s.overlay_canvas.current_sample->speed_mps = c.speed;
        const auto r = handlers::tilemap::tile_map_requests(s);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].zoom, c.zoom) << c.speed.value_or(-1) << " " << int(c.offset);
    }

    // Hidden elements ask for nothing; an element's own style wins over the layout's.
    auto hidden = tile_map(0.25f);
    hidden.visible = false;
    auto satellite = tile_map(0.25f);
    satellite.style.tilemap_style = TileMapStyle::Satellite;
    AppState s = map_state({hidden, satellite, tile_map(0.25f)});
    s.document.overlay.styles.tilemap_style = TileMapStyle::Dark;
    const auto r = handlers::tilemap::tile_map_requests(s);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].key.style, TileMapStyle::Satellite);
    EXPECT_EQ(r[1].key.style, TileMapStyle::Dark);
}

TEST(TileMapRequests, AStillRiderGetsOneMapAndMovingOnAsksAgainAhead) {
    FakeTileService tiles;
    AppState s = map_state({tile_map(0.25f)});
    request_tiles(s);
    ASSERT_EQ(tiles.spawned(), 1u);
    EXPECT_TRUE(s.tile_map.requests_pending);
    const auto first = tiles.drain();
    ASSERT_FALSE(first.requests.empty());
    EXPECT_FALSE(first.prefetches.empty());
    for (const auto& k : first.requests) {
        EXPECT_EQ(k.zoom, 16);
        EXPECT_FALSE(k.high_dpi);
    }
    // The map is centred where the rider will be 3 s on.
    const double ahead_t = handlers::playback::telemetry::telemetry_time_at(s.document, 103.0);
    const auto ahead = s.document.track_manager.merged_point_at(ahead_t);
    const auto key = handlers::tilemap::tile_map_requests(s)[0].key;
    ASSERT_TRUE(s.tile_map.last_request.contains(key));
    EXPECT_DOUBLE_EQ(std::get<0>(s.tile_map.last_request.at(key)), *ahead->longitude);
    EXPECT_DOUBLE_EQ(std::get<1>(s.tile_map.last_request.at(key)), *ahead->latitude);

    // While the map waits, even a seek elsewhere asks for nothing.
    move_rider_to(s, 400.0);
    request_tiles(s);
    EXPECT_TRUE(tiles.drain().requests.empty());
    move_rider_to(s, 100.0);

    for (const auto& k : first.requests) tiles.answer(k);
    poll_until_idle(s);
    EXPECT_FALSE(s.tile_map.requests_pending);
    EXPECT_TRUE(s.tile_map.pending.empty());
    ASSERT_TRUE(s.overlay_canvas.tile_cache.contains(key));
    EXPECT_EQ(s.overlay_canvas.tile_cache.at(key).zoom, 16);

    // Standing still: nothing more.
    request_tiles(s);
    EXPECT_TRUE(tiles.drain().requests.empty());
    EXPECT_FALSE(s.tile_map.requests_pending);

    // A few seconds on the rider is still on the map; most of a tile on, a new view is asked for,
    // again centred 3 s ahead.
    move_rider_to(s, 110.0);
    request_tiles(s);
    EXPECT_TRUE(tiles.drain().requests.empty());
    move_rider_to(s, 140.0);  // 0.0036 degrees north: more than 0.7 of a tile at zoom 16
    request_tiles(s);
    EXPECT_FALSE(tiles.drain().requests.empty());
    EXPECT_TRUE(s.tile_map.requests_pending);
    const auto next =
        s.document.track_manager.merged_point_at(handlers::playback::telemetry::telemetry_time_at(s.document, 143.0));
    EXPECT_DOUBLE_EQ(std::get<1>(s.tile_map.last_request.at(key)), *next->latitude);
}

TEST(TileMapRequests, EqualElementsShareAViewAndOthersAreAskedForInTurn) {
    FakeTileService tiles;
    auto satellite = tile_map(0.25f);
    satellite.style.tilemap_style = TileMapStyle::Satellite;
    AppState s = map_state({tile_map(0.25f), tile_map(0.25f), satellite});
    std::set<compositor::overlay::TileKey> asked;
    for (int call = 0; call < 4; ++call) {
        request_tiles(s);
        for (const auto& k : tiles.drain().requests) tiles.answer(k);
        for (const auto& [key, waiting] : s.tile_map.pending) asked.insert(key);
        poll_until_idle(s);
    }
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(s.overlay_canvas.tile_cache.size(), 2u);
}

// A tile that fails for good gives the view up (the shown map stays) instead of blocking every
// later request; the view is asked for again once the rider has moved on.
TEST(TileMapRequests, AFailedTileEndsTheWaitUntilTheRiderMovesOn) {
    FakeTileService tiles;
    AppState s = map_state({tile_map(0.25f)});
    request_tiles(s);
    const auto sent = tiles.drain();
    ASSERT_GT(sent.requests.size(), 1u);
    tiles.answer(sent.requests[1]);
    tiles.fail(sent.requests[0]);
    handle_tile_result(s);
    EXPECT_FALSE(s.tile_map.requests_pending);
    EXPECT_TRUE(s.tile_map.pending.empty());
    EXPECT_TRUE(s.overlay_canvas.tile_cache.empty());

    request_tiles(s);
    EXPECT_TRUE(tiles.drain().requests.empty());
    move_rider_to(s, 140.0);
    request_tiles(s);
    EXPECT_FALSE(tiles.drain().requests.empty());
}

// A tile that failed for now (a time-out, a broken body) keeps its map waiting and is asked
// again after 1, 2, 4, 8 and 16 s of the 50 ms poll; a sixth failure gives the map up. While it
// waits, a rider who has moved on is not held back.
TEST(TileMapRequests, ATileThatFailedForNowIsAskedAgainLaterAndLaterThenGivenUp) {
    FakeTileService tiles;
    AppState s = map_state({tile_map(0.25f)});
    request_tiles(s);
    const auto sent = tiles.drain();
    ASSERT_GT(sent.requests.size(), 1u);
    const auto key = sent.requests[0];
    for (std::size_t i = 1; i < sent.requests.size(); ++i) tiles.answer(sent.requests[i]);
    // Poll ticks from the failure until the tile is asked for again (0: never within 400).
    const auto ticks_until_asked_again = [&] {
        for (int tick = 1; tick <= 400; ++tick) {
            handle_tile_result(s);
            const auto asked = tiles.drain().requests;
            if (std::find(asked.begin(), asked.end(), key) != asked.end()) return tick;
        }
        return 0;
    };
    for (const int wait : {20, 40, 80, 160, 320}) {
        tiles.fail(key, true);
        EXPECT_EQ(ticks_until_asked_again(), wait);
        EXPECT_TRUE(s.tile_map.requests_pending);
        EXPECT_TRUE(s.overlay_canvas.tile_cache.empty());
    }
    tiles.fail(key, true);
    handle_tile_result(s);
    EXPECT_TRUE(s.tile_map.pending.empty());
    EXPECT_FALSE(s.tile_map.requests_pending);

    // Waiting to ask again, the map gives way to a new view when the rider moves on.
    move_rider_to(s, 140.0);
    request_tiles(s);
    const auto again = tiles.drain();
    ASSERT_GT(again.requests.size(), 1u);
    for (std::size_t i = 1; i < again.requests.size(); ++i) tiles.answer(again.requests[i]);
    tiles.fail(again.requests[0], true);
    handle_tile_result(s);
    ASSERT_TRUE(s.tile_map.requests_pending);
    move_rider_to(s, 180.0);
    request_tiles(s);
    EXPECT_FALSE(tiles.drain().requests.empty());
}

TEST(TileMapRequests, CachedTilesAreComposedWithoutRequests) {
    FakeTileService tiles;
    AppState s = map_state({tile_map(0.25f)});
    request_tiles(s);
    const auto sent = tiles.drain();
    for (const auto& k : sent.requests) tiles.cache(k);
    poll_until_idle(s);  // the channel never brought them; the cache has them
    ASSERT_EQ(s.overlay_canvas.tile_cache.size(), 1u);

    // A seek back to a place whose tiles are cached is composed without asking the service.
    s.tile_map.last_request.clear();
    request_tiles(s);
    EXPECT_TRUE(tiles.drain().requests.empty());
    poll_until_idle(s);
    EXPECT_FALSE(s.tile_map.requests_pending);
}

}  // namespace
}  // namespace corvanta::app
