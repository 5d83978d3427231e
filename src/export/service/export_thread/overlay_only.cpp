/*
 * Draws a job's overlay elements over transparency and saves them as a ProRes 4444 file or a PNG
 * sequence. The run works out the timing once, then makes one pass, or two when the comparison
 * elements go to an output of their own, and moves the results to their final names only after the
 * passes have succeeded. A pass checks the size and the disk, prepares a renderer, then builds the
 * inputs of each frame and renders it. ProRes frames are encoded on the calling thread, while PNG
 * frames go to a writer thread that hands back completions and buffers. Frames must be built in
 * rising order, because the segment tracker and the current tile map carry over from one to the
 * next.
 */
#include "export/service/export_thread/overlay_only.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixfmt.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <pthread.h>
#include <span>
#include <system_error>
#include <thread>

#include "compositor/canvas/lottie_cache.h"
#include "compositor/headless/headless_renderer.h"
#include "compositor/headless/kelvo_bridge.h"
#include "compositor/headless/readouts.h"
#include "compositor/layout/overlay_layout.h"
#include "core/log.h"
#include "core/numeric.h"
#include "export/ffmpeg/av_ptr.h"
#include "export/ffmpeg/colour_tags.h"
#include "export/gpu_thread/renderer_creation.h"
#include "export/job/clip_pictures.h"
#include "export/job/sampling.h"
#include "export/service/export_thread/output_container.h"
#include "export/service/export_thread/output_geometry.h"
#include "export/service/export_thread/png_sequence.h"
#include "export/service/export_thread/staged_png_sequence.h"
#include "export/service/output_checks.h"
#include "export/service/pipeline_stats.h"
#include "export/service/segment_tracker/segment_tracker.h"
#include "export/service/tiles/tile_prefetch.h"
#include "export/size_estimate.h"
#include "telemetry/ride_progress.h"

namespace corvanta::export_::service::export_thread::overlay {

namespace {

constexpr std::string_view kTarget = "corvanta::export::service::export_thread::overlay";

std::uint64_t to_u64(double v) { return saturating_cast<std::uint64_t>(v); }

// The result is dropped on purpose: a failed send does not stop the export.
void send(const EventSender& events, ExportEvent e) { (void)events.send(std::move(e)); }

// `frames` counts within the current pass and frames_before shifts it to the whole export: 50
// frames into the second of two 300-frame passes is reported as 350 of 600. The rate is measured
// from the start of the whole export, so it averages over both passes.
void send_progress(const EventSender& events, const ProgressBase& base, std::uint64_t frames) {
    // An unsigned sum smaller than one of its parts has wrapped; it is then held at the maximum.
    const std::uint64_t done = base.frames_before + frames < base.frames_before ? UINT64_MAX : base.frames_before + frames;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - base.started_at).count();
    const double fps = elapsed > 0 ? static_cast<double>(done) / elapsed : 0.0;
    ExportEvent::Progress p;
    p.frames_done = done;
    p.total_frames = base.total_frames;
    p.fps = fps;
    // Without a rate the estimate stays unset. 350 of 600 frames after 10 s is 35 fps, which
    // leaves 250 / 35, about 7.1 s. The comparison keeps the unsigned subtraction from wrapping
    // once done reaches the total.
    if (fps > 0) p.eta_seconds = static_cast<double>(base.total_frames > done ? base.total_frames - done : 0) / fps;
    send(events, p);
}

// An error counts as 0 bytes: the result only feeds the reported sizes, so an unreadable entry
// does not fail an export.
std::uint64_t file_size_or_zero(const std::filesystem::path& p) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(p, ec);
    return ec ? 0 : static_cast<std::uint64_t>(n);
}

// The ProRes 4444 muxer, encoder and frame of one pass.
struct ProResWriter {
    // Owns the muxer context until the end of the pass, when the context is taken out to be
    // closed; the guard is still asked for the path afterwards.
    utils::OutputContextGuard guard;
    av::CodecContextPtr encoder;
    av::FramePtr frame;
    av::PacketPtr packet;
    AVStream* stream = nullptr;
    // Denominator of the frame rate, which is also the length of one frame in stream ticks of
    // 1/num second: 1001 at 30000/1001.
    int den = 1;
    std::uint64_t written = 0;  // bytes of the packets handed to the muxer

    // Moves what the encoder has ready into the muxer. EAGAIN (it wants another frame) and EOF (it
    // is fully flushed) both end the loop as success. An encoder may hold frames back, so one call
    // can write no packet or several. The prefix tells the per-frame writes from the final flush
    // in the error text.
    ExportResult write_packets(const char* prefix) {
        for (;;) {
            const int r = avcodec_receive_packet(encoder.get(), packet.get());
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return {};
            if (r < 0) return encoding_fail(std::string(prefix) + av::error_text(r));
            if (packet->data == nullptr || packet->size == 0) {
                av_packet_unref(packet.get());
                return encoding_fail(std::string(prefix) + av::error_text(AVERROR_INVALIDDATA));
            }
            packet->stream_index = stream->index;
            packet->pos = -1;
            // Converts from encoder ticks of one frame to stream ticks: at 30000/1001, timestamp 2
            // becomes 2002. The duration is set after this step because `den` is in stream ticks
            // already; set before, it would be scaled a second time.
            av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            packet->duration = den;
            // Counted before the write, since av_interleaved_write_frame takes over the packet's
            // data and leaves the packet blank.
            written += static_cast<std::uint64_t>(packet->size);
            const int w = av_interleaved_write_frame(guard.get(), packet.get());
            av_packet_unref(packet.get());
            if (w < 0) return encoding_fail(std::string(prefix) + av::error_text(w));
        }
    }
};

