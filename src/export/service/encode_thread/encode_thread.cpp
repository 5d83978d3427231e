/*
 * Consumes pipeline messages one at a time and turns them into the finished output file. CPU
 * pictures go through the primary encoder, after a pixel conversion where one is set, while native
 * packets arrive already compressed and go straight to the muxer. Each counted video frame moves
 * the video position forward, and that position decides which queued audio may be written next.
 * The end of stream message flushes the encoder, writes the remaining audio, finishes the file and
 * moves it into place. Cancellation, a failed step or an escaped exception ends the loop with an
 * error result instead.
 */
#include "export/service/encode_thread/encode_thread.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <variant>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "core/log.h"
#include "core/numeric.h"
#include "core/panic.h"
#include "export/ffmpeg/colour_tags.h"
#include "export/service/encode_thread/audio_mux_queue.h"

namespace corvanta::export_::service::encode_thread {

namespace {

constexpr std::string_view kTarget = "corvanta::export::service::encode_thread";
// Free space below this makes periodic() send DiskSpaceLow. That event is only a warning and does
// not stop the export.
constexpr std::uint64_t kLowDiskBytes = 524'288'000;  // 500 MiB
using Clock = std::chrono::steady_clock;

AVRational to_av(av::Rational r) { return AVRational{r.num, r.den}; }

// Decides between one and two bytes per sample in fill_cpu_frame, so a further 10-bit format must
// be added here before it can be filled there.
bool is_ten_bit(int fmt) { return fmt == AV_PIX_FMT_YUV420P10LE || fmt == AV_PIX_FMT_YUV420P10BE; }

// Chroma rows of a frame of that format and height: every row for 4:2:2, every other else.
std::size_t chroma_rows(int fmt, std::size_t height) { return fmt == AV_PIX_FMT_YUV422P ? height : height / 2; }

// The thread's private state between messages.
class EncodeLoop {
public:
    // Keeps a reference to the inputs, so they must outlive the loop; run_encode_thread holds them
    // in its own parameter. The P010 path needs both the scaler and its target frame, and with
    // either one absent it stays off for the whole run.
    explicit EncodeLoop(EncodeThreadInputs& in) : in_(in) {
        seconds_per_tick_ = static_cast<double>(in.encoder_time_base.num) / static_cast<double>(in.encoder_time_base.den);
        p010_usable_ = in.p010_scaler && in.p010_frame;
    }

    // Returns on cancellation, a failure or the end of stream. Flags and timers are looked at
    // between messages, so a message being handled is finished before a pause or cancel takes
    // effect.
    ExportResult run() {
        while (true) {
            if (in_.cancel_flag->load()) return export_fail(ExportError::cancelled());
            if (in_.pause_flag->load()) {
                const auto t = Clock::now();
                // Polls every 100 ms, and checks for a cancel on each round so that a paused
                // export can still be cancelled.
                while (in_.pause_flag->load()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    if (in_.cancel_flag->load()) return export_fail(ExportError::cancelled());
                }
                // Paused time is collected here so active_seconds() can subtract it, otherwise a
                // long pause would lower the frame rate and stretch the ETA. Restarting the disk
                // timer gives the next disk check a full interval after the pause.
                paused_total_ += Clock::now() - t;
                disk_timer_ = Clock::now();
            }
            const auto asked = Clock::now();
            std::optional<PipelineMessage> msg = in_.messages.recv();
            const auto waited = Clock::now() - asked;
            add_duration(in_.timings->encode_idle_ns, waited);
            // Until the first frame or native packet arrives, waiting counts as startup idle as
            // well as ordinary idle. The wait that delivers that first frame is included, because
            // the flag is set only after the time is added. Audio messages do not end the startup
            // phase.
            if (!frame_seen_) {
                add_duration(in_.timings->encode_startup_idle_ns, waited);
                frame_seen_ = msg && (msg->is<PipelineMessage::EncodeFrame>() || msg->is<PipelineMessage::DirectFrame>() ||
                                      msg->is<PipelineMessage::NativePacket>());
            }
            // No message means the sending side is gone without an end of stream. That is a
            // failure, unless a cancel was requested meanwhile, in which case the result is
            // reported as cancelled.
            if (!msg) {
                if (in_.cancel_flag->load()) return export_fail(ExportError::cancelled());
                return encoding_fail(std::string(kGpuDisconnectedText));
            }
            // The cancel may have been set while recv() was waiting. The message just received is
            // then dropped, even an end of stream, so no trailer is written for a cancelled
            // export.
            if (in_.cancel_flag->load()) return export_fail(ExportError::cancelled());
            if (msg->is<PipelineMessage::EndOfStream>()) return end_of_stream();
            if (Status s = handle(std::move(*msg)); !s) return encoding_fail(s.error().message);
            if (auto room = check_space(); !room) return room;
            periodic();
        }
    }

private:
    // The message type picks its branch at compile time. Inside the visitor m is a named reference
    // to the moved message, so the handlers can take its buffers over instead of copying them.
    Status handle(PipelineMessage&& msg) {
        return std::visit(
            [&](auto&& m) -> Status {
                using T = std::decay_t<decltype(m)>;
                if constexpr (std::is_same_v<T, PipelineMessage::NativeEncoderActivated>) {
                    return on_native_activated(m);
                } else if constexpr (std::is_same_v<T, PipelineMessage::Error>) {
                    return fail(pipeline_error_text(m));
                } else if constexpr (std::is_same_v<T, PipelineMessage::VideoFrame>) {
                    log::warn(kTarget, "Encode thread received unexpected VideoFrame");
                    return ok();
                } else if constexpr (std::is_same_v<T, PipelineMessage::EncodeFrame>) {
                    return on_encode_frame(m);
                } else if constexpr (std::is_same_v<T, PipelineMessage::DirectFrame>) {
                    return on_direct_frame(m);
                } else if constexpr (std::is_same_v<T, PipelineMessage::NativePacket>) {
                    return on_native_packet(m);
                } else if constexpr (std::is_same_v<T, PipelineMessage::AudioData>) {
                    // Raw audio is only queued here. It reaches the file with a later release,
                    // which follows a video frame, an AudioPacket or the end of stream.
                    if (in_.has_audio_output) queue_.queue_data(std::move(m));
                    return ok();
                } else if constexpr (std::is_same_v<T, PipelineMessage::AudioPacket>) {
                    if (!in_.has_audio_output) return ok();
                    const auto t = Clock::now();
                    queue_.queue_packet(std::move(m));
                    // The video position may already be past this packet's time, so a release is
                    // tried at once rather than waiting for the next video frame.
                    Status s = release_audio();
                    add_duration(in_.timings->encode_ns, Clock::now() - t);
                    return s;
                } else {
                    return ok();
                }
            },
            std::move(msg.value));
    }

