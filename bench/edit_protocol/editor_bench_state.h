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
        corvanta::testing::import_ride(
            s, app::editor_testing::make_gpx(bench_home() / "ride.gpx", kRideSeconds, {.per_second = 10, .winding = true, .power = true}));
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
