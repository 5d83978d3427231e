#include "export/gpu_thread/overlay_workers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <pthread.h>
#include <sys/mman.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <fmt/format.h>

#include "compositor/canvas/lottie_cache.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/kept_elements.h"
#include "compositor/headless/animation_clips.h"
#include "compositor/headless/sdr_cpu_blend.h"
#include "compositor/renders/celebration_player.h"
#include "core/log.h"
#include "export/gpu_thread/own_planes.h"
#include "export/service/pipeline_stats.h"

namespace corvanta::export_::gpu_thread {

namespace {

using compositor::headless::OverlayByteOrder;
using compositor::headless::OverlayPixels;
using service::PipelineMessage;

// The planes of an upright 8-bit 4:2:0 or 4:2:2 picture at the output size, as the blend reads them.
compositor::headless::SdrPlaneRefs frame_planes(AVFrame& p, std::uint32_t height) {
    const auto ys = static_cast<std::size_t>(p.linesize[0]), us = static_cast<std::size_t>(p.linesize[1]),
               vs = static_cast<std::size_t>(p.linesize[2]);
    const bool full = p.format == AV_PIX_FMT_YUV422P;
    const std::size_t ch = full ? height : height / 2;
    return {p.data[0], p.data[1], p.data[2], ys * height, us * ch, vs * ch, ys, us, vs, full};
}

// A worker's own players of the export's documents. A document that fails here failed for the
// renderer too, which said so; its element shows the placeholder and its clips are left out.
compositor::overlay::LottieCache worker_players(std::span<const AnimationSource> sources) {
    compositor::overlay::LottieCache cache;
    for (const auto& s : sources)
        if (s.bytes) (void)compositor::lottie::animation::load_from_bytes(cache, s.key, *s.bytes, s.width, s.height);
    return cache;
}

}  // namespace

std::size_t default_overlay_workers() {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(cores / 4, 2, 6);
}

WorkerCount export_worker_count(std::size_t most, bool looks_beside) {
    return {std::min<std::size_t>(looks_beside ? 4 : 1, most), most};
}

OverlayWorkers::OverlayWorkers(const compositor::headless::DrawingInputs& drawing, std::uint32_t width, std::uint32_t height,
                               compositor::headless::ColorMatrix matrix, WorkerCount workers, std::atomic<std::uint64_t>* busy_ns,
                               const std::atomic<std::uint64_t>* encoder_idle_ns,
                               service::Receiver<service::PlaneBuffers>* recycled_planes, WorkerAnimations animations,
                               bool full_height_chroma)
    : drawing_(drawing),
      width_(width),
      height_(height),
      matrix_(matrix),
      full_height_chroma_(full_height_chroma),
      most_workers_(std::max<std::size_t>(workers.most, 1)),
      busy_ns_(busy_ns),
      encoder_idle_ns_(encoder_idle_ns),
      recycled_planes_(recycled_planes),
      animations_(animations) {
    const std::size_t first = std::clamp<std::size_t>(workers.first, 1, most_workers_);
    busy_.assign(most_workers_, 0);
    drawn_.assign(most_workers_, 0);
    for (std::size_t i = 0; i < first; ++i) threads_.emplace_back([this, i] { work(i); });
}

OverlayWorkers::~OverlayWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_ready_.notify_all();
    for (auto& t : threads_) t.join();
}

void OverlayWorkers::submit(OverlayJob job) {
    auto slot = std::make_unique<Slot>();
    slot->job = std::move(job);
    if (slot->job.segments) slot->job.inputs.segment_state->state = &*slot->job.segments;
    {
        std::lock_guard lock(mutex_);
        slot->submitted_at = std::chrono::steady_clock::now();
        slots_.push_back(std::move(slot));
    }
    // The first worker by rank not drawing takes it: every one wakes to see whether it is that one.
    work_ready_.notify_all();
}

std::vector<std::size_t> OverlayWorkers::frames_drawn() const {
    std::lock_guard lock(mutex_);
    return {drawn_.begin(), drawn_.begin() + static_cast<std::ptrdiff_t>(threads_.size())};
}

std::size_t OverlayWorkers::in_flight() const {
    std::lock_guard lock(mutex_);
    return slots_.size();
}

void OverlayWorkers::pass(PipelineMessage message) {
    auto slot = std::make_unique<Slot>();
    slot->taken = true;
    slot->result.emplace(std::move(message));
    std::lock_guard lock(mutex_);
    slots_.push_back(std::move(slot));
}

std::optional<Result<PipelineMessage>> OverlayWorkers::take_oldest(bool wait) {
    std::unique_lock lock(mutex_);
    if (slots_.empty()) return std::nullopt;
    if (!wait && !slots_.front()->result) return std::nullopt;
    std::chrono::steady_clock::duration waited{};
    if (!slots_.front()->result) {
        const auto start = std::chrono::steady_clock::now();
        result_ready_.wait(lock, [&] { return slots_.front()->result.has_value(); });
        // Until the frame was done: the time this thread then took to get a core back is the
        // machine's, not the drawing's.
        waited = std::max(slots_.front()->done_at - start, std::chrono::steady_clock::duration{});
    }
    auto out = std::move(slots_.front()->result);
    slots_.pop_front();
    lock.unlock();
    weigh_waits(waited);
    return out;
}