    // Switches the export to the native encoder by releasing the primary one. From then on CPU
    // frames are refused, and end_of_stream() skips the encoder flush.
    Status on_native_activated(const PipelineMessage::NativeEncoderActivated& m) {
        const std::string name(native_encoder_kind_name(m.kind));
        // Checked before the primary encoder, because after a first activation that is gone too
        // and the error would no longer name the backend already active.
        if (native_backend_)
            return fail("native video encoder " + name + " activated after " +
                        std::string(native_encoder_kind_name(*native_backend_)) + " was already active");
        if (!in_.primary_encoder)
            return fail("native video encoder " + name + " activated after the primary encoder was already released");
        in_.primary_encoder.reset();
        native_backend_ = m.kind;
        log::event(log::Level::Info, kTarget, "Encode thread released the unused primary video encoder", {{"backend", name}});
        return ok();
    }

    // Last step shared by the CPU paths. The frame is tagged to match the encoder before the
    // encoder_input hook sees it, so the hook gets what the encoder gets. Any negative code is a
    // failure, EAGAIN included; the encoder is drained after every frame, so it should have room
    // for the next.
    Status send_to_encoder(AVFrame* frame) {
        av::tag_as_encoder(frame, in_.primary_encoder.get());
        if (in_.encoder_input) in_.encoder_input(*frame);
        if (int r = avcodec_send_frame(in_.primary_encoder.get(), frame); r < 0)
            return fail("Encode error: " + av::error_text(r));
        return ok();
    }

    // Converts (when a converter is set) and sends the filled cpu_frame.
    Status convert_and_send(bool allow_p010) {
        AVFrame* cpu = in_.cpu_frame.get();
        // P010 wins over the other converter when both are set. Direct frames pass false for
        // allow_p010 and so never take this branch.
        if (allow_p010 && p010_usable_) {
            AVFrame* dst = in_.p010_frame.get();
            // The encoder may still hold a reference to the buffers of the previous picture. This
            // call gives the frame fresh buffers in that case, so scaling into it cannot change a
            // picture still waiting to be encoded.
            if (int r = av_frame_make_writable(dst); r < 0) return fail("P010LE conversion error: " + av::error_text(r));
            const int r = sws_scale(in_.p010_scaler.get(), cpu->data, cpu->linesize, 0, cpu->height, dst->data, dst->linesize);
            if (r < 0) return fail("P010LE conversion error: " + av::error_text(r));
            // sws_scale writes pixels only, so the timestamp and colour tags have to be set on the
            // target by hand.
            dst->pts = cpu->pts;
            dst->color_range = AVCOL_RANGE_MPEG;
            dst->colorspace = AVCOL_SPC_BT2020_NCL;
            return send_to_encoder(dst);
        }
        if (in_.convert_scaler) {
            AVFrame* dst = in_.convert_frame.get();
            if (dst == nullptr) return fail("ProRes conversion error: no conversion frame");
            if (int r = av_frame_make_writable(dst); r < 0) return fail("ProRes conversion error: " + av::error_text(r));
            const int r = sws_scale(in_.convert_scaler.get(), cpu->data, cpu->linesize, 0, cpu->height, dst->data, dst->linesize);
            if (r < 0) return fail("ProRes conversion error: " + av::error_text(r));
            dst->pts = cpu->pts;
            return send_to_encoder(dst);
        }
        return send_to_encoder(cpu);
    }

