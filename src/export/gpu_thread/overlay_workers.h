#pragma once
// Draws and blends the overlays of several frames at once. The overlay of a frame depends only on
// its time and its inputs, so each worker draws with its own Cairo frame (and its own caches) and
// blends into the frame's planes; the frames leave in the order they came. Used for the CPU-blend
// path when nothing showing needs the GPU; each worker plays the export's animations with players
// of its own.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "compositor/headless/composite_shaders.h"
#include "compositor/headless/drawing_inputs.h"
#include "compositor/headless/frame_inputs.h"
#include "compositor/headless/look_patches.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/segment_overlay/state.h"
#include "core/result.h"
#include "export/export_job.h"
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

// The most drawing workers an export uses on this machine: a quarter of the cores, 2 to 6.
[[nodiscard]] std::size_t default_overlay_workers();

// Drawing workers to start with and the most to grow to. Each holds a frame-sized canvas and its
// own caches, so an export starts with as few as keep the encoder fed and adds more only while
// the frames wait for their drawing.
struct WorkerCount {
    std::size_t first = 1;
    std::size_t most = 1;
};

// An export's pool, up to `most`. Frames go to the first worker by rank not drawing one, so the
// first worker draws most frames and its caches stay warm; one to start with draws a 1080p
// layout, its segment cards and busy stretches included, in a fraction of the encoder's time per
// frame, and the pool grows when frames wait (as it does on a loaded machine). Every further
// canvas started idle only adds its pages and caches to the export's CPU and memory. Four where
// GPU looks are drawn on look threads beside (`looks_beside`): the frames in flight, one more for
// each worker, are what those threads draw ahead by.
[[nodiscard]] WorkerCount export_worker_count(std::size_t most, bool looks_beside);

// What the workers play: the animation clips, and the documents of those, the animation elements
// and the celebration. Both must outlive the workers.
struct WorkerAnimations {
    std::span<const project::AnimationTrack> tracks;
    std::span<const AnimationSource> sources;
};

class OverlayWorkers {
public:
    // `drawing` must outlive the workers; it is only read.
    // The drawing and blending time of every frame is added to `busy_ns`. `encoder_idle_ns`, when
    // given, is the time the stage after the workers has spent waiting for its input so far.
    // Every call below comes from one thread, the one that feeds the workers.
    // `full_height_chroma`: the frames' own planes are 4:2:2, not 4:2:0.
    OverlayWorkers(const compositor::headless::DrawingInputs& drawing, std::uint32_t width, std::uint32_t height,
                   compositor::headless::ColorMatrix matrix, WorkerCount workers, std::atomic<std::uint64_t>* busy_ns,
                   const std::atomic<std::uint64_t>* encoder_idle_ns = nullptr,
                   service::Receiver<service::PlaneBuffers>* recycled_planes = nullptr, WorkerAnimations animations = {},
                   bool full_height_chroma = false);
    ~OverlayWorkers();
    OverlayWorkers(const OverlayWorkers&) = delete;
    OverlayWorkers& operator=(const OverlayWorkers&) = delete;

    // Queues a frame to be drawn and blended. Call only while in_flight() < capacity().
    void submit(OverlayJob job);
    // Queues a message that needs no drawing (audio, an untouched frame) to leave in its turn.
    void pass(service::PipelineMessage message);
    // The oldest queued message once it is done, waiting for it when `wait`; nullopt when none is
    // queued (or, without waiting, when the oldest is not done yet). Past the first frames,
    // workers are added when over a stretch of frames more than a tenth of the time went into
    // waiting here (the drawing, not the encoder or the decoder, holds the export back): as many
    // as that share of waiting says are missing. Where the encoder's idle time is known, in two
    // stretches running the encoder must also have waited more than a tenth of the time and the
    // workers waited for frames to draw less than a quarter of it: while the encoder has frames
    // queued, or the workers have time to spare, another worker only holds another canvas.
    [[nodiscard]] std::optional<Result<service::PipelineMessage>> take_oldest(bool wait);
    [[nodiscard]] std::size_t in_flight() const;
    // Frames in flight: two more than the workers, so none idles while the next is handed over.
    [[nodiscard]] std::size_t capacity() const { return threads_.size() + 2; }
    [[nodiscard]] std::size_t workers() const { return threads_.size(); }
    // The frames each worker has taken so far, by rank: a frame goes to the first worker by rank
    // not drawing one.
    [[nodiscard]] std::vector<std::size_t> frames_drawn() const;

    // Frames taken before the waits are counted (the encoder takes its first frames faster than
    // its pace), and the stretch of frames the waits are weighed over.
    static constexpr std::size_t k_warm_up = 90;
    static constexpr std::size_t k_window = 15;

private:
    struct Slot {
        OverlayJob job;
        std::optional<Result<service::PipelineMessage>> result;       // guarded by mutex_
        bool taken = false;                                           // guarded by mutex_
        std::chrono::steady_clock::time_point submitted_at, done_at;  // guarded by mutex_
    };
    // `rank`: the worker's place in the order frames are offered in.
    void work(std::size_t rank);
    void weigh_waits(std::chrono::steady_clock::duration waited);

    const compositor::headless::DrawingInputs& drawing_;
    std::uint32_t width_, height_;
    compositor::headless::ColorMatrix matrix_;
    bool full_height_chroma_;
    std::size_t most_workers_;
    std::atomic<std::uint64_t>* busy_ns_;
    const std::atomic<std::uint64_t>* encoder_idle_ns_;
    service::Receiver<service::PlaneBuffers>* recycled_planes_;  // thread-safe: the channel locks
    WorkerAnimations animations_;                                // only read
    // The feeding thread's own: frames taken, and the waits of the current stretch.
    std::size_t taken_ = 0;
    std::chrono::steady_clock::time_point window_start_;
    std::chrono::steady_clock::duration window_waited_{};
    std::uint64_t window_encoder_idle_start_ = 0;
    bool starved_before_ = false;  // the stretch before this one held the encoder back too
    std::uint64_t window_workless_start_ = 0;
    // The time the workers have waited for a frame to draw so far, summed over them.
    std::atomic<std::uint64_t> workless_ns_{0};
    mutable std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable result_ready_;
    std::deque<std::unique_ptr<Slot>> slots_;  // guarded by mutex_; in submission order
    bool stopping_ = false;                    // guarded by mutex_
    std::vector<char> busy_;                   // guarded by mutex_; by rank, the workers drawing a frame
    std::vector<std::size_t> drawn_;           // guarded by mutex_; by rank, the frames each has taken
    std::vector<std::thread> threads_;
};

}  // namespace corvanta::export_::gpu_thread
