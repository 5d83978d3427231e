// The default layouts with a long ride's graphs and maps, drawn by the canvas render pass on a
// 1920 x 1080 frame, one thread, with the sample and the ride progress changing every frame
// (caches warm after the first iterations), and the graph and map pieces on their own.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/png_fixture.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/graphs/power_graph.h"
#include "compositor/graphs/tile_map.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/renders/graph_renders.h"
#include "cycling_frames.h"
#include "telemetry/track.h"

namespace {

using namespace corvanta::compositor;
namespace telemetry = corvanta::telemetry;

// A 10 h ride, one point a second: a loop with hills, power and heart rate.
const telemetry::TelemetryTrack& long_ride() {
    // Built once, on the first call, and then shared by every benchmark that asks for the ride, so
    // its cost falls in whichever setup calls first and not in a timed loop. Callers get a const
    // reference and copy a point before changing it.
    static const telemetry::TelemetryTrack track = [] {
        telemetry::TelemetryTrack t;
        constexpr int n = 36000;
        // The end is included, which gives 36001 points and lets f reach exactly 1.0, so the last
        // point lies at 250000 m.
        for (int i = 0; i <= n; ++i) {
            const double f = static_cast<double>(i) / n;
            telemetry::TelemetryPoint p;
            p.latitude = 46.0 + 0.3 * std::sin(f * 6.283) + 0.01 * std::sin(f * 400.0);
            p.longitude = 7.0 + 0.5 * std::cos(f * 6.283);
            p.distance_m = f * 250000.0;
            p.elevation_m = 800.0 + 600.0 * std::sin(f * 23.0);
            // The swings are chosen within the field types: power stays in 110 to 290 and heart
            // rate in 115 to 165, which fits eight bits, so the casts drop only the fraction.
            p.power_w = static_cast<std::uint16_t>(200 + 90 * std::sin(f * 977.0));
            p.heart_rate_bpm = static_cast<std::uint8_t>(140 + 25 * std::sin(f * 311.0));
            p.speed_mps = 7.0 + 2.0 * std::cos(f * 151.0);
            p.timestamp = telemetry::UtcTime{} + std::chrono::seconds(i);
            t.points.mut().push_back(p);
        }
        return t;
    }();
    return track;
}

// A one-colour square whose canvas and logical sizes are equal. Its centre, 46 north and 7 east,
// is the point that the loop of long_ride goes around.
drawing::tilemap::ComposedTileMap composed_map(int side) {
    drawing::tilemap::ComposedTileMap m;
    m.png = std::make_shared<const std::string>(corvanta::testing::solid_png(side, side, 0.55, 0.6, 0.5));
    m.canvas_width = m.canvas_height = m.logical_width = m.logical_height = static_cast<std::uint32_t>(side);
    m.margin = 512;
    m.zoom = 9;
    m.center_lon = 7.0;
    m.center_lat = 46.0;
    return m;
}

void give_ride(overlay::OverlayCanvas& canvas) {
    const auto& t = long_ride();
    // Each builder's result is dereferenced without a check, so the ride must yield every series.
    // It does its part by setting position, elevation, power, heart rate and speed on each point;
    // a shorter or sparser ride needs a check here.
    canvas.route_series =
        std::make_shared<const overlay::profiles::RouteProfile>(*overlay::profiles::RouteProfile::build(t.points, t.gaps));
    // The outline and the route series are one shared profile, not two builds.
    canvas.track_outline = canvas.route_series;
    canvas.elevation_series = std::make_shared<const telemetry::ElevationSparkline>(*t.elevation_sparkline());
    canvas.power_series = std::make_shared<const telemetry::PowerSparkline>(*t.power_sparkline(250));
    canvas.heart_rate_series = std::make_shared<const telemetry::HeartRateSparkline>(*t.heart_rate_sparkline(190));
    canvas.speed_series = std::make_shared<const telemetry::SpeedSparkline>(*t.speed_sparkline());
}

layout::OverlayLayout every_graph_and_map() {
    auto l = layout::OverlayLayout::empty();
    using layout::OverlayType;
    auto add = [&](OverlayType kind, float x, float y, float w) {
        // Only position and width are set here; the height stays as create() gave it for the kind.
        auto e = layout::OverlayElement::create(kind);
        e.position = {x, y};
        e.size.width = w;
        l.elements.push_back(e);
    };
    // The order of these calls is the numbering BM_EveryGraphAndMapPiece uses: 0 is the elevation
    // graph, 6 the tile map, 7 the compass. Adding or removing one means changing the DenseRange
    // there too.
    add(OverlayType::ElevationGraph, 0.02f, 0.75f, 0.45f);
    add(OverlayType::PowerGraph, 0.5f, 0.75f, 0.45f);
    add(OverlayType::HeartRateGraph, 0.02f, 0.5f, 0.3f);
    add(OverlayType::SpeedGraph, 0.35f, 0.5f, 0.3f);
    add(OverlayType::MiniMap, 0.02f, 0.02f, 0.15f);
    add(OverlayType::TrackMap, 0.2f, 0.02f, 0.15f);
    add(OverlayType::TileMap, 0.55f, 0.02f, 0.35f);
    add(OverlayType::Compass, 0.4f, 0.02f, 0.1f);
    return l;
}

void draw_frames(benchmark::State& state, layout::OverlayLayout layout, bool tile_map) {
    renders::register_readout_renders();
    // The layout is moved into the canvas, so from here on its elements are read through
    // canvas.layout.
    overlay::OverlayCanvas canvas(std::move(layout));
    canvas.set_video_dimensions(1920, 1080);
    canvas.set_units(0);
    give_ride(canvas);
    if (tile_map)
        for (const auto& e : canvas.layout.elements)
            if (e.overlay_type == layout::OverlayType::TileMap) {
                auto m = composed_map(1664);
                (void)drawing::tilemap::decoded_pixels(m);  // the tile service hands maps over decoded
                // The key comes from the canvas's own styles and the element, so both should be
                // final before the map is stored; a later change could leave it under a key that
                // no longer matches.
                canvas.store_tile_map_image(renders::tile_key_of(canvas.styles, e), m);
            }
    auto frame = corvanta::bench::full_hd_frame(state);
    if (!frame) return;
    const auto& ride = long_ride().points;
    std::uint32_t i = 0;
    for (auto _ : state) {
        // A copy, since cadence and gradient are filled in below and the shared ride is const. The
        // step of 37 points moves the graphs and the route visibly between frames. As 36001 is 37
        // x 973, frame 973 is back at point 0, and the run cycles through the same 973 points.
        auto sample = ride[(i * 37) % ride.size()];
        sample.cadence_rpm = static_cast<std::uint8_t>(80 + i % 20);
        sample.gradient_pct = -5.0 + (i % 100) * 0.1;
        canvas.heading = static_cast<double>(i % 360);
        canvas.set_current_time(10.0 + i / 30.0);
        canvas.set_current_sample(sample);
        // The same index as the sample, so both describe one place on the ride: frame 2 uses point
        // 74 and a progress of 74 / 36001, about 0.002. The value stays below 1.
        canvas.set_ride_progress(static_cast<float>((i * 37) % ride.size()) / static_cast<float>(ride.size()));
        // The frame is reused, so without the clear the last frame's drawing would remain under
        // this one. The clear is part of the measured time.
        frame->clear();
        overlay::render_canvas_overlays(canvas, *frame, 1920, 1080, {}, std::nullopt);
        benchmark::DoNotOptimize(frame->pixels().data);
        ++i;
    }
}

void BM_CyclingDefaultRideFrame(benchmark::State& state) {
    // Unlike BM_CyclingDefaultFrame, this run gives the canvas the ride's series and takes its
    // samples from the ride.
    draw_frames(state, layout::overlay_layout::cycling_default_layout(), false);
}
// At least two seconds of iterations, so the first ones, which fill the caches, weigh little in
// the mean.
BENCHMARK(BM_CyclingDefaultRideFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MotorsportDefaultRideFrame(benchmark::State& state) {
    draw_frames(state, layout::overlay_layout::motorsport_default_layout(), false);
}
BENCHMARK(BM_MotorsportDefaultRideFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_NoTelemetryDefaultRideFrame(benchmark::State& state) {
    draw_frames(state, layout::overlay_layout::no_telemetry_default_layout(), false);
}
BENCHMARK(BM_NoTelemetryDefaultRideFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_EveryGraphAndMapFrame(benchmark::State& state) { draw_frames(state, every_graph_and_map(), true); }
BENCHMARK(BM_EveryGraphAndMapFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One element of the layout above at a time (the argument is its place in it), to see where a
// frame's time goes.
void BM_EveryGraphAndMapPiece(benchmark::State& state) {
    auto layout = every_graph_and_map();
    // This must be a copy: the assignment below replaces the vector the element comes from. at()
    // throws if the argument is past the last element.
    const auto keep = layout.elements.at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(std::string(layout::stored_name(keep.overlay_type)));
    layout.elements = {keep};
    // The map is composed only for argument 6, the tile map. Each piece also pays for clearing the
    // full frame and for the pass itself, so the eight times can add up to more than the whole
    // layout's.
    draw_frames(state, std::move(layout), keep.overlay_type == layout::OverlayType::TileMap);
}
BENCHMARK(BM_EveryGraphAndMapPiece)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_RenderVisibleMap1080p(benchmark::State& state) {
    const auto& t = long_ride();
    auto route = *overlay::profiles::RouteProfile::build(t.points, t.gaps);
    const auto map = composed_map(1664);
    drawing::tilemap::VisibleMapRequest r;
    r.draw = {0, 0, 1920, 1080};
    r.origin = {-200, -300};
    r.scale = 1.0f;
    r.corner_radius = 40.0f;
    // The request only points at the route, which therefore has to outlive the loop.
    r.route = &route;
    float p = 0.0f;
    for (auto _ : state) {
        r.progress = p;
        // Wraps so that progress stays in 0..1: the 77th step reaches 1.001 and goes on from
        // 0.001. Each round is thus slightly shifted from the one before.
        p = std::fmod(p + 0.013f, 1.0f);
        benchmark::DoNotOptimize(drawing::tilemap::render_visible_map(map, r));
    }
}
BENCHMARK(BM_RenderVisibleMap1080p)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PowerSampleAt(benchmark::State& state) {
    const auto series = *long_ride().power_sparkline(250);
    float x = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(drawing::power_graph::zones::sample_at(series.points, x));
        // Moves the lookup along the series so that successive calls ask for different places; the
        // 73rd step passes 1 and wraps to about 0.0001.
        x = std::fmod(x + 0.0137f, 1.0f);
    }
}
BENCHMARK(BM_PowerSampleAt);

void BM_PowerGraphCyberpunk1920x270(benchmark::State& state) {
    const auto series = *long_ride().power_sparkline(250);
    auto frame = drawing::ExportFrame::create(1920, 270);
    if (!frame) return state.SkipWithError("no frame");
    const drawing::ElementStyleContext ctx;
    drawing::power_graph::PowerGraphArgs a;
    a.rect = {0, 0, 1920, 270};
    // The arguments hold pointers to the series and the context, so both are declared outside the
    // loop and live until it ends.
    a.series = &series;
    a.style = style::PowerGraphStyle::Cyberpunk;
    a.context = &ctx;
    float p = 0.0f;
    for (auto _ : state) {
        a.progress = p;
        p = std::fmod(p + 0.011f, 1.0f);
        frame->clear();
        drawing::power_graph::draw_power_graph(*frame, a);
        benchmark::DoNotOptimize(frame->pixels().data);
    }
}
BENCHMARK(BM_PowerGraphCyberpunk1920x270)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