    // The order matters: packets are written first, then the frame is counted, then audio is
    // released against the new position. Releasing before counting would hold due audio back by
    // one frame. The frame is counted even when the encoder returns no packet for it yet.
    Status after_video_frame() {
        auto written = write_encoded_packets(in_.primary_encoder.get(), in_.output.get(), in_.video_stream_index,
                                             in_.encoder_time_base, in_.video_stream_time_base, in_.packet_duration);
        if (!written) return fail(written.error().message);
        count_video();
        return release_audio();
    }

    // The composited picture in its own planes: the encoder takes it as it is when no conversion
    // follows, else its planes are packed for the copy below.
    Status on_encode_picture(PipelineMessage::EncodeFrame& m) {
        if (!in_.primary_encoder) return fail("CPU video frame reached encode thread after native encoder activation");
        const AVFrame* src = m.frame.get();
        const AVFrame* cpu = in_.cpu_frame.get();
        // An 8-bit planar encoder frame needs a picture in exactly its own format. For other
        // encoder formats the picture must be 8-bit 4:2:0; with NV12, for instance, fill_cpu_frame
        // later interleaves the two chroma planes.
        const bool planar_8bit = cpu->format == AV_PIX_FMT_YUV420P || cpu->format == AV_PIX_FMT_YUV422P;
        if (src->format != (planar_8bit ? cpu->format : AV_PIX_FMT_YUV420P) || src->width != cpu->width ||
            src->height != cpu->height)
            return fail("Encode error: the composited picture does not match the encoder's frame");
        if (takes_planes_as_they_are()) {
            const auto t = Clock::now();
            // Only the picture's buffers: the decoder's frame types, side data and tags stay behind.
            auto out = picture_frame(m.pts);
            if (!out) return tl::unexpected(out.error());
            // Each buffer gets a reference of its own, so the pixels stay alive after the source
            // frame is dropped below. Should one reference fail, freeing the new frame gives back
            // those already taken.
            for (int i = 0; i < AV_NUM_DATA_POINTERS; ++i) {
                (*out)->data[i] = src->data[i];
                (*out)->linesize[i] = src->linesize[i];
                if (src->buf[i] && !((*out)->buf[i] = av_buffer_ref(src->buf[i])))
                    return fail("Encode error: " + av::error_text(AVERROR(ENOMEM)));
            }
            m.frame.reset();
            Status s = send_picture(**out);
            add_duration(in_.timings->encode_ns, Clock::now() - t);
            return s;
        }
        const auto w = static_cast<std::size_t>(src->width), h = static_cast<std::size_t>(src->height);
        // Removes the row padding, since fill_cpu_frame expects tightly packed planes. With a
        // width of 1920 and a stride of 1984, row 2 is read at byte 3968 and stored at byte 3840.
        const auto pack = [](Bytes& dst, const std::uint8_t* from, int stride, std::size_t row, std::size_t rows) {
            dst.resize(row * rows);
            for (std::size_t r = 0; r < rows; ++r)
                std::memcpy(dst.data() + r * row, from + r * static_cast<std::size_t>(stride), row);
        };
        pack(m.y, src->data[0], src->linesize[0], w, h);
        const std::size_t ch = chroma_rows(src->format, h);
        pack(m.u, src->data[1], src->linesize[1], w / 2, ch);
        pack(m.v, src->data[2], src->linesize[2], w / 2, ch);
        // The frame must be gone before the call below: on_encode_frame sends any message that
        // still has one back to this method, and the two would call each other without end.
        m.frame.reset();
        return on_encode_frame(m);
    }

    // The encoder takes 8-bit 4:2:0 planes without a conversion before it.
    [[nodiscard]] bool takes_planes_as_they_are() const {
        // Planar 4:2:2 is left out, so it takes the copying path, as does any export with a
        // converter.
        return !p010_usable_ && !in_.convert_scaler && in_.cpu_frame->format == AV_PIX_FMT_YUV420P;
    }