// Builds the writer in the order FFmpeg needs: encoder settings, opening the encoder, copying its
// parameters to the stream, then the header. The parts already made belong to `w`, so an early
// return releases them.
ExportOutcome<ProResWriter> open_prores(const std::filesystem::path& path, std::optional<unsigned> file_mode, std::uint32_t W,
                                        std::uint32_t H, double fps) {
    ProResWriter w;
    auto guard = export_thread::job::create_output(path, file_mode);
    if (!guard) return tl::unexpected(guard.error());
    w.guard = std::move(*guard);
    AVFormatContext* oc = w.guard.get();
    const AVCodec* codec = avcodec_find_encoder_by_name("prores_ks");
    if (codec == nullptr) return encoding_fail("ProRes encoder 'prores_ks' not found");
    w.stream = avformat_new_stream(oc, nullptr);
    if (w.stream == nullptr) return encoding_fail("Failed to add output stream: " + av::error_text(AVERROR(ENOMEM)));
    w.encoder.reset(avcodec_alloc_context3(codec));
    if (!w.encoder) return encoding_fail("Failed to create encoder context: " + av::error_text(AVERROR(ENOMEM)));
    const FrameRate rate = prores_frame_rate(fps);
    w.den = rate.den;
    AVCodecContext* c = w.encoder.get();
    c->width = static_cast<int>(W);
    c->height = static_cast<int>(H);
    c->pix_fmt = AV_PIX_FMT_YUVA444P10LE;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_range = AVCOL_RANGE_MPEG;
    c->framerate = AVRational{rate.num, rate.den};
    // The inverse of the frame rate, so one encoder tick is one frame and the frame number can
    // serve as the timestamp.
    c->time_base = AVRational{rate.den, rate.num};
    // Containers with a global header want the codec setup there and not in the packets. The flag
    // has an effect only if set before the encoder is opened.
    if (oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "profile", "4", 0);
    av_dict_set(&opts, "vendor", "apl0", 0);
    av_dict_set(&opts, "alpha_bits", "16", 0);
    av_dict_set(&opts, "threads", "auto", 0);
    const int opened = avcodec_open2(c, codec, &opts);
    // avcodec_open2 leaves options it did not recognise in the dictionary, so it is freed whether
    // or not opening worked.
    av_dict_free(&opts);
    if (opened < 0) return encoding_fail("Failed to open encoder: " + av::error_text(opened));
    // Copied only after opening, when the encoder has filled in what it derives itself, such as
    // its extra data.
    if (int r = avcodec_parameters_from_context(w.stream->codecpar, c); r < 0)
        return encoding_fail("Failed to add output stream: " + av::error_text(r));
    // Together with the track timescale below, this asks the muxer for ticks of 1/num second, in
    // which a frame lasts a whole number of ticks. The option's result is not checked, so a muxer
    // without it goes on with its own choice.
    w.stream->time_base = AVRational{1, rate.num};
    if (oc->priv_data != nullptr)
        av_opt_set(oc->priv_data, "video_track_timescale", std::to_string(rate.num).c_str(), AV_OPT_SEARCH_CHILDREN);
    AVDictionary* mux = nullptr;
    av_dict_set(&mux, "movflags", "+faststart", 0);
    log::info(kTarget, "ProRes 4444 write_header: output={}x{}@{}, encoder=prores_ks", W, H, fps);
    const int header = avformat_write_header(oc, &mux);
    av_dict_free(&mux);
    if (header < 0)
        return encoding_fail(
            fmt::format("Failed to write header: {} (output={}x{}@{}, encoder=prores_ks)", av::error_text(header), W, H, fps));
    // Writing the header may change the stream's time base, and write_packets divides by it when
    // rescaling.
    if (w.stream->time_base.den == 0) w.stream->time_base = AVRational{1, 90000};
    if (w.stream->index < 0 || static_cast<unsigned>(w.stream->index) >= oc->nb_streams)
        return encoding_fail("Output video stream not found");
    w.frame.reset(av_frame_alloc());
    w.packet.reset(av_packet_alloc());
    if (!w.frame || !w.packet) return encoding_fail("Encode error: " + av::error_text(AVERROR(ENOMEM)));
    w.frame->format = AV_PIX_FMT_YUVA444P10LE;
    w.frame->width = static_cast<int>(W);
    w.frame->height = static_cast<int>(H);
    // One frame buffer serves the whole pass. The alignment can make a line longer than its
    // pixels, which is why the planes are later copied row by row.
    if (int r = av_frame_get_buffer(w.frame.get(), 32); r < 0) return encoding_fail("Encode error: " + av::error_text(r));
    return w;
}

