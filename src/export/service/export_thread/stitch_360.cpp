/*
 * Decodes the two lens streams of a 360 recording and joins pictures of equal time into single
 * NV12 frames. set_up_lenses builds one Lens360, which the other functions share and change. A
 * packet goes through send_lens_packet, which drains the decoded frames into that lens's queue;
 * stitch_next_pair then takes fronts off the queues and leaves its result in `output`. At the end
 * of the input flush_lenses empties the decoders, and the remaining pairs can still be stitched.
 * Bad data in a packet does not end the export: meet_damage records a time stretch for the lens,
 * and its pictures there are swapped for grey ones. take_untold_damage hands over the stretches
 * met during the run.
 */
#include "export/service/export_thread/stitch_360.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/hwcontext.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstring>
#include <fmt/format.h>

#include "core/decoder_threads.h"
#include "core/log.h"
#include "export/job/hw_decode.h"
#include "export/service/export_thread/output_geometry.h"
#include "panoweld/calib/calibration.h"
#include "panoweld/nv12/stitcher_choice.h"
#include "video/insv_frames/alignment.h"

namespace corvanta::export_::service::export_thread::stitch_360 {

namespace {
constexpr std::string_view kTarget = "corvanta::export::service::export_thread::stitch_360";

tl::unexpected<ExportError> setup_fail(std::string_view stage, std::string_view reason) {
    return encoding_fail(setup_text(stage, reason));
}

// Attaches the export's VAAPI device when the decoder can use one; false leaves it in software.
bool attach_hardware(AVCodecContext& ctx, const AVCodec& codec, AVBufferRef* device) {
    if (!export_::job::decoder_supports_vaapi(&codec)) return false;
    // The context gets a reference of its own, released with the context, so the caller keeps its
    // reference to the device.
    ctx.hw_device_ctx = av_buffer_ref(device);
    if (ctx.hw_device_ctx == nullptr) {
        corvanta::log::event(corvanta::log::Level::Warn, kTarget,
                             "360 lens: hardware decoder setup failed; using software decode",
                             {{"error", av::error_text(AVERROR(ENOMEM))}});
        return false;
    }
    // Set only together with the device: a software decoder keeps FFmpeg's default choice of
    // format.
    ctx.get_format = lens_get_format;
    return true;
}

// Opens in hardware when a device is given and the codec can use it, and otherwise, or when that
// open fails, in software. Only a failure of the software open is returned as an error.
ExportOutcome<av::CodecContextPtr> open_lens_decoder(const AVStream& stream, AVBufferRef* hw_device) {
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (codec == nullptr) return setup_fail("decoding", "no decoder for its video");
    // A lambda because it may run twice: the software retry needs a fresh context without the
    // device and the get_format callback that attach_hardware put on the first one.
    auto make = [&]() -> ExportOutcome<av::CodecContextPtr> {
        av::CodecContextPtr ctx(avcodec_alloc_context3(codec));
        const int rc = ctx ? avcodec_parameters_to_context(ctx.get(), stream.codecpar) : AVERROR(ENOMEM);
        if (rc < 0) return setup_fail("decoding", av::error_text(rc));
        ctx->pkt_timebase = stream.time_base;
        ctx->thread_count = decoder_threads();
        return ctx;
    };
    auto ctx = make();
    if (!ctx) return ctx;
    // Remembers whether hardware was really attached, since a failed open is worth a second try
    // only then; a plain software open would fail the same way again.
    const bool hardware = hw_device != nullptr && attach_hardware(**ctx, *codec, hw_device);
    int rc = avcodec_open2(ctx->get(), codec, nullptr);
    if (rc < 0 && hardware) {
        corvanta::log::event(corvanta::log::Level::Warn, kTarget,
                             "360 lens: hardware decoder setup failed; using software decode", {{"error", av::error_text(rc)}});
        // The assignment frees the context that failed to open, along with its device reference.
        ctx = make();
        if (!ctx) return ctx;
        rc = avcodec_open2(ctx->get(), codec, nullptr);
    }
    if (rc < 0) return setup_fail("decoding", av::error_text(rc));
    if ((*ctx)->codec_type != AVMEDIA_TYPE_VIDEO) return setup_fail("decoding", av::error_text(AVERROR_INVALIDDATA));
    return ctx;
}

// The rig the clip is stitched with: the editor's, else the recording's own with its lenses lined up.
ExportOutcome<std::shared_ptr<const panoweld::rig::Rig>> clip_rig(const LensSetup& setup) {
    // The editor's rig is shared as it is, without another alignment pass; only its calibration is
    // checked.
    if (setup.prepared_rig) {
        if (!setup.prepared_rig->calibration_usable())
            return setup_fail("reading the camera data", panoweld::calib::kUnusableCalibration);
        return setup.prepared_rig;
    }
    auto loaded = panoweld::rig::Rig::load(setup.recording);
    if (!loaded) return setup_fail("reading the camera data", loaded.error().message);
    // Zero or non-finite sizes would stitch every frame black without a word.
    if (!loaded->calibration_usable()) return setup_fail("reading the camera data", panoweld::calib::kUnusableCalibration);
    // Three outcomes: an error is logged and the export goes on with the recording's own
    // alignment, an empty result leaves that alignment alone, and a value replaces it. The rig
    // becomes const after this, so the change has to come first.
    auto aligned = corvanta::video::insv_frames::align_lenses_for_export(setup.recording, *loaded, setup.cancelled);
    if (!aligned)
        corvanta::log::event(corvanta::log::Level::Warn, kTarget, "could not line up the 360 lenses for export",
                             {{"error", aligned.error().message}});
    else if (*aligned)
        loaded->alignment = **aligned;
    return std::make_shared<const panoweld::rig::Rig>(std::move(*loaded));
}

// Integer division rounded up: ceil_div(17280, 16) is 1080 and ceil_div(9720, 16), or 607.5, is
// 608. The arguments are 64-bit so that a 32-bit size times 9 or 16 cannot overflow; `b` must not
// be zero.
std::uint32_t ceil_div(std::uint64_t a, std::uint64_t b) { return static_cast<std::uint32_t>((a + b - 1) / b); }

std::optional<std::int64_t> pts_of(const AVFrame& f) {
    if (f.pts == AV_NOPTS_VALUE) return std::nullopt;
    return f.pts;
}

// Time since the lens's own first picture, the clock that the damage stretches use. With a time
// base of 1/90000 and a start of 9000, a pts of 54000 gives 45000 / 90000 = 0.5 s.
double seconds_of(const Lens360& s, int lens, std::int64_t pts) {
    return static_cast<double>(pts - s.start_pts[static_cast<std::size_t>(lens)]) * s.time_base.num / s.time_base.den;
}

bool damaged_at(const Lens360& s, int lens, std::int64_t pts) {
    return corvanta::video::insv_frames::lens_damaged_at(s.damage, lens, seconds_of(s, lens, pts));
}

// A decoder can return a picture and still report errors in it, either through the error flags or
// the corrupt flag, so both are checked.
bool frame_whole(const AVFrame& f) { return !f.decode_error_flags && !(f.flags & AV_FRAME_FLAG_CORRUPT); }

// The picture a damaged lens is drawn with: mid-grey (luma 128 in video range, the same level in
// full range), in the range of the lens beside it.
ExportOutcome<const AVFrame*> grey_picture(Lens360& s, const AVFrame& beside) {
    // The YUVJ420P format means full range by itself, even where color_range is not set.
    const bool full = beside.color_range == AVCOL_RANGE_JPEG || beside.format == AV_PIX_FMT_YUVJ420P;
    const auto range = full ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    // One grey picture is kept in the state and reused until a neighbour of the other range asks
    // for it. The caller gets a borrowed pointer and must not free it.
    if (s.grey && s.grey->color_range == range) return s.grey.get();
    av::FramePtr grey(av_frame_alloc());
    if (!grey) return encoding_fail("360 lens: out of memory");
    grey->format = AV_PIX_FMT_YUV420P;
    grey->width = grey->height = static_cast<int>(s.lens_size);
    if (const int rc = av_frame_get_buffer(grey.get(), 32); rc < 0)
        return encoding_fail("360 stitch failed: " + av::error_text(rc));
    const int S = grey->height;
    // Rows are filled one at a time because linesize may be wider than the picture. In full range
    // the luma is 130: (128 - 16) * 255 / 219 is about 130.4.
    for (int y = 0; y < S; ++y)
        std::memset(grey->data[0] + std::ptrdiff_t(y) * grey->linesize[0], full ? 130 : 128, std::size_t(S));
    // Neutral chroma is 128 in both ranges. The chroma planes of 4:2:0 round up, so an odd size
    // still has its last row and column filled.
    for (int plane = 1; plane < 3; ++plane)
        for (int y = 0; y < (S + 1) / 2; ++y)
            std::memset(grey->data[plane] + std::ptrdiff_t(y) * grey->linesize[plane], 128, std::size_t((S + 1) / 2));
    grey->color_range = range;
    s.grey = std::move(grey);
    return s.grey.get();
}

// Stitches one pair into `state.output`, shown at `pts`.
ExportOutcome<PairResult> stitch_pair(Lens360& s, const AVFrame& f0_in, const AVFrame& f1_in, std::int64_t pts);

// The picture of `lens` at its time, or the grey one where the lens cannot be decoded.
ExportOutcome<const AVFrame*> shown_picture(Lens360& s, int lens, const AVFrame& f, const AVFrame& beside) {
    // A frame without a timestamp cannot be placed in a stretch, so it is shown as decoded.
    if (const auto t = pts_of(f); t && damaged_at(s, lens, *t)) return grey_picture(s, beside);
    return &f;
}

// Feeds the GPU stitcher only: `s.stitcher` must be set, which is why stitch_pair takes the
// lens_picture path when there is a CPU stitcher.
ExportOutcome<bool> upload_lens(Lens360& s, int lens, const AVFrame& f) {
    auto& st = *s.stitcher;
    const auto S = s.lens_size;
    auto failed = [&](const Status& r) -> ExportOutcome<bool> {
        return encoding_fail("360 stitch failed: " + r.error().message);
    };
    switch (f.format) {
        case AV_PIX_FMT_YUV420P:
        case AV_PIX_FMT_YUVJ420P: {
            if (auto r = st.upload_luma(lens, f.data[0], static_cast<std::size_t>(f.linesize[0])); !r) return failed(r);
            const std::uint32_t even = S + (S & 1);
            // The size is the same for each frame of the clip, so after the first call this resize
            // allocates nothing.
            s.staging.resize(std::size_t(even) * (S / 2));
            for (std::uint32_t y = 0; y < S / 2; ++y) {
                const std::uint8_t* u = f.data[1] + std::ptrdiff_t(y) * f.linesize[1];
                const std::uint8_t* v = f.data[2] + std::ptrdiff_t(y) * f.linesize[2];
                // Planar U and V become the alternating bytes of NV12: with S = 4 each of the two
                // rows is u0 v0 u1 v1, four bytes long.
                std::uint8_t* out = &s.staging[std::size_t(y) * even];
                for (std::uint32_t x = 0; x < S / 2; ++x) {
                    out[2 * x] = u[x];
                    out[2 * x + 1] = v[x];
                }
            }
            if (auto r = st.upload_chroma(lens, s.staging.data(), even); !r) return failed(r);
            return true;
        }
        // NV12 chroma is interleaved already, so it is uploaded straight from the frame without
        // going through `staging`.
        case AV_PIX_FMT_NV12:
            if (auto r = st.upload_luma(lens, f.data[0], static_cast<std::size_t>(f.linesize[0])); !r) return failed(r);
            if (auto r = st.upload_chroma(lens, f.data[1], static_cast<std::size_t>(f.linesize[1])); !r) return failed(r);
            return true;
        default: {
            const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(f.format));
            return encoding_fail(unsupported_format_text(name ? name : "unknown"));
        }
    }
}
// A decoded lens frame as the CPU stitcher reads it, in place.
ExportOutcome<panoweld::nv12::LensPicture> lens_picture(const AVFrame& f) {
    panoweld::nv12::LensPicture p;
    p.y = f.data[0];
    p.y_stride = static_cast<std::size_t>(f.linesize[0]);
    switch (f.format) {
        case AV_PIX_FMT_YUV420P:
        case AV_PIX_FMT_YUVJ420P:
            p.u = f.data[1];
            p.v = f.data[2];
            p.uv_stride = static_cast<std::size_t>(f.linesize[1]);
            p.v_stride = static_cast<std::size_t>(f.linesize[2]);
            p.uv_step = 1;
            return p;
        case AV_PIX_FMT_NV12:
            p.u = f.data[1];
            // In NV12 each V byte directly follows its U byte, hence the same plane one byte
            // further on.
            p.v = f.data[1] + 1;
            p.uv_stride = static_cast<std::size_t>(f.linesize[1]);
            p.uv_step = 2;
            return p;
        default: {
            const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(f.format));
            return encoding_fail(unsupported_format_text(name ? name : "unknown"));
        }
    }
}

