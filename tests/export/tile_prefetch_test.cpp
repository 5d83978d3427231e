#include "export/service/tiles/tile_prefetch.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace corvanta::export_::service::tiles {
namespace {

using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
using namespace std::chrono_literals;

// A ride along a parallel, its speed at each second given.
telemetry::TelemetryTrack ride_at(std::size_t seconds, const std::function<double(std::size_t)>& speed_mps,
                                  double lon_step_per_s) {
    std::vector<telemetry::TelemetryPoint> pts;
    const auto t0 = telemetry::UtcTime{std::chrono::seconds(1'700'000'000)};
    for (std::size_t i = 0; i <= seconds; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = t0 + std::chrono::seconds(i);
        p.latitude = 45.0;
        p.longitude = 7.0 + lon_step_per_s * static_cast<double>(i);
        p.speed_mps = speed_mps(i);
        pts.push_back(p);
    }
    return telemetry::TelemetryTrack::from_points(std::move(pts));
}

// A ride along a parallel, its speed growing by `speed_step` every second.
telemetry::TelemetryTrack ride(std::size_t seconds, double speed_mps, double lon_step_per_s, double speed_step = 0.0) {
    return ride_at(
        seconds, [=](std::size_t i) { return speed_mps + speed_step * static_cast<double>(i); }, lon_step_per_s);
}

// The points of the track's seconds start..end (its whole length by default), `lead` seconds on.
std::vector<PrefetchPoint> points_of(const telemetry::TelemetryTrack& track, std::int8_t zoom_offset,
                                     std::optional<double> start = std::nullopt, std::optional<double> end = std::nullopt,
                                     double lead = 0.0) {
    std::vector<PrefetchPoint> points;
    prefetch_points(points, [&](double x) { return track.sample_at(x + lead); }, start.value_or(0.0),
                    end.value_or(track.duration_seconds().value_or(0.0)), zoom_offset);
    return points;
}

OverlayElement tile_map(float width, std::optional<float> height = std::nullopt) {
    auto e = OverlayElement::create(OverlayType::TileMap);
    e.size = {width, height};
    return e;
}

TEST(TileViews, SizesStylesAndWhichMapsCount) {
    compositor::style::OverlayStyles styles;
    styles.tilemap_zoom_offset = 9;
    std::vector<OverlayElement> els{tile_map(0.1f), tile_map(0.5f), tile_map(0.1f)};
    auto views = tile_map_views(els, styles);
    ASSERT_EQ(views.size(), 2u);  // equal views once
    EXPECT_EQ(views[0], (TileMapView{200, 200, 5, styles.tilemap_style}));
    EXPECT_EQ(views[1].width, 640u);
    EXPECT_EQ(views[1].height, 640u);  // from the unclamped width, then clamped

    els[2].style.tilemap_style = compositor::style::TileMapStyle::Satellite;
    els[2].style.tilemap_zoom_offset = -2;
    els[2].size.height = 0.3f;
    views = tile_map_views(els, styles);
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[2], (TileMapView{200, 324, -2, compositor::style::TileMapStyle::Satellite}));

    // hidden ones never; a map timed to appear later whenever its window meets the export's range
    std::vector<OverlayElement> later{tile_map(0.2f), tile_map(0.2f), tile_map(0.2f)};
    later[0].visible = false;
    later[1].visibility_mode = project::VisibilityMode::Timed;
    later[1].visibility_window = compositor::layout::VisibilityWindow{.start = 5.0, .end = 10.0, .fade_out = 0.0f};
    later[2].visibility_mode = project::VisibilityMode::Hidden;
    const std::pair<std::optional<TimelineRange>, std::size_t> ranges[] = {
        {std::nullopt, 1},               // the whole timeline
        {TimelineRange{0.0, 20.0}, 1},   // shown from 5 s
        {TimelineRange{9.5, 12.0}, 1},   // the window's last half second
        {TimelineRange{0.0, 4.9}, 0},    // the export ends before it
        {TimelineRange{10.0, 30.0}, 0},  // it ended as the export starts
    };
    for (const auto& [range, count] : ranges)
        EXPECT_EQ(tile_map_views(later, styles, range).size(), count) << (range ? range->start : -1.0);
    // its fade-out still shows the map
    later[1].visibility_window->fade_out = 0.5f;
    EXPECT_EQ(tile_map_views(later, styles, TimelineRange{10.0, 30.0}).size(), 1u);
}

TEST(TilePoints, ZoomFromTheRidersSpeedAndThinningByDistance) {
    // the zoom the preview shows the rider's speed at, moved by the map's offset
    const struct {
        double mps;
        std::int8_t offset;
        std::uint8_t zoom;
    } zooms[] = {{50 / 3.6, 2, 18}, {10 / 3.6, -5, 11}, {20.0, 0, 15}, {35.0, 0, 14}, {60.0, -5, 10}, {60.0, 2, 15}};
    for (const auto& z : zooms) {
        const auto points = points_of(ride(10, z.mps, 0.0), z.offset);
        ASSERT_EQ(points.size(), 1u) << z.mps;
        EXPECT_EQ(points[0].zoom, z.zoom) << z.mps << " m/s";
    }

    // a stationary rider: one point for the whole window, even when it starts before the track
    auto still = points_of(ride(120, 0.0, 0.0), 0, -30.0);
    ASSERT_EQ(still.size(), 1u);
    EXPECT_EQ(still[0].zoom, 16);

    // zoom 16: a tile spans 360/65536 deg; moving a tile every 5 s keeps every sample
    const double span = 360.0 / 65536.0;
    auto moving = points_of(ride(20, 5.0, span / 5.0), 0);
    EXPECT_EQ(moving.size(), 5u);  // t = 0, 5, 10, 15, 20
    // half a tile per 5 s: every other sample
    moving = points_of(ride(20, 5.0, span / 10.0), 0);
    EXPECT_EQ(moving.size(), 3u);

    // faster than 15 m/s from 6 s on: the map of zoom 15 starts there, not at the next 5 s step
    const double step = span / 1000.0;
    const auto speeding = points_of(ride(12, 9.5, step, 1.0), 0);
    ASSERT_EQ(speeding.size(), 2u);
    EXPECT_EQ(speeding[0].zoom, 16);
    EXPECT_EQ(speeding[1].zoom, 15);
    EXPECT_NEAR(speeding[1].longitude, 7.0 + 6 * step, step / 10);
    // a window whose frames show the ride 5 s on: it starts at the track's 5 s
    const auto later = points_of(ride(12, 9.5, step, 1.0), 0, 0.0, 6.0, 5.0);
    ASSERT_EQ(later.size(), 2u);
    EXPECT_NEAR(later[0].longitude, 7.0 + 5 * step, step / 10);
    EXPECT_EQ(later[1].zoom, 15);
    EXPECT_NEAR(later[1].longitude, 7.0 + 6 * step, step / 10);
}

TEST(TilePoints, ASpeedHoveringAtAZoomsEdgeGoesBackToTheMapsKept) {
    // 14.5 and 15.5 m/s in turn: zoom 16 and 15 every other second for two minutes
    const auto hovering = [](std::size_t i) { return i % 2 == 0 ? 14.5 : 15.5; };
    const double span16 = 360.0 / 65536.0;
    // barely moving: one map of each zoom
    auto points = points_of(ride_at(120, hovering, span16 / 1000.0), 0);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].zoom, 16);
    EXPECT_EQ(points[1].zoom, 15);

