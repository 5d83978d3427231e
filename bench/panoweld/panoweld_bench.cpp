// 360 stitching figures: CPU and GPU stitches (and the preview's CPU stitch of BGRA frames), rig building, stitch parameters, motion sync.
#include <benchmark/benchmark.h>
#include <cmath>
#include <map>

#include "panoweld/nv12/bgra_stitcher.h"
#include "panoweld/nv12/cpu_stitcher.h"
#include "panoweld/nv12/nv12_stitcher.h"
#include "panoweld/rig/rig.h"
#include "panoweld/scene/scene.h"
#include "panoweld/stitch/stitch_cpu.h"
#include "video/motion_sync/motion_sync.h"

namespace {

using namespace panoweld;

// Times the 360 stitchers on the CPU and the GPU, and the work around them: rig building,
// per-frame stitch parameters, the moving view's grid and the matching of camera motion to a ride.
// The stitching and grid benchmarks share generated lens pictures, which lenses() makes once per
// lens size and keeps for the whole run. The rig and parameter benchmarks take synthetic motion
// rows from hour_of_imu(), and match_turns builds its own ride. Pictures, buffers and stitchers
// are made ahead of the timed loops, and the CPU NV12 and BGRA stitchers also run two frames
// first.
struct Lenses {
    calib::RecordingMeta meta;
    stitch::RgbImage image;
    // The stitch below reads only the lens model of each pair, index 0 for the left view and 1 for
    // the right.
    std::array<std::pair<int, lens::LensModel>, 2> models;
};

// Rendering the scene happens on the first request for a size. Callers may hold the reference,
// since std::map does not move its elements when others are added.
const Lenses& lenses(std::uint32_t L) {
    static std::map<std::uint32_t, Lenses> made;
    auto it = made.find(L);
    if (it == made.end()) {
        Lenses l;
        l.meta = scene::ideal_meta(L);
        l.image = scene::render_side_by_side(l.meta, L, scene::disc_scene);
        l.models = lens::LensModel::from_calibration(l.meta, true, L, 0);
        it = made.emplace(L, std::move(l)).first;
    }
    return it->second;
}

void stitch_cpu(benchmark::State& state) {
    const auto L = static_cast<std::uint32_t>(state.range(0));
    const auto W = static_cast<std::uint32_t>(state.range(1)), H = static_cast<std::uint32_t>(state.range(2));
    const auto& l = lenses(L);
    const stitch::LensView a{l.models[0].second, l.image}, b{l.models[1].second, l.image};
    for (auto _ : state) benchmark::DoNotOptimize(stitch::stitch_cpu(a, b, geom::Mat3::identity(), {30, -10, 0, 100, 0}, W, H));
}
// Arguments are lens size, output width and output height.
BENCHMARK(stitch_cpu)->Args({2880, 1920, 1080})->Args({480, 144, 80})->Unit(benchmark::kMillisecond)->UseRealTime();

std::vector<insv::ImuRow> hour_of_imu() {
    // 3,600,000 rows at 0.001 s apart make 3600 s, one hour.
    std::vector<insv::ImuRow> rows(3'600'000);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double t = double(i) * 0.001;
        rows[i] = {t, {2 * std::sin(t), 20 * std::sin(0.1 * t), 1.5}, {0.5 * std::sin(0.3 * t), -9.81, 0.3}};
    }
    return rows;
}