// The faster stitcher for these sizes, tried on the clip's own rig with a view that moves every
// frame (the CPU stitcher's slower case).
ExportOutcome<bool> make_stitcher(Lens360& s, const LensSetup& setup) {
    const auto L = s.lens_size;
    // A size neither stitcher takes is refused before any trial.
    if (auto size = panoweld::nv12::check_stitch_size(L, setup.width, setup.height); !size)
        return setup_fail("setting up the GPU", size.error().message);
    // Each trial step moves the time by 0.5 and the first view value by 3, so step 2 is asked for
    // at time 1.0 with 6.0. No two steps share the same parameters.
    const auto trial = [&](int i) {
        return s.rig->stitch_params(1, L, 0.5 * i, setup.levelled, panoweld::geom::View{3.0 * i, 0, 0, 100, 0});
    };
    const auto choice = panoweld::nv12::choose_stitcher(L, setup.width, setup.height, trial);
    if (choice.kind == panoweld::nv12::StitcherKind::Cpu) {
        auto cpu = panoweld::nv12::CpuNv12Stitcher::create(L, setup.width, setup.height);
        if (!cpu) return setup_fail("setting up the GPU", cpu.error().message);
        s.cpu_stitcher = std::move(*cpu);
        corvanta::log::info(kTarget, "360 stitcher ready: lenses {} px, {}x{}, on the CPU ({:.1f} ms a frame, GPU {:.1f} ms)", L,
                            setup.width, setup.height, choice.cpu_ms, choice.gpu_ms);
        return true;
    }
    auto stitcher = panoweld::nv12::Nv12Stitcher::create(L, setup.width, setup.height);
    if (!stitcher) return setup_fail("setting up the GPU", stitcher.error().message);
    corvanta::log::info(kTarget, "360 stitcher ready: lenses {} px, {}x{}, GL_RENDERER {} ({:.1f} ms a frame, CPU {:.1f} ms)", L,
                        setup.width, setup.height, (*stitcher)->renderer(), choice.gpu_ms, choice.cpu_ms);
    s.stitcher = std::move(*stitcher);
    return true;
}

}  // namespace

