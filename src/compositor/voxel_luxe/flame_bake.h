#pragma once
// The background bake of the flame's distance volume: one worker thread per scene ("vl-sdf-bake";
// its records say "voxel-luxe-sdf-bake") with a one-slot request box in which the latest request
// wins. Only the result of the latest request is handed back; older ones are dropped. The
// destructor stops and joins the thread.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "kelvo/flame/sdf_bake.h"

namespace corvanta::compositor::voxel_luxe {

using FlameVolumeResult = tl::expected<kelvo::flame::VoxelLuxeSdfVolume, std::string>;

class FlameBakeWorker {
public:
    using Job = std::function<FlameVolumeResult()>;
    struct Done {
        std::uint64_t ticket = 0;
        FlameVolumeResult volume;
    };

    FlameBakeWorker() = default;
    ~FlameBakeWorker();
    FlameBakeWorker(const FlameBakeWorker&) = delete;
    FlameBakeWorker& operator=(const FlameBakeWorker&) = delete;

    // Queues the job in place of any job not yet started; starts the thread on first use.
    std::uint64_t submit(Job job);
    // Forgets every outstanding request: their results will be dropped.
    void abandon();
    // The finished result of the latest request, if there is one; never waits.
    [[nodiscard]] std::optional<Done> take();
    [[nodiscard]] bool started() const { return thread_.joinable(); }
    // Tests: true while a job is queued or running.
    [[nodiscard]] bool busy() const;

    static constexpr const char* k_thread_name = "vl-sdf-bake";

private:
    void run(std::stop_token stop);

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<Job> box_;        // guarded by mutex_
    std::uint64_t box_ticket_ = 0;  // guarded by mutex_
    std::uint64_t latest_ = 0;      // guarded by mutex_
    bool running_ = false;          // guarded by mutex_
    std::optional<Done> done_;      // guarded by mutex_
    std::jthread thread_;
};

}  // namespace corvanta::compositor::voxel_luxe