    // a zoom-16 tile every 10 s: a map of a zoom only once the rider is out of reach of the last
    // one of that zoom, so the count follows the distance, not the flips
    points = points_of(ride_at(120, hovering, span16 / 10.0), 0);
    const double travelled = 120.0 * span16 / 10.0;
    for (const std::uint8_t zoom : {15, 16}) {
        const double reach = 0.7 * 360.0 / std::ldexp(1.0, zoom);
        const auto n = std::count_if(points.begin(), points.end(), [&](const PrefetchPoint& p) { return p.zoom == zoom; });
        EXPECT_GE(n, 1) << int(zoom);
        EXPECT_LE(static_cast<double>(n), 1.0 + std::ceil(travelled / reach)) << int(zoom);
    }
}

TEST(TilePoints, WindowsShowingOneStretchShareItsMaps) {
    const double span16 = 360.0 / 65536.0;
    const auto track = ride(30, 5.0, span16 / 5.0);
    const RideSampler sample = [&](double x) { return track.sample_at(x); };
    std::vector<PrefetchPoint> points;
    prefetch_points(points, sample, 0.0, 30.0, 0);
    const auto one_window = points;
    ASSERT_EQ(one_window.size(), 7u);
    // a second clip of the same stretch, from its middle, half a second out of step
    prefetch_points(points, sample, 10.5, 30.0, 0);
    EXPECT_EQ(points.size(), one_window.size());
    EXPECT_TRUE(points == one_window);
    // a clip showing the ride somewhere else adds its own
    const auto elsewhere = ride(30, 5.0, -span16 / 5.0);
    prefetch_points(points, [&](double x) { return elsewhere.sample_at(x + 10.0); }, 0.0, 20.0, 0);
    EXPECT_GT(points.size(), one_window.size());
}

