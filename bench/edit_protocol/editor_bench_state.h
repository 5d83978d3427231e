#pragma once
// The editor state the editing benchmarks work on: a 4 h ride sampled at 10 Hz, 20 clips of
// 12 minutes each behind a scripted player, and the default cycling layout.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/handlers/telemetry.h"
#include "app/handlers/video_loading.h"
#include "app_editor/editor_fixtures.h"
#include "common/import_ride.h"
#include "compositor/layout/overlay_layout.h"

namespace corvanta::bench {

namespace fs = std::filesystem;

inline constexpr int kRideSeconds = 4 * 3600;
inline constexpr int kClips = 20;

// The tests' private folders (preferences and recent projects stay out of the user's own),
// removed when the process ends.
inline fs::path bench_home() {
    static const bool cleanup = [] {
        app::editor_testing::test_home();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(app::editor_testing::test_home(), ec);
        });
        return true;
    }();
    (void)cleanup;
    return app::editor_testing::test_home();
}

inline fs::path ride_gpx() {
    std::vector<telemetry::TelemetryPoint> points;
    points.reserve(kRideSeconds * 10);
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    for (int i = 0; i < kRideSeconds * 10; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::milliseconds(i * 100);
        p.latitude = 46.0 + i * 0.000009;
        p.longitude = 7.0 + 0.01 * std::sin(i * 0.0001);
        p.elevation_m = 500.0 + 100.0 * std::sin(i * 0.00005);
        p.heart_rate_bpm = static_cast<std::uint8_t>(120 + i / 10 % 40);
        p.cadence_rpm = static_cast<std::uint8_t>(80 + i / 10 % 15);
        p.power_w = static_cast<std::uint16_t>(180 + i / 10 % 90);
        points.push_back(p);
    }
    const fs::path out = bench_home() / "ride.gpx";
    std::ofstream(out) << *telemetry::export_::write_gpx(telemetry::TelemetryTrack::from_points(std::move(points)));
    return out;
}

// Built once per process (the state cannot be copied: it owns the player and the services).
inline app::AppState& editor_bench_state() {
    static app::AppState s = [] {
        bench_home();
        auto opener = std::make_shared<app::editor_testing::ScriptedOpener>();
        opener->duration = kRideSeconds / kClips;
        app::AppState s = app::editor_testing::editor_state(opener);
        const fs::path clip = app::editor_testing::make_clip("clip.mp4", 1);
        if (clip.empty()) std::abort();
        app::PathList clips;
        for (int i = 0; i < kClips; ++i) {
            const fs::path copy = bench_home() / ("GX01" + std::to_string(1000 + i) + ".MP4");
            fs::copy_file(clip, copy, fs::copy_options::overwrite_existing);
            clips.push_back(copy);
        }
        app::video_loading::handle_video_files_selected(s, clips);
        corvanta::testing::import_ride(s, ride_gpx());
        // The import keeps the layout the state started with; the benchmarks want the full one.
        s.document.overlay.layout = compositor::layout::overlay_layout::cycling_default_layout();
        if (s.screen != app::Screen::Editor || s.document.timeline.clips.size() != kClips ||
            s.document.track_manager.entries.empty() || s.document.overlay.layout.name != "Cycling Default") {
            std::fprintf(stderr, "editor state not as expected: screen %d, %zu clips, %zu tracks, layout \"%s\"\n",
                         static_cast<int>(s.screen), s.document.timeline.clips.size(), s.document.track_manager.entries.size(),
                         s.document.overlay.layout.name.c_str());
            std::abort();
        }
        return s;
    }();
    return s;
}

}  // namespace corvanta::bench