// Takes the larger of `h` and the height that 16:9 gives for `w`, makes it even for 4:2:0 chroma,
// then derives the width and rounds it up to a multiple of 8. 1920 x 1080 stays as it is. A
// portrait 1080 x 1920 needs a height of 608 for its width, keeps 1920, and gets 30720 / 9 rounded
// up to 3414, then 3416: 3416 x 1920.
StitchedSize stitched_frame_size(std::uint32_t w, std::uint32_t h) {
    const std::uint32_t c = ceil_div(std::uint64_t(w) * 9, 16);
    std::uint32_t H = std::max(h, c);
    if (H % 2) ++H;
    const std::uint32_t d = ceil_div(std::uint64_t(H) * 16, 9);
    const std::uint32_t W = (d + 7) / 8 * 8;
    return {W, H};
}

std::string setup_text(std::string_view stage, std::string_view reason) {
    return "360 clip: " + std::string(stage) + ": " + std::string(reason);
}

ExportError lens_decoder_count_error() { return ExportError::encoding(setup_text("decoding", "lens decoders")); }

std::string unsupported_format_text(std::string_view name) {
    return "This 360 recording's video format (" + std::string(name) + ") can't be exported yet. 8-bit recordings can.";
}

// Timestamps have to be equal to pair; otherwise the earlier front goes, as the other queue has
// already moved past it. Fronts of 3003 and 6006 give DropLens0, and 6006 and 3003 give DropLens1.
// A front without a time is dropped when the other has one, and two without times pair by
// position.
FrontStep pair_fronts(std::optional<std::int64_t> a, std::optional<std::int64_t> b) {
    if (!a && !b) return FrontStep::Pair;
    if (!a) return FrontStep::DropLens0;
    if (!b || *b < *a) return FrontStep::DropLens1;
    if (*a == *b) return FrontStep::Pair;
    return FrontStep::DropLens0;
}

