#include "export/gpu_thread/gpu_thread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <pthread.h>
#include <span>
#include <thread>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <fmt/format.h>

#include "compositor/headless/export_looks.h"
#include "compositor/headless/kelvo_bridge.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/headless/sdr_cpu_blend.h"
#include "core/log.h"
#include "export/gpu_thread/look_threads.h"
#include "export/gpu_thread/overlay_workers.h"
#include "export/gpu_thread/own_planes.h"
#include "export/service/segment_tracker/segment_tracker.h"
#include "export/service/windows_d3d_encode/d3d_encode.h"
#include "gpu/context.h"

namespace corvanta::export_::gpu_thread {

namespace {

constexpr std::string_view kTarget = "corvanta::export::service::gpu_thread";
using Clock = std::chrono::steady_clock;
using compositor::headless::HeadlessRenderer;
using service::PipelineMessage;

struct FramePlanes {
    compositor::headless::VideoPlanes planes;
};

// Plane pointers of a decoded picture or of the frame's own packed buffers.
compositor::headless::VideoPlanes planes_of(const PipelineMessage::VideoFrame& f) {
    if (f.frame) {
        const AVFrame* p = f.frame.get();
        const auto* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(p->format));
        const int shift = desc ? desc->log2_chroma_h : 1;
        const auto ch = static_cast<std::size_t>(-((-p->height) >> shift));
        auto plane = [&](int i, std::size_t rows) {
            return compositor::headless::PlaneRef{p->data[i], static_cast<std::size_t>(p->linesize[i]) * rows,
                                                  static_cast<std::size_t>(p->linesize[i])};
        };
        return {plane(0, static_cast<std::size_t>(p->height)), plane(1, ch), plane(2, ch)};
    }
    return {{f.y.data(), f.y.size(), f.y_stride}, {f.u.data(), f.u.size(), f.u_stride}, {f.v.data(), f.v.size(), f.v_stride}};
}

// The picture under the looks as the looks read it, 4:2:0: of 4:2:2 planes, every other chroma row.
compositor::headless::VideoPlanes picture_of(const PipelineMessage::VideoFrame& f, bool full_height_chroma) {
    auto p = planes_of(f);
    if (full_height_chroma) {
        p.u.stride *= 2;
        p.v.stride *= 2;
    }
    return p;
}

compositor::headless::FrameInputs frame_inputs(const ExportOverlay& overlay, const PipelineMessage::VideoFrame& f,
                                               const service::segment_tracker::SegmentTracker* segments) {
    compositor::headless::FrameInputs in;
    if (segments) {
        const auto& s = segments->state();
        in.segment_state = compositor::headless::SegmentStateRef{s.active.size(), s.completed.size(), s.enabled, &s};
    }
    in.elements = overlay.elements;
    in.sample = f.sample;
    in.ride_progress = f.route_progress;
    in.heading = f.heading;
    in.timeline_time = f.timeline_time;
    in.timing_time = f.telemetry_time;
    in.profile_time = f.track_time;
    in.track_time = f.track_time;
    in.picture = job::clip_picture_at(overlay.clip_pictures, f.timeline_time);
    return in;
}

// Whether any element draws something at time t.
bool any_clip_showing(std::span<const project::AnimationTrack> tracks, double t) {
    return std::any_of(tracks.begin(), tracks.end(), [t](const auto& track) {
        return track.visible &&
               std::any_of(track.clips.begin(), track.clips.end(), [t](const auto& c) { return c.is_visible_at(t); });
    });
}

bool any_element_showing(std::span<const compositor::layout::OverlayElement> elements, double t) {
    return std::any_of(elements.begin(), elements.end(), [t](const auto& e) {
        return e.visible && compositor::headless::visibility_factor(e, t) * e.opacity > 0.0f;
    });
}

void add(std::atomic<std::uint64_t>& counter, Clock::time_point start) { service::add_duration(counter, Clock::now() - start); }

// Completes the oldest in-flight frame into its ticket's buffers; sends it when `forward`.
Status retire_next(FrameTicket ticket, bool forward, HeadlessRenderer& renderer, const service::PipelineSender& output,
                   service::PipelineStatCounters& timings, const std::atomic<bool>& cancel) {
    const auto start = Clock::now();
    const auto r = renderer.retire_oldest_async_sdr(ticket.y, ticket.u, ticket.v, cancel);
    add(timings.readback_ns, start);
    using Kind = compositor::headless::AsyncSdrRetirement::Kind;
    if (r.kind == Kind::Failed) return fail(r.error);
    if (cancel.load()) {
        if (renderer.async_queue_length() > 0) renderer.release_in_flight_readback();
        return fail("asynchronous SDR retirement cancelled");
    }
    if (r.kind == Kind::Empty) return fail("async SDR scheduler and renderer queue diverged");
    const std::optional<std::int64_t> got_pts =
        r.has_token ? std::optional<std::int64_t>(static_cast<std::int64_t>(r.token)) : std::nullopt;
    if (r.sequence != ticket.sequence || !got_pts || *got_pts != ticket.pts)
        return fail(order_mismatch_text(ticket.sequence, ticket.pts, r.sequence, got_pts));
    if (!forward) return ok();
    PipelineMessage::EncodeFrame frame{std::move(ticket.y), std::move(ticket.u), std::move(ticket.v), ticket.pts};
    if (!output.send(std::move(frame))) return fail(std::string(kEncodePipelineClosed));
    return ok();
}

Result<bool> dispatch_scheduled_item(SchedulerOutput item, HeadlessRenderer& renderer, const service::PipelineSender& output,
                                     service::PipelineStatCounters& timings, const std::atomic<bool>& cancel) {
    switch (item.kind) {
        case SchedulerOutput::Kind::Frame:
        case SchedulerOutput::Kind::CancelledFrame: {
            auto st = retire_next(std::move(*item.ticket), item.kind == SchedulerOutput::Kind::Frame, renderer, output, timings,
                                  cancel);
            if (!st) return tl::unexpected(st.error());
            return false;
        }
        case SchedulerOutput::Kind::Held:
            if (!output.send(std::move(*item.message))) return fail("encode pipeline closed while forwarding message");
            return false;
        case SchedulerOutput::Kind::EndOfStream:
            if (!output.send(PipelineMessage::EndOfStream{})) return fail("encode pipeline closed before end-of-stream");
            return true;
        case SchedulerOutput::Kind::Empty: break;
    }
    return false;
}

void set_tracks_of(HeadlessRenderer& r, const compositor::headless::TrackInputs& t) {
    r.set_tracks(t.tracks, t.companion, t.lookup);
}

// The animations the drawing workers play; none without documents, as the renderer has none then.
WorkerAnimations animations_of(const ExportOverlay& overlay) {
    if (overlay.animation_sources.empty()) return {};
    return {overlay.animation_tracks, overlay.animation_sources};
}

// The per-run state of the thread's message loop.
class GpuLoop {
public:
    // Without `renderer` (renderer_can_wait), it is made for the first frame that needs it.
    // `share_looks`: the GPU looks are drawn on look threads where the drawing workers take the
    // frames; the renderer's own looks were not warmed up.
    GpuLoop(GpuThreadInputs& in, std::unique_ptr<HeadlessRenderer> renderer, bool async, CompositePath path,
            bool share_looks = false)
        : in_(in), renderer_(std::move(renderer)), async_(async), path_(path) {
        if (in_.overlay && !in_.overlay->segments.empty()) tracker_.emplace(in_.overlay->segments, in_.overlay->segment_theme);
        // A count given by the caller is used from the start; otherwise the pool grows on need.
        // The workers play the animations with players of their own.
        const std::size_t workers = in_.overlay_workers.value_or(default_overlay_workers());
        const WorkerCount count =
            in_.overlay_workers ? WorkerCount{workers, workers} : export_worker_count(workers, share_looks && renderer_);
        if (path_ == CompositePath::CpuBlend && !in_.hdr && !in_.legacy_compositing && workers > 0)
            workers_.emplace(renderer_ ? renderer_->drawing_inputs() : in_.overlay->drawing, in_.output_width, in_.output_height,
                             color_matrix(), count, &in_.timings->render_ns, &in_.timings->encode_idle_ns, in_.recycled_planes,
                             animations_of(*in_.overlay), in_.source.full_height_chroma);
        if (share_looks && renderer_) share_looks_out();
        // The export starts on the first tile state.
        if (in_.overlay && !in_.overlay->tile_state.empty()) apply_tile_state(0);
        // The riders' tracks, once for the whole export; their places come with every frame.
        if (in_.overlay && in_.overlay->tracks) {
            if (renderer_)
                set_tracks_of(*renderer_, *in_.overlay->tracks);
            else
                frame_state_.tracks = in_.overlay->tracks;
        }
    }

