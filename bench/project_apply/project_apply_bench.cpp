// Opening and saving a large project in the editor: 10 tracks of 36,000 embedded points and 50
// short generated clips. Goals: apply_project without the player openings under 150 ms, each
// opening under 60 ms, build_project under 50 ms, segment tracking with 200 segments under 20 us
// per tick.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/project_io/apply_project.h"
#include "app/segments/segment_tracking.h"
#include "app/state/defaults.h"
#include "app/state/strava_session_state.h"
#include "bench/project/big_ride.h"
#include "core/json/date_time.h"
#include "project/conversions.h"
#include "project/project.h"
#include "video/mpv/video.h"

namespace {

using namespace corvanta;
namespace fs = std::filesystem;

constexpr int kTracks = 10;
// Also the fixed iteration count of BM_OpenClipSoftware, which opens each clip once; change both
// together.
constexpr int kClips = 50;
constexpr int kSegments = 200;

using bench::ride;

// Prepares the project and its real clip files on disk once. The benchmarks share it, so none of
// them may modify it.
struct Fixture {
    // The process id keeps two runs at the same time from writing to, or removing, each other's
    // folder.
    fs::path folder = fs::temp_directory_path() / ("cvproj-apply-bench-" + std::to_string(::getpid()));
    project::Project project;

    Fixture() {
        fs::create_directories(folder);
        // One second of a small test picture, copied for every clip.
        const auto clip = folder / "clip.mp4";
        const std::string cmd =
            "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=30 -t 1 "
            "-pix_fmt yuv420p '" +
            clip.string() + "'";
        // Without the picture there is nothing to copy for the clips, so the run ends here, also
        // when ffmpeg is not installed.
        if (std::system(cmd.c_str()) != 0) std::abort();
        project = project::Project::create(*json::parse_rfc3339("2024-05-01T12:00:00Z"));
        for (int i = 0; i < kClips; ++i) {
            project::ProjectClip c;
            c.id = static_cast<std::uint64_t>(i);
            c.filename = "GX0100" + std::to_string(i) + ".MP4";
            c.path = folder / c.filename;
            // Overwriting lets a folder left behind under the same process id be reused; without
            // it copy_file would throw on an existing file.
            fs::copy_file(clip, c.path, fs::copy_options::overwrite_existing);
            // Size, frame rate and duration repeat what the ffmpeg command above generates and
            // must follow it.
            c.resolution = {320, 240};
            c.fps = 30;
            c.duration = 1.0;
            c.gps_latitude = 45.0 + i * 0.001;
            c.gps_longitude = 6.0;
            project.timeline.clips.push_back(std::move(c));
        }
        telemetry::TrackManager manager;
        for (int i = 0; i < kTracks; ++i)
            manager.add_track(telemetry::TelemetryTrackEntry::create(
                ride(i), {telemetry::ProjectTelemetryTrackSource::Strava{1000 + i, "Ride"}}));
        // Converted only after the loop has added all the tracks, since the manager is local and
        // just this result is kept.
        project.telemetry_v2 = project::conversions::build_telemetry_v2(manager);
    }
    ~Fixture() {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

// Built on the first call and kept until exit. BM_SegmentTrackingTick never calls it, so that
// benchmark runs without ffmpeg when chosen alone.
Fixture& fixture() {
    static Fixture f;
    return f;
}

app::AppState fresh_state() { return app::state::defaults::build_initial_state_from({}, false); }

void BM_ApplyProject(benchmark::State& state) {
    auto& f = fixture();
    const auto services = app::project_io::ApplyServices::defaults();  // a regular-file check per clip
    for (auto _ : state) {
        state.PauseTiming();
        auto s = fresh_state();
        // apply_project is handed its project by move, so each iteration needs its own copy, made
        // while the timer is stopped.
        auto copy = f.project;
        state.ResumeTiming();
        app::project_io::apply_project(s, std::move(copy), services);
        benchmark::DoNotOptimize(s.document.track_manager.entries.size());
        state.PauseTiming();
        s = {};  // the old state goes outside the timing
        // The timer has to be running again here, because the next iteration begins by pausing it.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApplyProject)->Unit(benchmark::kMillisecond);

void BM_BuildProject(benchmark::State& state) {
    auto& f = fixture();
    auto s = fresh_state();
    // Applied once, outside the timing, and passed without a move so that the fixture keeps its
    // contents.
    app::project_io::apply_project(s, f.project, app::project_io::ApplyServices::defaults());
    for (auto _ : state) {
        auto p = app::project_io::build_project(s);
        benchmark::DoNotOptimize(p.timeline.clips.size());
        state.PauseTiming();
        // Emptied while the timer is stopped, so that freeing the built project is not counted.
        p = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildProject)->Unit(benchmark::kMillisecond);

// Each clip opened once in the preview player on the software back-end, as applying does.
void BM_OpenClipSoftware(benchmark::State& state) {
    auto& f = fixture();
    std::size_t i = 0;
    video::mpv::PlayerOptions options;
    // The null output spares the run a sound device.
    options.audio_output = "null";
    for (auto _ : state) {
        const auto& clip = f.project.timeline.clips[i++ % f.project.timeline.clips.size()];
        const auto url = app::project_io::file_url(clip.path);
        auto player = video::mpv::MpvVideo::create_software(*url, true, 0, options);
        if (!player) {
            state.SkipWithError(player.error().message.c_str());
            break;
        }
        (*player)->set_paused(true);
        state.PauseTiming();
        // Closing the player is left out of the figure, which covers opening and pausing.
        player->reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenClipSoftware)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_SegmentTrackingTick(benchmark::State& state) {
    auto s = fresh_state();
    s.strava.connection.kind = app::StravaConnectionKind::Connected;
    for (int i = 0; i < kSegments; ++i) {
        app::strava_types::StravaSegment seg;
        seg.name = "Segment " + std::to_string(i);
        seg.visible = true;
        seg.start_time_seconds = i * 60.0;
        // Segments start every 60 s and last 90 s, so one or two cover a given moment after the
        // first start: at 250 s both segment 3 (180 to 270) and segment 4 (240 to 330) do.
        seg.end_time_seconds = i * 60.0 + 90.0;  // overlapping neighbours
        seg.elapsed_time = 90;
        seg.second_best_time = 95;
        seg.distance = 700;
        s.document.segments.push_back(seg);
    }
    double t = 0;
    // Each iteration moves the playhead 1/60 * 30 = 0.5 s. A pass over 200 * 60 = 12,000 s thus
    // takes about 24,000 iterations before t returns to 0, which also exercises a jump back to the
    // start.
    for (auto _ : state) {
        // Playback at 60 ticks a second through the whole list, entering and leaving segments.
        t += 1.0 / 60.0 * 30.0;
        if (t > kSegments * 60.0) t = 0;
        s.playhead_time = t;
        app::segment_tracking::update_segment_tracking(s);
    }
}
BENCHMARK(BM_SegmentTrackingTick)->Unit(benchmark::kMicrosecond);

}  // namespace