AVPixelFormat lens_get_format(AVCodecContext*, const AVPixelFormat* formats) {
    // The list ends with AV_PIX_FMT_NONE. It is searched twice so that VAAPI wins wherever it
    // stands in the list, before a software format is considered.
    for (const AVPixelFormat* f = formats; *f != AV_PIX_FMT_NONE; ++f)
        if (*f == AV_PIX_FMT_VAAPI) return *f;
    for (const AVPixelFormat* f = formats; *f != AV_PIX_FMT_NONE; ++f) {
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(*f);
        if (desc && !(desc->flags & AV_PIX_FMT_FLAG_HWACCEL)) return *f;
    }
    // With nothing usable offered, this tells the decoder that the choice failed.
    return AV_PIX_FMT_NONE;
}

ExportOutcome<bool> drain_lens(Lens360& s, int lens) {
    auto& dec = s.decoders[static_cast<std::size_t>(lens)];
    for (;;) {
        av::FramePtr frame(av_frame_alloc());
        if (!frame) return encoding_fail("360 lens: out of memory");
        // A negative result ends the drain without an error: EAGAIN means the decoder wants more
        // packets and EOF that it is empty. Other codes count as damage to the lens, placed at the
        // last packet's time because there is no frame to take a time from.
        if (const int rc = avcodec_receive_frame(dec.get(), frame.get()); rc < 0) {
            // A decoder on threads of its own tells the bad data of a packet when asked for frames.
            if (rc != AVERROR(EAGAIN) && rc != AVERROR_EOF && s.last_dts[static_cast<std::size_t>(lens)])
                meet_damage(s, lens, *s.last_dts[static_cast<std::size_t>(lens)]);
            return true;
        }
        // A frame still in GPU memory is copied to system memory, where both stitchers read their
        // input.
        if (frame->hw_frames_ctx) {
            av::FramePtr sw(av_frame_alloc());
            if (const int rc = av_hwframe_transfer_data(sw.get(), frame.get(), 0); rc < 0)
                return encoding_fail("HW frame transfer failed (360 lens " + std::to_string(lens) + "): " + av::error_text(rc));
            // The transfer moves only the picture data. The timestamp, colour range, keyframe mark
            // and error flags must be copied too, since the checks below and the pairing depend on
            // them.
            av_frame_copy_props(sw.get(), frame.get());
            frame = std::move(sw);
        }
        if (const auto t = pts_of(*frame)) {
            auto& open = s.open[static_cast<std::size_t>(lens)];
            // A damaged frame is still queued: its timestamp lets the other lens pair with it, and
            // shown_picture swaps in the grey picture later.
            if (!frame_whole(*frame)) {
                meet_damage(s, lens, *t);
            } else if (open && frame->key_frame && seconds_of(s, lens, *t) > s.damage[*open].from) {
                // A keyframe that decodes whole ends the stretch.
                s.damage[*open].until = seconds_of(s, lens, *t);
                open.reset();
            }
        }
        s.queues[static_cast<std::size_t>(lens)].push_back(std::move(frame));
    }
}

