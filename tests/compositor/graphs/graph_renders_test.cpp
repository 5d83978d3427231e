#include "compositor/renders/graph_renders.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>

#include "compositor/drawing/recording_frame.h"

namespace corvanta::compositor::renders {
namespace {

using overlay::profiles::RouteProfile;
using std::chrono::milliseconds;
using std::chrono::seconds;

RouteProfile line_route() {
    RouteProfile r;
    for (int i = 0; i <= 10; ++i) {
        const float f = static_cast<float>(i) / 10.0f;
        r.points.push_back({f, f, f});
    }
    r.total_distance_m = 1000.0;
    return r;
}

struct Fixture {
    style::OverlayStyles styles;
    RouteProfile route = line_route();
    std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint> riders;
    drawing::ElementStyleContext context;
    layout::OverlayElement element;
    GraphInputs in;
    Fixture() {
        in.readout.styles = &styles;
        in.readout.rider_samples = &riders;
        in.route = &route;
        element.overlay_type = layout::OverlayType::MiniMap;
    }
    std::vector<drawing::minimap::MinimapArgs> mini_map(TrimmedRoutes& trimmed) const {
        return resolve_mini_map(in, element, {0, 0, 100, 100}, 1.0f, context, trimmed);
    }
};

TEST(MiniMapResolution, TrimToTheExportRange) {
    struct Row {
        float start, end, progress;
        bool trimmed;
        float shown_progress;
    };
    const Row rows[] = {
        {0.5f, 0.5f, 0.3f, false, 0.3f},     // start = end: the whole route with the ride progress
        {0.5f, 0.50005f, 0.7f, true, 0.0f},  // a span of 0.0001 or less: progress 0
        {0.2f, 0.6f, 0.1f, true, 0.0f},      // before the range
        {0.2f, 0.6f, 0.9f, true, 1.0f},      // after it
        {0.2f, 0.6f, 0.4f, true, 0.5f},
    };
    for (const auto& r : rows) {
        Fixture f;
        f.in.export_range = {true, r.start, r.end};
        f.in.ride_progress = r.progress;
        TrimmedRoutes trimmed;
        const auto calls = f.mini_map(trimmed);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].route != &f.route, r.trimmed) << r.start << ".." << r.end;
        EXPECT_NEAR(calls[0].progress, r.shown_progress, 1e-5f) << r.start << ".." << r.end;
    }
}

TEST(MiniMapResolution, ComparedRidersNeedTwoAthletes) {
    Fixture f;
    const auto a = telemetry::Uuid::new_v4(), b = telemetry::Uuid::new_v4();
    RouteProfile other = line_route();
    other.total_distance_m = 2000.0;
    f.in.compared_riders = 1;
    f.in.compared_routes = {{a, {1, 0, 0, 1}, &other, 2000.0}};
    TrimmedRoutes trimmed;
    EXPECT_EQ(f.mini_map(trimmed).size(), 1u);

    telemetry::TelemetryPoint sample;
    sample.distance_m = 500.0;
    f.riders[a] = sample;
    f.in.compared_riders = 2;
    f.in.compared_routes.push_back({b, {0, 0, 1, 1}, &other, 2000.0});
    const auto calls = f.mini_map(trimmed);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].dot_colour, (drawing::Rgba{1, 0, 0, 1}));
    EXPECT_EQ(calls[1].base_colour, calls[1].dot_colour);
    EXPECT_FALSE(calls[1].show_background);
    EXPECT_FLOAT_EQ(calls[1].progress, 0.25f);
    EXPECT_TRUE(calls[1].has_position);
    EXPECT_FLOAT_EQ(calls[2].progress, 0.0f);
    EXPECT_FALSE(calls[2].has_position);
}