void OverlayWorkers::weigh_waits(std::chrono::steady_clock::duration waited) {
    ++taken_;
    if (taken_ <= k_warm_up || threads_.size() >= most_workers_) return;
    const auto now = std::chrono::steady_clock::now();
    if ((taken_ - k_warm_up) % k_window == 1) {
        window_start_ = now;
        window_waited_ = {};
        if (encoder_idle_ns_) window_encoder_idle_start_ = encoder_idle_ns_->load();
        window_workless_start_ = workless_ns_.load();
        return;
    }
    window_waited_ += waited;
    if ((taken_ - k_warm_up) % k_window != 0) return;
    const auto elapsed = now - window_start_;
    const auto share = [&](std::chrono::steady_clock::duration d) {
        return std::min(0.9, std::chrono::duration<double>(d) / std::chrono::duration<double>(elapsed));
    };
    // Waiting a share f of the time, the workers draw 1 - f of what is asked: n / (1 - f) are needed.
    // Where the encoder's idle time is known, its share stands for f, and two more things must
    // hold in this stretch and the one before: the encoder waited for frames, and the workers
    // were seldom without a frame to draw. A wait here while the encoder still had frames queued,
    // while the workers had time to spare (the frame was late, not the drawing short of hands), or
    // in a moment's stall of the whole machine is no reason to hold another canvas for the rest of
    // the export. Time to spare is time spent waiting for a frame: a worker held off the cores by
    // other work on the machine has none, though it draws for only part of the time.
    double f = share(window_waited_);
    bool starved = window_waited_ * 10 > elapsed;
    if (encoder_idle_ns_) {
        const std::chrono::nanoseconds idle(encoder_idle_ns_->load() - window_encoder_idle_start_);
        const std::chrono::nanoseconds workless(workless_ns_.load() - window_workless_start_);
        const auto n = static_cast<std::int64_t>(threads_.size());
        starved = starved && idle * 10 > elapsed && workless * 4 < elapsed * n;
        f = std::min(f, share(idle));
        const bool before = starved_before_;
        starved_before_ = starved;
        if (!before) return;
    }
    if (!starved) return;
    const auto n = static_cast<double>(threads_.size());
    const auto wanted = static_cast<std::size_t>(std::ceil(n / (1.0 - f)));
    const std::size_t missing = wanted > threads_.size() ? wanted - threads_.size() : 1;
    const std::size_t add = std::clamp<std::size_t>(missing, 1, most_workers_ - threads_.size());
    for (std::size_t i = 0; i < add; ++i) {
        const std::size_t rank = threads_.size();
        threads_.emplace_back([this, rank] { work(rank); });
    }
    starved_before_ = false;
    log::event(log::Level::Info, "corvanta::export::overlay_workers", "drawing worker added: frames waited for their drawing",
               {{"workers", std::to_string(threads_.size())}, {"frame", std::to_string(taken_)}});
}