// Tile service stand-in: answers from a script, needs `tiles` per map.
struct FakeSession : TileSession {
    struct Composition : MapComposition {
        PrefetchPoint point;
        std::uint32_t w, h;
        std::size_t needed, have = 0;
        std::vector<TileKey> tiles_needed() const override {
            std::vector<TileKey> keys;
            for (std::uint32_t i = 0; i < needed; ++i) keys.push_back({point.zoom, i, 0, TileMapStyle::Streets, 0});
            return keys;
        }
        void add_tile(const TileKey&, std::span<const std::uint8_t>) override { ++have; }
        bool complete() const override { return have == needed; }
        std::optional<ComposedMap> compose() override {
            if (have == 0) return std::nullopt;
            return ComposedMap{{}, point.longitude, point.latitude, w + 1024, h + 1024, 512, point.zoom};
        }
    };
    std::size_t tiles = 2;
    bool answer = true;
    std::optional<std::string> error;
    std::size_t answered_before_error = 0;  // requests answered with a tile before `error` applies
    std::deque<TileAnswer> queue;
    std::size_t requests = 0;
    std::optional<std::vector<std::uint8_t>> cached(const TileKey&) override { return std::nullopt; }
    void request(const TileKey& key) override {
        ++requests;
        if (error && requests > answered_before_error)
            queue.push_back(tl::unexpected(*error));
        else if (answer)
            queue.push_back(FetchedTile{key, {1, 2, 3}});
    }
    std::optional<TileAnswer> try_receive() override {
        if (queue.empty()) return std::nullopt;
        auto a = std::move(queue.front());
        queue.pop_front();
        return a;
    }
    std::unique_ptr<MapComposition> start_composition(const PrefetchPoint& p, std::uint32_t w, std::uint32_t h,
                                                      TileMapStyle) override {
        auto c = std::make_unique<Composition>();
        c->point = p;
        c->w = w;
        c->h = h;
        c->needed = tiles;
        return c;
    }
};

struct FakeBackend : TileBackend {
    FakeSession* session = nullptr;
    std::optional<TileSetupError> failure;
    tl::expected<std::unique_ptr<TileSession>, TileSetupError> open() override {
        if (failure) return tl::unexpected(*failure);
        auto s = std::make_unique<FakeSession>(*session);
        live = s.get();
        return s;
    }
    FakeSession* live = nullptr;
};

struct Run {
    std::vector<ComposedMap> maps;
    std::vector<ExportEvent> events;
};