    // A frame of the encoder's size, format and tags for planes set by the caller.
    Result<av::FramePtr> picture_frame(std::int64_t pts) const {
        const AVFrame* cpu = in_.cpu_frame.get();
        av::FramePtr out(av_frame_alloc());
        if (!out) return fail("Encode error: " + av::error_text(AVERROR(ENOMEM)));
        // Copying the properties comes first because it would overwrite the timestamp and colour
        // tags set further down. No pixel buffers are attached, so the caller must set data,
        // linesize and at least one buffer reference before sending.
        if (int r = av_frame_copy_props(out.get(), cpu); r < 0) return fail("Encode error: " + av::error_text(r));
        out->format = cpu->format;
        out->width = cpu->width;
        out->height = cpu->height;
        out->pts = pts;
        out->color_range = AVCOL_RANGE_MPEG;
        out->colorspace = AVCOL_SPC_BT709;
        return out;
    }

    Status send_picture(AVFrame& picture) {
        if (Status s = send_to_encoder(&picture); !s) return s;
        return after_video_frame();
    }

    // The composited planes go to the encoder as they are, not copied into the encoder's frame:
    // the copy would lie on this thread, between two pictures the encoder waits for. They go back
    // to the decode side for reuse once the encoder lets them go.
    Status send_own_planes(PipelineMessage::EncodeFrame& m) {
        const AVFrame* cpu = in_.cpu_frame.get();
        const auto w = static_cast<std::size_t>(cpu->width), h = static_cast<std::size_t>(cpu->height);
        // The encoder will read these planes directly, so a short one would be read past its end.
        // At 1920x1080 the luma plane needs 2,073,600 bytes and each chroma plane 518,400.
        if (m.y.size() < w * h || m.u.size() < (w / 2) * (h / 2) || m.v.size() < (w / 2) * (h / 2))
            panic("EncodeFrame planes are shorter than the frame layout");
        auto out = picture_frame(m.pts);
        if (!out) return tl::unexpected(out.error());
        struct Held {
            Bytes y, u, v;
            std::optional<Sender<PlaneBuffers>> back;
        };
        // All three planes live in one object, so a single buffer reference keeps them alive
        // together. It has its own copy of the return sender, because the encoder may let go of
        // the picture long after this method has returned.
        auto held = std::make_unique<Held>(Held{std::move(m.y), std::move(m.u), std::move(m.v), in_.plane_return});
        // Runs when the last reference to the buffer is dropped, possibly on a thread of the
        // encoder. Wrapping the pointer first means the object is deleted on every path. If the
        // return channel does not accept the planes, they are simply freed.
        const auto release = [](void* opaque, std::uint8_t*) {
            std::unique_ptr<Held> h(static_cast<Held*>(opaque));
            if (h->back) (void)h->back->try_send(PlaneBuffers{std::move(h->y), std::move(h->u), std::move(h->v)});
        };
        // Only the luma plane is described to FFmpeg, but the callback argument owns the chroma
        // planes too, so their pointers are valid for as long as this buffer lives. If creation
        // fails, the unique_ptr still owns everything and frees it.
        AVBufferRef* buffer = av_buffer_create(held->y.data(), held->y.size(), release, held.get(), 0);
        if (buffer == nullptr) return fail("Encode error: " + av::error_text(AVERROR(ENOMEM)));
        (*out)->buf[0] = buffer;
        (*out)->data[0] = held->y.data();
        (*out)->data[1] = held->u.data();
        (*out)->data[2] = held->v.data();
        (*out)->linesize[0] = static_cast<int>(w);
        (*out)->linesize[1] = (*out)->linesize[2] = static_cast<int>(w / 2);
        (void)held.release();  // the buffer owns it now
        return send_picture(**out);
    }

    // Chooses among three routes: a message with a decoded picture goes to on_encode_picture,
    // loose planes the encoder accepts are handed over without a copy, and all others are copied
    // into the shared cpu_frame and converted if needed.
    Status on_encode_frame(PipelineMessage::EncodeFrame& m) {
        if (m.frame) return on_encode_picture(m);
        const auto t = Clock::now();
        if (!in_.primary_encoder) return fail("CPU video frame reached encode thread after native encoder activation");
        if (takes_planes_as_they_are()) {
            Status s = send_own_planes(m);
            add_duration(in_.timings->encode_ns, Clock::now() - t);
            return s;
        }
        AVFrame* cpu = in_.cpu_frame.get();
        if (int r = av_frame_make_writable(cpu); r < 0) return fail("Encode error: " + av::error_text(r));
        if (!fill_cpu_frame(m.y, m.u, m.v, cpu, cpu->width, cpu->height))
            panic("EncodeFrame planes are shorter than the frame layout");
        // The pixels are in cpu_frame by now, so the planes can be returned for reuse before
        // encoding starts. A refused send is ignored and costs only the reuse.
        if (in_.plane_return) {
            (void)in_.plane_return->try_send(PlaneBuffers{std::move(m.y), std::move(m.u), std::move(m.v)});
        }
        cpu->pts = m.pts;
        cpu->color_range = AVCOL_RANGE_MPEG;
        cpu->colorspace = cpu->format == AV_PIX_FMT_YUV420P10LE ? AVCOL_SPC_BT2020_NCL : AVCOL_SPC_BT709;
        if (Status s = convert_and_send(true); !s) return s;
        Status s = after_video_frame();
        add_duration(in_.timings->encode_ns, Clock::now() - t);
        return s;
    }

