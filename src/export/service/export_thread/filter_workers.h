#pragma once
// Frames through copies of the export's filter graph on threads of their own, several frames at
// once, coming back in the order they went in. A graph's filters (resize, turn, flip, crop, pad,
// tone map, format) keep nothing from one frame to the next, so each copy gives a frame the
// picture the one graph would.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "export/export_error.h"
#include "export/ffmpeg/av_ptr.h"
#include "export/service/export_thread/filter_graphs.h"
#include "export/service/pipe.h"
#include "export/service/pipeline_stats.h"

namespace corvanta::export_::service::export_thread::job {

// A quarter of the machine's cores, two to four: a 4K resize a frame on one core keeps up with
// the encoder on three of them, and a busy machine still lends each a share.
[[nodiscard]] unsigned default_filter_workers();

// Whether the chain does any work the workers would take off the decoding thread: anything but
// the pixel format the frames already leave in ("format=..." alone hands them on as they are).
[[nodiscard]] bool chain_filters(const std::string& spec);

class FilterWorkers {
public:
    using BuildGraph = std::function<ExportOutcome<av::FilterGraphPtr>()>;
    using Filtered = ExportOutcome<std::vector<av::FramePtr>>;

    // `workers` threads, each with the graph `build` makes it. Time in the graphs is added to
    // `timings->filter_ns` (summed over the threads) when `timings` is given.
    static ExportOutcome<std::unique_ptr<FilterWorkers>> start(unsigned workers, const BuildGraph& build,
                                                               PipelineStatCounters* timings);
    ~FilterWorkers();
    FilterWorkers(const FilterWorkers&) = delete;
    FilterWorkers& operator=(const FilterWorkers&) = delete;

    // Hands a reference to `frame` to the next worker; the frame's buffers must not be written
    // while it is in flight (decoders and the stitcher give each frame buffers of its own).
    ExportResult submit(const AVFrame& frame);
    // The frames the graph gave for the oldest submitted frame, waiting for them.
    Filtered take_oldest();
    [[nodiscard]] std::size_t in_flight() const { return submitted_ - taken_; }
    // Submitted frames beyond which the oldest is taken first: each worker has one at work and
    // one waiting.
    [[nodiscard]] std::size_t depth() const { return 2 * workers_.size(); }

private:
    struct Worker {
        Sender<av::FramePtr> input;
        Receiver<Filtered> output;
        std::thread thread;
    };
    FilterWorkers() = default;
    std::vector<Worker> workers_;
    std::size_t submitted_ = 0;
    std::size_t taken_ = 0;
};

// The graph `in` describes on `workers` threads, each graph on one FFmpeg thread (slicing a frame
// across every core costs more than it gains once the frames themselves run side by side). Null
// where one worker is asked or the chain hands the frames on as they are.
ExportOutcome<std::unique_ptr<FilterWorkers>> start_filter_workers(const VideoFilterGraphInputs& in, unsigned workers,
                                                                   PipelineStatCounters* timings);

}  // namespace corvanta::export_::service::export_thread::job