ExportOutcome<bool> flush_lenses(Lens360& s) {
    // Set before draining, and read by take_untold_damage: no more packets will come, so even a
    // stretch still open counts as settled.
    s.flushed = true;
    for (int lens = 0; lens < 2; ++lens) {
        // A null packet puts the decoder into draining mode, so that it gives up the frames it was
        // holding back. A decoder that refuses it is skipped, and the other lens is still flushed.
        if (avcodec_send_packet(s.decoders[static_cast<std::size_t>(lens)].get(), nullptr) < 0) continue;
        if (auto d = drain_lens(s, lens); !d) return d;
    }
    return true;
}

// Stitches at most one pair per call, so the caller repeats it until NoPair, which means that more
// packets are needed. Each Stitched result replaces `output`, which should be taken before the
// next call.
ExportOutcome<PairResult> stitch_next_pair(Lens360& s) {
    auto& q0 = s.queues[0];
    auto& q1 = s.queues[1];
    for (;;) {
        if (q0.empty() && q1.empty()) return PairResult::NoPair;
        if (q0.empty() || q1.empty()) {
            // A lens that cannot be decoded at the other's time is not waited for.
            const int has = q0.empty() ? 1 : 0;
            auto& q = s.queues[static_cast<std::size_t>(has)];
            const auto t = pts_of(*q.front());
            // The waiting frame stays at the front of its queue, so a partner decoded later can
            // still meet it.
            if (!t || !damaged_at(s, 1 - has, *t)) return PairResult::NoPair;
            // The frame is moved into a local before the pop, which keeps it alive while it is
            // being stitched.
            av::FramePtr f = std::move(q.front());
            q.pop_front();
            auto grey = grey_picture(s, *f);
            if (!grey) return tl::unexpected(grey.error());
            // The arguments go by lens number, so the grey picture takes the place of the lens
            // that has nothing to show.
            return has == 0 ? stitch_pair(s, *f, **grey, *t) : stitch_pair(s, **grey, *f, *t);
        }
        const auto step = pair_fronts(pts_of(*q0.front()), pts_of(*q1.front()));
        if (step == FrontStep::Pair) break;
        // The earlier front's time has no picture of the other lens: drawn grey where that lens
        // cannot be decoded, else left out.
        const int early = step == FrontStep::DropLens0 ? 0 : 1;
        auto& q = s.queues[static_cast<std::size_t>(early)];
        av::FramePtr f = std::move(q.front());
        q.pop_front();
        // A dropped frame without a time, or whose partner lens is sound at that time, is
        // discarded here and the loop compares the new fronts.
        if (const auto t = pts_of(*f); t && damaged_at(s, 1 - early, *t)) {
            auto grey = grey_picture(s, *f);
            if (!grey) return tl::unexpected(grey.error());
            return early == 0 ? stitch_pair(s, *f, **grey, *t) : stitch_pair(s, **grey, *f, *t);
        }
    }
    av::FramePtr f0 = std::move(q0.front());
    av::FramePtr f1 = std::move(q1.front());
    q0.pop_front();
    q1.pop_front();
    // Paired fronts have the same timestamp, so lens 0's serves for both; when neither has one the
    // pair is shown at 0.
    return stitch_pair(s, *f0, *f1, pts_of(*f0).value_or(0));
}

