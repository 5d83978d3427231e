// The whole editor in its window (run under Xvfb: `xvfb-run -a bench_editor_memory [CLIP [RIDE
// [QUALITY]]]`) on small inputs, by default a 10 s 720p30 clip and a 1 Hz ride of ten minutes, and
// an export at the quality a first export has (Ultra4K) or the one named (Low720p, ...): the peak resident
// memory of each step a user takes, from /proc/self/status (VmHWM, reset through clear_refs at the
// start of each step) and what stays resident at its end. The steps: the empty editor, opening the
// clip and the ride, playing, scrubbing, adding a tile map, a mini map and three graphs (tiles from
// a local server) and playing them, opening the export dialog, and the export. For inputs of a few
// megabytes each step should stay within a few hundred megabytes. The log file and the FFmpeg log
// bridge are set up as the program's start does; at the end the bench lists what the session wrote
// to disk besides the export (the per-user folders and the temporary folder, both private to the
// run), which for inputs this small should stay within a few megabytes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/handlers/export_dialog.h"
#include "app/player/player_disposal.h"
#include "app/state/app_shell_state.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app_editor/editor_fixtures.h"
#include "bench/machine_load.h"
#include "common/editor_window.h"
#include "common/loopback_server.h"
#include "common/png_fixture.h"
#include "compositor/renders/canvas_registration.h"
#include "core/allocator_tuning.h"
#include "core/json/enum_table.h"
#include "crash/crash_marker.h"
#include "gpu/present_hook.h"
#include "logging/ffmpeg_bridge.h"
#include "logging/init.h"
#include "preferences/export_preferences.h"
#include "project/export_enums.h"
#include "telemetry/importers/export.h"
#include "telemetry/track.h"
#include "video/clips.h"

namespace {

using namespace corvanta;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// A field of /proc/self/status in megabytes.
double status_mb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
    return 0;
}

// Starts a new peak: the high-water mark drops to what is resident now.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Ten minutes of riding from the clip's creation time, with power and cadence for the graphs.
const app::editor_testing::RideShape kRide{.later = 1'717'228'800 - 1'700'000'000, .winding = true, .power = true};

struct Step {
    const char* name;
    std::chrono::milliseconds starts;  // from the boot
};

// The export ends when the export does; the step after it, 3 s later. The map and graphs stay on
// past the first autosave (30 s after the clip made the project dirty), so the autosave is among
// what the session writes.
const Step kSteps[] = {
    {"empty editor", 0ms},       {"open clip and ride", 300ms}, {"play 6 s", 4000ms}, {"scrub 3 s", 10000ms},
    {"map and graphs", 13000ms}, {"export dialog", 33000ms},    {"export", 35000ms},  {"3 s after the export", 0ms},
};
constexpr std::size_t kStepCount = std::size(kSteps);

struct Figures {
    double peak_mb[kStepCount] = {};
    double resident_mb[kStepCount] = {};
    std::size_t reached = 0;
    std::string export_end;
    double export_seconds = 0;  // as the export reports it
    std::uint64_t pictures_played = 0;  // distinct video pictures presented in the play step
};

void add_map_and_graphs(app::AppState& state) {
    namespace layout = compositor::layout;
    const auto place = [](layout::OverlayType kind, float x, float y, float w, std::optional<float> h) {
        auto e = layout::OverlayElement::create(kind);
        e.position = {x, y};
        e.size = {w, h};
        return e;
    };
    auto& elements = state.document.overlay.layout.elements;
    elements.push_back(place(layout::OverlayType::TileMap, 0.62f, 0.05f, 0.3f, std::nullopt));
    elements.push_back(place(layout::OverlayType::MiniMap, 0.05f, 0.05f, 0.2f, 0.2f));
    elements.push_back(place(layout::OverlayType::ElevationGraph, 0.05f, 0.7f, 0.4f, 0.2f));
    elements.push_back(place(layout::OverlayType::SpeedGraph, 0.5f, 0.7f, 0.4f, 0.2f));
    elements.push_back(place(layout::OverlayType::HeartRateGraph, 0.05f, 0.45f, 0.3f, 0.2f));
}

