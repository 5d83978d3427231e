// One open and one save of the large project alone, for instruction counts that do not depend on
// the machine's load: run under `valgrind --tool=callgrind --instr-atstart=no`, only the open
// (the load and the tracks restored) and the save are counted, each on its own with
// `open` or `save` as the argument, both without one.
// Usage: bench_project_file_cost [open|save]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include "bench/project/big_project.h"

int main(int argc, char** argv) {
    using namespace corvanta;
    namespace fs = std::filesystem;
    const bool open = argc < 2 || std::strcmp(argv[1], "save") != 0;
    const bool save = argc < 2 || std::strcmp(argv[1], "open") != 0;
    const fs::path folder = fs::temp_directory_path() / ("cvproj-cost-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "big.cvproj";
    project::Project p = bench::big_project(folder);
    if (auto r = p.save(file); !r) {
        std::fprintf(stderr, "%s\n", r.error().display().c_str());
        return 1;
    }
    auto ms_since = [](auto t0) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    int status = 0;
    if (open) {
        const auto t0 = std::chrono::steady_clock::now();
        CALLGRIND_START_INSTRUMENTATION;
        auto loaded = project::Project::load(file);
        if (loaded) {
            auto restored = project::conversions::restore_telemetry_tracks(*loaded->project.telemetry_v2);
            CALLGRIND_STOP_INSTRUMENTATION;
            std::printf("open: %.1f ms, %zu tracks\n", ms_since(t0), restored.entries.size());
        } else {
            CALLGRIND_STOP_INSTRUMENTATION;
            std::fprintf(stderr, "%s\n", loaded.error().display().c_str());
            status = 1;
        }
    }
    if (save) {
        const auto t0 = std::chrono::steady_clock::now();
        CALLGRIND_START_INSTRUMENTATION;
        auto saved = p.save(file);
        CALLGRIND_STOP_INSTRUMENTATION;
        std::printf("save: %.1f ms, %ju bytes\n", ms_since(t0), static_cast<std::uintmax_t>(fs::file_size(file)));
        if (!saved) status = 1;
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return status;
}