namespace {

// Swaps in grey pictures, checks the sizes, hands the pixels to whichever stitcher exists, and
// builds the output frame. `output` changes only at the very end, so a failure leaves the previous
// frame there.
ExportOutcome<PairResult> stitch_pair(Lens360& s, const AVFrame& f0_in, const AVFrame& f1_in, std::int64_t pts) {
    auto shown0 = shown_picture(s, 0, f0_in, f1_in);
    if (!shown0) return tl::unexpected(shown0.error());
    auto shown1 = shown_picture(s, 1, f1_in, f0_in);
    if (!shown1) return tl::unexpected(shown1.error());
    const AVFrame* f0 = *shown0;
    const AVFrame* f1 = *shown1;
    // Both stitchers read lens_size squares from the frames: a stream that changes size midway
    // must not make them read past a smaller picture.
    const int S = static_cast<int>(s.lens_size);
    if (f0->width != S || f0->height != S || f1->width != S || f1->height != S)
        return encoding_fail("360 stitch failed: the lens pictures changed size");
    // One range flag covers the pair and is read from lens 0. A grey picture is made in the range
    // of its neighbour so that this holds for it as well.
    const bool full_range = f0->color_range == AVCOL_RANGE_JPEG || f0->format == AV_PIX_FMT_YUVJ420P;
    std::array<panoweld::nv12::LensPicture, 2> pictures;
    if (s.cpu_stitcher) {
        for (std::size_t lens = 0; lens < 2; ++lens) {
            const AVFrame& f = lens == 0 ? *f0 : *f1;
            auto p = lens_picture(f);
            if (!p) return tl::unexpected(p.error());
            pictures[lens] = *p;
        }
    } else {
        if (auto r = upload_lens(s, 0, *f0); !r) return tl::unexpected(r.error());
        if (auto r = upload_lens(s, 1, *f1); !r) return tl::unexpected(r.error());
    }

    const double t = static_cast<double>(pts) * s.time_base.num / s.time_base.den;
    // The camera and the rig are asked for the same time, so the view and the stitch parameters
    // belong to one moment. Without a camera the default view is used.
    const panoweld::geom::View view = s.camera ? s.camera(t) : panoweld::geom::View{};
    const auto params = s.rig->stitch_params(1, s.lens_size, t, s.levelled, view);

    // A new frame for each pair: one taken from `output` earlier is not written over.
    av::FramePtr out(av_frame_alloc());
    if (!out) return encoding_fail("360 stitch failed: out of memory");
    out->format = AV_PIX_FMT_NV12;
    out->width = static_cast<int>(s.width);
    out->height = static_cast<int>(s.height);
    if (const int rc = av_frame_get_buffer(out.get(), 32); rc < 0)
        return encoding_fail("360 stitch failed: " + av::error_text(rc));
    // Plane sizes use linesize, which may be padded beyond the width. At 1080 rows and a linesize
    // of 1920, luma is 2073600 bytes and the half-height interleaved chroma 1036800.
    const panoweld::nv12::Plane luma{out->data[0], std::size_t(out->linesize[0]) * s.height, std::size_t(out->linesize[0])};
    const panoweld::nv12::Plane chroma{out->data[1], std::size_t(out->linesize[1]) * (s.height / 2),
                                       std::size_t(out->linesize[1])};
    if (s.cpu_stitcher)
        s.cpu_stitcher->stitch_frame(params, full_range, pictures, luma, chroma);
    else if (auto r = s.stitcher->stitch_frame(params, full_range, luma, chroma, s.cancelled); !r)
        return encoding_fail("360 stitch failed: " + r.error().message);
    out->pts = pts;
    // The output is tagged as video range BT.709 whatever the range of the lenses; that range only
    // reaches the stitcher, through `full_range`.
    out->color_range = AVCOL_RANGE_MPEG;
    out->color_primaries = AVCOL_PRI_BT709;
    out->color_trc = AVCOL_TRC_BT709;
    out->colorspace = AVCOL_SPC_BT709;
    s.output = std::move(out);
    return PairResult::Stitched;
}

}  // namespace

