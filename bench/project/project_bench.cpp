// Saving and loading a large project: 10 tracks of 36,000 embedded points (ten hours at 1 Hz)
// and 50 clips, 166 MB of text. The editor's whole open is BM_EditorOpen (editor_open_bench.cpp);
// here its reading part (the load, then the tracks restored) against reading the file's bytes
// (BM_RawRead), and a save against writing the same bytes through a temporary, fsync and rename
// (BM_RawWriteReplace; goal 1.1x; the save and its floors in alternating order); each prints its
// ratios to the floor over its pairs (min, median, max) as x_floor, with the machine's load. Times
// are wall times; CPU times are the whole process's (every thread's). The editor's allocator
// setting holds for every bench here.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/machine_load.h"
#include "bench/project/big_project.h"
#include "bench/project/raw_floors.h"
#include "core/json/date_time.h"
#include "project/conversions.h"
#include "project/project.h"

namespace {

using namespace corvanta;
namespace fs = std::filesystem;

using bench::big_project;

struct Fixture {
    fs::path folder = fs::temp_directory_path() / "cvproj-bench";
    fs::path file = folder / "big.cvproj";
    project::Project project;
    Fixture() {
        fs::create_directories(folder);
        project = big_project(folder);
        (void)project.save(file);
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

using bench::raw_read;
using bench::raw_write_replace;

double seconds_of(const auto& work) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Each iteration times the floor, then ours, back to back; `x_floor` is the median of the
// pairs' ratios, which the machine's load touches less than either time.
void report_pairs(benchmark::State& state, std::vector<double>& ratios, const std::string& name = "x_floor") {
    std::sort(ratios.begin(), ratios.end());
    if (ratios.empty()) return;
    state.counters[name + "_min"] = ratios.front();
    state.counters[name] = ratios[ratios.size() / 2];
    state.counters[name + "_max"] = ratios.back();
    state.counters["load"] = bench::load_one();
}

// Beside x_floor, x_floor_and_folder: against the floor that also flushes the folder after the
// rename, as the save does (where the time over the plain floor goes).
void BM_ProjectSave(benchmark::State& state) {
    auto& f = fixture();
    const std::string text = *project::project_to_text(f.project);
    std::vector<double> ratios, folder_ratios;
    bool ours_first = false;
    for (auto _ : state) {
        // The order alternates, so that neither side always meets the other's writes still going
        // to the disk.
        ours_first = !ours_first;
        double floor = 0, floor_and_folder = 0;
        const auto floors = [&] {
            state.PauseTiming();
            floor = seconds_of([&] { raw_write_replace(f.folder, text); });
            floor_and_folder = seconds_of([&] { raw_write_replace(f.folder, text, true); });
            state.ResumeTiming();
        };
        if (!ours_first) floors();
        const double ours = seconds_of([&] {
            auto r = f.project.save(f.file);
            if (!r) state.SkipWithError(r.error().display().c_str());
        });
        if (ours_first) floors();
        ratios.push_back(ours / floor);
        folder_ratios.push_back(ours / floor_and_folder);
    }
    report_pairs(state, ratios);
    report_pairs(state, folder_ratios, "x_floor_and_folder");
    state.counters["bytes"] = static_cast<double>(fs::file_size(f.file));
}
BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(7);

// The loaded project is freed outside the timing: closing a project is no part of opening it (the
// floor keeps its buffer too).
void BM_ProjectLoad(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        auto r = project::Project::load(f.file);
        if (!r) state.SkipWithError(r.error().display().c_str());
        benchmark::DoNotOptimize(r);
        state.PauseTiming();
        r = tl::unexpected(project::ProjectError::io(""));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProjectLoad)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The part of an open that reads: the file loaded, then its tracks restored (what the editor's
// worker does; the editor's whole open, profiles and views included, is BM_EditorOpen); what it
// holds is freed after the timing.
void BM_ProjectOpen(benchmark::State& state) {
    auto& f = fixture();
    std::string buffer(fs::file_size(f.file), '\0');
    std::vector<double> ratios;
    for (auto _ : state) {
        state.PauseTiming();
        const double floor = seconds_of([&] { raw_read(f.file, buffer); });
        state.ResumeTiming();
        // Kept until the pair is timed: closing a project is no part of opening it.
        tl::expected<project::LoadedProject, project::ProjectError> r = tl::unexpected(project::ProjectError::io(""));
        project::conversions::RestoredTracks restored;
        const double ours = seconds_of([&] {
            r = project::Project::load(f.file);
            if (!r) {
                state.SkipWithError(r.error().display().c_str());
                return;
            }
            restored = project::conversions::restore_telemetry_tracks(*r->project.telemetry_v2);
            benchmark::DoNotOptimize(restored);
        });
        ratios.push_back(ours / floor);
        state.PauseTiming();
        restored = {};
        r = tl::unexpected(project::ProjectError::io(""));
        state.ResumeTiming();
    }
    report_pairs(state, ratios);
}
BENCHMARK(BM_ProjectOpen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(7);

void BM_RawRead(benchmark::State& state) {
    auto& f = fixture();
    std::string buffer(fs::file_size(f.file), '\0');
    for (auto _ : state) raw_read(f.file, buffer);
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_RawWriteReplace(benchmark::State& state) {
    auto& f = fixture();
    const std::string text = *project::project_to_text(f.project);
    for (auto _ : state) raw_write_replace(f.folder, text);
}
BENCHMARK(BM_RawWriteReplace)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The parts: writing the text in memory, and parsing it.
void BM_ProjectToText(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(project::project_to_text(f.project));
}
BENCHMARK(BM_ProjectToText)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_ProjectFromText(benchmark::State& state) {
    auto& f = fixture();
    const std::string text = *project::project_to_text(f.project);
    for (auto _ : state) benchmark::DoNotOptimize(project::project_from_text(text));
}
BENCHMARK(BM_ProjectFromText)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Rebuilding the managed tracks of the loaded project (not part of Project::load).
void BM_RestoreTracks(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(project::conversions::restore_telemetry_tracks(*f.project.telemetry_v2));
}
BENCHMARK(BM_RestoreTracks)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

namespace {
// The pull reader's generic skip over the whole text: every value checked as it is passed over
// (numbers and strings included), so it is no floor: the typed parse reads most of them in place
// and can be the quicker of the two.
void BM_SkipAndCheckWholeText(benchmark::State& state) {
    auto& f = fixture();
    const std::string text = *corvanta::project::project_to_text(f.project);
    for (auto _ : state) {
        corvanta::json::Reader r(text);
        benchmark::DoNotOptimize(r.skip_value());
    }
}
BENCHMARK(BM_SkipAndCheckWholeText)->Unit(benchmark::kMillisecond);

// The floor of any load of this text already in memory: one pass that looks at every byte once
// (here counting the string quotes) and builds nothing.
void BM_ScanWholeText(benchmark::State& state) {
    auto& f = fixture();
    const std::string text = *corvanta::project::project_to_text(f.project);
    for (auto _ : state) benchmark::DoNotOptimize(std::count(text.begin(), text.end(), '"'));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ScanWholeText)->Unit(benchmark::kMillisecond);
}  // namespace
