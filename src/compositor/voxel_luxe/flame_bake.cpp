/*
 * Runs bake jobs one at a time on a thread started by the first submit, and hands back only the
 * newest result. Each submit or abandon raises latest_, and a finished job's result is kept only
 * if its ticket still equals it: with 1 running, submitting 2 and then 3 replaces 2 unrun and
 * drops 1's result. The mutex does not cover thread_, so submit belongs to one thread.
 */
#include "compositor/voxel_luxe/flame_bake.h"

#include <pthread.h>

#include "gpu/redraw_request.h"

namespace corvanta::compositor::voxel_luxe {

FlameBakeWorker::~FlameBakeWorker() {
    if (thread_.joinable()) {
        thread_.request_stop();
        wake_.notify_all();
        thread_.join();
    }
}

std::uint64_t FlameBakeWorker::submit(Job job) {
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        ticket = ++latest_;
        box_ = std::move(job);
        box_ticket_ = ticket;
        done_.reset();
    }
    if (!thread_.joinable()) thread_ = std::jthread([this](std::stop_token stop) { run(std::move(stop)); });
    wake_.notify_all();
    return ticket;
}

void FlameBakeWorker::abandon() {
    std::lock_guard lock(mutex_);
    ++latest_;
    box_.reset();
    done_.reset();
}

std::optional<FlameBakeWorker::Done> FlameBakeWorker::take() {
    std::lock_guard lock(mutex_);
    std::optional<Done> out = std::move(done_);
    // A moved-from optional still counts as holding a value; without the reset the next take would
    // return an emptied result.
    done_.reset();
    return out;
}

bool FlameBakeWorker::busy() const {
    std::lock_guard lock(mutex_);
    return box_.has_value() || running_;
}

void FlameBakeWorker::run(std::stop_token stop) {
    // Linux thread names hold 15 bytes.
    pthread_setname_np(pthread_self(), k_thread_name);
    while (true) {
        Job job;
        std::uint64_t ticket = 0;
        {
            std::unique_lock lock(mutex_);
            // On a stop request the wait returns what the predicate says, so a job still in the
            // box is run before the thread ends, and the destructor waits for it.
            if (!wake_.wait(lock, stop, [&] { return box_.has_value(); })) return;
            job = std::move(*box_);
            box_.reset();
            ticket = box_ticket_;
            running_ = true;
        }
        auto result = job();
        bool fresh = false;
        {
            std::lock_guard lock(mutex_);
            running_ = false;
            // A newer request came in meanwhile: this result is stale.
            fresh = ticket == latest_;
            if (fresh) done_ = Done{ticket, std::move(result)};
        }
        // The render thread installs it on its next frame; a paused preview draws one for it.
        if (fresh) gpu::request_redraw();
    }
}

}  // namespace corvanta::compositor::voxel_luxe
