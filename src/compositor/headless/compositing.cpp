// Frame submission, the asynchronous SDR queue and the plane retrieval.
#include <cstring>
#include <fmt/format.h>
#include <thread>

#include "compositor/headless/headless_renderer.h"
#include "compositor/headless/plane_packing.h"
#include "core/log.h"

namespace corvanta::compositor::headless {

namespace {

constexpr std::string_view kLog = "corvanta::compositor::headless::compositing";
constexpr std::uint64_t kSliceNs = 10'000'000;  // cancel flag is read between polls of 10 ms

// Checks the source and destination sizes before a byte is written. The label goes into the error
// text, so a failed frame names its plane.
Status copy_rows(const PlaneRef& plane, std::uint32_t row_bytes, std::uint32_t rows, std::uint8_t* dst, std::uint32_t pitch,
                 std::size_t dst_size, std::string_view label) {
    // An empty plane succeeds even with null data, and rows - 1 below cannot wrap around.
    if (rows == 0 || row_bytes == 0) return ok();
    // The last row needs no padding after it: 4 rows of 1920 bytes at stride 2048 need 3 * 2048 +
    // 1920 = 8064 bytes, not 8192.
    const std::size_t need = static_cast<std::size_t>(rows - 1) * plane.stride + row_bytes;
    if (!plane.data || plane.stride < row_bytes || plane.length < need)
        return fail(fmt::format("{} plane too short: {} bytes at stride {} for {} rows of {}", label, plane.length, plane.stride,
                                rows, row_bytes));
    if (static_cast<std::size_t>(rows - 1) * pitch + row_bytes > dst_size)
        return fail(fmt::format("{} staging too small", label));
    // With equal strides one copy takes the whole plane, padding between rows included; need is
    // then the size just checked against dst_size.
    if (plane.stride == pitch) {
        std::memcpy(dst, plane.data, need);
        return ok();
    }
    for (std::uint32_t r = 0; r < rows; ++r)
        std::memcpy(dst + static_cast<std::size_t>(r) * pitch, plane.data + r * plane.stride, row_bytes);
    return ok();
}

}  // namespace

// Writes one buffer set through its mappings; encode_plane_uploads later moves it into the
// textures. Both callers test released_ first, because release_in_flight_readback destroys these
// buffers.
Status HeadlessRenderer::upload_planes(const VideoPlanes& planes, std::uint32_t set) {
    const std::uint32_t sw = settings_.source_width, sh = settings_.source_height;
    // Chroma is half as wide as luma either way; only its height changes. A 1920x1080 source has
    // 960x540 chroma, or 960x1080 with full_height_chroma.
    const std::uint32_t chroma_rows = settings_.full_height_chroma ? sh : sh / 2;
    auto& up = upload_staging_[set];
    if (auto st = copy_rows(planes.y, sw, sh, up.y.mapped(), layout_.y_upload_pitch, up.y.size(), "Y"); !st) return st;
    if (auto st = copy_rows(planes.u, sw / 2, chroma_rows, up.u.mapped(), layout_.uv_upload_pitch, up.u.size(), "U"); !st)
        return st;
    return copy_rows(planes.v, sw / 2, chroma_rows, up.v.mapped(), layout_.uv_upload_pitch, up.v.size(), "V");
}

// The pitches must be the ones upload_planes wrote with, or the texture rows come out sheared.
void HeadlessRenderer::encode_plane_uploads(std::uint32_t set) {
    const auto& s = upload_staging_[set];
    y_input_.upload_from(s.y.id(), 0, layout_.y_upload_pitch);
    u_input_.upload_from(s.u.id(), 0, layout_.uv_upload_pitch);
    v_input_.upload_from(s.v.id(), 0, layout_.uv_upload_pitch);
}

// Runs the first pass alone and waits on a fence behind it, ahead of the overlay drawing. Frames
// that pass can_submit_async_sdr do not meet this stall.
void HeadlessRenderer::convert_scene_color(std::uint32_t set) {
    encode_plane_uploads(set);
    const auto d = dispatch_sizes(settings_.output_width, settings_.output_height, settings_.full_height_chroma);
    run(CompositeEntry::YuvToRgba, yuv_to_rgba_binds_, d.yuv_to_rgba.x, d.yuv_to_rgba.y);
    auto sync = gpu::Fence::insert_flushed();
    (void)wait_idle(sync);  // a slow GPU only delays the frame
    scene_color_ready_ = true;
}

// Issues the whole frame and returns without waiting for its read-back. The counters and
// buffer_set_index_ move only at the end, so a failed upload leaves them and the overlay cache as
// they were.
Result<PendingGpuFrame> HeadlessRenderer::composite_frame_gpu(const VideoPlanes& planes, const FrameInputs& inputs,
                                                              std::optional<std::uint64_t> token) {
    if (released_) return fail("GPU composite after the staging buffers were released");
    const std::uint32_t s = buffer_set_index_;
    const std::uint32_t sw = settings_.source_width, sh = settings_.source_height;
    const std::uint32_t W = settings_.output_width, H = settings_.output_height;
    log::trace(kLog, "GPU submit: src={}x{}, out={}x{}, buffer set {}, Y stride={}, U stride={}, V stride={}", sw, sh, W, H, s,
               planes.y.stride, planes.u.stride, planes.v.stride);

    if (auto st = upload_planes(planes, s); !st) return tl::unexpected(st.error());
    auto& up = upload_staging_[s];

    // The key comes from the overlay time override and the inputs, not from the video planes, so
    // one overlay texture can serve several pictures.
    auto key = build_overlay_cache_key(frame_state_.overlay_time_override, inputs);
    const bool hit = overlay_cache_key_ && *overlay_cache_key_ == key;
    if (hit) {
        log::trace(kLog, "Overlay cache hit — skipping render_overlay_to_texture");
    } else {
        scene_color_ready_ = false;
        if (has_visible_voxel_luxe_gauge(drawing_.styles.speedometer_style, inputs.elements, inputs.timeline_time))
            convert_scene_color(s);
        compose_overlay(inputs, OverlayPass::Composite, overlay_texture_);
        overlay_cache_key_ = std::move(key);
    }

    // On a cache hit, or with no visible gauge, nothing has moved the staged planes into the input
    // textures yet.
    encode_plane_uploads(s);
    const bool full_chroma = settings_.full_height_chroma;
    const auto d = dispatch_sizes(W, H, full_chroma);
    run(CompositeEntry::YuvToRgba, yuv_to_rgba_binds_, d.yuv_to_rgba.x, d.yuv_to_rgba.y);
    run(CompositeEntry::AlphaBlend, alpha_blend_binds_, d.alpha_blend.x, d.alpha_blend.y);
    run(CompositeEntry::RgbaToY, rgba_to_y_binds_, d.rgba_to_y.x, d.rgba_to_y.y);
    // RgbaToUv422 is compiled only when the pipelines are created with full_height_chroma, so the
    // choice has to follow that setting.
    run(full_chroma ? CompositeEntry::RgbaToUv422 : CompositeEntry::RgbaToUv, rgba_to_uv_binds_, d.rgba_to_uv.x, d.rgba_to_uv.y);

    auto& out = output_staging_[s];
    y_output_.copy_to_buffer(out.y.id(), 0, layout_.y_output_pitch, out.y.size());
    u_output_.copy_to_buffer(out.u.id(), 0, layout_.uv_output_pitch, out.u.size());
    v_output_.copy_to_buffer(out.v.id(), 0, layout_.uv_output_pitch, out.v.size());

    PendingGpuFrame frame;
    frame.has_token = token.has_value();
    frame.token = token.value_or(0);
    // The order matters: retrieve_frame_planes takes entries 0 to 2 as the Y, U and V output, and
    // its labels name all six by position.
    const gl::Buffer* staged[6] = {&out.y, &out.u, &out.v, &up.y, &up.u, &up.v};
    frame.readbacks = rendering::request_readback(staged);
    frame.buffer_set = s;
    frame.submission_index = ++submission_index_;
    frame.sequence = submission_sequence_++;
    frame.width = W;
    frame.height = H;
    frame.y_pitch = layout_.y_output_pitch;
    frame.uv_pitch = layout_.uv_output_pitch;
    frame.chroma_rows = full_chroma ? H : H / 2;
    // The sets rotate 0, 1, 2, 0, so a fourth submission writes into the buffers of the first,
    // which has to be retrieved by then.
    buffer_set_index_ = (s + 1) % 3;
    return frame;
}

// The frame goes to the caller and never enters async_queue_. Both paths take turns on the same
// three buffer sets, so mixing them could overwrite a set that a queued frame still needs.
Result<PendingGpuFrame> HeadlessRenderer::submit_frame_gpu(const VideoPlanes& planes, const FrameInputs& inputs) {
    if (!async_queue_.empty()) return fail("submit_frame_gpu cannot be mixed with queued async SDR submissions");
    return composite_frame_gpu(planes, inputs, std::nullopt);
}

// Use y, u and v only when this returns ok: an early failure leaves their old contents, a later
// one can leave some filled and others empty.
Status HeadlessRenderer::retrieve_frame_planes(PendingGpuFrame& frame, std::vector<std::uint8_t>& y, std::vector<std::uint8_t>& u,
                                               std::vector<std::uint8_t>& v, const std::atomic<bool>* cancel) {
    // 1. The composite submission: the first wait covers all six read-backs of the frame.
    if (frame.readbacks.size() != 6) return fail(fmt::format("GPU submission {} has no read-back", frame.sequence));
    const auto failed_wait = [&] {
        return fail(fmt::format("GPU submission {} poll failed: glClientWaitSync failed", frame.sequence));
    };
    auto& first = frame.readbacks.front();
    if (cancel) {
        // With a cancel flag there is no overall time limit: an empty result means the slice ran
        // out, and the loop polls again. gpu_wait_limit applies only without a flag.
        for (;;) {
            if (cancel->load()) return fail(std::string(kRetirementCancelled));
            if (const auto r = first.wait(kSliceNs)) {
                // The flag may have been set during the wait; cancellation then wins over a frame
                // that has just finished.
                if (cancel->load()) return fail(std::string(kRetirementCancelled));
                if (*r == StagingPollOutcome::ChannelClosed) return failed_wait();
                break;
            }
        }
    } else {
        const auto r = first.wait(static_cast<std::uint64_t>(settings_.gpu_wait_limit.count()) * 1'000'000ull);
        if (!r)
            return fail(fmt::format("GPU submission {} poll failed: timed out after {} ms", frame.sequence,
                                    settings_.gpu_wait_limit.count()));
        if (*r == StagingPollOutcome::ChannelClosed) return failed_wait();
    }

    // 2.-5. Each buffer's outcome: a live buffer's mapping holds the frame; a destroyed one has none.
    static constexpr std::string_view labels[6] = {"Y output", "U output", "V output", "Y upload", "U upload", "V upload"};
    y.clear();
    u.clear();
    v.clear();
    std::vector<std::uint8_t>* dst[3] = {&y, &u, &v};
    const std::size_t W = frame.width, H = frame.height;
    const std::size_t widths[3] = {W, W / 2, W / 2};
    const std::size_t rows[3] = {H, frame.chroma_rows, frame.chroma_rows};
    const std::size_t pitches[3] = {frame.y_pitch, frame.uv_pitch, frame.uv_pitch};
    for (std::size_t i = 0; i < 3; ++i) {
        auto& request = frame.readbacks[i];
        // An empty result also differs from Success, so an unfinished or failed buffer leaves its
        // plane empty and the next loop reports it.
        if (request.wait(0) != StagingPollOutcome::Success) continue;
        pack_plane_rows(*dst[i], request.bytes(), widths[i], rows[i], pitches[i]);
    }
    // The upload buffers hold no result, yet a failure on one fails the frame too. The first
    // failing label in this order is reported, and no answer at zero timeout counts as a closed
    // channel.
    for (std::size_t i = 0; i < 6; ++i) {
        const auto outcome = frame.readbacks[i].wait(0).value_or(StagingPollOutcome::ChannelClosed);
        const auto detail = outcome == StagingPollOutcome::ChannelClosed ? kChannelClosedText : kMapFailedText;
        if (auto e = staging_poll_error(labels[i], outcome, detail)) return fail(*e);
    }
    log::trace(kLog, "GPU retrieve complete (submission {}, buffer set {}): Y={} bytes, U={} bytes, V={} bytes", frame.sequence,
               frame.buffer_set, y.size(), u.size(), v.size());
    return ok();
}

// Passes no cancel flag, so the wait is bounded by gpu_wait_limit. The planes land in members that
// the next successful call overwrites.
Result<YuvPlanesView> HeadlessRenderer::retrieve_frame_sync(PendingGpuFrame& frame) {
    if (auto s = retrieve_frame_planes(frame, y_plane_, u_plane_, v_plane_, nullptr); !s) return tl::unexpected(s.error());
    return YuvPlanesView{y_plane_, u_plane_, v_plane_};
}

// A visible gauge rules a frame out because its overlay may need convert_scene_color, which waits
// for the GPU during submission.
bool HeadlessRenderer::can_submit_async_sdr(std::span<const layout::OverlayElement> elements, double timeline_time) const {
    if (settings_.hdr_10bit) return false;
    return !has_visible_voxel_luxe_gauge(drawing_.styles.speedometer_style, elements, timeline_time);
}

Result<AsyncSdrSubmission> HeadlessRenderer::try_submit_async_sdr(const VideoPlanes& planes, const FrameInputs& inputs,
                                                                  std::optional<std::uint64_t> token) {
    if (!can_submit_async_sdr(inputs.elements, inputs.timeline_time))
        return AsyncSdrSubmission{AsyncSdrSubmission::Kind::NotEligible, 0};
    // Three is the number of buffer sets. With frames queued in sets 0, 1 and 2 the next
    // submission would reuse set 0, so the oldest must be retired first. The sequence of 0 here is
    // only a filler.
    if (async_queue_.size() >= 3) return AsyncSdrSubmission{AsyncSdrSubmission::Kind::QueueFull, 0};
    auto frame = composite_frame_gpu(planes, inputs, token);
    if (!frame) return tl::unexpected(frame.error());
    const auto sequence = frame->sequence;
    async_queue_.push_back(std::move(*frame));
    return AsyncSdrSubmission{AsyncSdrSubmission::Kind::Submitted, sequence};
}

// Retires in submission order. Cancelling with frames queued destroys the staging buffers, after
// which composite_frame_gpu refuses further frames; cancelling on an empty queue leaves the
// buffers alone.
AsyncSdrRetirement HeadlessRenderer::retire_oldest_async_sdr(std::vector<std::uint8_t>& y, std::vector<std::uint8_t>& u,
                                                             std::vector<std::uint8_t>& v, const std::atomic<bool>& cancel) {
    AsyncSdrRetirement result;
    if (cancel.load()) {
        if (!async_queue_.empty()) {
            release_in_flight_readback();
            async_queue_.clear();
        }
        result.kind = AsyncSdrRetirement::Kind::Failed;
        result.error = std::string(kRetirementCancelled);
        return result;
    }
    if (async_queue_.empty()) return result;  // Empty
    // The frame leaves the queue before the wait, so a failed one is not retried and the next call
    // moves on to its successor.
    PendingGpuFrame frame = std::move(async_queue_.front());
    async_queue_.pop_front();
    if (auto s = retrieve_frame_planes(frame, y, u, v, &cancel); !s) {
        // The flag tells cancellation from a GPU failure: only cancellation drops the remaining
        // frames.
        if (cancel.load()) {
            release_in_flight_readback();
            async_queue_.clear();
        }
        result.kind = AsyncSdrRetirement::Kind::Failed;
        result.error = s.error().message;
        return result;
    }
    result.kind = AsyncSdrRetirement::Kind::Retired;
    result.has_token = frame.has_token;
    result.token = frame.token;
    result.sequence = frame.sequence;
    result.submission_index = frame.submission_index;
    result.buffer_set = frame.buffer_set;
    return result;
}

// Destroys all three sets, whether or not a frame is using them, and marks the renderer so that
// later uploads are refused.
void HeadlessRenderer::release_in_flight_readback() {
    for (auto& set : output_staging_) {
        set.y.destroy();
        set.u.destroy();
        set.v.destroy();
    }
    for (auto& set : upload_staging_) {
        set.y.destroy();
        set.u.destroy();
        set.v.destroy();
    }
    released_ = true;
}

// An ok result does not mean that the colour is there: without a visible gauge, or in 10-bit HDR,
// scene_color_ready_ stays false.
Status HeadlessRenderer::prepare_voxel_luxe_scene_color(const VideoPlanes& planes,
                                                        std::span<const layout::OverlayElement> elements, double timeline_time) {
    scene_color_ready_ = false;
    if (!has_visible_voxel_luxe_gauge(drawing_.styles.speedometer_style, elements, timeline_time)) return ok();
    if (settings_.hdr_10bit) {
        log::debug(kLog, "Skipping Voxel Luxe export scene color preparation for HDR 10-bit YUV path");
        return ok();
    }
    if (released_)
        return fail("Failed to re-arm scene-color upload staging buffers: Y upload buffer map error: " +
                    std::string(kMapFailedText));
    // buffer_set_index_ is not advanced, so the next composite writes its planes into this same
    // set.
    const std::uint32_t s = buffer_set_index_;
    if (auto st = upload_planes(planes, s); !st) return st;
    convert_scene_color(s);
    return ok();
}

}  // namespace corvanta::compositor::headless