// What a pass keeps from frame to frame beside the renderer.
struct FrameExtras {
    // Present only when the job has segments. It must be updated once per frame, in order.
    std::optional<segment_tracker::SegmentTracker> segments;
    bool rider_samples = false;
    std::size_t tile_index = 0;  // of the job's tile state; the renderer starts on the first
    std::vector<::corvanta::export_::job::ClipPicture> clip_pictures;

    // Made anew for each pass from the job as it then stands: the comparison pass, whose segments
    // have been cleared, gets no tracker.
    explicit FrameExtras(const ExportJob& job)
        : rider_samples(compositor::headless::needs_rider_samples(job.overlay_drawing, job.overlay_elements)),
          clip_pictures(::corvanta::export_::job::clip_pictures(job)) {
        if (!job.segments.empty()) segments.emplace(job.segments, job.segment_theme);
    }
};

// Waits while paused; true when the export was cancelled.
bool cancelled_or_paused(const SharedFlag& cancel, const SharedFlag& pause) {
    // A null flag counts as not set. Cancel is looked at before the pause and again after each
    // sleep, so a paused export notices a cancel within about 100 ms.
    if (cancel && cancel->load()) return true;
    while (pause && pause->load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (cancel && cancel->load()) return true;
    }
    return false;
}

// What the renderer draws for frame i of a pass.
compositor::headless::FrameInputs overlay_frame_inputs(const ExportJob& job, const OverlayTiming& timing, std::uint64_t i,
                                                       FrameExtras& extras, compositor::headless::HeadlessRenderer& r) {
    namespace sampling = ::corvanta::export_::job::sampling;
    // Timeline time of the frame: from 10 s at 30 fps and double speed, frame 45 shows 10 + 45 * 2
    // / 30 = 13 s. It is worked out from the index and not added up frame by frame, so rounding
    // errors do not pile up.
    const double t = timing.start_seconds + static_cast<double>(i) * timing.speed / timing.fps;
    compositor::headless::FrameInputs in;
    in.elements = job.overlay_elements;
    // As the clip frames of a full export: a clip's own sync and its group's offset say which moment
    // of the ride a frame shows.
    auto [a, sample] = sampling::frame_sample_with_lead_in_at(job, t);
    in.sample = std::move(sample);
    // Two clocks are passed on: `t` is the place on the timeline and picks the clip picture, while
    // `a` comes from the sample lookup and drives the track times and the rider samples.
    in.timeline_time = t;
    in.timing_time = a;
    in.picture = ::corvanta::export_::job::clip_picture_at(extras.clip_pictures, t);
    const auto times = sampling::frame_track_times(job, a);
    in.track_time = times.track_time;
    // The ride's summaries count up to where the ride is, as the preview samples them.
    in.profile_time = times.track_time;
    // Without a sample, or when no progress can be given, the ride counts as at its start.
    in.ride_progress = telemetry::ride_progress(in.sample ? &*in.sample : nullptr, job.total_distance_m).value_or(0.0f);
    if (const auto* active = job.tracks.active_entry()) in.heading = active->track.heading_at(times.track_time, 2.0);
    // As the full export's frame loop: every frame advances the segments and samples the riders.
    if (extras.segments) {
        // The update comes before the state is read, so the frame shows the segments as of its own
        // time. The inputs carry the address of that state, so they should be rendered before the
        // next frame's update.
        extras.segments->update(times.track_time);
        const auto& s = extras.segments->state();
        in.segment_state = compositor::headless::SegmentStateRef{s.active.size(), s.completed.size(), s.enabled, &s};
    }
    // This and the tile map go straight to the renderer and not into the returned inputs, so a
    // frame's inputs must be rendered before those of the next frame are built.
    if (extras.rider_samples) r.set_frame_samples(sampling::track_samples_at(job, a));
    // The map the tile maps fall back to changes only when the rider leaves the current one's view.
    if (!job.tile_state.empty() && in.sample && in.sample->latitude && in.sample->longitude) {
        // Here `i` is a map index and hides the frame number. The search starts from the map in
        // use, and the renderer is given a new one only when the answer differs.
        const auto i = tiles::nearest_tile_map(job.tile_state, extras.tile_index, *in.sample->longitude, *in.sample->latitude);
        if (i != extras.tile_index) {
            extras.tile_index = i;
            r.set_frame_state(compositor::drawing::tilemap::fresh_copy_with_empty_buffers(job.tile_state[i]));
        }
    }
    return in;
}

// Applies one writer completion.
ExportResult handle_png_completion(PngWriteCompletion c, std::uint64_t& pending, std::uint64_t& written,
                                   std::vector<std::vector<std::uint8_t>>& pool, SpaceProjection& space) {
    // Checked first because lowering a count of zero would wrap it round to a huge number.
    if (pending == 0) return encoding_fail("PNG writer completion had no matching frame");
    --pending;
    // The buffer is taken back even when the write failed. No more than three are kept, as many as
    // there can be frames under way; a further one is simply freed.
    if (pool.size() < 3) pool.push_back(std::move(c.buffer));
    if (c.error) return encoding_fail(*c.error);
    ++written;
    // The size the frame really took updates the projection for the rest, which can end the pass
    // here.
    return space.add_frame(c.bytes);
}

}  // namespace