Status run_editor(const fs::path& clip, const fs::path& ride, std::optional<project::ExportQuality> quality,
                  const fs::path& out_dir, Figures& f) {
    compositor::renders::register_readout_renders();
    auto application = testing::editor_application();
    application.boot = [clip, ride, quality] {
        auto state = app::state::defaults::build_initial_state(false);
        if (quality) {
            preferences::LastExportSettings last;
            last.quality = *quality;
            state.preferences.export_.last_settings = last;
        }
        state.shell.show_legal_dialog = false;
        state.editor.tour_manager.mark_completed("editor");
        std::vector<app::Task> steps;
        for (const auto& s : kSteps) steps.push_back(app::Task::after(s.starts, app::Message{app::Message::Noop{}}));
        steps.push_back(app::Task::after(300ms, app::Message{app::Message::VideoFilesSelected{app::PathList{clip}}}));
        steps.push_back(app::Task::after(1500ms, app::Message{app::Message::TelemetryFileSelected{ride}}));
        const auto toggle = [] { return app::Message{app::Message::Playback{app::PlaybackMessage::TogglePlayback{}}}; };
        for (auto at : {4000ms, 10000ms, 13500ms, 17500ms}) steps.push_back(app::Task::after(at, toggle()));
        // The timeline's drag, one message every 66 ms, back and forth over the clip.
        for (int i = 0; i * 66 < 3000; ++i) {
            const double t = 0.5 + 8.5 * (i % 20 < 10 ? i % 20 : 20 - i % 20) / 10.0;
            steps.push_back(app::Task::after(std::chrono::milliseconds(10000 + i * 66),
                                             app::Message{app::Message::Timeline{app::TimelineMessage::ScrubTo{t}}}));
        }
        return std::pair{std::move(state), app::Task::batch(std::move(steps))};
    };
    const auto started = Clock::now();
    std::size_t step = 0;
    // Counted at each present: the picture the preview holds then is the one shown.
    const app::AppState* seen = nullptr;
    const void* last_picture = nullptr;
    gpu::set_before_present([&](int, int) {
        if (!seen || std::string_view(kSteps[step].name) != "play 6 s" || !seen->playback.current_video_frame) return;
        const void* picture = seen->playback.current_video_frame->bgra.get();
        if (picture == last_picture) return;
        last_picture = picture;
        ++f.pictures_played;
    });
    bool exporting = false;
    Clock::time_point export_ended;
    application.update = [&, out_dir](app::AppState& state, app::Message message) {
        seen = &state;
        auto task = app::update_dispatch(state, std::move(message));
        state.shell.show_legal_dialog = false;
        const auto now = Clock::now() - started;
        const auto close_step = [&] {
            f.peak_mb[step] = status_mb("VmHWM");
            f.resident_mb[step] = status_mb("VmRSS");
            f.reached = step + 1;
            reset_peak();
        };
        while (step + 2 < kStepCount && now >= kSteps[step + 1].starts) {
            close_step();
            ++step;
            const std::string_view name = kSteps[step].name;
            if (name == "map and graphs") add_map_and_graphs(state);
            if (name == "export dialog") app::handlers::export_::dialog::open_export_dialog(state, {"20240601", out_dir});
            if (name == "export") {
                exporting = true;
                task = app::Task::batch(
                    {std::move(task), app::Task::done(app::Message{app::Message::Export{app::ExportMessage::StartExport{}}})});
            }
        }
        if (step + 2 == kStepCount && !exporting && !f.export_end.empty()) {
            if (Clock::now() < export_ended + 3s) return task;
            step = kStepCount - 1;
            close_step();
            return app::Task::close_window();
        }
        if (exporting && step + 2 == kStepCount) {
            const auto& status = state.export_session.status;
            const bool ended = status.is<app::export_status::Completed>() || status.is<app::export_status::Failed>();
            if (ended || now > 600s) {
                if (const auto* done = status.get_if<app::export_status::Completed>()) f.export_seconds = done->elapsed_seconds;
                f.export_end = status.is<app::export_status::Completed>() ? "completed"
                               : ended                                    ? "failed"
                                                                          : "still running after 10 minutes";
                exporting = false;
                close_step();
                export_ended = Clock::now();
                return app::Task::batch({std::move(task), app::Task::after(3100ms, app::Message{app::Message::Noop{}})});
            }
        }
        return task;
    };
    auto settings = testing::editor_window_settings("Untitled \u2014 Corvanta");
    const Status result = ui::run(std::move(application), settings);
    gpu::set_before_present({});
    app::handlers::project::load::join_disposal_threads(std::chrono::seconds(5));
    return result;
}

