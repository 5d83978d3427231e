#pragma once
// Runs fn(0) .. fn(n - 1) on a few threads and waits for all of them. Each index runs once; the
// calls must not touch shared state. Used for work per telemetry track, which dominates opening
// and saving a large project.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace corvanta::app::project_io {

template <typename Fn>
void parallel_for_index(std::size_t n, Fn&& fn) {
    const std::size_t workers = std::min<std::size_t>(n, std::max(1u, std::thread::hardware_concurrency()));
    if (workers <= 1) {
        for (std::size_t i = 0; i < n; ++i) fn(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < n; i = next++) fn(i);
    };
    std::vector<std::jthread> threads;
    threads.reserve(workers - 1);
    for (std::size_t w = 1; w < workers; ++w) threads.emplace_back(work);
    work();
}

}  // namespace corvanta::app::project_io