// Picks the length from the first source that applies: the chosen range, the clips, the combined
// tracks, then the single telemetry track. The frame count follows from it: 60 s at 30 fps and
// double speed gives 900 frames.
ExportOutcome<OverlayTiming> overlay_timing(const ExportJob& job) {
    OverlayTiming t;
    // The overlay's own rate wins over the first clip's; with neither, 30 is used.
    t.fps = job.overlay_fps.value_or(!job.clips.empty() ? job.clips.front().fps : 30.0);
    std::optional<double> duration;
    if (job.time_range) {
        t.start_seconds = job.time_range->start;
        duration = job.time_range->end - job.time_range->start;
    } else if (!job.clips.empty()) {
        double sum = 0;
        // Only the clips' own lengths count: clips cut at 5 to 15 s and 20 to 30 s give 20 s.
        for (const auto& c : job.clips) sum += c.source_end - c.source_start;
        duration = sum;
        t.start_seconds = job.clips.front().source_start;
    } else if (!job.tracks.entries.empty()) {
        duration = job.tracks.combined_duration_seconds();
    } else if (job.telemetry_track) {
        duration = job.telemetry_track->duration_seconds();
    } else {
        return encoding_fail("Overlay-only export requires either video clips or telemetry data for timing");
    }
    // Written as a negation so that a NaN duration is refused as well: no comparison with NaN is
    // true.
    if (!duration || !(*duration > 0.0)) return encoding_fail("Export duration is zero or negative");
    t.duration_seconds = *duration;
    // Only a speed-up counts; 0.5, 0 or NaN gives normal speed.
    t.speed = job.speed_multiplier > 1.0 ? job.speed_multiplier : 1.0;
    t.frame_count = to_u64(t.duration_seconds * t.fps / t.speed);
    if (t.frame_count == 0) return encoding_fail("Export would produce zero frames");
    return t;
}

std::pair<std::uint32_t, std::uint32_t> overlay_output_size(const ExportResolution& r, ExportAspectRatio aspect,
                                                            std::uint32_t first_width, std::uint32_t first_height) {
    // With a known clip size the full export's own calculation is used, so both files come out
    // equally large. A 1080 x 1920 clip at 1080p is fitted to 607 x 1080, and the width is rounded
    // down to 600. Rotation and focus do not matter at the original aspect, where nothing is
    // cropped.
    if (aspect == ExportAspectRatio::Original && first_width > 0 && first_height > 0) {
        const auto g = export_thread::job::compute_output_geometry(first_width, first_height, first_width, first_height, 0,
                                                                   aspect, 0.5F, 0.5F, r);
        return {g.output_width, g.output_height};
    }
    // Turns the long and short side of a 16:9 size into the wanted shape: 1920 and 1080 give 1080
    // x 1920 at 9:16 and 1080 x 1350 at 4:5.
    const auto family = [aspect](std::uint32_t l, std::uint32_t s) -> std::pair<std::uint32_t, std::uint32_t> {
        switch (aspect) {
            case ExportAspectRatio::Portrait9x16: return {s, l};
            case ExportAspectRatio::Square1x1: return {s, s};
            case ExportAspectRatio::Portrait4x5: return {s, s * 5 / 4};
            default: return {l, s};
        }
    };
    std::pair<std::uint32_t, std::uint32_t> out;
    switch (r.kind) {
        case ExportResolution::Kind::Fhd1080: out = family(1920, 1080); break;
        case ExportResolution::Kind::Qhd1440: out = family(2560, 1440); break;
        case ExportResolution::Kind::Uhd2160: out = family(3840, 2160); break;
        case ExportResolution::Kind::Custom:
            // At a fixed aspect, a size within 1280 x 720 stands for the 720 family, whatever its
            // exact numbers: 640 x 360 at 1:1 gives 720 x 720. Other sizes are taken as given and
            // then rounded, so 1366 x 768 becomes 1360 x 768.
            out = (r.width > 1280 || r.height > 720 || aspect == ExportAspectRatio::Original) ? std::pair{r.width, r.height}
                                                                                              : family(1280, 720);
            // rounded as the full export rounds them: the packed read-backs need whole blocks
            out = {out.first / 8 * 8, out.second / 4 * 4};
            break;
    }
    return out;
}

// Without clips the first size is passed as 0 x 0, which skips the fit to a picture.
std::pair<std::uint32_t, std::uint32_t> overlay_output_size(const ExportJob& job) {
    const ExportClip* first = job.clips.empty() ? nullptr : &job.clips.front();
    return overlay_output_size(job.resolution, job.aspect_ratio, first ? first->output_width : 0,
                               first ? first->output_height : 0);
}

