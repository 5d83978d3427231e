#pragma once
// Draws an export's GPU looks on several GL threads at once. Each thread has a renderer and a
// context of its own, on a display whose software rasteriser is its own too (one rasteriser draws
// one scene at a time for all its contexts), and draws the looks of the same elements on every
// frame: a look has one owner, so the pictures and state it keeps from frame to frame stay with
// it. The threads take the frames in order, each at its own pace, so a thread whose look is slow
// on one frame holds back neither the others nor, up to the frames in flight, the frames after it.
// Each reads a frame's pixels back after drawing the next frame's looks, so its rasteriser works on
// the one while the thread draws the other.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "compositor/headless/drawing_inputs.h"
#include "compositor/headless/frame_inputs.h"
#include "compositor/headless/headless_renderer.h"
#include "compositor/headless/look_patches.h"
#include "compositor/layout/overlay_element.h"
#include "core/result.h"

namespace corvanta::export_::gpu_thread {

// The elements whose looks each thread draws (indices into the export's elements, ascending):
// the render plan's GPU steps dealt out in turn over at most `threads` threads; none when fewer
// than two elements have looks.
[[nodiscard]] std::vector<std::vector<std::uint64_t>> look_owners(const compositor::headless::DrawingInputs& drawing,
                                                                  std::span<const compositor::layout::OverlayElement> elements,
                                                                  std::size_t threads);

// Makes the renderer of thread `index`, on that thread.
using LookRendererFactory = std::function<Result<std::unique_ptr<compositor::headless::HeadlessRenderer>>(std::size_t index)>;

class LookThreads {
public:
    // Starts a thread per entry of `owners`; each makes its renderer and runs the reactive gauges
    // it owns over `warmup`. Fails, with no thread left, when a renderer cannot be made.
    // `busy_ns`, when given, gets each thread's drawing time.
    [[nodiscard]] static Result<std::unique_ptr<LookThreads>> start(std::vector<std::vector<std::uint64_t>> owners,
                                                                    const LookRendererFactory& make,
                                                                    std::span<const compositor::headless::FrameInputs> warmup,
                                                                    std::atomic<std::uint64_t>* busy_ns = nullptr);
    ~LookThreads();
    LookThreads(const LookThreads&) = delete;
    LookThreads& operator=(const LookThreads&) = delete;

    // What a frame's looks draw from; everything it points to stays until its patches are taken.
    struct Frame {
        compositor::headless::VideoPlanes picture;
        const compositor::headless::FrameInputs* inputs = nullptr;
        const compositor::headless::OverlayFrameState* state = nullptr;
    };
    // Queues a frame on every thread.
    void submit(Frame frame);
    // The oldest queued frame's patches once every thread drew its share, waiting for them when
    // `wait`; nullopt when none is queued (or, without waiting, not done yet).
    [[nodiscard]] std::optional<std::vector<compositor::headless::LookPatch>> take_oldest(bool wait);
    [[nodiscard]] std::size_t in_flight() const;
    [[nodiscard]] std::size_t threads() const { return threads_.size(); }

private:
    struct Queued {
        Frame frame;
        std::vector<std::vector<compositor::headless::LookPatch>> parts;  // by thread
        std::size_t done = 0;
    };
    LookThreads() = default;
    void run(std::size_t index, std::span<const std::uint64_t> own, const LookRendererFactory& make);

    std::vector<std::vector<std::uint64_t>> owners_;
    std::atomic<std::uint64_t>* busy_ns_ = nullptr;
    std::vector<compositor::headless::FrameInputs> warmup_;  // read by the threads before their first frame
    mutable std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable done_;
    std::deque<std::unique_ptr<Queued>> queue_;  // guarded by mutex_; in submission order
    std::uint64_t first_ = 0;                    // guarded by mutex_: the number of queue_.front()
    std::vector<std::uint64_t> next_;            // guarded by mutex_: each thread's next frame's number
    std::size_t started_ = 0;                    // guarded by mutex_: threads with a renderer or a failure
    std::optional<std::string> failure_;         // guarded by mutex_
    bool stopping_ = false;                      // guarded by mutex_
    std::vector<std::thread> threads_;
};

}  // namespace corvanta::export_::gpu_thread
