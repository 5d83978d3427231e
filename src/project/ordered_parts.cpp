/*
 * Worker threads make the missing texts while the calling thread passes the texts to `take` in
 * document order. Workers claim pieces through a shared counter and announce each result in that
 * part's slot, on which the calling thread waits. Leaving the loop, at the end or on an error,
 * sets stop, and the end of the pool's scope joins the workers before the outcome is returned.
 */
#include "project/ordered_parts.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "core/thread_setup.h"

namespace corvanta::project {

namespace {

enum : int { kWaiting = 0, kReady = 1, kFailed = 2 };

struct Slot {
    std::atomic<int> state{kWaiting};
    Error error;
};

}  // namespace

Status take_parts_in_order(std::vector<json::Writer::Part>& parts, const std::function<Status(std::string_view)>& take,
                           unsigned threads) {
    std::vector<std::size_t> to_make;
    // Filled before the workers start, because they clear part.make and the calling thread must
    // not consult that member while they run.
    std::vector<bool> made_here(parts.size(), false);  // read by this thread only
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i].make) continue;
        to_make.push_back(i);
        made_here[i] = true;
    }
    // Declared outside the pool's scope, like next and stop, so that it outlives the threads using
    // it.
    const auto slots = std::make_unique<Slot[]>(parts.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    auto make = [&] {
        for (std::size_t k = next++; k < to_make.size() && !stop.load(std::memory_order_relaxed); k = next++) {
            json::Writer::Part& part = parts[to_make[k]];
            Slot& slot = slots[to_make[k]];
            auto text = part.make();
            part.make = nullptr;  // what it held (a track's points) goes now
            if (text)
                part.text = std::move(*text);
            else
                slot.error = std::move(text.error());
            // The release store publishes the text or error written above to the thread that
            // acquires the state. Moving the string out leaves `text` still holding a value, so
            // the test still tells success from failure.
            slot.state.store(text ? kReady : kFailed, std::memory_order_release);
            slot.state.notify_one();
        }
    };
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    Status outcome;
    {
        // Taken from a shared counter, the pieces are made in the order they are taken.
        std::vector<std::jthread> pool;
        const std::size_t count = std::min<std::size_t>(threads, to_make.size());
        pool.reserve(count);
        for (std::size_t t = 0; t < count; ++t)
            pool.emplace_back([&make] {
                prepare_current_thread("project-part");
                make();
            });
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (made_here[i]) {
                Slot& slot = slots[i];
                slot.state.wait(kWaiting, std::memory_order_acquire);
                if (slot.state.load(std::memory_order_acquire) == kFailed) {
                    outcome = tl::unexpected(std::move(slot.error));
                    break;
                }
            }
            if (auto taken = take(parts[i].text); !taken) {
                outcome = std::move(taken);
                break;
            }
            // Swapping with a temporary gives up the buffer, which clear() could keep.
            std::string().swap(parts[i].text);
        }
        // Workers check this before starting a piece; one already being made runs to its end.
        stop = true;
    }
    return outcome;
}

}  // namespace corvanta::project