    // Ten-bit planes are written straight into convert_frame and skip the scaler, so they must
    // already have its layout. Eight-bit planes go through cpu_frame and the usual conversion, but
    // without P010.
    Status on_direct_frame(PipelineMessage::DirectFrame& m) {
        const auto t = Clock::now();
        if (!in_.primary_encoder) return fail("CPU video frame reached encode thread after native encoder activation");
        if (m.ten_bit) {
            if (AVFrame* dst = in_.convert_frame.get()) {
                if (int r = av_frame_make_writable(dst); r < 0) return fail("Encode error: " + av::error_text(r));
                const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(dst->format));
                const std::size_t planes = std::min<std::size_t>(m.planes.size(), 3);
                for (std::size_t p = 0; p < planes; ++p) {
                    const std::size_t w = static_cast<std::size_t>(dst->width);
                    // Ten-bit samples take two bytes. At a width of 1920 a luma row is 3840 bytes,
                    // and a chroma row holds 960 samples, which is 1920 bytes.
                    const std::size_t row_bytes = p == 0 ? 2 * w : w;
                    std::size_t rows = static_cast<std::size_t>(dst->height);
                    // The chroma height follows the target's pixel format, rounded up. For 1080
                    // luma rows that gives 540 in 4:2:0 and 1080 in 4:2:2.
                    if (p > 0 && desc) rows = static_cast<std::size_t>(AV_CEIL_RSHIFT(dst->height, desc->log2_chroma_h));
                    const std::size_t stride = static_cast<std::size_t>(dst->linesize[p]);
                    const std::size_t plane_bytes = stride * rows;
                    const Bytes& src = m.planes[p];
                    for (std::size_t row = 0; row < rows; ++row) {
                        const std::size_t s_off = row * row_bytes;
                        const std::size_t d_off = row * stride;
                        if (s_off + row_bytes > src.size() || d_off + row_bytes > plane_bytes) continue;
                        std::memcpy(dst->data[p] + d_off, src.data() + s_off, row_bytes);
                    }
                }
                dst->pts = m.pts;
                if (Status s = send_to_encoder(dst); !s) return s;
            }
        } else {
            AVFrame* cpu = in_.cpu_frame.get();
            if (m.planes.size() >= 3) {
                if (int r = av_frame_make_writable(cpu); r < 0) return fail("Encode error: " + av::error_text(r));
                if (!fill_cpu_frame(m.planes[0], m.planes[1], m.planes[2], cpu, cpu->width, cpu->height))
                    panic("DirectFrame planes are shorter than the frame layout");
            }
            cpu->pts = m.pts;
            if (Status s = convert_and_send(false); !s) return s;
        }
        Status s = after_video_frame();
        add_duration(in_.timings->encode_ns, Clock::now() - t);
        return s;
    }

    // Muxes a packet that is already compressed, so nothing is encoded here. Here one packet
    // counts as one video frame, and due audio is released after it just as for CPU frames.
    Status on_native_packet(PipelineMessage::NativePacket& m) {
        AVFormatContext* out = in_.output.get();
        AVStream* st = out->streams[in_.video_stream_index];
        if (m.extradata) {
            const Bytes& x = *m.extradata;
            // FFmpeg stores the extradata size in an int, so a larger block could not be described
            // to it.
            if (x.size() > 2147483647U) return fail("native GPU encoder extradata exceeds FFmpeg limits");
            // FFmpeg requires zeroed padding after extradata because its parsers may read past the
            // end. The block must come from FFmpeg's allocator, since the stream parameters own it
            // from here on and free it with av_free.
            auto* block = static_cast<std::uint8_t*>(av_mallocz(x.size() + AV_INPUT_BUFFER_PADDING_SIZE));
            if (block == nullptr) return fail("failed to allocate native GPU encoder extradata");
            if (!x.empty()) std::memcpy(block, x.data(), x.size());
            av_freep(&st->codecpar->extradata);
            st->codecpar->extradata = block;
            st->codecpar->extradata_size = static_cast<int>(x.size());
            log::debug(kTarget, "Set native encoder extradata on output stream ({} bytes)", x.size());
        }
        av::PacketPtr pkt(av_packet_alloc());
        if (!pkt) return fail("native GPU compressed packet write error: " + av::error_text(AVERROR(ENOMEM)));
        if (m.data.empty()) return fail("native GPU compressed packet write error: " + av::error_text(AVERROR_INVALIDDATA));
        if (int r = av_new_packet(pkt.get(), static_cast<int>(m.data.size())); r < 0)
            return fail("native GPU compressed packet write error: " + av::error_text(r));
        std::memcpy(pkt->data, m.data.data(), m.data.size());
        pkt->pts = m.pts;
        pkt->dts = m.dts;
        pkt->duration = m.duration;
        pkt->stream_index = in_.video_stream_index;
        if (m.key) pkt->flags |= AV_PKT_FLAG_KEY;
        // Converts pts, dts and duration together. With an encoder time base of 1/30 and a stream
        // time base of 1/15360, a pts of 10 becomes 5120.
        av_packet_rescale_ts(pkt.get(), to_av(in_.encoder_time_base), to_av(in_.video_stream_time_base));
        if (int r = av_interleaved_write_frame(out, pkt.get()); r < 0)
            return fail("native GPU compressed packet write error: " + av::error_text(r));
        count_video();
        return release_audio();
    }