// Every file under `root` but those in `skip`, with its size, largest first.
std::vector<std::pair<std::uintmax_t, fs::path>> files_under(const fs::path& root, const std::vector<fs::path>& skip) {
    std::vector<std::pair<std::uintmax_t, fs::path>> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (std::find(skip.begin(), skip.end(), it->path()) != skip.end()) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec)) found.emplace_back(it->file_size(ec), fs::relative(it->path(), root, ec));
    }
    std::sort(found.begin(), found.end(), std::greater<>());
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    tune_allocator_for_frames();
    const fs::path dir = test::scratch_dir();
    for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"}) {
        const fs::path p = dir / "home" / v;
        fs::create_directories(p);
        ::setenv(v, p.c_str(), 1);
    }
    fs::create_directories(dir / "tmp");
    ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    auto log_guard = logging::init_logging();
    if (!log_guard) {
        std::fprintf(stderr, "%s\n", log_guard.error().message.c_str());
        return 1;
    }
    logging::install_ffmpeg_log_bridge();
    crash::write_crash_lock();
    fs::path clip = argc > 1 && *argv[1] ? fs::path(argv[1]) : fs::path();
    if (clip.empty()) {
        clip = dir / "clip_720p30_10s.mp4";
        if (!test::run_ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30:duration=10", "-f", "lavfi", "-i",
                               "sine=frequency=440:duration=10", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
                               "-c:a", "aac", "-metadata", "creation_time=2024-06-01T08:00:00Z", clip.string()})) {
            std::fprintf(stderr, "ffmpeg could not make the clip\n");
            return 1;
        }
    }
    const fs::path ride = argc > 2 && *argv[2] ? fs::path(argv[2]) : app::editor_testing::make_gpx(dir / "ride_600s.gpx", 600, kRide);
    std::optional<project::ExportQuality> quality;
    if (argc > 3 && !(quality = json::from_text<project::ExportQuality>(argv[3]))) {
        std::fprintf(stderr, "unknown export quality %s\n", argv[3]);
        return 2;
    }
    const std::string tile = testing::solid_png(512, 512, 0.3, 0.5, 0.3);
    test::LoopbackServer tiles([tile](const test::LoopbackServer::Seen&) {
        return test::LoopbackServer::Reply{200, tile, {}, "image/png"};
    });
    ::setenv("MAPBOX_API_KEY", "pk.loopback-bench", 1);
    ::setenv("MAPBOX_API_HOST", tiles.base().c_str(), 1);
    const fs::path out_dir = dir / "exports";
    fs::create_directories(out_dir);

    std::error_code ec;
    std::printf("clip %s (%.1f MB), ride %s (%.1f MB)\n", clip.filename().c_str(),
                static_cast<double>(fs::file_size(clip, ec)) / 1e6, ride.filename().c_str(),
                static_cast<double>(fs::file_size(ride, ec)) / 1e6);
    Figures f;
    if (auto r = run_editor(clip, ride, quality, out_dir, f); !r) {
        std::fprintf(stderr, "%s\n", r.error().message.c_str());
        return 1;
    }
    std::printf("%-20s %12s %14s\n", "step", "peak MB", "resident MB");
    for (std::size_t i = 0; i < f.reached; ++i)
        std::printf("%-20s %12.0f %14.0f\n", kSteps[i].name, f.peak_mb[i], f.resident_mb[i]);
    std::printf("pictures shown while playing: %.1f a second\n", static_cast<double>(f.pictures_played) / 6.0);
    std::printf("export: %s in %.1f s (load %s); tiles asked: %zu\n", f.export_end.empty() ? "not reached" : f.export_end.c_str(),
                f.export_seconds, bench::load_average().c_str(), tiles.requests().size());
    *log_guard = logging::LogGuard{};  // the log's last lines reach its file
    std::uintmax_t written = 0;
    const auto files = files_under(dir, {clip, ride, out_dir});
    for (const auto& [size, _] : files) written += size;
    std::printf("written besides the export: %.2f MB in %zu files\n", static_cast<double>(written) / 1e6, files.size());
    for (std::size_t i = 0; i < files.size() && i < 12; ++i)
        std::printf("  %10.3f MB  %s\n", static_cast<double>(files[i].first) / 1e6, files[i].second.c_str());
    return f.reached == kStepCount && f.export_end == "completed" ? 0 : 1;
}