// Broadcast rates need their exact fraction, or the timestamps would drift from the real rate. The
// tolerance accepts shortened values: 23.98 is within 0.01 of 23.976 and gives 24000/1001, while
// 24 is 0.024 away and stays 24/1. Other rates become whole numbers.
FrameRate prores_frame_rate(double fps) {
    if (std::fabs(fps - 23.976) < 0.01) return {24000, 1001};
    if (std::fabs(fps - 29.97) < 0.01) return {30000, 1001};
    if (std::fabs(fps - 59.94) < 0.01) return {60000, 1001};
    return {round_half_away_i32(fps), 1};
}

// Names the second output beside the first: ride.mov becomes ride_comparison.mov, and the folder
// ride.v2 becomes ride.v2_comparison.
std::filesystem::path comparison_path(const std::filesystem::path& primary, bool folder) {
    std::string path = primary.native();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Trailing slashes are gone by now, so the last slash stands before the name. A lone "/" was
    // kept and leaves an empty name, which is returned unchanged below.
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::string name = path.substr(start);
    if (name.empty() || name == "." || name == "..") return primary;
    // A folder keeps its whole name, dots included; a dot at the start is part of the name.
    const std::size_t dot = name.rfind('.');
    const bool whole = folder || dot == std::string::npos || dot == 0;
    // Only the last dot starts the extension: a.tar.gz becomes a.tar_comparison.gz.
    const std::string renamed = whole ? name + "_comparison" : name.substr(0, dot) + "_comparison" + name.substr(dot);
    return std::filesystem::path(path.substr(0, start) + renamed);
}

namespace {

// Renders on the calling thread while a second thread writes the files. Frames go out through one
// pipe; completions return through another with the used buffer, the size and any error. At most
// three frames are under way at once, which bounds the memory held in pixels.
ExportOutcome<OverlayPassResult> png_pass(const ExportJob& job, const OverlayTiming& timing, const ProgressBase& base,
                                          const EventSender& events, const SharedFlag& cancel, const SharedFlag& pause,
                                          compositor::headless::HeadlessRenderer& r, SpaceProjection& space) {
    const std::uint32_t W = r.output_width();
    const std::uint32_t H = r.output_height();
    // Written beside the frames already there; moved in once the whole pass has succeeded.
    auto staged = StagedPngSequence::create(job.output_path, job.file_mode);
    if (!staged) return tl::unexpected(staged.error());
    const std::filesystem::path& folder = (*staged)->folder();
    // The commit after the last pass works out this width again, so both must start from the same
    // frame count.
    const std::uint32_t pad = png_pad_width(timing.frame_count);

    auto [frame_tx, frame_rx] = make_pipe<PngFrame>(2);
    auto [done_tx, done_rx] = make_pipe<PngWriteCompletion>(3);
    // Shared with the writer by reference, so the thread has to be joined before this function
    // returns.
    std::atomic<bool> panicked{false};
    std::thread writer;
    try {
        writer = std::thread(
            [cfg = PngWriterConfig{folder, pad, W, H, std::move(frame_rx), std::move(done_tx), job.file_mode.value_or(0644)},
             &panicked]() mutable {
                // Linux accepts thread names of at most 15 characters, which this one uses up; a
                // longer name would be refused.
                pthread_setname_np(pthread_self(), "overlay-png-wri");
                try {
                    png_sequence_writer(std::move(cfg));
                } catch (...) {
                    panicked = true;  // reported at the join, never past the thread
                }
            });
    } catch (const std::system_error& e) {
        return encoding_fail(std::string("Failed to start PNG writer: ") + e.code().message());
    }

    // `pending` counts frames sent and not yet answered, `written` those the writer finished
    // without an error.
    std::uint64_t pending = 0, written = 0;
    std::vector<std::vector<std::uint8_t>> pool;
    FrameExtras extras(job);
    auto last_progress = std::chrono::steady_clock::now();
    const auto wait_one = [&]() -> ExportResult {
        auto c = done_rx.recv();
        if (!c) return encoding_fail("PNG writer stopped before completing queued frames");
        return handle_png_completion(std::move(*c), pending, written, pool, space);
    };
    // A lambda, so that a failure or a cancel leaves only the loop and the code below still closes
    // the pipe and joins the writer. Destroying a thread that was not joined would end the
    // process.
    const auto render_loop = [&]() -> ExportResult {
        for (std::uint64_t i = 0; i < timing.frame_count; ++i) {
            if (cancelled_or_paused(cancel, pause)) return export_fail(ExportError::cancelled());
            // Takes the completions that are ready, without waiting: buffers return to the pool,
            // and a write error stops the pass before another frame is rendered.
            for (;;) {
                RecvStatus status = RecvStatus::Ok;
                auto c = done_rx.recv_timeout(std::chrono::milliseconds(0), &status);
                if (c) {
                    if (auto h = handle_png_completion(std::move(*c), pending, written, pool, space); !h) return h;
                    continue;
                }
                if (status == RecvStatus::Closed) return encoding_fail("PNG writer stopped before export completed");
                break;
            }
            // With three frames under way, waits for one to finish before rendering the next.
            if (pending > 2) {
                if (auto w = wait_one(); !w) return w;
            }
            auto image = r.render_frame_to_rgba(overlay_frame_inputs(job, timing, i, extras, r));
            if (!image) return encoding_fail("GPU compositing error: " + image.error().message);
            std::vector<std::uint8_t> buffer;
            if (!pool.empty()) {
                buffer = std::move(pool.back());
                pool.pop_back();
            }
            // A pooled buffer already has the room, so after the first few frames this copies
            // without allocating.
            buffer.assign(image->pixels.begin(), image->pixels.end());
            if (!frame_tx.send(PngFrame{std::move(buffer), i})) return encoding_fail("PNG writer stopped during export");
            ++pending;
            if (std::chrono::steady_clock::now() - last_progress >= std::chrono::milliseconds(100)) {
                // Reports frames written, not frames rendered, at most about ten times a second.
                send_progress(events, base, written);
                last_progress = std::chrono::steady_clock::now();
            }
        }
        return {};
    };
    ExportResult outcome = render_loop();
    // Must come before the wait and the join: with the pipe still open the writer would go on
    // waiting for frames.
    frame_tx.reset();  // the writer finishes what is queued, then ends
    ExportResult waited = {};
    while (pending > 0) {
        auto c = done_rx.recv();
        if (!c) {
            if (waited) waited = encoding_fail("PNG writer stopped before completing queued frames");
            break;
        }
        // Runs after a failed or cancelled loop too and keeps the first error. Each completion
        // lowers `pending` before it can report a failure, so the loop still reaches its end.
        if (auto h = handle_png_completion(std::move(*c), pending, written, pool, space); !h && waited) waited = h;
    }
    writer.join();
    done_rx.close();
    // The render loop's own error is reported ahead of those met while emptying the queue.
    if (!outcome) return tl::unexpected(outcome.error());
    if (!waited) return tl::unexpected(waited.error());
    if (panicked) return encoding_fail("PNG writer thread panicked during export");
    std::uint64_t bytes = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec)) bytes += file_size_or_zero(entry.path());
    // The staged folder travels with the result, and the frames stay in it until the caller
    // commits them. The written path stays empty, as only a single-file pass has one.
    return OverlayPassResult{"png", bytes, written, W, H, {}, std::move(*staged)};
}

}  // namespace