int lens_of_stream(const Lens360& s, int stream_index) {
    // Unset entries of `streams` are -1, so without this check an index of -1 would match lens 0.
    if (stream_index < 0) return -1;
    if (s.streams[0] == stream_index) return 0;
    if (s.streams[1] == stream_index) return 1;
    return -1;
}

// `packet` must not be null, as its times are read first; the end of the stream goes through
// flush_lenses instead.
ExportOutcome<bool> send_lens_packet(Lens360& s, int lens, const AVPacket* packet) {
    AVCodecContext* dec = s.decoders[static_cast<std::size_t>(lens)].get();
    const std::int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (pts != AV_NOPTS_VALUE) {
        // Kept in decode order, where it shows how far the decoder has got: drain_lens places
        // errors by it and take_untold_damage measures against it.
        s.last_dts[static_cast<std::size_t>(lens)] = packet->dts != AV_NOPTS_VALUE ? packet->dts : pts;
        // Decoded after a damaged picture, it may refer to it.
        if (s.open[static_cast<std::size_t>(lens)]) meet_damage(s, lens, pts);
    }
    int rc = avcodec_send_packet(dec, packet);
    if (rc == AVERROR(EAGAIN)) {
        // A full decoder takes the packet once its ready frames are out.
        if (auto d = drain_lens(s, lens); !d) return d;
        rc = avcodec_send_packet(dec, packet);
    }
    // Running out of memory says nothing about the recording, so it ends the export, unlike the
    // other send errors.
    if (rc == AVERROR(ENOMEM))
        return encoding_fail("Decode error (360 lens " + std::to_string(lens) + "): " + av::error_text(rc));
    // Bad data in the recording: the lens is drawn grey from there, as the preview draws it.
    if (rc < 0 && pts != AV_NOPTS_VALUE) meet_damage(s, lens, pts);
    return drain_lens(s, lens);
}

void meet_damage(Lens360& s, int lens, std::int64_t pts) {
    const double at = seconds_of(s, lens, pts);
    auto& open = s.open[static_cast<std::size_t>(lens)];
    // While a stretch is open its start can only move earlier; no second stretch is added, so the
    // warning below is logged once for each.
    if (open) {
        auto& d = s.damage[*open];
        d.from = std::min(d.from, at);
        return;
    }
    // Nothing is added where a known stretch already covers this time, including one that came
    // from the editor.
    if (corvanta::video::insv_frames::lens_damaged_at(s.damage, lens, at)) return;
    s.damage.push_back({lens, at, std::nullopt});
    // An index and not a pointer, because push_back may move the elements of `damage`.
    open = s.damage.size() - 1;
    corvanta::log::event(corvanta::log::Level::Warn, kTarget, "360 lens cannot be decoded",
                         {{"lens", std::to_string(lens)}, {"from_s", fmt::format("{:.3f}", at)}});
}