    void run();

private:
    // False ends the thread.
    bool handle_video(PipelineMessage::VideoFrame f);
    bool composite_sync(PipelineMessage::VideoFrame& f);
    bool composite_cpu(PipelineMessage::VideoFrame& f);
    bool composite_looks_cpu(PipelineMessage::VideoFrame& f);
    bool composite_looks_in_workers(PipelineMessage::VideoFrame& f);
    bool composite_looks_on_threads(PipelineMessage::VideoFrame& f);
    // Starts the look threads; where they cannot start, this thread draws the looks.
    void share_looks_out();
    // Hands what heads the waiting line to the workers, in order: a frame once its looks are
    // drawn, waiting for the oldest such frame's when `wait`.
    bool move_on_waiting(bool wait);
    bool pass_through(PipelineMessage::VideoFrame& f);
    [[nodiscard]] bool cpu_can_take(const PipelineMessage::VideoFrame& f) const;
    [[nodiscard]] bool looks_showing(const PipelineMessage::VideoFrame& f) const;
    bool forward_or_hold(PipelineMessage msg, std::string_view refused_text);
    // A fresh copy of the job's tile state i for the renderer (or for it to take when made).
    void apply_tile_state(std::size_t i);
    bool drain(std::string_view failure_log);
    bool wait_while_paused() const;
    // The drawing workers' path: every message leaves through their queue, in order.
    bool composite_in_workers(PipelineMessage::VideoFrame& f);
    bool emit(PipelineMessage msg);
    bool send_finished(bool wait, std::size_t keep);
    bool drain_workers() {
        if (!workers_) return true;
        while (!waiting_.empty())
            if (!move_on_waiting(true)) return false;
        return send_finished(true, 0);
    }
    // The renderer, made now when the export started without it; false after logging a failure.
    // `looks_only`: made for a frame the CPU composes, to draw its GPU looks.
    bool ensure_renderer(bool looks_only = false);
    // Logs the failure the thread stops on and notes it for the job's result.
    void failed(std::string text) {
        log::error(kTarget, "{}", text);
        if (in_.failure) in_.failure->note(std::move(text));
    }
    [[nodiscard]] compositor::headless::ColorMatrix color_matrix() const {
        return renderer_ ? renderer_->settings().color_matrix
                         : renderer_settings(in_.output_width, in_.output_height, in_.source, in_.backend).color_matrix;
    }