// Runs one pass with the job as it stands: the caller sets the output path and the elements
// beforehand. The size, the target and the disk space are checked before the costly renderer is
// made. On success the output is still under its temporary name or in its staging folder.
ExportOutcome<OverlayPassResult> export_overlay_only(const ExportJob& job, const OverlayTiming& timing, const ProgressBase& base,
                                                     const EventSender& events, const SharedFlag& cancel,
                                                     const SharedFlag& pause) {
    const auto [W, H] = overlay_output_size(job);
    if (W == 0 || H == 0) return encoding_fail(fmt::format("Invalid output size {}x{}", W, H));
    const bool png = job.format == ExportFormat::OverlayOnlyPngSequence;
    if (auto writable = check_output_writable(job.output_path, png); !writable) return tl::unexpected(writable.error());
    // Overlays over transparency cost what their drawing costs, which no rate tells before the
    // frames are drawn: the check before the output is made asks only the least a frame takes
    // (a block) or the least the dialog measured, and the frames written then project the rest.
    const std::optional<DiskInfo> disk = output_disk(job.output_path);
    if (disk) {
        // At least 1, since the next line divides by it.
        const std::uint64_t block = std::max<std::uint64_t>(disk->block_bytes, 1);
        // One block per frame: 900 frames on 4096-byte blocks ask for 3,686,400 bytes. The
        // division finds an overflow before the multiplication could wrap.
        const std::uint64_t blocks = timing.frame_count > UINT64_MAX / block ? UINT64_MAX : timing.frame_count * block;
        const std::uint64_t least = std::max(blocks, job.told_size ? job.told_size->low : 0);
        if (auto room = check_disk_space(job.output_path, least, std::span(&*disk, 1)); !room)
            return tl::unexpected(room.error());
    }
    SpaceProjection space(disk, timing.frame_count, png);

    // The renderer is made here, on the export service thread: no async runtime is needed.
    compositor::headless::RendererSettings settings;
    settings.output_width = W;
    settings.output_height = H;
    settings.source_width = W;
    settings.source_height = H;
    // The layout is laid out in this file's own frame, as the full export lays it out in its
    // cropped one and the preview in the window of the video it keeps: a window of the source
    // would leave the elements outside it off the picture at 9:16.
    auto renderer = compositor::headless::create_headless_renderer(settings, job.overlay_drawing);
    if (!renderer) return encoding_fail("Failed to create GPU renderer: " + renderer.error().message);
    auto& r = **renderer;
    // Has to be the first map, because FrameExtras starts with tile index 0 and a map is only sent
    // again when the index changes.
    if (!job.tile_state.empty())
        r.set_frame_state(compositor::drawing::tilemap::fresh_copy_with_empty_buffers(job.tile_state.front()));
    // The riders' tracks, once for the pass; their places come with every frame.
    if (auto tracks = gpu_thread::rider_track_inputs(job)) r.set_tracks(tracks->tracks, tracks->companion, tracks->lookup);
    const auto& adapter = r.adapter();
    // Effects the graphics backend cannot draw refuse the pass, whereas missing assets below only
    // send a warning.
    if (auto unsupported = compositor::headless::check_gpu_effect_support(
            r.drawing_inputs(), job.overlay_elements, adapter.name, adapter.backend,
            [&](const compositor::headless::RecipeDescriptor& d) {
                return compositor::headless::backend_capabilities_missing(d, adapter.backend);
            }))
        return encoding_fail(*unsupported);
    if (auto missing = compositor::headless::missing_assets_warning(r.drawing_inputs(), job.overlay_elements,
                                                                    kelvo::assets::current_asset_root_inputs()))
        send(events, ExportEvent::Warning{std::move(*missing)});
    send(events, ExportEvent::GpuInfo{adapter.name, gpu::backend_name(adapter.backend)});
    const auto warmup = gpu_thread::gauge_warmup(job, timing.start_seconds);
    r.warm_up_looks(gpu_thread::warmup_frames(job.overlay_elements, warmup));
    // The cache also plays the segment result's celebration.
    if (!job.animation_sources.empty()) {
        // The size is changed in a copy, so the job's own sources keep theirs.
        std::vector<AnimationSource> sources = job.animation_sources;
        for (auto& s : sources) s.width = s.height = 1024;
        r.set_animation_clips(job.animation_tracks, gpu_thread::load_animation_cache(sources));
    }

    if (png) return png_pass(job, timing, base, events, cancel, pause, r, space);

    // Opened only once the renderer is ready, so the refusals above happen before this output is
    // created.
    auto writer = open_prores(job.output_path, job.file_mode, W, H, timing.fps);
    if (!writer) return tl::unexpected(writer.error());
    log::info(kTarget, "Overlay-only ProRes 4444 export: {}x{} @ {:.2f}fps, {} frames, duration={:.1f}s", W, H, timing.fps,
              timing.frame_count, timing.duration_seconds);

    OverlayPassResult result{"prores_ks", 0, 0, W, H};
    auto last_progress = std::chrono::steady_clock::now();
    // Each 10-bit sample takes two bytes, and at 4:4:4 with alpha all four planes have the full
    // size: 3840 bytes a row at a width of 1920.
    const std::size_t row = static_cast<std::size_t>(W) * 2;
    FrameExtras extras(job);
    for (std::uint64_t i = 0; i < timing.frame_count; ++i) {
        if (cancelled_or_paused(cancel, pause)) return export_fail(ExportError::cancelled());
        const auto in = overlay_frame_inputs(job, timing, i, extras, r);
        auto planes = r.read_back_yuva_frame(in);
        if (!planes) return encoding_fail("GPU compositing error: " + planes.error().message);
        AVFrame* f = writer->frame.get();
        // The encoder may still hold the previous frame's buffer. In that case this gives the
        // frame a new one, where writing into the old would change a picture still being encoded.
        if (int m = av_frame_make_writable(f); m < 0) return encoding_fail(fmt::format("av_frame_make_writable failed: {}", m));
        const std::span<const std::uint8_t> src[4] = {planes->y, planes->u, planes->v, planes->a};
        for (int p = 0; p < 4; ++p) {
            // Keeps the row copies below from reading past the end of the plane.
            if (src[p].size() < row * H) return encoding_fail("GPU compositing error: short YUVA plane");
            for (std::uint32_t y = 0; y < H; ++y)
                std::memcpy(f->data[p] + static_cast<std::size_t>(y) * f->linesize[p], src[p].data() + y * row, row);
        }
        f->pts = static_cast<std::int64_t>(i);
        av::tag_as_encoder(f, writer->encoder.get());
        if (int s = avcodec_send_frame(writer->encoder.get(), f); s < 0)
            return encoding_fail("Encode error: " + av::error_text(s));
        const std::uint64_t before = writer->written;
        // The growth of `written` is what this frame added to the file. It can be 0 while the
        // encoder holds frames back, and cover several frames later.
        if (auto w = writer->write_packets("Write error: "); !w) return tl::unexpected(w.error());
        if (auto room = space.add_frame(writer->written - before); !room) return tl::unexpected(room.error());
        ++result.frames_written;
        if (std::chrono::steady_clock::now() - last_progress >= std::chrono::milliseconds(100)) {
            send_progress(events, base, result.frames_written);
            last_progress = std::chrono::steady_clock::now();
        }
    }
    // A null frame tells the encoder that no more will come. The frames it still holds then come
    // out in the write below; without this they would be missing from the end of the file.
    if (int s = avcodec_send_frame(writer->encoder.get(), nullptr); s < 0)
        return encoding_fail("Flush error: " + av::error_text(s));
    if (auto w = writer->write_packets("Final write error: "); !w) return tl::unexpected(w.error());
    // The context leaves the guard so that it can be closed here. The trailer has to be written
    // while the file is still open, and the size is read after closing, when everything has
    // reached the file.
    auto output = writer->guard.take();
    if (int t = av_write_trailer(output.get()); t < 0) return encoding_fail("Failed to write trailer: " + av::error_text(t));
    output.reset();  // closes the file; it stays the temporary until every pass succeeded
    result.written_path = writer->guard.write_path();
    result.output_bytes = file_size_or_zero(result.written_path);
    return result;
}