Run prefetch(FakeBackend& backend, std::size_t n_points, SharedFlag cancel = nullptr) {
    std::vector<PrefetchPoint> points;
    for (std::size_t i = 0; i < n_points; ++i) points.push_back({7.0 + 0.1 * static_cast<double>(i), 45.0, 15});
    auto [tx, rx] = make_pipe<ExportEvent>(1000);
    Run run;
    run.maps = prefetch_tiles(points, TileMapStyle::Streets, 300, 200, backend, tx, cancel,
                              PrefetchLimits{.wait_per_point = 20ms, .poll = 1ms});
    while (auto e = rx.try_recv()) run.events.push_back(std::move(*e));
    return run;
}

TEST(TilePrefetch, ComposesEveryPointAndReportsProgress) {
    FakeSession s;
    FakeBackend b;
    b.session = &s;
    const auto run = prefetch(b, 3);
    ASSERT_EQ(run.maps.size(), 3u);
    EXPECT_EQ(run.maps[0].canvas_width, 1324u);
    ASSERT_EQ(run.events.size(), 4u);
    EXPECT_EQ(run.events[2].get_if<ExportEvent::TilePrefetchProgress>()->done, 3u);
    const auto* done = run.events[3].get_if<ExportEvent::TilePrefetchDone>();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->requested, 3u);
    EXPECT_EQ(done->fetched, 3u);
    EXPECT_EQ(done->failed, 0u);
}

TEST(TilePrefetch, SilentServerEndsAfterFiveFailedPoints) {
    FakeSession s;
    s.answer = false;
    FakeBackend b;
    b.session = &s;
    const auto run = prefetch(b, 8);
    EXPECT_TRUE(run.maps.empty());
    ASSERT_EQ(run.events.size(), 7u);  // five progress events, the warning, then done
    const auto* warning = run.events[5].get_if<ExportEvent::Warning>();
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->message, "The map was drawn without tiles: the tile server did not answer in time");
    const auto* done = run.events.back().get_if<ExportEvent::TilePrefetchDone>();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->requested, 8u);
    EXPECT_EQ(done->failed, 8u);  // the three untried points count as failed
}

TEST(TilePrefetch, RejectedKeyWarnsOnceWithoutDone) {
    FakeSession s;
    s.error = "Invalid API key";
    FakeBackend b;
    b.session = &s;
    const auto run = prefetch(b, 4);
    EXPECT_TRUE(run.maps.empty());
    ASSERT_EQ(run.events.size(), 2u);
    EXPECT_TRUE(run.events[0].is<ExportEvent::TilePrefetchProgress>());
    EXPECT_EQ(run.events[1].get_if<ExportEvent::Warning>()->message, "Invalid Mapbox API key");

    // other errors only count the tile as done
    s.error = "Server error: 503";
    const auto other = prefetch(b, 2);
    EXPECT_TRUE(other.events.back().is<ExportEvent::TilePrefetchDone>());
}

