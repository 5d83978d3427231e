#include "app/player/player_disposal.h"

#include <condition_variable>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/log.h"

namespace corvanta::app::handlers::project::load {

namespace {
constexpr std::string_view kTarget = "corvanta::app::handlers::project::load";

struct Registry {
    std::mutex mutex;
    std::condition_variable done;
    std::list<std::thread> threads;  // guarded by mutex
    std::size_t running = 0;         // guarded by mutex
};

Registry& registry() {
    // Never destroyed: threads left running at exit must not find it gone.
    static auto* r = new Registry;
    return *r;
}
}  // namespace

void run_disposal(std::function<void()> work) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    try {
        r.threads.emplace_back([work = std::move(work)]() mutable {
            work();
            work = nullptr;  // the player goes here, not when the thread object is joined
            auto& reg = registry();
            std::lock_guard done_lock(reg.mutex);
            --reg.running;
            reg.done.notify_all();
        });
        ++r.running;
    } catch (const std::system_error& e) {
        log::event(log::Level::Warn, kTarget, "could not start a disposal thread; tearing the player down here",
                   {{"error", e.what()}});
        work();
    }
}

DisposalJoin join_disposal_threads(std::chrono::milliseconds limit) {
    auto& r = registry();
    std::list<std::thread> threads;
    DisposalJoin out;
    {
        std::unique_lock lock(r.mutex);
        r.done.wait_for(lock, limit, [&] { return r.running == 0; });
        out.still_running = r.running;
        if (r.running == 0) threads.swap(r.threads);
    }
    if (out.still_running == 0) {
        for (auto& t : threads) t.join();
        out.joined = threads.size();
    } else {
        // Joining would wait past the limit; the process ends with them.
        std::lock_guard lock(r.mutex);
        for (auto& t : r.threads) t.detach();
        r.threads.clear();
    }
    log::event(out.still_running == 0 ? log::Level::Info : log::Level::Warn, kTarget, "player disposal threads joined",
               {{"joined", out.joined}, {"still_running", out.still_running}});
    return out;
}

}  // namespace corvanta::app::handlers::project::load