void rig_build_hour(benchmark::State& state) {
    const auto rows = hour_of_imu();
    // The calibration data is made inside the loop, so its cost is part of the figure; the rows
    // are not.
    for (auto _ : state) benchmark::DoNotOptimize(rig::Rig::build(scene::ideal_meta(2880), rows));
}
// The count is fixed at three, so the library does not search for one with such long iterations.
BENCHMARK(rig_build_hour)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void stitch_params(benchmark::State& state) {
    // Static because the library may call this function several times while settling its iteration
    // count, and again for the other argument; the rig is built once for all of them.
    static const rig::Rig rig = [] {
        auto rows = hour_of_imu();
        // Keeps the first 600 s of the hour.
        rows.resize(600'000);
        return rig::Rig::build(scene::ideal_meta(2880), rows);
    }();
    double t = 0;
    const bool levelled = state.range(0) != 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig.stitch_params(1, 2880, t, levelled, {20, 5, 0, 100, 0}));
        // Steps about one frame at 30 fps and wraps just past 500 s, so the time stays inside the
        // 600 s of rows.
        t = t > 500 ? 0 : t + 0.033;
    }
}
BENCHMARK(stitch_params)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void match_turns(benchmark::State& state) {
    using namespace corvanta;
    telemetry::TelemetryTrack ride;
    const auto start = telemetry::UtcTime{} + std::chrono::seconds(1'700'000'000);
    ride.start_time = start;
    double lat = 0.8, lon = 0.1, heading = 0;
    // Turn rate in degrees a second, linear between knots 4 s apart: t = 6 gives k = 1 and f =
    // 0.5, the mean of knots 1 and 2.
    auto rate = [](double t) {
        const double k = std::floor(t / 4), f = t / 4 - k;
        auto knot = [](double n) {
            // The fractional part of a large sine acts as a repeatable random number; from 0 up to
            // 1, it maps to -30 up to 30, so every run gets the same ride.
            const double x = std::sin(n * 12.9898) * 43758.5453;
            return (x - std::floor(x)) * 60 - 30;
        };
        return knot(k) * (1 - f) + knot(k + 1) * f;
    };
    // One point a second for two hours, each stored before the position moves on.
    for (int i = 0; i < 7200; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        p.latitude = lat * 180 / M_PI;
        p.longitude = lon * 180 / M_PI;
        ride.points.mut().push_back(p);
        // Samples the rate at the middle of the second; over one second, degrees a second equal
        // degrees turned.
        heading += rate(i + 0.5) * M_PI / 180;
        lat += 10 * std::cos(heading) / 6371000.0;
        // Position is kept in radians, so a 10 m step is divided by the Earth's radius, and for
        // longitude also by the cosine of the latitude, as meridians draw together away from the
        // equator.
        lon += 10 * std::sin(heading) / (6371000.0 * std::cos(lat));
    }
    const auto grid = video::motion_sync::ride_turn_grid(ride).grid;
    // Takes 18,000 values out of the ride's own turns as the camera's motion. The grid must hold
    // at least 48,000 values, so shortening the ride could put these iterators past its end.
    const std::vector<double> motion(grid.begin() + 30000, grid.begin() + 48000);
    for (auto _ : state) benchmark::DoNotOptimize(video::motion_sync::match_turns(motion, ride, std::nullopt, 0));
}
BENCHMARK(match_turns)->Unit(benchmark::kMillisecond)->UseRealTime();

void stitch_gpu(benchmark::State& state) {
    const auto L = static_cast<std::uint32_t>(state.range(0));
    const auto W = static_cast<std::uint32_t>(state.range(1)), H = static_cast<std::uint32_t>(state.range(2));
    const auto& l = lenses(L);
    const auto frame = scene::to_nv12(l.image);
    auto s = nv12::Nv12Stitcher::create(L, W, H);
    // Without a usable GPU stitcher the case is reported as skipped with the error, and the other
    // benchmarks still run.
    if (!s) {
        state.SkipWithError(s.error().message.c_str());
        return;
    }
    const auto rig = rig::Rig::build(l.meta, {});
    const auto params = rig.stitch_params(1, L, 0, false, {30, -10, 0, 100, 0});
    std::vector<std::uint8_t> y(std::size_t(W) * H), uv(std::size_t(W) * H / 2);
    // The second lens starts L bytes into each row, in both planes: NV12 chroma has half as many
    // samples across, but two bytes for each.
    for (auto _ : state) {
        // Uploads and read-back included, as in an export.
        for (int lens = 0; lens < 2; ++lens) {
            (void)(*s)->upload_luma(lens, frame.y.data() + lens * L, frame.width);
            (void)(*s)->upload_chroma(lens, frame.uv.data() + lens * L, frame.width);
        }
        (void)(*s)->stitch_frame(params, true, {y.data(), y.size(), W}, {uv.data(), uv.size(), W});
    }
    state.SetLabel((*s)->renderer());
}
BENCHMARK(stitch_gpu)->Args({2880, 1920, 1080})->Args({2880, 3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU NV12 stitcher on the side-by-side frame; range(3) != 0 moves the view every frame,
// starting at yaw range(4), pitch range(5).
void stitch_cpu_nv12(benchmark::State& state) {
    const auto L = static_cast<std::uint32_t>(state.range(0));
    const auto W = static_cast<std::uint32_t>(state.range(1)), H = static_cast<std::uint32_t>(state.range(2));
    const bool moving = state.range(3) != 0;
    const auto& l = lenses(L);
    const auto frame = scene::to_nv12(l.image);
    auto s = nv12::CpuNv12Stitcher::create(L, W, H);
    const auto rig = rig::Rig::build(l.meta, {});
    // U and V are interleaved, so V starts one byte after U and both advance by 2.
    const std::array<nv12::LensPicture, 2> pictures{
        nv12::LensPicture{frame.y.data(), frame.width, frame.uv.data(), frame.uv.data() + 1, frame.width, 2},
        nv12::LensPicture{frame.y.data() + L, frame.width, frame.uv.data() + L, frame.uv.data() + L + 1, frame.width, 2}};
    std::vector<std::uint8_t> y(std::size_t(W) * H), uv(std::size_t(W) * H / 2);
    double yaw = state.range(4), pitch = state.range(5);
    // A still view's exact map is built on its second frame: both before the clock.
    for (int i = 0; i < 2; ++i)
        (*s)->stitch_frame(rig.stitch_params(1, L, 0, false, {yaw, pitch, 0, 100, 0}), true, pictures, {y.data(), y.size(), W},
                           {uv.data(), uv.size(), W});
    for (auto _ : state) {
        // Moves before stitching, so the first timed frame already differs from the warm-up view:
        // 30, then 30.1.
        if (moving) yaw += 0.1;
        (*s)->stitch_frame(rig.stitch_params(1, L, 0, false, {yaw, pitch, 0, 100, 0}), true, pictures, {y.data(), y.size(), W},
                           {uv.data(), uv.size(), W});
    }
}
// Process CPU time counts worker threads too, while iterations are governed by wall time.
BENCHMARK(stitch_cpu_nv12)
    ->Args({2880, 1920, 1080, 0, 30, -10})
    ->Args({2880, 1920, 1080, 1, 30, -10})
    ->Args({2880, 1920, 1080, 1, 0, 0})
    ->Args({2880, 3840, 2160, 0, 30, -10})
    ->Args({2880, 3840, 2160, 1, 30, -10})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The preview's CPU stitch of the player's BGRA frame at the preview's size and at 1080p, still
// and moving (range(3) != 0): the CPU time of a shown frame, from the process's clock.
void stitch_cpu_bgra(benchmark::State& state) {
    const auto L = static_cast<std::uint32_t>(state.range(0));
    const auto W = static_cast<std::uint32_t>(state.range(1)), H = static_cast<std::uint32_t>(state.range(2));
    const bool moving = state.range(3) != 0;
    const auto& l = lenses(L);
    // Filling with 255 leaves alpha opaque, as the loop below writes only the three colour bytes.
    std::vector<std::uint8_t> bgra(std::size_t(l.image.width) * l.image.height * 4, 255);
    // Reverses RGB to BGR: for pixel 1, bytes 4, 5 and 6 come from source bytes 5, 4 and 3.
    for (std::size_t i = 0; i < std::size_t(l.image.width) * l.image.height; ++i)
        for (std::size_t c = 0; c < 3; ++c) bgra[i * 4 + c] = l.image.pixels[i * 3 + 2 - c];
    const std::size_t stride = std::size_t(l.image.width) * 4;
    const std::array<nv12::BgraLens, 2> pictures{nv12::BgraLens{bgra.data(), stride},
                                                 nv12::BgraLens{bgra.data() + L * 4, stride}};
    auto s = nv12::CpuBgraStitcher::create(L, W, H);
    const auto rig = rig::Rig::build(l.meta, {});
    std::vector<std::uint8_t> out(std::size_t(W) * H * 4);
    double yaw = 30;
    // Two untimed frames keep first-use work out of the figure.
    for (int i = 0; i < 2; ++i)
        (*s)->stitch_frame(rig.stitch_params(1, L, 0, false, {yaw, -10, 0, 100, 0}), pictures, {out.data(), W * 4});
    for (auto _ : state) {
        if (moving) yaw += 0.1;
        (*s)->stitch_frame(rig.stitch_params(1, L, 0, false, {yaw, -10, 0, 100, 0}), pictures, {out.data(), W * 4});
    }
}
BENCHMARK(stitch_cpu_bgra)
    ->Args({960, 880, 495, 0})
    ->Args({960, 880, 495, 1})
    ->Args({960, 1920, 1080, 0})
    ->Args({960, 1920, 1080, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// What a moving view costs before its rows: the grid's exact points, its cells and the lens tiles.
void stitch_grid_build(benchmark::State& state) {
    const auto& l = lenses(2880);
    const auto rig = rig::Rig::build(l.meta, {});
    double yaw = 30;
    nv12::StitchGrid grid;
    for (auto _ : state) {
        // The yaw advances on every pass, so no two builds get the same view. The previous grid
        // goes in by pointer and is then replaced by the result; on the first pass it is empty.
        grid = nv12::StitchGrid::build(rig.stitch_params(1, 2880, 0, false, {yaw += 0.1, -10, 0, 100, 0}), 1920, 1080,
                                       nv12::kGridStep, nv12::kGridTolerance, &grid);
        benchmark::DoNotOptimize(grid.cells.data());
    }
    // The counters describe the last grid built, not an average over the views.
    state.counters["split_cells"] = double(grid.split_cells);
    state.counters["exact_quarters"] = double(grid.exact_quarters);
    state.counters["cells"] = double(grid.cells.size());
}
BENCHMARK(stitch_grid_build)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
