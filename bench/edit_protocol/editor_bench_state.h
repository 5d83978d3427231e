#pragma once
// The editor state the editing benchmarks work on: a 4 h ride sampled at 10 Hz, 20 clips of
// 12 minutes each behind a scripted player, and the default cycling layout.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/handlers/telemetry.h"
#include "app/handlers/video_loading.h"
#include "app/state/defaults.h"
#include "preferences/app_preferences.h"
#include "common/scripted_player.h"
#include "telemetry/importers/export.h"
#include "telemetry/track.h"

namespace corvanta::bench {

namespace fs = std::filesystem;

inline constexpr int kRideSeconds = 4 * 3600;
inline constexpr int kClips = 20;

inline fs::path bench_home() {
    // Kept alive past the other statics so the exit handler can still remove the folder.
    static const fs::path& home = *new fs::path([] {
        auto dir = fs::temp_directory_path() / ("cv_editor_bench_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Preferences and recent projects stay out of the user's own folders.
        ::setenv("HOME", dir.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(bench_home(), ec);
        });
        return dir;
    }());
    return home;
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

inline fs::path small_clip() {
    const fs::path out = bench_home() / "clip.mp4";
    const std::string cmd = "ffmpeg -v error -y -f lavfi -i testsrc2=size=320x240:rate=30 -t 1 -c:v libx264 "
                            "-preset ultrafast -pix_fmt yuv420p '" + out.string() + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) std::abort();
    return out;
}

// Built once per process (the state cannot be copied: it owns the player and the services).
inline app::AppState& editor_bench_state() {
    static app::AppState s = [] {
        bench_home();
        app::AppState s = app::state::defaults::build_initial_state_from(preferences::AppPreferences{}, false);
        s.native_menu_installed = true;
        s.open_player = [](const app::PlayerOpenRequest&) -> Result<app::VideoPlayer> {
            return app::VideoPlayer(std::make_unique<testing::ScriptedPlayer>(kRideSeconds / kClips, 1920, 1080, 30));
        };
        const fs::path clip = small_clip();
        app::PathList clips;
        for (int i = 0; i < kClips; ++i) {
            const fs::path copy = bench_home() / ("GX01" + std::to_string(1000 + i) + ".MP4");
            fs::copy_file(clip, copy, fs::copy_options::overwrite_existing);
            clips.push_back(copy);
        }
        app::video_loading::handle_video_files_selected(s, clips);
        app::handlers::telemetry::load::import_telemetry_file(s, ride_gpx());
        if (s.screen != app::Screen::Editor || s.timeline.clips.size() != kClips || s.track_manager.entries.empty())
            std::abort();
        return s;
    }();
    return s;
}

}  // namespace corvanta::bench
