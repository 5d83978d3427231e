#include "app/updater/worker_threads.h"

#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/log.h"
#include "core/panic.h"

namespace corvanta::app::updater {

namespace {

constexpr std::string_view kTarget = "corvanta::app::updater";

struct Worker {
    std::jthread thread;
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
};

struct Registry {
    std::mutex mutex;
    std::condition_variable ended;
    std::list<Worker> workers;  // guarded by mutex
    std::size_t running = 0;    // guarded by mutex
};

Registry& registry() {
    // Never destroyed: a worker left running at exit must not find it gone.
    static auto* r = new Registry;
    return *r;
}

// Joins the workers that have ended (each is about to return), so a long run does not collect them.
void prune_ended(std::list<Worker>& workers) {
    workers.remove_if([](Worker& w) { return w.done->load(); });
}

}  // namespace

void spawn_worker(std::function<void()> body) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    prune_ended(r.workers);
    Worker w;
    auto done = w.done;
    try {
        w.thread = std::jthread([body = std::move(body), done]() mutable {
            body();
            body = nullptr;
            auto& reg = registry();
            std::lock_guard end_lock(reg.mutex);
            done->store(true);
            --reg.running;
            reg.ended.notify_all();
        });
    } catch (const std::system_error&) {
        panic("failed to spawn thread");
    }
    ++r.running;
    r.workers.push_back(std::move(w));
}

WorkerJoin join_workers(std::chrono::milliseconds limit) {
    auto& r = registry();
    std::list<Worker> ended, left;
    WorkerJoin out;
    {
        std::unique_lock lock(r.mutex);
        r.ended.wait_for(lock, limit, [&] { return r.running == 0; });
        out.still_running = r.running;
        for (auto& w : r.workers) (w.done->load() ? ended : left).push_back(std::move(w));
        r.workers.clear();
    }
    out.joined = ended.size();
    ended.clear();  // joins
    // Joining these would wait past the limit; the process ends with them.
    for (auto& w : left) w.thread.detach();
    if (out.joined || out.still_running)
        log::event(out.still_running ? log::Level::Warn : log::Level::Info, kTarget, "updater threads joined",
                   {{"joined", out.joined}, {"still_running", out.still_running}});
    return out;
}

}  // namespace corvanta::app::updater
