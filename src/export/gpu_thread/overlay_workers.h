#pragma once
// Draws and blends the overlays of several frames at once. The overlay of a frame depends only on
// its time and its inputs, so each worker draws with its own Cairo frame (and its own caches) and
// blends into the frame's planes; the frames leave in the order they came. Used for the CPU-blend
// path when nothing showing needs the GPU or the renderer's Lottie players.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "compositor/headless/composite_shaders.h"
#include "compositor/headless/drawing_inputs.h"
#include "compositor/headless/frame_inputs.h"
#include "compositor/headless/look_patches.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/segment_overlay/state.h"
#include "core/result.h"
#include "export/service/pipeline_message.h"

namespace corvanta::export_::gpu_thread {

// One frame's work: the decoded frame and everything its overlay is drawn from, owned.
struct OverlayJob {
    service::PipelineMessage::VideoFrame frame;
    compositor::headless::FrameInputs inputs;  // segment_state, when set, points into `segments`
    std::optional<compositor::segment_overlay::state::SegmentOverlayState> segments;
    compositor::headless::OverlayFrameState state;
    // The frame's GPU looks, drawn already, laid over the canvas in their steps.
    std::vector<compositor::headless::LookPatch> looks;
};

// How many drawing workers an export uses on this machine: a quarter of the cores, 2 to 6.
[[nodiscard]] std::size_t default_overlay_workers();

class OverlayWorkers {
public:
    // `drawing` must outlive the workers; it is only read.
    // The drawing and blending time of every frame is added to `busy_ns`.
    OverlayWorkers(const compositor::headless::DrawingInputs& drawing, std::uint32_t width, std::uint32_t height,
                   compositor::headless::ColorMatrix matrix, std::size_t workers, std::atomic<std::uint64_t>* busy_ns);
    ~OverlayWorkers();
    OverlayWorkers(const OverlayWorkers&) = delete;
    OverlayWorkers& operator=(const OverlayWorkers&) = delete;

    // Queues a frame to be drawn and blended. Call only while in_flight() < capacity().
    void submit(OverlayJob job);
    // Queues a message that needs no drawing (audio, an untouched frame) to leave in its turn.
    void pass(service::PipelineMessage message);
    // The oldest queued message once it is done, waiting for it when `wait`; nullopt when none is
    // queued (or, without waiting, when the oldest is not done yet).
    [[nodiscard]] std::optional<Result<service::PipelineMessage>> take_oldest(bool wait);
    [[nodiscard]] std::size_t in_flight() const;
    [[nodiscard]] std::size_t capacity() const { return capacity_; }

private:
    struct Slot {
        OverlayJob job;
        std::optional<Result<service::PipelineMessage>> result;  // guarded by mutex_
        bool taken = false;                                      // guarded by mutex_
    };
    void work();

    const compositor::headless::DrawingInputs& drawing_;
    std::uint32_t width_, height_;
    compositor::headless::ColorMatrix matrix_;
    std::size_t capacity_;
    std::atomic<std::uint64_t>* busy_ns_;
    mutable std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable result_ready_;
    std::deque<std::unique_ptr<Slot>> slots_;  // guarded by mutex_; in submission order
    bool stopping_ = false;                    // guarded by mutex_
    std::vector<std::thread> threads_;
};

}  // namespace corvanta::export_::gpu_thread