// Points without a map are drawn "Offline" in the video: the warning says whether that is the
// whole map or a part, and the last reason a tile did not come.
TEST(TilePrefetch, PointsWithoutAMapWarnWithTheReason) {
    struct Case {
        const char* name;
        std::optional<std::string> error;
        std::size_t points_answered;  // the first points get their tiles
        std::optional<std::string> warning;
    };
    const Case cases[] = {
        {"every tile missing", "Server error: 404", 0, "The map was drawn without tiles: Server error: 404"},
        {"a later stretch missing", "Server error: 404", 1, "Part of the map was drawn without tiles: Server error: 404"},
        {"every point composed", std::nullopt, 3, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSession s;
        s.error = c.error;
        s.answered_before_error = c.points_answered * s.tiles;
        FakeBackend b;
        b.session = &s;
        auto [tx, rx] = make_pipe<ExportEvent>(1000);
        const auto maps = prefetch_tiles(std::vector<PrefetchPoint>{{7.0, 45.0, 15}, {7.1, 45.0, 15}, {7.2, 45.0, 15}},
                                         TileMapStyle::Streets, 300, 200, b, tx, nullptr,
                                         PrefetchLimits{.wait_per_point = 20ms, .poll = 1ms});
        EXPECT_EQ(maps.size(), c.points_answered);
        std::vector<std::string> warnings;
        bool done_last = false;
        while (auto e = rx.try_recv()) {
            if (const auto* w = e->get_if<ExportEvent::Warning>()) warnings.push_back(w->message);
            done_last = e->is<ExportEvent::TilePrefetchDone>();
        }
        EXPECT_TRUE(done_last);
        EXPECT_EQ(warnings, c.warning ? std::vector<std::string>{*c.warning} : std::vector<std::string>{});
    }
}

TEST(TilePrefetch, SetupFailuresAreWarnings) {
    FakeBackend b;
    b.failure = TileSetupError{TileSetupError::Stage::Config, "Missing environment variable: MAPBOX_TOKEN"};
    auto run = prefetch(b, 2);
    ASSERT_EQ(run.events.size(), 1u);
    EXPECT_EQ(run.events[0].get_if<ExportEvent::Warning>()->message,
              "Mapbox API key not configured: Missing environment variable: MAPBOX_TOKEN");
    b.failure = TileSetupError{TileSetupError::Stage::Service, "no thread"};
    run = prefetch(b, 2);
    EXPECT_EQ(run.events[0].get_if<ExportEvent::Warning>()->message, "Failed to initialize tile service: no thread");
    EXPECT_TRUE(prefetch(b, 0).events.empty());  // no points: nothing at all

    FakeSession s;
    b.failure.reset();
    b.session = &s;
    auto cancel = std::make_shared<std::atomic<bool>>(true);
    run = prefetch(b, 3, cancel);
    ASSERT_EQ(run.events.size(), 1u);
    EXPECT_EQ(run.events[0].get_if<ExportEvent::TilePrefetchDone>()->fetched, 0u);
}

TEST(TilePrefetch, NearestMapKeepsTheHintInsideItsInnerView) {
    // inner view of a zoom-15 map 200 px wide: +-100 px = +-0.00215 deg of longitude
    const std::vector<ComposedMap> maps{{{}, 7.000, 45.0, 1224, 1224, 512, 15}, {{}, 7.0015, 45.0, 1224, 1224, 512, 15}};
    EXPECT_EQ(nearest_tile_map(maps, 99, 7.0010, 45.0), 1u);  // no valid hint: nearer centre
    EXPECT_EQ(nearest_tile_map(maps, 0, 7.0010, 45.0), 0u);   // inside the hinted view
    EXPECT_EQ(nearest_tile_map(maps, 0, 7.0025, 45.0), 1u);   // left it
    const std::vector<ComposedMap> apart{{{}, 7.0, 45.0, 1224, 1224, 512, 15}, {{}, 7.5, 45.0, 1224, 1224, 512, 15}};
    EXPECT_EQ(nearest_tile_map(apart, 9, 7.25, 45.0), 0u);  // tie: the earlier map
    EXPECT_EQ(nearest_tile_map(std::span<const ComposedMap>{}, 3, 0, 0), 0u);
    // The job's tile state, as the drawing holds the maps, follows the same rule.
    std::vector<compositor::drawing::tilemap::ComposedTileMap> drawn(2);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        drawn[i].center_lon = maps[i].center_lon, drawn[i].center_lat = maps[i].center_lat;
        drawn[i].canvas_width = drawn[i].canvas_height = 1224, drawn[i].margin = 512, drawn[i].zoom = 15;
    }
    EXPECT_EQ(nearest_tile_map(drawn, 0, 7.0010, 45.0), 0u);
    EXPECT_EQ(nearest_tile_map(drawn, 0, 7.0025, 45.0), 1u);
}

}  // namespace
}  // namespace corvanta::export_::service::tiles