// Changes the job as it goes: with a comparison output its path, elements, segments and animations
// are replaced, so the caller should not use it afterwards as if it were untouched. The timing is
// worked out once, which gives both passes the same number of frames.
ExportResult run_overlay_only_export(ExportJob& job, const EventSender& events, const SharedFlag& cancel,
                                     const SharedFlag& pause) {
    auto timing = overlay_timing(job);
    if (!timing) return tl::unexpected(timing.error());
    const bool png = job.format == ExportFormat::OverlayOnlyPngSequence;
    const bool two = job.export_comparison_separately;
    // Two passes of 300 frames count as 600; a doubling that would overflow is held at the
    // maximum.
    const std::uint64_t total =
        two ? (timing->frame_count > UINT64_MAX / 2 ? UINT64_MAX : timing->frame_count * 2) : timing->frame_count;
    const auto started = std::chrono::steady_clock::now();
    PipelineStatCounters stats;  // nothing in this export adds to it: its totals are zero
    send(events, ExportEvent::Started{total});
    // Sent on success and on failure alike, ahead of the final result.
    const auto diagnostics = [&] {
        send(events, ExportEvent::Diagnostics{std::nullopt, ExportPipelineStats::from_counters(stats)});
    };
    // A copy, because the job's path is changed for the comparison pass while the completion event
    // still names the main output.
    const std::filesystem::path primary = job.output_path;
    std::vector<OverlayPassResult> passes;
    // A failed pass leaves no file of this export behind: the temporaries go, the targets were
    // never touched.
    const auto fail_with = [&](const ExportError& e) -> ExportResult {
        diagnostics();
        // Covers passes that had already finished. PNG passes have no written path and are skipped
        // here; their frames belong to the staged folder held in the result.
        for (const auto& p : passes)
            if (!p.written_path.empty()) remove_partial_output(p.written_path);
        if (!png) remove_partial_output(partial_output_path(job.output_path));  // the failed pass's own
        return export_fail(e);
    };

    std::vector<compositor::layout::OverlayElement> comparison;
    if (two) {
        namespace ol = compositor::layout::overlay_layout;
        auto all = compositor::layout::OverlayLayout::empty();
        // The elements are moved out, split, and the main pass's share put back before it runs.
        // The comparison share waits outside the job until its own pass.
        all.elements = std::move(job.overlay_elements);
        comparison = ol::layout_for_comparison_pass(all, true).elements;
        job.overlay_elements = ol::layout_for_comparison_pass(all, false).elements;
    }
    auto first = export_overlay_only(job, *timing, {0, total, started}, events, cancel, pause);
    if (!first) return fail_with(first.error());
    passes.push_back(*first);
    std::vector<std::filesystem::path> targets{primary};
    // The second pass has its own path and elements. Segments and animations are cleared so that
    // it gets no segment tracker and loads no animation cache, and its progress starts where the
    // first pass ended.
    if (two) {
        job.output_path = comparison_path(primary, png);
        job.overlay_elements = std::move(comparison);
        job.segments.clear();
        job.animation_tracks.clear();
        job.animation_sources.clear();
        auto second = export_overlay_only(job, *timing, {timing->frame_count, total, started}, events, cancel, pause);
        if (!second) return fail_with(second.error());
        passes.push_back(*second);
        // Kept in step with `passes`, as the loop below pairs the two by index.
        targets.push_back(job.output_path);
    }
    for (std::size_t i = 0; i < passes.size(); ++i) {
        if (png) {
            if (auto moved = passes[i].staged->commit(timing->frame_count, png_pad_width(timing->frame_count)); !moved)
                return fail_with(moved.error());
            continue;
        }
        std::error_code ec;
        std::filesystem::rename(passes[i].written_path, targets[i], ec);
        if (ec) return fail_with(ExportError::output_file(ec.message()));
    }
    diagnostics();
    ExportEvent::Completed done;
    done.output_path = primary;
    done.encoder = passes.front().encoder;
    done.elapsed_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Size and frames are summed over the passes, so two passes of 300 report 600 frames and the
    // average rate covers both. Path, encoder and dimensions are the main pass's; the comparison
    // has the same dimensions, since the resolution and aspect do not change between passes.
    for (const auto& p : passes) {
        done.file_size_bytes += p.output_bytes;
        done.frames_encoded += p.frames_written;
    }
    done.total_frames = total;
    done.average_fps = done.elapsed_seconds > 0 ? static_cast<double>(done.frames_encoded) / done.elapsed_seconds : 0.0;
    done.width = passes.front().width;
    done.height = passes.front().height;
    send(events, done);
    return {};
}

}  // namespace corvanta::export_::service::export_thread::overlay