    GpuThreadInputs& in_;
    std::unique_ptr<HeadlessRenderer> renderer_;
    GpuPipelineScheduler scheduler_;
    bool async_;
    CompositePath path_;
    std::optional<std::int32_t> last_rotation_;
    std::optional<std::size_t> last_tile_;
    std::optional<service::segment_tracker::SegmentTracker> tracker_;
    std::optional<OverlayWorkers> workers_;
    // Kept here while there is no renderer, handed to it when it is made.
    compositor::headless::OverlayFrameState frame_state_;
    // With look threads: the frames waiting for their looks and, behind them, the frames and
    // messages that must leave after them.
    struct Waiting {
        std::unique_ptr<OverlayJob> job;  // none: `message`
        bool looks = false;               // its looks are drawn on the look threads
        std::optional<PipelineMessage> message;
    };
    std::deque<Waiting> waiting_;
    // After `waiting_`, so that its threads are gone before the jobs they read.
    std::unique_ptr<LookThreads> look_threads_;
};

// Frames whose looks are drawn or queued on the look threads at once: a look that takes long on
// one frame (a new 3D picture) lets the others run that far ahead. With two looks of about the same
// cost on threads of their own, each runs ahead through its cheap frames while the other draws a
// slow one, so the export goes at the slower look's average rather than at the slower of the two
// on every frame. Each frame held keeps its decoded picture.
constexpr std::size_t kLookFramesInFlight = 12;

bool GpuLoop::ensure_renderer(bool looks_only) {
    if (renderer_) return true;
    auto made = create_gpu_renderer(in_.output_width, in_.output_height, in_.source, *in_.overlay, in_.backend, looks_only);
    if (!made) {
        failed("GPU compositing error: creating the GPU renderer failed: " + made.error().message);
        return false;
    }
    renderer_ = std::move(*made);
    log::event(log::Level::Info, kTarget, "GPU renderer made for a frame the CPU paths cannot take",
               {{"adapter", renderer_->adapter().name}});
    if (in_.adapter_name.empty()) (void)in_.events.send(service::ExportEvent::GpuInfo{renderer_->adapter().name, "Gl"});
    if (frame_state_.tracks) set_tracks_of(*renderer_, *frame_state_.tracks);
    renderer_->set_frame_samples(frame_state_.frame_samples);
    if (frame_state_.tile_state) renderer_->set_frame_state(std::move(frame_state_.tile_state));
    if (last_rotation_) renderer_->set_rotation(*last_rotation_);
    return true;
}

void GpuLoop::apply_tile_state(std::size_t i) {
    auto state = compositor::drawing::tilemap::fresh_copy_with_empty_buffers(in_.overlay->tile_state[i]);
    if (renderer_)
        renderer_->set_frame_state(std::move(state));
    else
        frame_state_.tile_state = std::move(state);
    last_tile_ = i;
}

// Sends the finished messages at the head of the queue; with `wait`, until at most `keep` remain.
bool GpuLoop::send_finished(bool wait, std::size_t keep) {
    while (workers_->in_flight() > keep || (!wait && workers_->in_flight() > 0)) {
        auto done = workers_->take_oldest(wait);
        if (!done) return true;
        if (!*done) {
            failed("CPU overlay compositing error: " + done->error().message);
            return false;
        }
        if (!in_.output.send(std::move(**done))) return false;
    }
    return true;
}

bool GpuLoop::emit(PipelineMessage msg) {
    if (!workers_) return in_.output.send(std::move(msg));
    if (!waiting_.empty()) {
        waiting_.push_back({nullptr, false, std::move(msg)});
        return move_on_waiting(false) && send_finished(false, 0);
    }
    workers_->pass(std::move(msg));
    return send_finished(false, 0);
}

bool GpuLoop::move_on_waiting(bool wait) {
    while (!waiting_.empty()) {
        auto& w = waiting_.front();
        if (w.looks) {
            auto patches = look_threads_->take_oldest(wait);
            if (!patches) return true;
            wait = false;
            w.job->looks = std::move(*patches);
            w.looks = false;
        }
        if (w.job) {
            if (!send_finished(true, workers_->capacity() - 1)) return false;
            workers_->submit(std::move(*w.job));
        } else {
            workers_->pass(std::move(*w.message));
        }
        waiting_.pop_front();
    }
    return true;
}

void GpuLoop::share_looks_out() {
    const auto warmup = warmup_frames(in_.overlay->elements, in_.overlay->gauge_warmup);
    // This renderer keeps the first display; each look thread takes one of the others.
    auto owners = look_owners(renderer_->drawing_inputs(), in_.overlay->elements, gpu::kOwnDisplays - 1);
    if (!owners.empty() && workers_) {
        const auto make = [this](std::size_t index) {
            return create_gpu_renderer(in_.output_width, in_.output_height, in_.source, *in_.overlay, in_.backend, true,
                                       static_cast<unsigned>(index) + 1);
        };
        auto started = LookThreads::start(std::move(owners), make, warmup, &in_.timings->render_ns);
        if (started) {
            look_threads_ = std::move(*started);
            log::event(log::Level::Info, kTarget, "GPU looks drawn on look threads",
                       {{"threads", std::to_string(look_threads_->threads())}});
            return;
        }
        log::event(log::Level::Warn, kTarget, "GPU looks drawn on one thread: a look thread could not start",
                   {{"error", started.error().message}});
    }
    renderer_->warm_up_looks(warmup);
}

bool GpuLoop::composite_in_workers(PipelineMessage::VideoFrame& f) {
    // Room first: at most the queue's capacity is in flight.
    if (!send_finished(true, workers_->capacity() - 1)) return false;
    OverlayJob job;
    job.inputs = frame_inputs(*in_.overlay, f, tracker_ ? &*tracker_ : nullptr);
    if (job.inputs.segment_state) job.segments = tracker_->state();
    job.state = renderer_ ? renderer_->frame_state() : frame_state_;
    job.frame = std::move(f);
    if (!waiting_.empty()) {
        waiting_.push_back({std::make_unique<OverlayJob>(std::move(job)), false, {}});
        return move_on_waiting(false) && send_finished(false, 0);
    }
    workers_->submit(std::move(job));
    return send_finished(false, 0);
}

bool GpuLoop::wait_while_paused() const {
    while (in_.pause_flag->load()) {
        if (in_.cancel_flag->load()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return !in_.cancel_flag->load();
}

bool GpuLoop::drain(std::string_view failure_log) {
    while (true) {
        auto r = advance_async_pipeline(scheduler_, *renderer_, in_.output, *in_.timings, *in_.cancel_flag);
        if (!r) {
            if (!in_.cancel_flag->load()) {
                log::event(log::Level::Error, kTarget, failure_log, {{"error", r.error().message}});
                if (in_.failure) in_.failure->note(std::string(failure_log) + ": " + r.error().message);
            }
            return false;
        }
        if (*r != AdvanceOutcome::Progressed) return true;
    }
}

bool GpuLoop::forward_or_hold(PipelineMessage msg, std::string_view refused_text) {
    if (!async_) return emit(std::move(msg));
    if (auto refused = scheduler_.enqueue(ScheduledItem{ScheduledItem::Held{std::move(msg)}})) {
        failed(std::string(refused_text));
        return false;
    }
    return true;
}

bool GpuLoop::composite_sync(PipelineMessage::VideoFrame& f) {
    const auto inputs = frame_inputs(*in_.overlay, f, tracker_ ? &*tracker_ : nullptr);
    auto start = Clock::now();
    auto pending = renderer_->submit_frame_gpu(planes_of(f), inputs);
    add(in_.timings->render_ns, start);
    if (!pending) {
        failed("GPU compositing error: " + pending.error().message);
        return false;
    }
    f.frame.reset();  // the picture was uploaded; its decoder buffer can go back
    start = Clock::now();
    // The read-back lands in the frame's own (recycled) buffers: no further copy.
    auto st = renderer_->retrieve_frame_planes(*pending, f.y, f.u, f.v, in_.cancel_flag.get());
    add(in_.timings->readback_ns, start);
    if (!st) {
        if (!in_.cancel_flag->load()) failed("GPU compositing error: " + st.error().message);
        return false;
    }
    return in_.output.send(PipelineMessage::EncodeFrame{std::move(f.y), std::move(f.u), std::move(f.v), f.pts});
}

bool GpuLoop::composite_cpu(PipelineMessage::VideoFrame& f) {
    const auto inputs = frame_inputs(*in_.overlay, f, tracker_ ? &*tracker_ : nullptr);
    const std::uint32_t w = in_.output_width;
    const std::uint32_t h = in_.output_height;
    const auto start = Clock::now();
    if (in_.hdr) {
        pack_into_own_buffers(f, 2, in_.recycled_planes);
        auto rgba = renderer_->render_frame_to_rgba(inputs);
        if (!rgba) {
            failed("GPU compositing error: " + rgba.error().message);
            return false;
        }
        auto st = blend_overlay_hdr(f.y, f.u, f.v, w, h, rgba->pixels);
        add(in_.timings->render_ns, start);
        if (!st) {
            failed("GPU compositing error: " + st.error().message);
            return false;
        }
        return in_.output.send(PipelineMessage::EncodeFrame{std::move(f.y), std::move(f.u), std::move(f.v), f.pts});
    }
    pack_into_own_buffers(f, 1, in_.recycled_planes);
    const auto bgra = renderer_->draw_overlay_bgra(inputs);
    compositor::headless::OverlayPixels overlay{bgra.data(), bgra.size(), w, h, compositor::headless::OverlayByteOrder::Bgra};
    auto blended = compositor::headless::blend_overlay_sdr(std::move(f.y), std::move(f.u), std::move(f.v), f.y_stride, f.u_stride,
                                                           f.v_stride, w, h, overlay, renderer_->settings().color_matrix,
                                                           in_.source.full_height_chroma);
    add(in_.timings->render_ns, start);
    if (!blended) {
        failed("legacy Intel GL CPU SDR compositing error: " + blended.error().message);
        return false;
    }
    return in_.output.send(
        PipelineMessage::EncodeFrame{std::move(blended->y), std::move(blended->u), std::move(blended->v), f.pts});
}

// The looks draw on the GPU thread's own context, one frame at a time; the frame's picture lies
// under them as decoded (the voxel-luxe reflections read it), and the result is blended here.
bool GpuLoop::composite_looks_cpu(PipelineMessage::VideoFrame& f) {
    const auto inputs = frame_inputs(*in_.overlay, f, tracker_ ? &*tracker_ : nullptr);
    const std::uint32_t w = in_.output_width;
    const std::uint32_t h = in_.output_height;
    const auto start = Clock::now();
    pack_into_own_buffers(f, 1, in_.recycled_planes);
    const auto bgra = renderer_->draw_overlay_bgra_over(picture_of(f, in_.source.full_height_chroma), inputs);
    const compositor::headless::OverlayPixels overlay{bgra.data(), bgra.size(), w, h,
                                                      compositor::headless::OverlayByteOrder::Bgra};
    const compositor::headless::SdrPlaneRefs planes{
        f.y.data(), f.u.data(), f.v.data(), f.y.size(), f.u.size(),
        f.v.size(), f.y_stride, f.u_stride, f.v_stride, in_.source.full_height_chroma};
    auto st = compositor::headless::blend_overlay_sdr_fixed(planes, w, h, overlay, renderer_->settings().color_matrix);
    add(in_.timings->render_ns, start);
    if (!st) {
        failed("CPU overlay compositing error: " + st.error().message);
        return false;
    }
    return emit(PipelineMessage::EncodeFrame{std::move(f.y), std::move(f.u), std::move(f.v), f.pts});
}

// The looks draw here, on the GL context, in frame order; the canvas around them and the blend go
// to the drawing workers, which lay the looks' pixels in at their steps. This thread moves on to
// the next frame's looks while the workers finish this one.
bool GpuLoop::composite_looks_in_workers(PipelineMessage::VideoFrame& f) {
    if (look_threads_) return composite_looks_on_threads(f);
    if (!send_finished(true, workers_->capacity() - 1)) return false;
    const auto start = Clock::now();
    OverlayJob job;
    job.inputs = frame_inputs(*in_.overlay, f, tracker_ ? &*tracker_ : nullptr);
    job.looks = renderer_->draw_look_patches(picture_of(f, in_.source.full_height_chroma), job.inputs);
    add(in_.timings->render_ns, start);
    if (job.inputs.segment_state) job.segments = tracker_->state();
    job.state = renderer_->frame_state();
    job.frame = std::move(f);
    workers_->submit(std::move(job));
    return send_finished(false, 0);
}

// The looks of several frames draw on the look threads while this thread goes on to the next;
// each frame goes to the workers once they are all drawn, in its turn.
bool GpuLoop::composite_looks_on_threads(PipelineMessage::VideoFrame& f) {
    while (look_threads_->in_flight() >= kLookFramesInFlight)
        if (!move_on_waiting(true)) return false;
    auto job = std::make_unique<OverlayJob>();
    job->inputs = frame_inputs(*in_.overlay, f, tracker_ ? &*tracker_ : nullptr);
    // The looks draw later: they read the segments as they are now.
    if (job->inputs.segment_state) {
        job->segments = tracker_->state();
        job->inputs.segment_state->state = &*job->segments;
    }
    job->state = renderer_->frame_state();
    job->frame = std::move(f);
    look_threads_->submit({picture_of(job->frame, in_.source.full_height_chroma), &job->inputs, &job->state});
    waiting_.push_back({std::move(job), true, {}});
    return move_on_waiting(false) && send_finished(false, 0);
}

bool GpuLoop::looks_showing(const PipelineMessage::VideoFrame& f) const {
    compositor::headless::FrameInputs in;
    in.elements = in_.overlay->elements;
    in.timeline_time = f.timeline_time;
    return compositor::headless::ExportLooks::any_showing(in_.overlay->drawing, in);
}

// An upright 8-bit limited-range 4:2:0 frame (4:2:2 for ProRes 422) at the output size, in planes
// the encoder takes as they are.
bool GpuLoop::cpu_can_take(const PipelineMessage::VideoFrame& f) const {
    const std::size_t w = in_.output_width, h = in_.output_height;
    if (f.rotation != 0 || w == 0 || h == 0 || w % 2 != 0 || h % 2 != 0) return false;
    const bool full = in_.source.full_height_chroma;
    if (f.frame) {
        const AVFrame* p = f.frame.get();
        return p->format == (full ? AV_PIX_FMT_YUV422P : AV_PIX_FMT_YUV420P) && p->color_range != AVCOL_RANGE_JPEG &&
               static_cast<std::size_t>(p->width) == w && static_cast<std::size_t>(p->height) == h;
    }
    const std::size_t cw = w / 2, ch = full ? h : h / 2;
    return f.y_stride == w && f.u_stride == cw && f.v_stride == cw && f.y.size() >= w * h && f.u.size() >= cw * ch &&
           f.v.size() >= cw * ch;
}

bool GpuLoop::pass_through(PipelineMessage::VideoFrame& f) {
    // The decoded picture goes to the encoder as it is.
    if (f.frame) return emit(PipelineMessage::EncodeFrame{{}, {}, {}, f.pts, std::move(f.frame)});
    const auto start = Clock::now();
    pack_into_own_buffers(f, 1, in_.recycled_planes);
    add(in_.timings->render_ns, start);
    return emit(PipelineMessage::EncodeFrame{std::move(f.y), std::move(f.u), std::move(f.v), f.pts});
}

bool GpuLoop::handle_video(PipelineMessage::VideoFrame f) {
    if (in_.before_composite) in_.before_composite(f.pts);
    // Every frame advances the segments, drawn or not, so the banners and results keep time: on
    // the ride's own clock, where the segments were ridden.
    if (tracker_) tracker_->update(f.track_time);
    if (f.track_samples) {
        if (renderer_)
            renderer_->set_frame_samples(std::move(*f.track_samples));
        else
            frame_state_.frame_samples = std::move(*f.track_samples);
    }
    // Only a change of map reaches the renderer: the tiles it decoded stay with the one in use.
    if (in_.overlay && f.tile_index && *f.tile_index < in_.overlay->tile_state.size() && f.tile_index != last_tile_)
        apply_tile_state(*f.tile_index);
    if (!last_rotation_ || *last_rotation_ != f.rotation) {
        if (renderer_) renderer_->set_rotation(f.rotation);
        last_rotation_ = f.rotation;
    }
    if (!in_.hdr && path_ != CompositePath::Gpu && cpu_can_take(f)) {
        const auto& elements = in_.overlay->elements;
        const bool showing =
            any_element_showing(elements, f.timeline_time) || any_clip_showing(in_.overlay->animation_tracks, f.timeline_time);
        if (path_ == CompositePath::PassThrough || !showing) return pass_through(f);
        if (!renderer_ && workers_) return composite_in_workers(f);
        if (!ensure_renderer(!in_.legacy_compositing)) return false;
        // The GPU looks draw here, with the GL context; the rest of the overlay can go to the workers.
        if (!looks_showing(f)) {
            if (workers_) return composite_in_workers(f);
            return composite_cpu(f);
        }
        if (!in_.legacy_compositing) {
            if (workers_) return composite_looks_in_workers(f);
            return composite_looks_cpu(f);
        }
    }
    // Everything below sends on its own: what the workers hold goes first.
    if (!drain_workers()) return false;
    if (!ensure_renderer()) return false;
    if (in_.hdr || in_.legacy_compositing) return composite_cpu(f);
    if (async_ && renderer_->can_submit_async_sdr(in_.overlay->elements, f.timeline_time)) {
        const auto inputs = frame_inputs(*in_.overlay, f, tracker_ ? &*tracker_ : nullptr);
        const auto start = Clock::now();
        auto sub = renderer_->try_submit_async_sdr(planes_of(f), inputs, static_cast<std::uint64_t>(f.pts));
        add(in_.timings->render_ns, start);
        if (!sub) {
            failed("GPU compositing error: " + sub.error().message);
            return false;
        }
        using Kind = compositor::headless::AsyncSdrSubmission::Kind;
        if (sub->kind == Kind::Submitted) {
            f.frame.reset();
            FrameTicket ticket{std::move(f.y), std::move(f.u), std::move(f.v), sub->sequence, f.pts};
            if (scheduler_.enqueue(ScheduledItem{ScheduledItem::Frame{std::move(ticket)}})) {
                log::event(log::Level::Error, kTarget, "async SDR scheduler rejected a submitted GPU frame",
                           {{"renderer_in_flight", std::to_string(renderer_->async_queue_length())},
                            {"scheduler_in_flight", std::to_string(scheduler_.frames_in_flight())}});
                return false;
            }
            return true;
        }
        if (sub->kind == Kind::QueueFull) {
            log::event(log::Level::Error, kTarget, "async SDR renderer reached capacity before scheduler backpressure",
                       {{"renderer_in_flight", std::to_string(renderer_->async_queue_length())},
                        {"scheduler_in_flight", std::to_string(scheduler_.frames_in_flight())}});
            return false;
        }
    }
    // A frame that must be composited synchronously goes after everything queued before it.
    if (async_ && !scheduler_.empty() && !drain("failed to drain before synchronous SDR frame")) return false;
    return composite_sync(f);
}

void GpuLoop::run() {
    while (true) {
        if (!wait_while_paused()) {
            if (async_) cancel_async_pipeline(scheduler_, *renderer_);
            return;
        }
        while (async_ && scheduler_.must_advance()) {
            auto r = advance_async_pipeline(scheduler_, *renderer_, in_.output, *in_.timings, *in_.cancel_flag);
            if (!r) {
                if (!in_.cancel_flag->load()) failed("GPU compositing error: " + r.error().message);
                if (in_.cancel_flag->load()) cancel_async_pipeline(scheduler_, *renderer_);
                return;
            }
        }
        std::optional<PipelineMessage> msg = in_.input.recv();
        if (!msg) {
            // Input closed without end of stream: the job failed or was cancelled upstream.
            if (!async_) return;
            if (in_.cancel_flag->load()) {
                cancel_async_pipeline(scheduler_, *renderer_);
                return;
            }
            scheduler_.set_state(SchedulerState::Drained);
            (void)drain("failed to drain closed async SDR input");
            return;
        }
        if (in_.cancel_flag->load()) {
            if (async_) cancel_async_pipeline(scheduler_, *renderer_);
            return;
        }
        bool go_on = true;
        std::visit(
            [&](auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, PipelineMessage::VideoFrame>) {
                    go_on = handle_video(std::move(v));
                } else if constexpr (std::is_same_v<T, PipelineMessage::AudioData> ||
                                     std::is_same_v<T, PipelineMessage::AudioPacket>) {
                    go_on = forward_or_hold(PipelineMessage(std::move(v)), "async SDR scheduler rejected an audio packet");
                } else if constexpr (std::is_same_v<T, PipelineMessage::DirectFrame>) {
                    go_on = forward_or_hold(PipelineMessage(std::move(v)), "async SDR scheduler rejected a direct frame");
                } else if constexpr (std::is_same_v<T, PipelineMessage::EndOfStream>) {
                    go_on = false;
                    if (!async_) {
                        if (drain_workers()) (void)in_.output.send(PipelineMessage::EndOfStream{});
                        return;
                    }
                    if (scheduler_.enqueue(ScheduledItem{ScheduledItem::EndOfStream{}})) {
                        failed("async SDR scheduler rejected end-of-stream");
                        return;
                    }
                    (void)drain("failed to finish async SDR pipeline");
                } else {
                    log::warn(kTarget, "GPU thread received unexpected message type");
                }
            },
            msg->value);
        if (!go_on) {
            if (async_ && in_.cancel_flag->load()) cancel_async_pipeline(scheduler_, *renderer_);
            return;
        }
    }
}

}  // namespace

std::string_view composite_path_name(CompositePath path) {
    switch (path) {
        case CompositePath::Gpu: return "gpu";
        case CompositePath::CpuBlend: return "cpu-blend";
        case CompositePath::PassThrough: return "pass-through";
    }
    return "gpu";
}

CompositePath choose_composite_path(const GpuThreadInputs& in, bool software_adapter) {
    if (in.hdr || !in.overlay) return CompositePath::Gpu;
    const auto& src = in.source;
    const bool resized = (src.source_width != 0 && src.source_width != in.output_width) ||
                         (src.source_height != 0 && src.source_height != in.output_height);
    if (src.rotation % 360 != 0 || src.crop || src.flip_horizontal || src.flip_vertical || resized) return CompositePath::Gpu;
    if (!software_adapter && has_gpu_drawn_elements(*in.overlay)) return CompositePath::Gpu;
    const auto& elements = in.overlay->elements;
    const bool any_visible =
        std::any_of(elements.begin(), elements.end(), [](const auto& e) { return e.visible && e.opacity > 0.0f; });
    const auto& tracks = in.overlay->animation_tracks;
    const bool any_clips = !in.overlay->animation_sources.empty() &&
                           std::any_of(tracks.begin(), tracks.end(), [](const auto& t) { return t.visible && !t.clips.empty(); });
    return any_visible || any_clips ? CompositePath::CpuBlend : CompositePath::PassThrough;
}

bool has_gpu_drawn_elements(const ExportOverlay& overlay) {
    return std::any_of(overlay.elements.begin(), overlay.elements.end(), [&](const auto& e) {
        return e.visible && e.opacity > 0.0f && compositor::headless::gpu_layer_kind(overlay.drawing, e) != 9;
    });
}

std::uint8_t rotation_quarter_turns(std::int32_t degrees) {
    switch (degrees) {
        case 90: return 1;
        case 180:
        case -180: return 2;
        case 270:
        case -90: return 3;
        default: return 0;
    }
}

Status blend_overlay_hdr(std::vector<std::uint8_t>& y, std::vector<std::uint8_t>& u, std::vector<std::uint8_t>& v,
                         std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba) {
    const std::size_t w = width;
    const std::size_t h = height;
    if (w % 2 != 0 || h % 2 != 0) return fail("HDR blend needs an even frame size");
    if (y.size() < w * h * 2 || u.size() < (w / 2) * (h / 2) * 2 || v.size() < (w / 2) * (h / 2) * 2 || rgba.size() < w * h * 4)
        return fail("HDR blend buffers are smaller than the frame");
    auto rd = [](const std::vector<std::uint8_t>& b, std::size_t i) {
        return static_cast<float>(b[2 * i] | (b[2 * i + 1] << 8));
    };
    auto wr = [](std::vector<std::uint8_t>& b, std::size_t i, float value) {
        const auto s = static_cast<std::uint16_t>(std::lround(value));
        b[2 * i] = static_cast<std::uint8_t>(s & 0xFF);
        b[2 * i + 1] = static_cast<std::uint8_t>(s >> 8);
    };
    const std::size_t cw = w / 2;
    for (std::size_t py = 0; py < h; ++py) {
        for (std::size_t px = 0; px < w; ++px) {
            const std::uint8_t* o = &rgba[(py * w + px) * 4];
            const float a = static_cast<float>(o[3]) / 255.0f;
            if (a < 0.004f) continue;
            const std::size_t ci = (py / 2) * cw + px / 2;
            const float yl = (rd(y, py * w + px) - 64.0f) / 876.0f;
            const float cb = (rd(u, ci) - 512.0f) / 896.0f;
            const float cr = (rd(v, ci) - 512.0f) / 896.0f;
            auto c01 = [](float x) { return std::clamp(x, 0.0f, 1.0f); };
            const float r0 = c01(yl + 1.4746f * cr);
            const float g0 = c01(yl - 0.1646f * cb - 0.5714f * cr);
            const float b0 = c01(yl + 1.8814f * cb);
            const float r = static_cast<float>(o[0]) / 255.0f + (1.0f - a) * r0;
            const float g = static_cast<float>(o[1]) / 255.0f + (1.0f - a) * g0;
            const float b = static_cast<float>(o[2]) / 255.0f + (1.0f - a) * b0;
            const float yo = 0.2627f * r + 0.678f * g + 0.0593f * b;
            wr(y, py * w + px, std::clamp(876.0f * yo + 64.0f, 64.0f, 940.0f));
            if (px % 2 == 0 && py % 2 == 0) {
                wr(u, ci, std::clamp(512.0f + 896.0f * (b - yo) / 1.8814f, 64.0f, 960.0f));
                wr(v, ci, std::clamp(512.0f + 896.0f * (r - yo) / 1.4746f, 64.0f, 960.0f));
            }
        }
    }
    return ok();
}

Result<AdvanceOutcome> advance_async_pipeline(GpuPipelineScheduler& scheduler, HeadlessRenderer& renderer,
                                              const service::PipelineSender& output, service::PipelineStatCounters& timings,
                                              const std::atomic<bool>& cancel) {
    SchedulerOutput item = scheduler.next_item();
    if (item.kind == SchedulerOutput::Kind::Empty) return AdvanceOutcome::Idle;
    auto finished = dispatch_scheduled_item(std::move(item), renderer, output, timings, cancel);
    if (!finished) return tl::unexpected(finished.error());
    return *finished ? AdvanceOutcome::Finished : AdvanceOutcome::Progressed;
}

void cancel_async_pipeline(GpuPipelineScheduler& scheduler, HeadlessRenderer& renderer) {
    scheduler.set_state(SchedulerState::Cancelled);
    std::uint64_t scheduled = 0;
    while (true) {
        SchedulerOutput item = scheduler.next_item();
        if (item.kind == SchedulerOutput::Kind::Empty) break;
        if (item.kind == SchedulerOutput::Kind::CancelledFrame) ++scheduled;
    }
    const std::uint64_t in_renderer = renderer.async_queue_length();
    if (in_renderer > 0) renderer.release_in_flight_readback();
    if (in_renderer != scheduled)
        log::event(log::Level::Warn, kTarget, "async SDR scheduler and renderer cancellation queues diverged",
                   {{"renderer_frame_count", std::to_string(in_renderer)}, {"scheduled_frame_count", std::to_string(scheduled)}});
}

bool renderer_can_wait(const GpuThreadInputs& in, CompositePath path) {
    if (in.renderer_factory || in.hdr || in.legacy_compositing || !in.overlay) return false;
    if (path != CompositePath::CpuBlend && path != CompositePath::PassThrough) return false;
    return !has_gpu_drawn_elements(*in.overlay) && in.overlay->animation_sources.empty();
}

void run_gpu_thread(GpuThreadInputs in) {
    pthread_setname_np(pthread_self(), "export-gpu");
    // The GPU-resident encode path needs Windows; frames always come back to the CPU here.
    (void)service::windows_d3d_encode::decide_and_log(service::windows_d3d_encode::is_prototype_enabled());
    // Canvas-drawn layouts blended on the CPU start without a GL context: on a software GL it
    // costs its JIT code, a rasteriser thread per core and a frame's worth of textures.
    if (const CompositePath path = choose_composite_path(in); renderer_can_wait(in, path)) {
        if (!in.adapter_name.empty()) (void)in.events.send(service::ExportEvent::GpuInfo{in.adapter_name, "Gl"});
        (void)in.startup.send(service::GpuStartup(ok()));
        in.startup.reset();
        log::event(log::Level::Info, kTarget, "export compositing path chosen",
                   {{"path", std::string(composite_path_name(path))},
                    {"output", fmt::format("{}x{}", in.output_width, in.output_height)},
                    {"renderer", "made on first need"}});
        GpuLoop loop(in, nullptr, false, path);
        loop.run();
        return;
    }
    // Where a software GL composes on the CPU, the renderer only draws the GPU looks.
    const bool looks_only = !in.legacy_compositing && choose_composite_path(in, true) == CompositePath::CpuBlend;
    auto renderer = in.renderer_factory
                        ? in.renderer_factory()
                        : create_gpu_renderer(in.output_width, in.output_height, in.source, *in.overlay, in.backend, looks_only);
    if (!renderer) {
        (void)in.startup.send(service::GpuStartup(fail("creating the GPU renderer failed: " + renderer.error().message)));
        return;
    }
    const auto& adapter = (*renderer)->adapter();
    // A layout whose GPU looks this device cannot run ends before its first frame.
    if (auto unsupported = compositor::headless::check_gpu_effect_support(
            (*renderer)->drawing_inputs(), in.overlay->elements, adapter.name, adapter.backend,
            [&](const compositor::headless::RecipeDescriptor& r) {
                return compositor::headless::backend_capabilities_missing(r, adapter.backend);
            })) {
        (void)in.startup.send(service::GpuStartup(fail(std::move(*unsupported))));
        return;
    }
    if (auto missing = compositor::headless::missing_assets_warning((*renderer)->drawing_inputs(), in.overlay->elements,
                                                                    kelvo::assets::current_asset_root_inputs()))
        (void)in.events.send(service::ExportEvent::Warning{std::move(*missing)});
    (void)in.events.send(service::ExportEvent::GpuInfo{adapter.name, "Gl"});
    const CompositePath path = choose_composite_path(in, adapter.software);
    // On a software GL the looks of a frame the CPU composes can draw on threads of their own,
    // which warm up their own looks.
    const bool share_looks = looks_only && adapter.software && path == CompositePath::CpuBlend && !in.renderer_factory &&
                             in.overlay_workers.value_or(1) > 0;
    if (!share_looks) (*renderer)->warm_up_looks(warmup_frames(in.overlay->elements, in.overlay->gauge_warmup));
    (void)in.startup.send(service::GpuStartup(ok()));
    in.startup.reset();
    log::event(
        log::Level::Info, kTarget, "export compositing path chosen",
        {{"path", std::string(composite_path_name(path))}, {"output", fmt::format("{}x{}", in.output_width, in.output_height)}});
    const bool async = in.overlay->async_sdr && !in.hdr && !in.legacy_compositing && path == CompositePath::Gpu;
    if (async)
        log::event(log::Level::Info, kTarget, "SDR export using asynchronous GPU submission/readback",
                   {{"max_frames_in_flight", "3"}});
    GpuLoop loop(in, std::move(*renderer), async, path, share_looks);
    loop.run();
}

}  // namespace corvanta::export_::gpu_thread
