#pragma once
// Small media made at test time, a state with a scripted player, and the folders every test
// process keeps to itself.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/project_io/apply_project.h"
#include "app/state/defaults.h"
#include "common/app_state_access.h"
#include "common/finish_tasks.h"
#include "common/process_temp_dir.h"
#include "common/scripted_player.h"
#include "telemetry/importers/export.h"
#include "telemetry/track.h"

namespace corvanta::app::editor_testing {

namespace fs = std::filesystem;
using corvanta::testing::finish_tasks;

inline fs::path test_home() {
    static const fs::path home = [] {
        static const corvanta::testing::ProcessTempDir owned("cv_editor_test_");
        const auto& dir = owned.path();
        ::setenv("HOME", dir.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        return dir;
    }();
    return home;
}

// A testsrc2 clip with a sine tone; `extra` goes before the output name (metadata, colour tags).
inline fs::path make_clip(const std::string& name, double seconds, const std::string& extra = {}) {
    const fs::path out = test_home() / name;
    if (fs::exists(out)) return out;
    const std::string cmd = "ffmpeg -v error -y -f lavfi -i testsrc2=size=320x240:rate=30 -f lavfi -i sine=frequency=440 -t " +
                            std::to_string(seconds) + " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac " + extra +
                            " '" + out.string() + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return {};
    return out;
}

// What a ride carries beyond the plain one. A winding course keeps the map from simplifying the
// trace to a straight line; benchmarks want that, and a rider's power and cadence.
struct RideShape {
    int later = 0;       // seconds after the others
    int per_second = 1;  // points a second
    bool winding = false;
    bool power = false;  // power and cadence beside heart rate
};

// A ride of `seconds` heading north at 10 m/s with heart rate, written to `out` with our writer.
inline fs::path make_gpx(const fs::path& out, int seconds, const RideShape& shape) {
    std::vector<telemetry::TelemetryPoint> points;
    const int count = seconds * shape.per_second;
    points.reserve(static_cast<std::size_t>(count));
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000 + shape.later));
    for (int i = 0; i < count; ++i) {
        const int second = i / shape.per_second;
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::milliseconds(i * 1000LL / shape.per_second);
        p.latitude = 46.0 + i * 0.00009 / shape.per_second;
        p.longitude = 7.0 + (shape.winding ? 0.0001 * (i % 17) : 0.0);
        p.elevation_m = 500.0 + second;
        p.heart_rate_bpm = static_cast<std::uint8_t>(120 + second % 30);
        if (shape.power) {
            p.power_w = static_cast<std::uint16_t>(150 + second % 90);
            p.cadence_rpm = static_cast<std::uint8_t>(80 + second % 15);
        }
        points.push_back(p);
    }
    auto text = telemetry::export_::write_gpx(telemetry::TelemetryTrack::from_points(std::move(points)));
    if (!text) return {};
    std::ofstream(out) << *text;
    return out;
}

// A ride's points heading north, one a second for `seconds` seconds, as a project keeps a Strava
// ride's samples; without a speed unless `speed_mps` is given.
inline std::vector<telemetry::TelemetryPoint> northward_points(int seconds, double speed_mps = 0) {
    std::vector<telemetry::TelemetryPoint> points;
    for (int i = 0; i <= seconds; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = telemetry::UtcTime(std::chrono::seconds(1'700'000'000 + i));
        p.latitude = 46.0 + i * 0.00009;
        p.longitude = 7.0;
        if (speed_mps > 0) p.speed_mps = speed_mps;
        points.push_back(p);
    }
    return points;
}

// A plain 1 Hz ride in the test's home; `later` seconds after the others.
inline fs::path make_gpx(const std::string& name, int seconds, int later = 0) {
    return make_gpx(test_home() / name, seconds, RideShape{.later = later});
}

inline fs::path write_text(const std::string& name, const std::string& text) {
    const fs::path out = test_home() / name;
    std::ofstream(out) << text;
    return out;
}

// A fresh editor state whose players are scripted: each opened clip gets a player of the given
// length and size, and the log of every player lands in `log`.
struct ScriptedOpener {
    double duration = 10;
    std::uint32_t width = 1920, height = 1080;
    double fps = 30;
    std::shared_ptr<testing::ScriptedPlayerLog> log = std::make_shared<testing::ScriptedPlayerLog>();
    int opened = 0;
    std::optional<double> readable_end;  // the players' data ends there (a recording cut short)
    double stops_short_within = 0;       // a seek this little past that end stops on the last frame
    // Files whose path holds the key play at that size and rate instead of the one above.
    struct Shape {
        std::uint32_t width, height;
        double fps;
    };
    std::vector<std::pair<std::string, Shape>> shapes;
    Shape shape_of(const std::string& path) const {
        for (const auto& [key, shape] : shapes)
            if (path.find(key) != std::string::npos) return shape;
        return {width, height, fps};
    }
};

inline AppState editor_state(std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>()) {
    test_home();
    AppState s = state::defaults::build_initial_state_from(preferences::AppPreferences{}, false);
    ::corvanta::testing::set_native_menu_installed(s, true);
    ::corvanta::testing::player_opener(s) = [opener](const PlayerOpenRequest& r) -> Result<VideoPlayer> {
        if (r.path.find("broken") != std::string::npos) return fail("Invalid data found when processing input");
        ++opener->opened;
        const auto shape = opener->shape_of(r.path);
        auto player =
            std::make_unique<testing::ScriptedPlayer>(opener->duration, shape.width, shape.height, shape.fps, opener->log);
        player->readable_end = opener->readable_end;
        player->stops_short_within = opener->stops_short_within;
        return VideoPlayer(std::move(player));
    };
    return s;
}

// Every clip a project opens plays in a scripted player of the opener's length and size.
inline void script_project_players(const std::shared_ptr<ScriptedOpener>& opener) {
    project_io::apply_services().open_clip = [o = opener](const project_io::ClipOpenRequest&) -> Result<VideoPlayer> {
        ++o->opened;
        return VideoPlayer(std::make_unique<testing::ScriptedPlayer>(o->duration, o->width, o->height, o->fps, o->log));
    };
}

inline void restore_project_players() { project_io::apply_services() = project_io::ApplyServices::defaults(); }

}  // namespace corvanta::app::editor_testing