    // The position is the start time of the newest counted frame, worked out from the count and
    // not from its pts. With a time base of 1/25 the 26th frame gives 25 * 0.04 s, or 1,000,000
    // us.
    void count_video() {
        ++frames_encoded_;
        const double us = static_cast<double>(frames_encoded_ - 1) * seconds_per_tick_ * 1'000'000.0;
        // A zero denominator makes the tick infinite: the first frame then gives 0 times infinity,
        // which is NaN, and later ones give infinity. Both are caught here because converting such
        // values to an integer is undefined behaviour.
        if (std::isnan(us))
            video_position_us_ = 0;
        else if (us > 9.223372036854775e18)
            video_position_us_ = std::numeric_limits<std::int64_t>::max();
        else
            video_position_us_ = static_cast<std::int64_t>(us);
    }

    Status release_audio() {
        return release_due_audio(queue_, in_.output.get(), in_.audio_stream_time_base, video_position_us_, frames_encoded_);
    }

    // Time since the job started, less the finished pauses. Progress, the final average and the
    // reported duration all rest on it.
    double active_seconds() const {
        return std::chrono::duration<double>(Clock::now() - in_.job_started - paused_total_).count();
    }

    // Every second of frames: the bytes written so far, projected over the rest.
    ExportResult check_space() {
        // Runs at each multiple of 30 frames. Remembering the last checked count keeps audio
        // messages that arrive between two frames from repeating the same check, and also skips it
        // at zero frames.
        if (!in_.space || frames_encoded_ == checked_frames_ || frames_encoded_ % 30 != 0) return {};
        checked_frames_ = frames_encoded_;
        AVFormatContext* out = in_.output.get();
        if (!out || !out->pb) return {};
        const std::int64_t written = avio_tell(out->pb);
        return in_.space->written(written > 0 ? static_cast<std::uint64_t>(written) : 0, frames_encoded_);
    }

    // Called after each handled message, so the intervals are minimums: while no message arrives,
    // no progress event is sent and no disk check is made.
    void periodic() {
        const auto now = Clock::now();
        if (now - progress_timer_ >= std::chrono::milliseconds(100)) {
            const double secs = active_seconds();
            const double fps = secs > 0 ? static_cast<double>(frames_encoded_) / secs : 0.0;
            std::optional<double> eta;
            if (fps > 0) {
                // Clamped at zero because more frames than planned may arrive and the unsigned
                // subtraction would wrap. With 300 of 1200 frames done in 30 s, the rate is 10 fps
                // and the ETA 90 s. Without a rate the ETA stays empty.
                const std::uint64_t left = in_.total_frames > frames_encoded_ ? in_.total_frames - frames_encoded_ : 0;
                eta = static_cast<double>(left) / fps;
            }
            in_.events.send(ExportEvent::Progress{eta, frames_encoded_, in_.total_frames, fps});
            progress_timer_ = Clock::now();
        }
        if (now - disk_timer_ >= in_.disk_check_interval) {
            const auto disk = in_.disk_probe ? in_.disk_probe(in_.output_path) : output_disk(in_.output_path);
            if (disk && disk->available_bytes < kLowDiskBytes) {
                const double total = in_.total_frames == 0 ? 1.0 : static_cast<double>(in_.total_frames);
                // Scales the size estimate by the share of frames still to come. With 300 of 1200
                // frames done and an estimate of 2,000,000,000 bytes, 1.5 GB remain. A total of
                // zero is replaced by one to avoid dividing by zero.
                const double remaining =
                    (1.0 - static_cast<double>(frames_encoded_) / total) * static_cast<double>(in_.estimated_output_bytes);
                const std::uint64_t rem = saturating_cast<std::uint64_t>(remaining);
                in_.events.send(
                    ExportEvent::DiskSpaceLow{static_cast<double>(disk->available_bytes) / 1e9, static_cast<double>(rem) / 1e9});
            }
            disk_timer_ = Clock::now();
        }
    }

