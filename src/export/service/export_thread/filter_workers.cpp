/*
 * Runs several frames at once through separate filter graphs, one graph per thread, and returns
 * the results in submission order. Frame n goes to worker n % count and its result is read back
 * from that same worker, so order holds without sorting. This depends on a worker sending one
 * result per frame, errors included. The counters behind it are plain integers, so submit,
 * take_oldest and in_flight belong on one thread.
 */
#include "export/service/export_thread/filter_workers.h"

#include <algorithm>
#include <chrono>
#include <system_error>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include "core/thread_setup.h"

namespace corvanta::export_::service::export_thread::job {

namespace {

using Clock = std::chrono::steady_clock;

// One frame in may give none, one or several out, so the sink is drained before the next input; an
// empty vector is a valid result.
FilterWorkers::Filtered filter_one(AVFilterContext* src, AVFilterContext* sink, av::FramePtr frame) {
    if (int rc = av_buffersrc_add_frame(src, frame.get()); rc < 0)
        return encoding_fail("Filter input error: " + av::error_text(rc));
    std::vector<av::FramePtr> out;
    while (true) {
        av::FramePtr f(av_frame_alloc());
        if (!f) return encoding_fail("Filter output error: " + av::error_text(AVERROR(ENOMEM)));
        if (av_buffersink_get_frame(sink, f.get()) < 0) break;
        out.push_back(std::move(f));
    }
    return out;
}

void run_worker(av::FilterGraphPtr graph, Receiver<av::FramePtr> input, Sender<FilterWorkers::Filtered> output,
                PipelineStatCounters* timings) {
    prepare_current_thread("export-filter");
    AVFilterContext* src = avfilter_graph_get_filter(graph.get(), "in");
    AVFilterContext* sink = avfilter_graph_get_filter(graph.get(), "out");
    while (auto frame = input.recv()) {
        const auto start = Clock::now();
        // A graph without these filters still answers each frame, with an error, so take_oldest is
        // not left waiting for it.
        FilterWorkers::Filtered result = src != nullptr && sink != nullptr
                                             ? filter_one(src, sink, std::move(*frame))
                                             : encoding_fail("Failed to get the filter graph's input or output");
        if (timings != nullptr) add_duration(timings->filter_ns, Clock::now() - start);
        if (!output.send(std::move(result))) return;
    }
}

tl::unexpected<ExportError> stopped() { return encoding_fail("Filter worker stopped"); }

}  // namespace

// hardware_concurrency may report 0 when unknown, which the clamp turns into 2; 12 cores give 3.
unsigned default_filter_workers() { return std::clamp(std::thread::hardware_concurrency() / 4, 2u, 4u); }

bool chain_filters(const std::string& spec) {
    std::size_t start = 0;
    while (start < spec.size()) {
        const std::size_t comma = std::min(spec.find(',', start), spec.size());
        const std::string_view piece(spec.data() + start, comma - start);
        // "null,format=nv12" has only pass-through pieces and gives false;
        // "scale=1280:720,format=nv12" gives true at its first piece.
        if (!piece.empty() && piece != "null" && !piece.starts_with("format=")) return true;
        start = comma + 1;
    }
    return false;
}

ExportOutcome<std::unique_ptr<FilterWorkers>> FilterWorkers::start(unsigned workers, const BuildGraph& build,
                                                                   PipelineStatCounters* timings) {
    std::unique_ptr<FilterWorkers> pool(new FilterWorkers());
    pool->workers_.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) {
        auto graph = build();
        // Returning early destroys the pool, whose destructor ends and joins the workers already
        // started.
        if (!graph) return tl::unexpected(graph.error());
        auto [in_tx, in_rx] = make_pipe<av::FramePtr>(0);
        auto [out_tx, out_rx] = make_pipe<Filtered>(0);
        Worker w{std::move(in_tx), std::move(out_rx), {}};
        try {
            w.thread = std::thread(run_worker, std::move(*graph), std::move(in_rx), std::move(out_tx), timings);
        } catch (const std::system_error& e) {
            return encoding_fail(std::string("Failed to spawn export pipeline thread: ") + e.what());
        }
        pool->workers_.push_back(std::move(w));
    }
    return pool;
}

FilterWorkers::~FilterWorkers() {
    // Results no one takes are dropped, and each worker ends at its next frame or wait.
    for (auto& w : workers_) {
        w.output.close();
        w.input.reset();
    }
    for (auto& w : workers_)
        if (w.thread.joinable()) w.thread.join();
}

ExportResult FilterWorkers::submit(const AVFrame& frame) {
    av::FramePtr ref(av_frame_clone(&frame));
    if (!ref) return encoding_fail("Filter input error: " + av::error_text(AVERROR(ENOMEM)));
    if (!workers_[submitted_ % workers_.size()].input.send(std::move(ref))) return stopped();
    // Counted only once the send succeeds, so a failed submit leaves no result for take_oldest to
    // expect.
    ++submitted_;
    return {};
}

FilterWorkers::Filtered FilterWorkers::take_oldest() {
    if (in_flight() == 0) return encoding_fail("No frame is being filtered");
    auto result = workers_[taken_ % workers_.size()].output.recv();
    // Advances on failure too, to stay in step with the workers' turns.
    ++taken_;
    if (!result) return stopped();
    return std::move(*result);
}

ExportOutcome<std::unique_ptr<FilterWorkers>> start_filter_workers(const VideoFilterGraphInputs& in, unsigned workers,
                                                                   PipelineStatCounters* timings) {
    // Null here is a success, so the caller has to test the pointer as well as the outcome.
    if (workers <= 1 || !chain_filters(effective_filter_spec(in))) return std::unique_ptr<FilterWorkers>();
    VideoFilterGraphInputs one = in;
    one.graph_threads = 1;
    one.scale_threads = 1;
    one.announce = false;
    // Capturing the local by reference holds because start calls build only before it returns, on
    // this thread.
    return FilterWorkers::start(
        workers, [&one] { return build_video_filter_graph(one); }, timings);
}

}  // namespace corvanta::export_::service::export_thread::job
