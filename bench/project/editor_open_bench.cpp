// File > Open as the editor does it: the chosen file handed to the editor's own update in its
// runtime (without a window), every message and view that follows run as the window runs them,
// until the project is on screen and every profile of its ride is built. With the editor's
// allocator setting. Timed apart: the UI thread's longest block (one pass of updates and a view, in
// wall time and in the thread's own CPU time, which the machine's load does not stretch), all its
// passes together, and the whole open; each pair times a raw read of the same file just before
// (read twice, the second timed). Goals: the UI thread blocked at most 16 ms, the whole open of the
// 166 MB project at most 1.5x the raw read; one-ride projects (1, 12, 24 hours) ready in a third of
// the time they took when the profiles were built on the UI thread (8.8 / 88 / 182 ms).
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/handlers/project.h"
#include "app/player/player_disposal.h"
#include "app/state/app_shell_state.h"
#include "app/state/defaults.h"
#include "app/state/derived_profiles.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "bench/machine_load.h"
#include "bench/project/big_project.h"
#include "bench/project/raw_floors.h"
#include "common/editor_window.h"
#include "core/allocator_tuning.h"
#include "ui/text_measure.h"

namespace {

using namespace corvanta;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

[[maybe_unused]] const bool kAllocatorTuned = (tune_allocator_for_frames(), true);

// Made afresh on each call: the clean-up at exit runs after function statics are gone.
fs::path folder() { return fs::temp_directory_path() / ("cvproj-editor-open-" + std::to_string(::getpid())); }

// 0: the large project (10 rides of 10 hours, 50 clips whose files are missing); else one ride of
// that many hours with every common channel.
const fs::path& project_file(int hours) {
    static std::map<int, fs::path> files;
    auto& file = files[hours];
    if (!file.empty()) return file;
    fs::create_directories(folder());
    file = folder() / (hours == 0 ? "big.cvproj" : "ride_" + std::to_string(hours) + "h.cvproj");
    project::Project p;
    if (hours == 0) {
        p = bench::big_project(folder());
    } else {
        p = project::Project::create(*json::parse_rfc3339("2024-05-01T12:00:00Z"));
        telemetry::TrackManager manager;
        telemetry::ProjectTelemetryTrackSource source{telemetry::ProjectTelemetryTrackSource::Strava{1000, "Ride"}};
        manager.add_track(telemetry::TelemetryTrackEntry::create(bench::ride(0, hours * 3600), source));
        p.telemetry_v2 = project::conversions::build_telemetry_v2(manager);
    }
    if (!p.save(file)) std::abort();
    return file;
}

struct Cleanup {
    ~Cleanup() {
        std::error_code ec;
        fs::remove_all(folder(), ec);
    }
} cleanup;

// The second of two reads: the first one after an editor's teardown takes about four times as
// long (100-118 ms against 24-45 ms for the 166 MB project), which is the last open's cost, not
// the file's.
double raw_read_ms(const fs::path& file) {
    static std::string buffer;
    buffer.resize(fs::file_size(file));
    bench::raw_read(file, buffer);
    const auto t0 = Clock::now();
    bench::raw_read(file, buffer);
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct OpenFigures {
    double ui_longest_ms = 0, ui_total_ms = 0, whole_ms = 0;
    double ui_longest_cpu_ms = 0;  // the UI thread's own CPU time in its longest pass: what load cannot stretch
    bool opened = false;
};

double thread_cpu_ms() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The open is over when the editor shows the file and no profile of its ride is still building.
bool open_done(const app::AppState& s, const fs::path& file) {
    const auto& builds = s.derived_profiles.builds;
    return s.lifecycle.project_path == file && s.screen == app::Screen::Editor && !builds.deferring && builds.wanted.empty() &&
           builds.unanswered.empty();
}

OpenFigures open_in_editor(const fs::path& file) {
    auto application = testing::editor_application();
    application.boot = [] {
        auto state = app::state::defaults::build_initial_state(false);
        state.shell.show_legal_dialog = false;
        state.preferences.legal.accepted = true;
        state.preferences.ui.editor_tour_completed = true;
        state.editor.tour_manager.mark_completed("welcome");
        state.editor.tour_manager.mark_completed("editor");
        // As the program boots: the first message installs the menu bar (not the open's cost).
        return std::pair{std::move(state), app::Task::done(app::Message::Noop{})};
    };
    auto program = ui::make_program(std::move(application));
    const auto* shown = program.get();
    static ui::FixedTextMeasurer text;
    ui::RuntimeHooks hooks;
    auto runtime = std::make_unique<ui::Runtime>(std::move(program), text, hooks, 16);
    runtime->start({1400, 900});
    while (runtime->pump() || runtime->wait_posted(std::chrono::milliseconds(50))) {}

    OpenFigures f;
    runtime->enqueue(std::any(app::Message{app::Message::Project{app::ProjectMessage::ProjectFileSelected{file}}}));
    const auto started = Clock::now();
    while (true) {
        const auto pass = Clock::now();
        const double cpu = thread_cpu_ms();
        const bool ran = runtime->pump();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - pass).count();
        if (ran) {
            f.ui_longest_ms = std::max(f.ui_longest_ms, ms);
            f.ui_longest_cpu_ms = std::max(f.ui_longest_cpu_ms, thread_cpu_ms() - cpu);
            f.ui_total_ms += ms;
        }
        if (open_done(shown->state(), file)) break;
        if (!runtime->has_pending() && !runtime->wait_posted(std::chrono::seconds(20))) return f;
    }
    f.whole_ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    f.opened = true;
    // Closing the project is no part of opening it.
    runtime.reset();
    app::handlers::project::load::join_disposal_threads(std::chrono::seconds(5));
    return f;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void put_spread(benchmark::State& state, const std::string& name, const std::vector<double>& v) {
    if (v.empty()) return;
    state.counters[name + "_min"] = *std::min_element(v.begin(), v.end());
    state.counters[name + "_med"] = median(v);
    state.counters[name + "_max"] = *std::max_element(v.begin(), v.end());
}

// Argument: 0 for the large project, else the hours of the one ride.
void BM_EditorOpen(benchmark::State& state) {
    const fs::path& file = project_file(static_cast<int>(state.range(0)));
    std::vector<double> longest, longest_cpu, total, whole, raw, ratio;
    const double load_before = bench::load_one();
    for (auto _ : state) {
        const double r = raw_read_ms(file);
        const OpenFigures f = open_in_editor(file);
        if (!f.opened) {
            state.SkipWithError("the project did not open");
            return;
        }
        state.SetIterationTime(f.whole_ms / 1000.0);
        longest.push_back(f.ui_longest_ms);
        longest_cpu.push_back(f.ui_longest_cpu_ms);
        total.push_back(f.ui_total_ms);
        whole.push_back(f.whole_ms);
        raw.push_back(r);
        ratio.push_back(f.whole_ms / r);
    }
    put_spread(state, "ui_longest_ms", longest);
    put_spread(state, "ui_longest_cpu_ms", longest_cpu);
    state.counters["ui_total_ms_med"] = median(total);
    put_spread(state, "whole_ms", whole);
    state.counters["raw_ms_med"] = median(raw);
    put_spread(state, "x_raw", ratio);
    state.counters["MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
    state.counters["load"] = (load_before + bench::load_one()) / 2;
}
BENCHMARK(BM_EditorOpen)->Arg(0)->Arg(1)->Arg(12)->Arg(24)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