    // The steps depend on their order: delayed video packets first, then the remaining audio, then
    // the trailer, and only then the move to the final path. Completed is sent last, so whoever
    // receives it can open the file.
    ExportResult end_of_stream() {
        const auto t = Clock::now();
        if (in_.primary_encoder) {
            // A null frame tells the encoder that no more input follows, which makes it hand out
            // the packets it was still holding back.
            if (int r = avcodec_send_frame(in_.primary_encoder.get(), nullptr); r < 0)
                return encoding_fail("Flush error: " + av::error_text(r));
            auto written = write_encoded_packets(in_.primary_encoder.get(), in_.output.get(), in_.video_stream_index,
                                                 in_.encoder_time_base, in_.video_stream_time_base, in_.packet_duration);
            if (!written) return encoding_fail(written.error().message);
            // Its lookahead and reference pictures (gigabytes at 4K) go back before the editor hears
            // the export is done, not when this thread's inputs are dropped.
            in_.primary_encoder.reset();
        } else {
            log::event(log::Level::Debug, kTarget, "Skipping primary encoder flush after native encoder activation",
                       {{"backend", native_backend_ ? native_encoder_kind_name(*native_backend_) : "none"}});
        }
        if (Status s = write_all_pending_audio(queue_, in_.output.get(), in_.audio_stream_time_base, video_position_us_,
                                               frames_encoded_);
            !s)
            return encoding_fail(s.error().message);
        add_duration(in_.timings->encode_ns, Clock::now() - t);

        // Read before take() gives the output away, because the path is needed later to move the
        // file.
        const std::filesystem::path write_path = in_.output.write_path();
        av::OutputPtr output = in_.output.take();
        if (int r = av_write_trailer(output.get()); r < 0) return encoding_fail("Failed to write trailer: " + av::error_text(r));
        if (Status s = utils::commit_output(std::move(output), write_path, in_.output_path); !s)
            return encoding_fail("Failed to move the finished file into place: " + s.error().message);

        // The error_code overload does not throw. The file is already in place at this point, so a
        // failed size query is reported as size 0 and not as a failed export.
        std::error_code ec;
        const auto size = std::filesystem::file_size(in_.output_path, ec);
        const std::uint64_t file_size = ec ? 0 : static_cast<std::uint64_t>(size);
        const double elapsed = active_seconds();
        const double average = elapsed > 0 ? static_cast<double>(frames_encoded_) / elapsed : 0.0;
        in_.events.send(ExportEvent::Diagnostics{in_.source_diagnostics, ExportPipelineStats::from_counters(*in_.timings)});
        ExportEvent::Completed done;
        done.output_path = in_.output_path;
        done.encoder = in_.encoder_name;
        done.elapsed_seconds = elapsed;
        done.file_size_bytes = file_size;
        done.total_frames = in_.total_frames;
        done.frames_encoded = frames_encoded_;
        done.average_fps = average;
        done.width = in_.output_width;
        done.height = in_.output_height;
        in_.events.send(std::move(done));
        return {};
    }

    EncodeThreadInputs& in_;
    AudioMuxQueue queue_;
    // Empty until a native encoder is activated, then fixed, since a second activation is an
    // error.
    std::optional<NativeEncoderKind> native_backend_;
    std::uint64_t frames_encoded_ = 0;
    std::uint64_t checked_frames_ = 0;
    // Microseconds; audio packets with a pts_us up to this value are due.
    std::int64_t video_position_us_ = 0;
    Clock::duration paused_total_{0};
    Clock::time_point progress_timer_ = Clock::now();
    Clock::time_point disk_timer_ = Clock::now();
    double seconds_per_tick_ = 0;
    bool p010_usable_ = false;
    bool frame_seen_ = false;  // the first frame (or packet) to encode has arrived
};

}  // namespace

// The source is tightly packed and only the target may have padding. Equal strides allow one copy
// of the whole plane. Otherwise each row is placed separately, so with 1920-byte rows and a stride
// of 1984, row 2 goes from offset 3840 to 3968.
void copy_plane(const std::uint8_t* src, std::uint8_t* dst, std::size_t dst_stride, std::size_t row_bytes, std::size_t rows) {
    if (dst_stride == row_bytes) {
        std::memcpy(dst, src, row_bytes * rows);
        return;
    }
    for (std::size_t r = 0; r < rows; ++r) std::memcpy(dst + r * dst_stride, src + r * row_bytes, row_bytes);
}

