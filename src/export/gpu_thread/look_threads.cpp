/*
 * Draws the GPU-made looks of overlay frames on several threads, each with its own renderer and a
 * fixed share of the elements. Frames enter a queue in submission order; every worker goes through
 * that queue at its own pace and stores its patches in its own slot of the frame's entry. A frame
 * can be taken once all workers have filled their slots, and frames leave in the order they came.
 * One mutex guards the queue, counters and stop flag, while drawing and read-back run with it
 * released.
 */
#include "export/gpu_thread/look_threads.h"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>
#include <pthread.h>

#include "compositor/headless/overlay_drawing.h"
#include "export/service/pipeline_stats.h"

namespace corvanta::export_::gpu_thread {

// Collects the distinct GPU-drawn elements in plan order and deals them out in turn, then sorts
// each share. Looks 2, 5 and 7 over two threads give {2, 7} and {5}. The result is empty with
// fewer than two looks or threads, as there is nothing to split; otherwise no share is empty.
std::vector<std::vector<std::uint64_t>> look_owners(const compositor::headless::DrawingInputs& drawing,
                                                    std::span<const compositor::layout::OverlayElement> elements,
                                                    std::size_t threads) {
    std::vector<std::uint64_t> looks;
    for (const auto& step : compositor::headless::export_render_plan(drawing, elements))
        if (step.tag == compositor::headless::RenderPlanStep::Tag::Gpu && step.first < elements.size() &&
            std::find(looks.begin(), looks.end(), step.first) == looks.end())
            looks.push_back(step.first);
    std::vector<std::vector<std::uint64_t>> owners;
    if (looks.size() < 2 || threads < 2) return owners;
    owners.resize(std::min(threads, looks.size()));
    for (std::size_t i = 0; i < looks.size(); ++i) owners[i % owners.size()].push_back(looks[i]);
    for (auto& own : owners) std::sort(own.begin(), own.end());
    return owners;
}

Result<std::unique_ptr<LookThreads>> LookThreads::start(std::vector<std::vector<std::uint64_t>> owners,
                                                        const LookRendererFactory& make,
                                                        std::span<const compositor::headless::FrameInputs> warmup,
                                                        std::atomic<std::uint64_t>* busy_ns) {
    std::unique_ptr<LookThreads> t(new LookThreads());
    t->owners_ = std::move(owners);
    t->busy_ns_ = busy_ns;
    t->warmup_.assign(warmup.begin(), warmup.end());
    t->next_.assign(t->owners_.size(), 0);
    // One renderer is made at a time; each thread reads `make` only until its own is made.
    for (std::size_t i = 0; i < t->owners_.size(); ++i) {
        // The thread holds a raw pointer to the heap object, which stays valid when the unique_ptr
        // is returned because the destructor joins every thread.
        t->threads_.emplace_back([p = t.get(), i, &make] { p->run(i, p->owners_[i], make); });
        std::unique_lock lock(t->mutex_);
        t->done_.wait(lock, [&] { return t->started_ == i + 1; });
        if (t->failure_) {
            const std::string text = *t->failure_;
            lock.unlock();
            return fail(text);  // the destructor ends the threads that did start
        }
    }
    return t;
}

LookThreads::~LookThreads() {
    {
        // Set under the mutex so that a worker cannot check the flag, miss the notification and
        // then sleep for good.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_ready_.notify_all();
    for (auto& t : threads_) t.join();
}

void LookThreads::run(std::size_t index, std::span<const std::uint64_t> own, const LookRendererFactory& make) {
    pthread_setname_np(pthread_self(), fmt::format("export-look-{}", index).c_str());
    // Made, used and let go on this thread, where its context is current.
    auto renderer = make(index);
    {
        std::lock_guard lock(mutex_);
        if (!renderer) {
            failure_ = renderer.error().message;
            stopping_ = true;
        }
        // Counted on failure too, since start() waits for this number before it looks at the
        // failure.
        ++started_;
    }
    done_.notify_all();
    if (!renderer) return;
    // Before this thread's first frame, so the gauges it owns start where one thread's would.
    (*renderer)->warm_up_looks(warmup_, own);
    // The frame drawn and not read back yet: read after the next one is drawn, so the rasteriser
    // works on it meanwhile, or at once when no next frame is queued.
    struct Drawn {
        std::uint64_t number = 0;
        compositor::headless::HeadlessRenderer::DrawnLooks looks;
        std::chrono::steady_clock::duration took{};
    };
    std::optional<Drawn> drawn;
    const auto read = [&](Drawn& d) {
        const auto start = std::chrono::steady_clock::now();
        auto patches = (*renderer)->read_looks(std::move(d.looks));
        // Adds drawing and reading time but not the gap between them: 3 ms of drawing and 2 ms of
        // reading count as 5 ms. Workers overlap, so the sum can exceed elapsed time.
        if (busy_ns_) service::add_duration(*busy_ns_, d.took + (std::chrono::steady_clock::now() - start));
        return patches;
    };
    std::unique_lock lock(mutex_);
    while (true) {
        // Frame numbers count from the first submission, and first_ is the number of the queue's
        // front. With first_ at 10 and three queued frames, 12 is at index 2 and 13 is not there
        // yet.
        const auto queued = [&] { return next_[index] < first_ + queue_.size(); };
        // With a drawn frame in hand the worker must not sleep, or that frame would stay unread
        // until another arrived.
        if (!drawn) work_ready_.wait(lock, [&] { return stopping_ || queued(); });
        if (stopping_) break;
        std::optional<Drawn> next;
        if (queued()) {
            const Frame frame = queue_[next_[index] - first_]->frame;
            const std::uint64_t number = next_[index]++;
            lock.unlock();
            const auto start = std::chrono::steady_clock::now();
            next = Drawn{number, (*renderer)->draw_looks(frame.picture, *frame.inputs, own, frame.state), {}};
            next->took = std::chrono::steady_clock::now() - start;
        } else {
            lock.unlock();
        }
        std::vector<compositor::headless::LookPatch> patches;
        std::uint64_t number = 0;
        const bool done = drawn.has_value();
        if (done) {
            patches = read(*drawn);
            number = drawn->number;
        }
        drawn = std::move(next);
        lock.lock();
        if (!done) continue;
        // The index is worked out afresh because first_ may have moved while the lock was
        // released. The entry itself is still queued, as it cannot be taken before this worker's
        // part is counted.
        Queued& q = *queue_[number - first_];
        q.parts[index] = std::move(patches);
        ++q.done;
        if (q.done == owners_.size()) done_.notify_all();
    }
    // Any unread frame is dropped here, before the renderer that drew it goes.
    drawn.reset();
    lock.unlock();
    renderer->reset();
}

void LookThreads::submit(Frame frame) {
    auto q = std::make_unique<Queued>();
    q->frame = frame;
    // One slot per worker, sized before the entry becomes visible to them.
    q->parts.resize(owners_.size());
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(q));
    }
    work_ready_.notify_all();
}

// Returns nothing for an empty queue, even when asked to wait, or for an unfinished front when not
// waiting. A later frame that finishes early stays behind the front.
std::optional<std::vector<compositor::headless::LookPatch>> LookThreads::take_oldest(bool wait) {
    std::unique_lock lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    if (wait)
        done_.wait(lock, [&] { return queue_.front()->done == owners_.size(); });
    else if (queue_.front()->done < owners_.size())
        return std::nullopt;
    auto q = std::move(queue_.front());
    queue_.pop_front();
    ++first_;
    lock.unlock();
    // The patches are looked up by element when laid, so their order between threads is free.
    std::vector<compositor::headless::LookPatch> patches;
    for (auto& part : q->parts) std::move(part.begin(), part.end(), std::back_inserter(patches));
    return patches;
}

std::size_t LookThreads::in_flight() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace corvanta::export_::gpu_thread
