#pragma once
// The updater's worker threads. Each is a std::jthread kept in one registry that main joins,
// with a time limit, at shutdown: a thread still running at exit would race static destructors.
#include <chrono>
#include <cstddef>
#include <functional>

namespace corvanta::app::updater {

// Starts `body` on a registered thread. A thread that cannot be started is fatal.
void spawn_worker(std::function<void()> body);

struct WorkerJoin {
    std::size_t joined = 0;
    std::size_t still_running = 0;  // left behind when the time limit passed
};
// Waits for every worker, at most `limit` in all, and joins those that ended.
WorkerJoin join_workers(std::chrono::milliseconds limit);

}  // namespace corvanta::app::updater