// Copies packed planes into a frame that the caller has already made writable. It returns false
// before writing anything if a plane is too short, and a size of zero or less counts as success
// with nothing copied.
bool fill_cpu_frame(std::span<const std::uint8_t> y, std::span<const std::uint8_t> u, std::span<const std::uint8_t> v,
                    AVFrame* dst, int width, int height) {
    if (width <= 0 || height <= 0) return true;
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(height);
    const std::size_t b = is_ten_bit(dst->format) ? 2 : 1;
    // For 1920x1080 in 10-bit 4:2:0 this needs 4,147,200 bytes of luma and, for each chroma plane,
    // 540 rows of 1920 bytes, or 1,036,800.
    const std::size_t y_bytes = w * b * h;
    const std::size_t c_row = (w / 2) * b;
    const std::size_t c_rows = chroma_rows(dst->format, h);
    if (y.size() < y_bytes || u.size() < c_row * c_rows || v.size() < c_row * c_rows) return false;
    copy_plane(y.data(), dst->data[0], static_cast<std::size_t>(dst->linesize[0]), w * b, h);
    // NV12 keeps both chroma planes in one, as alternating U and V bytes, so sample x lands at
    // bytes 2x and 2x + 1. A frame under two pixels in either direction has no chroma samples
    // here, and its luma is already copied.
    if (dst->format == AV_PIX_FMT_NV12) {
        if (w < 2 || h < 2) return true;
        for (std::size_t r = 0; r < c_rows; ++r) {
            std::uint8_t* row = dst->data[1] + r * static_cast<std::size_t>(dst->linesize[1]);
            for (std::size_t x = 0; x < w / 2; ++x) {
                row[2 * x] = u[r * c_row + x];
                row[2 * x + 1] = v[r * c_row + x];
            }
        }
        return true;
    }
    copy_plane(u.data(), dst->data[1], static_cast<std::size_t>(dst->linesize[1]), c_row, c_rows);
    copy_plane(v.data(), dst->data[2], static_cast<std::size_t>(dst->linesize[2]), c_row, c_rows);
    return true;
}

// Moves the packets the encoder has ready into the file and returns how many were written. It is
// used after each frame and again after the flush.
Result<std::uint64_t> write_encoded_packets(AVCodecContext* encoder, AVFormatContext* output, int stream_index,
                                            av::Rational encoder_time_base, av::Rational stream_time_base, int packet_duration) {
    std::uint64_t count = 0;
    av::PacketPtr pkt(av_packet_alloc());
    if (!pkt) return fail("Write error: " + av::error_text(AVERROR(ENOMEM)));
    while (avcodec_receive_packet(encoder, pkt.get()) >= 0) {
        pkt->stream_index = stream_index;
        pkt->pos = -1;
        av_packet_rescale_ts(pkt.get(), to_av(encoder_time_base), to_av(stream_time_base));
        // Set after the rescale, which would otherwise convert it as well; packet_duration is
        // therefore taken to be in stream time base units already.
        pkt->duration = packet_duration;
        if (pkt->size <= 0) return fail("Write error: " + av::error_text(AVERROR_INVALIDDATA));
        // The muxer takes over the packet's reference and leaves the packet blank, so the same one
        // can be filled again on the next round.
        if (int r = av_interleaved_write_frame(output, pkt.get()); r < 0) return fail("Write error: " + av::error_text(r));
        ++count;
    }
    return count;
}

Result<av::FramePtr> allocate_frame(int pixel_format, int width, int height) {
    av::FramePtr frame(av_frame_alloc());
    if (!frame) return fail(av::error_text(AVERROR(ENOMEM)));
    // Format and size must be set before av_frame_get_buffer, which derives the plane layout from
    // them. Alignment 0 lets FFmpeg choose, so a row may be longer than its pixels and copies have
    // to go by linesize.
    frame->format = pixel_format;
    frame->width = width;
    frame->height = height;
    if (int r = av_frame_get_buffer(frame.get(), 0); r < 0) return fail(av::error_text(r));
    return frame;
}

ExportResult run_encode_thread(EncodeThreadInputs inputs) {
    // The loop uses the counters without a null check, so a caller that passes none gets a private
    // set.
    if (!inputs.timings) inputs.timings = std::make_shared<PipelineStatCounters>();
    EncodeLoop loop(inputs);
    return loop.run();
}

// Thread boundary: an exception leaving a noexcept function would end the process, so everything
// thrown becomes an ordinary failed result. This includes the panics raised for planes that are
// too short.
ExportResult encode_thread_entry(EncodeThreadInputs inputs) noexcept {
    try {
        return run_encode_thread(std::move(inputs));
    } catch (const std::exception& e) {
        // A Panic is only logged here, while any other exception is also passed to
        // report_escaped_exception.
        if (dynamic_cast<const Panic*>(&e) == nullptr) report_escaped_exception(std::current_exception());
        log::error(kTarget, "Encode thread panicked: {}", e.what());
    } catch (...) {
        report_escaped_exception(std::current_exception());
        log::error(kTarget, "Encode thread panicked: Unknown panic payload");
    }
    return encoding_fail("Encode thread panicked");
}

}  // namespace corvanta::export_::service::encode_thread