// Cut to the export range, a compared rider is placed on the same stretch of route as the ride and
// counted by the same distance: a rider behind is drawn behind, one on another stretch of the
// course on its own cut, and one whose route does not reach the stretch not at all.
TEST(MiniMapResolution, ComparedRidersAreCutToTheRidesStretchAndPlacedByItsDistance) {
    struct Row {
        const char* name;
        double rider_total_m, rider_distance_m;
        bool drawn;
        float progress;
    } rows[] = {
        // The ride's stretch is 200-600 m of its 1,000 m, the ride at 383.5 m: 0.459 along it.
        {"behind on the same course", 1000.0, 250.0, true, 0.125f},
        {"ahead on the same course", 1000.0, 500.0, true, 0.75f},
        {"before the stretch", 1000.0, 100.0, true, 0.0f},
        {"a longer route, same distances", 2000.0, 250.0, true, 0.125f},
        {"a route that ends before the stretch", 150.0, 140.0, false, 0.0f},
    };
    for (const auto& r : rows) {
        Fixture f;
        f.in.export_range = {true, 0.2f, 0.6f};
        f.in.ride_progress = 0.3835f;
        const auto a = telemetry::Uuid::new_v4();
        RouteProfile other = line_route();
        other.total_distance_m = r.rider_total_m;
        f.in.compared_riders = 2;
        f.in.compared_routes = {{a, {1, 0, 0, 1}, &other, r.rider_total_m}};
        telemetry::TelemetryPoint sample;
        sample.distance_m = r.rider_distance_m;
        f.riders[a] = sample;
        TrimmedRoutes trimmed;
        const auto calls = f.mini_map(trimmed);
        ASSERT_EQ(calls.size(), r.drawn ? 2u : 1u) << r.name;
        EXPECT_NEAR(calls[0].progress, 0.45875f, 1e-4f);
        if (!r.drawn) continue;
        EXPECT_NE(calls[1].route, &other) << r.name << ": the rider's route is cut too";
        EXPECT_NEAR(calls[1].progress, r.progress, 1e-4f) << r.name;
        if (r.rider_total_m == 1000.0) {
            EXPECT_EQ(*calls[1].route, *calls[0].route) << r.name << ": one course, one cut";
        }
    }
}

TEST(MiniMapResolution, SettingsAreClampedAndRotationWrapped) {
    struct Row {
        float rotation;
        float expected;
    };
    for (const Row r : {Row{-30.0f, 330.0f}, Row{400.0f, 40.0f}, Row{std::nanf(""), 0.0f}}) {
        Fixture f;
        f.element.style.minimap_rotation = r.rotation;
        f.element.style.minimap_dot_scale = 0.5f;
        TrimmedRoutes trimmed;
        const auto a = f.mini_map(trimmed).at(0);
        EXPECT_NEAR(a.rotation, r.expected, 1e-4f);
        EXPECT_FLOAT_EQ(a.dot_scale, 0.7f);
    }
    // An element bound to a rider without a sample has no position, even with a playhead sample.
    Fixture f;
    telemetry::TelemetryPoint here;
    here.latitude = 1.0;
    here.longitude = 2.0;
    f.in.readout.current_sample = &here;
    TrimmedRoutes trimmed;
    EXPECT_TRUE(f.mini_map(trimmed).at(0).has_position);
    f.element.style.telemetry_track_id = telemetry::Uuid::new_v4();
    EXPECT_FALSE(f.mini_map(trimmed).at(0).has_position);
}

TEST(GraphResolution, ScalesAndFullScales) {
    Fixture f;
    f.element.style.elevation_scale = 3.0f;
    EXPECT_FLOAT_EQ(resolve_elevation_graph(f.in, f.element, {}, 1.0f, f.context).scale, 2.0f);
    f.element.style.elevation_scale = 0.1f;
    EXPECT_FLOAT_EQ(resolve_elevation_graph(f.in, f.element, {}, 1.0f, f.context).scale, 0.25f);
    f.styles.max_power_display = 900;
    f.element.style.power_gauge_max = 2000;
    EXPECT_EQ(resolve_power_graph(f.in, f.element, {}, 1.0f, f.context).scale, 900);
    const auto grade = resolve_grade_profile(f.in, f.element, {}, 1.0f, f.context);
    EXPECT_EQ(grade.style, style::ElevationGraphStyle::RaceBroadcast);
    EXPECT_FLOAT_EQ(grade.scale, 1.0f);
    EXPECT_FALSE(grade.dark_background);
}