void OverlayWorkers::work(std::size_t rank) {
    pthread_setname_np(pthread_self(), "export-overlay");
    // A worker draws frame after frame of one layout: lap tables and dials whose values hold are put
    // back whole.
    const compositor::drawing::KeepWholeElements keep_whole;
    auto made = compositor::drawing::ExportFrame::create(width_, height_);
    std::optional<compositor::drawing::ExportFrame> canvas;
    if (made) canvas.emplace(std::move(*made));
    // Written through once before the first frame. Drawing reads pixels before it writes them: a
    // page first read is the kernel's shared zero page, and the first write after copies it and
    // flushes the TLB of every core the export's threads run on (x264's take them all), thousands
    // of times in an export's first half second. Written first, a page costs one fault and no
    // flush; the canvas then holds all its pages from the start, within the memory the decoder's
    // fewer frame threads at 1080p leave.
    if (canvas) {
        const auto px = canvas->pixels();
        (void)madvise(px.data, static_cast<std::size_t>(px.stride) * px.height, MADV_POPULATE_WRITE);
        canvas->mark_transparent();  // still zero: the first clear has nothing to wipe
    }
    // A player draws one frame at a time: each worker plays the animations with its own, and as
    // they draw a frame from its time alone, any worker draws the frame the renderer would.
    compositor::overlay::LottieCache players = worker_players(animations_.sources);
    const compositor::renders::LottieCelebrationPlayer celebration(players);
    const bool playing = !players.empty();
    std::vector<compositor::headless::OverlayBox> boxes;
    while (true) {
        Slot* slot = nullptr;
        {
            std::unique_lock lock(mutex_);
            // A frame goes to the first worker by rank not drawing one: while one worker keeps up,
            // it draws every frame with its canvas and caches, which stay in its core's cache,
            // and the others' lie untouched. Spread over all of them, each frame met caches a
            // few frames old, and three canvases crowded x264 out of the shared cache.
            const auto untaken = [&] { return std::any_of(slots_.begin(), slots_.end(), [](const auto& s) { return !s->taken; }); };
            const auto mine = [&] {
                return stopping_ || (untaken() && std::all_of(busy_.begin(), busy_.begin() + static_cast<std::ptrdiff_t>(rank),
                                                              [](char b) { return b != 0; }));
            };
            std::optional<std::chrono::steady_clock::time_point> idle_from;
            if (!mine()) {
                idle_from = std::chrono::steady_clock::now();
                work_ready_.wait(lock, mine);
            }
            if (stopping_) return;
            busy_[rank] = 1;
            ++drawn_[rank];
            for (auto& s : slots_)
                if (!s->taken) {
                    s->taken = true;
                    slot = s.get();
                    break;
                }
            // Another frame waits: the next worker by rank takes it now that this one is busy.
            if (untaken()) work_ready_.notify_all();
            // Without a frame until this one came, not until this thread got a core back.
            if (idle_from && slot->submitted_at > *idle_from)
                service::add_duration(workless_ns_, slot->submitted_at - *idle_from);
        }
        Result<PipelineMessage> result = fail(made ? std::string("no overlay frame") : made.error().message);
        const auto start = std::chrono::steady_clock::now();
        if (canvas) {
            auto& job = slot->job;
            auto& f = job.frame;
            canvas->clear();
            const auto looks = compositor::headless::look_patch_steps(*canvas, job.looks);
            compositor::headless::draw_export_overlays(drawing_, job.state, job.inputs, *canvas,
                                                       compositor::headless::OverlayPass::Composite,
                                                       playing ? &celebration : nullptr, job.looks.empty() ? nullptr : &looks,
                                                       playing ? &players : nullptr);
            // The clips lie on top of every element.
            if (!animations_.tracks.empty())
                compositor::headless::draw_animation_clips(*canvas, animations_.tracks, job.inputs.timeline_time, players,
                                                           compositor::headless::frame_viewport(drawing_, job.inputs));
            const auto ink = canvas->ink_bounds();
            // The decoded picture is blended where it lies and goes to the encoder as it is. One the
            // decoder or the filters still hold is copied into planes of our own, which the pipeline
            // hands back for reuse: a fresh frame-sized buffer from av_frame_make_writable, freed
            // later, makes glibc raise its mmap threshold, and from then on every frame buffer of
            // the decoder, filters and encoder comes from heaps that keep their high-water mark.
            // Asked once the overlay is drawn, when the decoder may have let the picture go; one no
            // ink lies over is never written, so it goes as it is, held or not.
            const bool in_place = f.frame && (ink.empty() || av_frame_is_writable(f.frame.get()));
            if (!in_place) pack_into_own_buffers(f, 1, recycled_planes_);
            const auto px = canvas->pixels();
            const OverlayPixels overlay{px.data, static_cast<std::size_t>(px.stride) * px.height, width_, height_,
                                        OverlayByteOrder::Bgra};
            const compositor::headless::SdrPlaneRefs planes =
                in_place
                    ? frame_planes(*f.frame, height_)
                    : compositor::headless::SdrPlaneRefs{f.y.data(), f.u.data(), f.v.data(), f.y.size(), f.u.size(),
                                                         f.v.size(), f.y_stride, f.u_stride, f.v_stride, full_height_chroma_};
            // Only where the drawing reached: the rest of the overlay is transparent.
            boxes.clear();
            for (const auto& b : canvas->ink_boxes()) boxes.push_back({b.x0, b.y0, b.x1, b.y1});
            // The blend leaves the overlay transparent as it goes, so the next frame's clear has
            // nothing left to wipe.
            auto st = ink.empty() ? Status(ok())
                                  : compositor::headless::blend_overlay_sdr_fixed_in_wiping(planes, width_, height_, px.data,
                                                                                            overlay, matrix_, boxes);
            if (st && !ink.empty()) canvas->mark_transparent();
            if (st && in_place)
                result = PipelineMessage(PipelineMessage::EncodeFrame{{}, {}, {}, f.pts, std::move(f.frame)});
            else if (st)
                result = PipelineMessage(PipelineMessage::EncodeFrame{std::move(f.y), std::move(f.u), std::move(f.v), f.pts});
            else
                result = tl::unexpected(st.error());
        }
        if (busy_ns_) service::add_duration(*busy_ns_, std::chrono::steady_clock::now() - start);
        {
            std::lock_guard lock(mutex_);
            slot->result = std::move(result);
            slot->done_at = std::chrono::steady_clock::now();
            busy_[rank] = 0;
        }
        result_ready_.notify_all();
    }
}

}  // namespace corvanta::export_::gpu_thread
