// Per-tick and per-view-change steps: route mapping onto a zoom-14 tile map and the GoPro fix
// filter over an hour of 18 Hz samples.
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "../allocation_counter.h"
#include "compositor/layout/route_mapping.h"
#include "video/embedded_gps/gpmf.h"

namespace {

using namespace corvanta;

constexpr std::size_t kRideSeconds = 36'000;  // ten hours at 1 Hz

std::vector<compositor::overlay::profiles::GpsRoutePoint> ride_route() {
    std::vector<compositor::overlay::profiles::GpsRoutePoint> route(kRideSeconds);
    for (std::size_t i = 0; i < route.size(); ++i) {
        const double t = static_cast<double>(i);
        // A smooth loop between latitudes 45.8 and 46.2 and longitudes 6.7 and 7.3, at a steady 8
        // m per second; the last point lies at 35,999 * 8 = 287,992 m.
        route[i] = {46.0 + 0.2 * std::sin(t / 3000.0), 7.0 + 0.3 * std::cos(t / 4100.0), t * 8.0};
    }
    return route;
}

void BM_RouteNormaliseRotateProject(benchmark::State& state) {
    using namespace compositor::overlay::profiles;
    namespace tm = compositor::drawing::tilemap;
    const auto gps = ride_route();
    // The frame holds a start and an extent per axis, the bounds below hold both ends: 45.78 +
    // 0.44 = 46.22 and 6.67 + 0.66 = 7.33. The two have to describe the same area, a little larger
    // than the route.
    const RouteFrame frame{45.78, 0.44, 6.67, 0.66, gps.back().distance_m};
    const tm::RouteBounds bounds{45.78, 46.22, 6.67, 7.33};
    // The width of the world in pixels at zoom 14 with 512-pixel tiles: 512 * 16,384 = 8,388,608.
    const double world = 512.0 * std::pow(2.0, 14);
    const tm::TileView view{world, (7.0 + 180.0) * world / 360.0, world / 2.0 * 0.64, 30.0, 1.0, 1024.0f, 1024.0f};
    const tm::TilePlacement placement{0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1024.0f, 1024.0f};
    // The sine and cosine are worked out once for all points, so the loop measures no trigonometry
    // for the rotation.
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    std::vector<compositor::overlay::RoutePoint> out(gps.size());
    for (auto _ : state) {
        // Built inside the timing because a change of view needs a new projection; its setup is
        // spread over all the points.
        const tm::RouteProjection project(bounds, view, placement);
        for (std::size_t i = 0; i < gps.size(); ++i) {
            const auto n = normalize_route_point(gps[i], frame);
            const auto r = rotate_route_point(n, 0.5f, 0.5f, c, s);
            out[i] = project(r);
        }
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the written points as read, so the stores cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.counters["points"] = static_cast<double>(gps.size());
}
BENCHMARK(BM_RouteNormaliseRotateProject)->Unit(benchmark::kMillisecond);

void BM_GpmfFixFilterOneHour(benchmark::State& state) {
    using corvanta::telemetry::TelemetryPoint;
    constexpr std::size_t n = 64'800;  // one hour at 18 Hz
    std::vector<TelemetryPoint> points(n);
    const corvanta::telemetry::UtcTime start{std::chrono::seconds(1'714'557'600)};
    for (std::size_t i = 0; i < n; ++i) {
        auto& p = points[i];
        // Every 997th point, the first included, is left without a timestamp, 65 in all. The
        // integer division gives steps of 55 or 56 ms and lands on the full second each 18
        // samples.
        if (i % 997 != 0) p.timestamp = start + std::chrono::milliseconds(i * 1000 / 18);
        // Every 501st point lies close to latitude and longitude zero, far from its neighbours, so
        // the filter also meets position outliers.
        p.latitude = i % 501 == 0 ? 0.0002 : 46.0 + 1e-6 * static_cast<double>(i);
        p.longitude = i % 501 == 0 ? 0.0003 : 7.0;
        // Every 733rd point claims 45 m/s, or 162 km/h, among samples of 8 m/s.
        p.speed_mps = i % 733 == 0 ? 45.0 : 8.0;
        p.elevation_m = 500.0;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The filter consumes its input, so each iteration needs a fresh copy; the pause keeps the
        // copying out of the figure.
        auto copy = points;
        state.ResumeTiming();
        auto out = video::embedded_gps::gpmf::sanitize_gpmf_points(std::move(copy));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_GpmfFixFilterOneHour)->Unit(benchmark::kMillisecond);

}  // namespace