TEST(TileMapResolution, PictureKeyAndLookup) {
    Fixture f;
    f.element.overlay_type = layout::OverlayType::TileMap;
    f.element.size.height.reset();
    struct Row {
        float width;
        std::uint32_t side;
    };
    for (const Row r : {Row{0.05f, 200}, Row{0.5f, 640}, Row{0.2f, 384}}) {
        f.element.size.width = r.width;
        const auto key = tile_key_of(f.styles, f.element);
        EXPECT_EQ(key.width_px, r.side);
        EXPECT_EQ(key.height_px, r.side);
    }
    f.element.style.tilemap_zoom_offset = 9;
    EXPECT_EQ(tile_key_of(f.styles, f.element).zoom_offset, 5);

    overlay::ComposedTileMap cached, latest;
    std::optional<overlay::TileKey> asked;
    f.in.tile_map = [&](const overlay::TileKey& k, std::optional<std::pair<double, double>>) {
        asked = k;
        return k == tile_key_of(f.styles, f.element) ? &cached : &latest;
    };
    const auto a = resolve_tile_map(f.in, f.element, {0, 0, 100, 100}, 1.0f, f.context);
    EXPECT_EQ(a.map, &cached);
    EXPECT_FALSE(a.show_track);
    EXPECT_FALSE(a.position);
    f.element.style.tilemap_opacity = std::nanf("");
    f.element.style.tilemap_marker_scale = 0.1f;
    const auto b = resolve_tile_map(f.in, f.element, {0, 0, 100, 100}, 1.0f, f.context);
    EXPECT_FLOAT_EQ(b.map_opacity, 1.0f);
    EXPECT_FLOAT_EQ(b.marker_scale, 0.2f);
}

TEST(CompassNeedle, RestsOnItsFirstFrameAndTurnsTheShortWay) {
    const auto t0 = std::chrono::steady_clock::time_point{} + seconds(100);
    overlay::CompassAnimation needle;
    EXPECT_FALSE(step_compass_needle(needle, 350.0, t0));
    EXPECT_DOUBLE_EQ(needle.angle, 350.0);
    EXPECT_DOUBLE_EQ(needle.velocity, 0.0);
    EXPECT_TRUE(step_compass_needle(needle, 10.0, t0 + milliseconds(50)));
    EXPECT_GT(needle.velocity, 0.0);  // through 0, not back through 180
    EXPECT_TRUE(needle.angle > 350.0 || needle.angle < 10.0);

    // A 2 s gap advances the spring by 0.25 s only: the same as one 0.25 s step.
    overlay::CompassAnimation a, b;
    step_compass_needle(a, 0.0, t0);
    step_compass_needle(b, 0.0, t0);
    step_compass_needle(a, 90.0, t0 + seconds(2));
    step_compass_needle(b, 90.0, t0 + milliseconds(250));
    EXPECT_DOUBLE_EQ(a.angle, b.angle);
    // Without a heading, or with one that is not a number, the needle stays.
    const double before = a.angle;
    step_compass_needle(a, std::nullopt, t0 + seconds(3));
    step_compass_needle(a, std::nan(""), t0 + seconds(4));
    EXPECT_DOUBLE_EQ(a.angle, before);
    overlay::CompassAnimation fresh;
    step_compass_needle(fresh, std::nan(""), t0);
    EXPECT_DOUBLE_EQ(fresh.angle, 0.0);
}

}  // namespace
}  // namespace corvanta::compositor::renders