std::vector<corvanta::video::insv_frames::LensDamage> take_untold_damage(Lens360& s) {
    std::vector<corvanta::video::insv_frames::LensDamage> out;
    // A stretch is told once its start is settled: the decoder has gone half a second past it.
    constexpr double kSettled = 0.5;
    // Stops at the first unsettled stretch, so they are told in the order they were met and `told`
    // can stay a single count. A stretch from 10.0 s is told when its lens's packets reach 10.5 s,
    // when it closes, or after the flush.
    while (s.told < s.damage.size()) {
        const auto& d = s.damage[s.told];
        const auto& last = s.last_dts[static_cast<std::size_t>(d.lens)];
        const bool settled = d.until || s.flushed || (last && seconds_of(s, d.lens, *last) >= d.from + kSettled);
        if (!settled) break;
        // This is a copy, and `until` may still be empty in it: a stretch that closes later is not
        // told again.
        out.push_back(d);
        ++s.told;
    }
    return out;
}

StitchedSize stitched_source_size(const ExportJob& job) {
    const auto nominal = corvanta::export_::service::export_thread::job::compute_output_geometry(
        1920, 1080, 1920, 1080, 0, job.aspect_ratio, job.reframe_x, job.reframe_y, job.resolution);
    return stitched_frame_size(nominal.output_width, nominal.output_height);
}

ExportOutcome<std::unique_ptr<Lens360>> set_up_lenses(AVFormatContext& input, LensSetup setup) {
    auto state = std::make_unique<Lens360>();
    auto rig = clip_rig(setup);
    if (!rig) return tl::unexpected(rig.error());
    state->rig = std::move(*rig);

    std::vector<int> video;
    for (unsigned i = 0; i < input.nb_streams; ++i) {
        const AVStream* st = input.streams[i];
        // Cover images also count as video streams and would upset the count of two.
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            video.push_back(static_cast<int>(i));
    }
    // The order of the streams in the recording decides which is lens 0 and which lens 1.
    if (video.size() != 2) return setup_fail("reading the recording", "it doesn't have two lens streams");
    std::vector<av::CodecContextPtr> opened;
    for (const int stream : video) {
        auto dec = open_lens_decoder(*input.streams[stream], setup.hw_device);
        if (!dec) return tl::unexpected(dec.error());
        opened.push_back(std::move(*dec));
    }
    const int S = opened.front()->width;
    // Comparing both sides of each decoder with the first width checks two things at once: that
    // the pictures are square and that the lenses match.
    for (const auto& dec : opened)
        if (dec->width != S || dec->height != S)
            return setup_fail("reading the recording", "its lens streams aren't the same square size");
    // Has to come before make_stitcher, which reads the lens size and the rig from the state.
    state->lens_size = static_cast<std::uint32_t>(S);
    if (auto made = make_stitcher(*state, setup); !made) return tl::unexpected(made.error());
    if (opened.size() != state->decoders.size()) return tl::unexpected(lens_decoder_count_error());
    for (std::size_t lens = 0; lens < opened.size(); ++lens) {
        state->decoders[lens] = std::move(opened[lens]);
        state->streams[lens] = video[lens];
    }

    const AVStream* lens0 = input.streams[video[0]];
    // Lens 0's time base is used for both lenses, and pair_fronts compares raw timestamps, so the
    // two streams are expected to count time in the same units.
    state->time_base = {lens0->time_base.num, lens0->time_base.den};
    for (std::size_t lens = 0; lens < 2; ++lens) {
        const AVStream* st = input.streams[video[lens]];
        // A stream that does not give its start is counted from 0.
        state->start_pts[lens] = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    }
    // What the editor's check found is drawn grey from the first picture on; what is met here is told.
    state->damage = std::move(setup.damage);
    // With two stretches from the editor this starts at 2, so the first one met here, at index 2,
    // is the first that take_untold_damage returns.
    state->told = state->damage.size();
    state->camera = std::move(setup.camera);
    state->levelled = setup.levelled;
    state->lens_size = static_cast<std::uint32_t>(S);
    state->width = setup.width;
    state->height = setup.height;
    // Moved only now, because clip_rig needed the callback earlier for the alignment.
    state->cancelled = std::move(setup.cancelled);
    return state;
}

}  // namespace corvanta::export_::service::export_thread::stitch_360
