/*
 * Runs one export from its job to the finished file. The calling thread plans from the first clip,
 * opens the output and encoder, builds the filter graph, starts a GPU thread and an encode thread,
 * and then decodes the clips in order itself; frames and sound travel from it to the GPU thread
 * and on to the encoder. ScopeState holds what outlives a clip, such as the frame count, the
 * seconds already placed and the audio state. Shutdown goes by closing the frame channel before
 * the threads are joined, after which first_failure picks the result to report.
 */
#include "export/job/export_job_body.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <system_error>
#include <thread>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libavutil/pixfmt.h>
}

#include <fmt/format.h>

#include "compositor/drawing/text/font_database.h"
#include "compositor/headless/readouts.h"
#include "core/log.h"
#include "core/numeric.h"
#include "core/thread_setup.h"
#include "crash/diagnostics.h"
#include "export/job/adapter_probe.h"
#include "export/job/clip_decoder.h"
#include "export/job/sampling.h"
#include "export/job/sound_copy.h"
#include "export/job/transform_placement.h"
#include "export/service/continuous_audio/continuous_audio.h"
#include "export/service/encode_thread/encode_thread.h"
#include "export/service/encoder_candidates.h"
#include "export/service/export_thread/filter_graphs.h"
#include "export/service/export_thread/job.h"
#include "export/service/export_thread/output_container.h"
#include "export/service/export_thread/output_geometry.h"
#include "export/service/export_thread/overlay_only.h"
#include "export/service/export_thread/stitch_360.h"
#include "export/service/failure_note.h"
#include "export/service/output_checks.h"
#include "export/service/tiles/raster_backend.h"
#include "export/service/utils/filter_utils.h"
#include "export/size_estimate.h"
#include "timeline/camera_view_at.h"
#include "video/rig_preview/preview_source.h"

namespace corvanta::export_::job {

namespace {

constexpr std::string_view kTarget = "corvanta::export::service::export_thread::job";
using Clock = std::chrono::steady_clock;
using namespace service;
using namespace service::export_thread::job;
namespace ca = service::continuous_audio;

// NaN is caught first and counts as 0, since it has no meaning as an integer; values beyond the
// 64-bit range are left to the saturating cast. 1.5 s gives 1500000.
std::int64_t micros(double seconds) {
    if (std::isnan(seconds)) return 0;
    return saturating_cast<std::int64_t>(seconds * 1e6);
}

// The kernel reports this process in pages, total size first and resident size second, so the
// first number is read just to get past it. With 4096-byte pages, 262144 resident pages give 1.0.
// When the file cannot be read both numbers stay 0 and so does the result.
double resident_gb() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE))) / double(1ULL << 30);
}

std::string not_found_text(const std::filesystem::path& p) {
    return "Video file not found: \"" + p.string() +
           "\". The file may have been moved, renamed, or the drive may not be connected.";
}

// Everything the decode side of the scope needs across clips.
struct ScopeState {
    // The raw pointers in this struct own nothing: they point at the arguments and locals of
    // run_full_export, which stay alive as long as clips are being decoded.
    ExportJob* job = nullptr;
    const EventSender* events = nullptr;
    const PipelineSender* frame_tx = nullptr;
    Receiver<PlaneBuffers>* plane_return = nullptr;
    SharedFlag cancel;
    SharedFlag pause;
    SharedStatCounters timings;
    AVBufferRef* hw_device = nullptr;
    bool hw_decode = false;
    AVFilterGraph* graph = nullptr;
    VideoFilterGraphInputs graph_in;                // what the export's graph was built from
    utils::filter_utils::FilterSpecInputs spec_in;  // and its chain
    av::FilterGraphPtr fit_graph;                   // for pictures of another shape than the first clip's
    std::unique_ptr<FilterWorkers> filter_workers;  // copies of `graph` filtering frames side by side
    PictureShape fit_shape;
    AudioMode audio_mode = AudioMode::None;
    AudioReencode* reencode = nullptr;
    int audio_output_index = -1;
    std::int64_t frame_step = 1;
    std::int32_t rotation = 0;  // the first clip's turn, as probed
    bool gpu_transform = true;  // false: the filter graph rotates, flips, crops and scales
    std::optional<double> route_length_m;
    bool rider_samples = false;
    std::size_t tile_index = 0;  // of the job's tile state the frames last picked; the renderer starts on 0
    // Counted from the start of the export, not of the clip. The continuous audio track takes its
    // length from this number, and run_clip compares it before and after a clip to notice one that
    // gave no picture.
    std::uint64_t output_frames = 0;
    // Seconds of the clips already finished, added by run_clip at its end. While a clip runs this
    // is where its In point lies in the export, and the sound packets are placed by it.
    double cumulative = 0;
    // The continuous audio track, when the export uses one.
    ca::ContinuousAudioEncoder* continuous = nullptr;
    // The first clip as the job opened it, until its turn comes.
    std::optional<OpenedClip> first_clip;
    // The clip's own sound copied in its place, and how far the copy has come.
    std::optional<SoundCopy> sound_copy;
    // In the time base of the sound copy, as packet timestamps are, so that it can be compared
    // directly with the copy's end.
    std::int64_t copied_until = 0;
    av::Rational fps{30, 1};
    // The length of the continuous track, in samples, when the current clip began. Subtracting it
    // turns a total for the whole export into a position within the clip.
    std::int64_t clip_start_sample = 0;
    // The frames from here on are allocated once and reused for the whole export; whoever fills
    // one must release its contents before it is filled again.
    av::FramePtr filtered{av_frame_alloc()};
    av::FramePtr nv12{av_frame_alloc()};
    av::FramePtr decoded{av_frame_alloc()};
    av::FramePtr audio_frame{av_frame_alloc()};
    av::SwsPtr nv12_converter;
    DecodeContext::ConverterKey converter_key;
};

// Called for each packet read, so a pause holds the decoding and the threads behind it run dry.
// The cancel flag is asked before the pause and again after each sleep, so a paused export can be
// cancelled within about a tenth of a second.
ExportResult wait_for_resume(const ScopeState& s) {
    if (s.cancel->load()) return export_fail(ExportError::cancelled());
    while (s.pause->load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (s.cancel->load()) return export_fail(ExportError::cancelled());
    }
    return {};
}

// A rate with a zero or negative part gives 0 rather than a division by zero, and callers must
// expect it. 30000/1001 gives about 29.97.
double output_fps(av::Rational rate) { return rate.den > 0 && rate.num > 0 ? double(rate.num) / rate.den : 0.0; }

// A graph for a picture of another size, format or turn: where the graph scales, fitted straight
// into the output frame in one scale (fitting into the first clip's frame first rounds the
// picture's edges there, then magnifies the error); where the GPU pass does, fitted into the first
// clip's frame.
ExportOutcome<av::FilterGraphPtr> build_fit_graph(const ScopeState& s, const AVFrame& picture, av::Rational time_base,
                                                  std::int32_t turn) {
    // Starts from a copy of what the export's graph was built from and replaces what describes the
    // incoming picture, so settings such as the 4:2:2 choice stay the same and both graphs deliver
    // frames of one kind.
    VideoFilterGraphInputs in = s.graph_in;
    in.source_width = static_cast<std::uint32_t>(std::max(picture.width, 0));
    in.source_height = static_cast<std::uint32_t>(std::max(picture.height, 0));
    in.buffer_pix_fmt = picture.format;
    in.colorspace = picture.colorspace;
    // The filter takes FFmpeg's numbers, 2 for full range and 1 for limited; a picture with no
    // range tag counts as limited.
    in.range = picture.color_range == AVCOL_RANGE_JPEG ? 2 : 1;
    in.time_base = time_base;
    // A clip turned otherwise than the first is first turned to stand as the first clip's pictures
    // stand, then fitted as a picture of that shape.
    const bool quarter = turn == 90 || turn == 270;
    // A quarter turn exchanges the sides before the fitting sees the picture: a 1080 x 1920
    // picture with a turn of 90 is fitted as 1920 x 1080. The graph's source size above stays
    // unturned, because that is what enters it.
    const std::uint32_t width = quarter ? in.source_height : in.source_width;
    const std::uint32_t height = quarter ? in.source_width : in.source_height;
    const std::string turned = utils::filter_utils::turn_filter(turn);
    // The comma is added only behind a real turn filter: a chain that begins with a comma would
    // not parse.
    const std::string before = turned.empty() ? std::string() : turned + ",";
    if (s.gpu_transform) {
        in.filter_spec = before +
                         utils::filter_utils::fit_filter(width, height, s.graph_in.source_width, s.graph_in.source_height) + "," +
                         s.graph_in.filter_spec;
    } else {
        in.filter_spec = before + utils::filter_utils::build_filter_spec(
                                      s.spec_in, utils::filter_utils::FitParams{width, height, s.graph_in.source_width,
                                                                                s.graph_in.source_height});
    }
    const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(picture.format));
    log::event(log::Level::Info, kTarget,
               s.gpu_transform ? "clip pictures fitted into the export's source frame"
                               : "clip pictures fitted into the export's output frame",
               {{"picture", fmt::format("{}x{} {}", picture.width, picture.height, name ? name : "none")},
                {"frame", s.gpu_transform ? fmt::format("{}x{}", s.graph_in.source_width, s.graph_in.source_height)
                                          : fmt::format("{}x{}", s.spec_in.output_width, s.spec_in.output_height)},
                {"turn", std::to_string(turn)}});
    return build_video_filter_graph(in);
}

// Sends a re-encoded clip's AAC packets; false when the GPU thread is gone.
ExportOutcome<bool> send_reencoded(ScopeState& s, std::size_t clip_index, double in, double out) {
    // Needs s.reencode to be set. Frames go into the encoder elsewhere, in handle_audio and
    // finish_reencoded_audio; this takes out what the encoder has ready, so one call may send no
    // packet or several.
    AudioReencode& re = *s.reencode;
    av::PacketPtr pkt(av_packet_alloc());
    const AVRational tb = re.encoder->time_base.den != 0 ? re.encoder->time_base : AVRational{1, 48000};
    // A negative code ends the loop both when the encoder wants more input and when it has been
    // drained, and neither is a failure here.
    while (avcodec_receive_packet(re.encoder.get(), pkt.get()) >= 0) {
        const std::int64_t pts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : 0;
        const std::int64_t dts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pts;
        PipelineMessage::AudioData a;
        a.trace.clip = static_cast<std::uint32_t>(clip_index);
        a.trace.src_pts = pts;
        a.trace.src_dts = dts;
        a.trace.src_tb = {tb.num, tb.den};
        a.trace.src_t = static_cast<double>(pts) * av_q2d(tb);
        a.trace.trim_start = in;
        a.trace.trim_end = out;
        a.trace.cumulative = s.cumulative;
        a.trace.path = AudioPacketPath::Reencode;
        // The bytes are copied into the message, which lets the one packet be released and filled
        // again on the next turn.
        a.data.assign(pkt->data, pkt->data + pkt->size);
        // Packet times are in the clip's own time, so the In point is taken off and the clip's
        // place in the export added. With an In point of 10 s and 4 s already placed, a packet at
        // 12 s leaves at 6 s.
        a.pts_us = micros(s.cumulative) - micros(in) + av_rescale_q(pts, tb, AVRational{1, 1000000});
        a.dts_us = micros(s.cumulative) + av_rescale_q(dts, tb, AVRational{1, 1000000}) - micros(in);
        a.dur_us = av_rescale_q(pkt->duration, tb, AVRational{1, 1000000});
        a.trace.out_t = static_cast<double>(a.pts_us) / 1e6;
        a.stream_index = static_cast<std::uint32_t>(s.audio_output_index);
        av_packet_unref(pkt.get());
        if (!s.frame_tx->send(std::move(a))) return false;
    }
    return true;
}

// One packet of the clip's sound copied into the export, where it falls in the copied range.
// False when the GPU thread is gone.
bool send_copied_audio(ScopeState& s, AVPacket* pkt, std::size_t clip_index, double in, double out) {
    // Needs s.sound_copy to be set. A return of true means the packet loop goes on, also for a
    // packet that was left out.
    const SoundCopy& copy = *s.sound_copy;
    // The decoding time stands in for a missing presentation time. A packet with neither cannot be
    // placed and is passed over.
    const std::int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
    if (ts == AV_NOPTS_VALUE) return true;
    const auto place = place_copied_packet(copy, ts, pkt->duration);
    if (!place) return true;
    // Moved on before the send, and by the end of the packet rather than its start: run_clip goes
    // on reading past the last picture until this reaches the copy's end. The maximum keeps it
    // from going back when packets are read out of time order.
    s.copied_until = std::max(s.copied_until, ts + place->duration);
    const AVRational tb{copy.time_base.num, copy.time_base.den};
    const AVRational us{1, 1000000};
    PipelineMessage::AudioPacket a;
    a.trace.clip = static_cast<std::uint32_t>(clip_index);
    if (pkt->pts != AV_NOPTS_VALUE) a.trace.src_pts = pkt->pts;
    if (pkt->dts != AV_NOPTS_VALUE) a.trace.src_dts = pkt->dts;
    a.trace.src_tb = copy.time_base;
    a.trace.src_t = static_cast<double>(ts) * av_q2d(tb);
    a.trace.trim_start = in;
    a.trace.trim_end = out;
    a.trace.cumulative = s.cumulative;
    a.trace.path = AudioPacketPath::Passthrough;
    a.packet.reset(av_packet_alloc());
    // The move hands the packet's data over without copying and leaves pkt blank, so its
    // timestamps had to be read above. The times set below replace the ones that came along with
    // it.
    av_packet_move_ref(a.packet.get(), pkt);
    a.packet->pts = a.packet->dts = place->pts;
    a.packet->duration = place->duration;
    a.time_base = copy.time_base;
    a.pts_us = a.dts_us = av_rescale_q(place->pts, tb, us);
    a.dur_us = av_rescale_q(place->duration, tb, us);
    a.trace.out_t = static_cast<double>(a.pts_us) / 1e6;
    a.stream_index = static_cast<std::uint32_t>(s.audio_output_index);
    return s.frame_tx->send(std::move(a));
}

// One audio packet of a clip. False ends the packet loop (downstream closed).
ExportOutcome<bool> handle_audio(ScopeState& s, AVPacket* pkt, AVStream* st, std::size_t clip_index, double in, double out) {
    // A planned copy goes before the other modes and past the time limits below, because
    // place_copied_packet does its own cutting.
    if (s.sound_copy) return send_copied_audio(s, pkt, clip_index, in, out);
    const double t = static_cast<double>(pkt->pts != AV_NOPTS_VALUE ? pkt->pts : 0) * av_q2d(st->time_base);
    // The 0.05 s margin lets packets that straddle a cut reach the decoder. With an In point of 10
    // s, a packet at 9.97 s is re-encoded; the plain copy further down keeps to the exact limits
    // and drops it.
    if (t < in - 0.05 || t > out + 0.05) return true;
    if (s.audio_mode == AudioMode::Reencode && s.reencode != nullptr) {
        AudioReencode& re = *s.reencode;
        if (int rc = avcodec_send_packet(re.decoder.get(), pkt); rc < 0) {
            // A packet the decoder refuses costs a warning and its own sound, not the export.
            log::event(log::Level::Warn, kTarget, "Audio decoder rejected packet: " + av::error_text(rc),
                       {{"clip", std::to_string(clip_index)}, {"packet_time", t}});
            return true;
        }
        AVFilterContext* src = avfilter_graph_get_filter(re.graph.get(), "in");
        if (src == nullptr) return encoding_fail("Audio filter 'in' not found");
        AVFilterContext* sink = avfilter_graph_get_filter(re.graph.get(), "out");
        if (sink == nullptr) return encoding_fail("Audio filter 'out' not found");
        // One packet can give several frames, one frame several filtered ones, and each of those
        // several packets, so every stage is emptied before the next input. The same frame serves
        // on both sides of the filter graph: adding it to the source takes its contents over and
        // leaves it blank for the sink.
        while (avcodec_receive_frame(re.decoder.get(), s.audio_frame.get()) >= 0) {
            if (int rc = av_buffersrc_add_frame(src, s.audio_frame.get()); rc < 0)
                return encoding_fail("Audio filter input error: " + av::error_text(rc));
            while (av_buffersink_get_frame(sink, s.audio_frame.get()) >= 0) {
                // The sink counts in its own time base and the encoder in another; without the
                // conversion the packets' times would be off by the ratio of the two.
                s.audio_frame->pts = av_rescale_q(s.audio_frame->pts, av_buffersink_get_time_base(sink), re.encoder->time_base);
                if (int rc = avcodec_send_frame(re.encoder.get(), s.audio_frame.get()); rc < 0)
                    log::event(log::Level::Warn, kTarget, "Audio encoder rejected frame: " + av::error_text(rc),
                               {{"clip", std::to_string(clip_index)}});
                av_frame_unref(s.audio_frame.get());
                auto sent = send_reencoded(s, clip_index, in, out);
                // Both an error and a closed channel are handed up as they are, so that run_clip
                // can tell them apart.
                if (!sent || !*sent) return sent;
            }
        }
        return true;
    }
    // Packets are chosen by their start time and kept whole, so one that starts just before the
    // Out point runs past it by up to its own length.
    if (s.audio_mode != AudioMode::Copy || t < in || t > out) return true;
    PipelineMessage::AudioData a;
    a.trace.clip = static_cast<std::uint32_t>(clip_index);
    if (pkt->pts != AV_NOPTS_VALUE) a.trace.src_pts = pkt->pts;
    if (pkt->dts != AV_NOPTS_VALUE) a.trace.src_dts = pkt->dts;
    a.trace.src_tb = {st->time_base.num, st->time_base.den};
    a.trace.src_t = t;
    a.trace.trim_start = in;
    a.trace.trim_end = out;
    a.trace.cumulative = s.cumulative;
    a.trace.out_t = t - in + s.cumulative;
    a.trace.path = AudioPacketPath::Passthrough;
    a.data.assign(pkt->data, pkt->data + pkt->size);
    // With an In point of 10 s and 4 s already placed, a packet at 12.5 s leaves at 6.5 s. The
    // decoding time is set to the same value, as sound packets are not reordered.
    a.pts_us = micros(t - in + s.cumulative);
    a.dts_us = a.pts_us;
    a.dur_us = av_rescale_q(pkt->duration, st->time_base, AVRational{1, 1000000});
    a.stream_index = static_cast<std::uint32_t>(s.audio_output_index);
    return s.frame_tx->send(std::move(a));
}

// The lenses of a 360 clip, stitched with the clip's camera (Ahead without one).
ExportOutcome<std::unique_ptr<service::export_thread::stitch_360::Lens360>> set_up_360(const ScopeState& s,
                                                                                       const ExportClip& clip,
                                                                                       AVFormatContext& input) {
    namespace st = service::export_thread::stitch_360;
    st::LensSetup setup;
    setup.prepared_rig = clip.rig;
    setup.recording = clip.recording_path.value_or(clip.source_path);
    setup.hw_device = s.hw_device;
    // The size is taken from the job, not from this clip, and run_full_export sizes its plan with
    // the same call: the stitched frames must have the size the filter graph was built for.
    const auto size = st::stitched_source_size(*s.job);
    setup.width = size.width;
    setup.height = size.height;
    const auto reframe = clip.reframe.value_or(::corvanta::timeline::ClipReframe{});
    setup.levelled = reframe.level_horizon;
    // The reframe is captured by value because the setup is moved into the lenses, which can ask
    // for the camera after this function has returned. The cancel flag below is held as a shared
    // copy for the same reason.
    setup.camera = [reframe](double t) {
        return corvanta::video::rig_preview::to_view(
            ::corvanta::timeline::camera::view_at_time(reframe.base, reframe.me, reframe.shots, t));
    };
    setup.cancelled = [cancel = s.cancel] { return cancel->load(); };
    setup.damage = clip.damaged_lenses;
    return st::set_up_lenses(input, std::move(setup));
}

// Decodes one clip into the pipeline.
ExportResult run_clip(ScopeState& s, std::size_t clip_index) {
    // The steps depend on their order: open and seek, fill the decode context, read packets until
    // the clip is finished, empty the decoder and the filter workers, check that enough was
    // decoded, bring the sound to its final length, and last add the clip's length to
    // s.cumulative. After an error the export ends, so nothing is rolled back.
    const ExportClip& clip = s.job->clips[clip_index];
    std::error_code ec;
    if (!std::filesystem::exists(clip.source_path, ec) || ec) return encoding_fail(not_found_text(clip.source_path));
    // The input opened for planning is taken over by the first clip when there is one;
    // run_full_export leaves it empty for hardware decoding and for 360 clips, which are opened
    // here like the later clips.
    ExportOutcome<OpenedClip> opened = clip_index == 0 && s.first_clip
                                           ? ExportOutcome<OpenedClip>(std::move(*s.first_clip))
                                           : open_clip(clip.source_path, clip_index, s.hw_decode ? s.hw_device : nullptr);
    // Moving out of an optional leaves it engaged, so it is emptied explicitly; otherwise a spent
    // clip would stay in it.
    s.first_clip.reset();
    if (!opened) return tl::unexpected(opened.error());
    AVFormatContext* input = opened->input.get();
    AVStream* vst = input->streams[opened->video_stream];
    namespace st = service::export_thread::stitch_360;
    std::unique_ptr<st::Lens360> lenses;
    if (clip.kind == ExportClip::Kind::Dual360) {
        auto set = set_up_360(s, clip, *input);
        if (!set) return tl::unexpected(set.error());
        lenses = std::move(*set);
    }
    const double in = clip.source_start;
    const double out = clip.source_end;
    if (in > 0) {
        const std::int64_t target = micros(in);
        // Stream -1 makes the times microseconds. The target is also the upper limit, so the seek
        // lands on or before the In point: decoding has to begin at an earlier key frame, and
        // landing later would lose the clip's first pictures.
        if (int rc = avformat_seek_file(input, -1, std::numeric_limits<std::int64_t>::min(), target, target, 0); rc < 0)
            return encoding_fail(fmt::format("Failed to seek in clip {}: {}", clip_index, av::error_text(rc)));
    }
    DecodeContext ctx;
    ctx.job = s.job;
    ctx.clip = &clip;
    ctx.clip_index = clip_index;
    ctx.time_base = lenses ? lenses->time_base : av::Rational{vst->time_base.num, vst->time_base.den};
    ctx.in_point = in;
    ctx.out_point = out;
    ctx.clip_fps = clip.fps;
    ctx.timeline_offset = clip.timeline_start;
    ctx.frame_step = s.frame_step;
    ctx.output_rate = s.fps;
    // Output instants are counted over the whole export, not restarted for the clip. At 30 fps
    // with a step of 4 they lie 0.133 s apart; a clip that begins 1 s into the export gets instant
    // 8, at 1.067 s, as its first, which makes the phase 0.067 s.
    const ClipGrid grid = clip_grid(s.cumulative, out - in, output_fps(s.fps), s.frame_step);
    ctx.clip_targets = grid.frames;
    ctx.grid_phase = grid.phase;
    // Frames the filter graph already turned upright must not be turned again by the compositor.
    // The GPU pass turns every clip by the first clip's turn, into its frame; a clip turned
    // otherwise is turned the rest of the way where it is fitted into that frame.
    ctx.rotation = s.gpu_transform && !lenses ? s.rotation : 0;
    // The added 360 keeps the result between 0 and 359, since the remainder of a negative number
    // is negative: a first clip turned by 90 and this one by 0 give 270, not -90.
    ctx.turn_from_first = lenses ? 0 : ((opened->rotation - s.rotation) % 360 + 360) % 360;
    // Stitched frames are NV12 in memory whatever the lenses were decoded with.
    ctx.filter_expects_nv12 = s.hw_decode && !lenses;
    // The graph was planned for NV12 from the hardware decoder, but this clip's decoder was not
    // configured for it and delivers pictures from software.
    ctx.sw_met_nv12_filter = s.hw_decode && !opened->hw_configured && !lenses;
    ctx.graph = s.graph;
    ctx.workers = s.filter_workers.get();
    // The shape the export's graph accepts, with the turn left at 0. A picture that differs in
    // size, format or turn is sent to the fitting graph instead.
    ctx.graph_shape = {static_cast<int>(s.graph_in.source_width), static_cast<int>(s.graph_in.source_height),
                       s.graph_in.buffer_pix_fmt};
    // The fitting graph and its shape live in the scope, not in the context, so a following clip
    // of the same shape can use the graph again without building another.
    ctx.fit_graph = &s.fit_graph;
    ctx.fit_shape = &s.fit_shape;
    // The function is stored in ctx and refers back to ctx, so the context must stay where it is:
    // a copy or a moved one would go on reading the time base of the original.
    ctx.build_fit_graph = [&s, &ctx](const AVFrame& picture, std::int32_t turn) {
        return build_fit_graph(s, picture, ctx.time_base, turn);
    };
    ctx.filtered = s.filtered.get();
    ctx.nv12 = s.nv12.get();
    ctx.nv12_converter = &s.nv12_converter;
    ctx.converter_key = &s.converter_key;
    ctx.output_frames = &s.output_frames;
    ctx.route_length_m = s.route_length_m;
    ctx.rider_samples = s.rider_samples;
    ctx.tile_index = &s.tile_index;
    ctx.frame_tx = s.frame_tx;
    ctx.plane_return = s.plane_return;
    ctx.timings = s.timings.get();
    ctx.cancel = s.cancel.get();

    // Compared after decoding with the count then, to find a clip that gave no frame at all.
    const std::uint64_t frames_before = s.output_frames;
    std::optional<ca::ClipAudioSource> clip_audio;
    ca::AudioPacketContext audio_ctx;
    if (s.continuous != nullptr) {
        auto src = ca::ClipAudioSource::open(*s.continuous, clip_index, clip);
        if (!src) return tl::unexpected(src.error());
        clip_audio = std::move(*src);
        audio_ctx.output_stream_index = static_cast<std::uint32_t>(s.continuous->stream_index());
        audio_ctx.clip_index = static_cast<std::uint32_t>(clip_index);
        audio_ctx.trim_start = in;
        audio_ctx.trim_end = out;
        audio_ctx.cumulative = s.cumulative;
        audio_ctx.cancel = s.cancel.get();
        audio_ctx.frames = s.frame_tx;
        // Runs for frames as they are counted and lets the sound catch up with them. The total is
        // taken from the start of the export and the clip's first sample subtracted, so the
        // rounding of frames to samples does not add up from clip to clip. With a total of 144000
        // and a clip start of 96000, this clip is asked for 48000 samples.
        ctx.frame_counted = [&](std::uint64_t frames) -> ExportResult {
            const std::int64_t total =
                ca::track_sample_total(saturating_cast<std::int64_t>(frames), s.continuous->sample_rate(), s.fps.num, s.fps.den);
            auto r = clip_audio->advance_to(*s.continuous, total - s.clip_start_sample, *s.cancel, *s.pause, audio_ctx);
            if (!r) return tl::unexpected(r.error());
            return {};
        };
    }

    AVCodecContext* dec = opened->decoder.get();
    av::PacketPtr pkt(av_packet_alloc());
    bool video_finished = false;
    bool downstream_closed = false;
    int read_errors = 0;
    // Empties the decoder after a packet or a flush. Both ends of the clip are reported by flags
    // rather than by the result, because the packet loop may still have sound to read once the
    // pictures are done.
    auto receive_frames = [&]() -> ExportResult {
        while (true) {
            const auto start = Clock::now();
            const int rc = avcodec_receive_frame(dec, s.decoded.get());
            add_duration(s.timings->decode_ns, Clock::now() - start);
            // A negative code ends the round without an error, whether the decoder wants another
            // packet or has reached its end. A clip that gave too few pictures is noticed by the
            // checks behind the packet loop.
            if (rc < 0) return {};
            auto step = decode_filter_step(ctx, s.decoded.get());
            // Released before the outcome is looked at, so that no way out leaves the picture's
            // buffers held by the shared frame.
            av_frame_unref(s.decoded.get());
            if (!step) return tl::unexpected(step.error());
            if (*step == DecodeStepOutcome::ClipFinished) {
                video_finished = true;
                return {};
            }
            if (*step == DecodeStepOutcome::DownstreamClosed) {
                downstream_closed = true;
                return {};
            }
        }
    };
    // Damage the lenses met that the editor had not found is told as it settles.
    auto tell_damage = [&] {
        for (auto& d : st::take_untold_damage(*lenses))
            (void)s.events->send(ExportEvent::LensDamaged{clip.recording_path.value_or(clip.source_path), d});
    };
    // Stitched pairs of a 360 clip go through the same step as decoded frames.
    auto stitch_frames = [&]() -> ExportResult {
        // Asked on each call, including the one after the flush, so damage that settles with the
        // last packets is still told.
        tell_damage();
        while (!video_finished && !downstream_closed) {
            // The stitch makes the frame the compositor gets from the lens pictures: the filter stage.
            const auto start = Clock::now();
            auto pair = st::stitch_next_pair(*lenses);
            add_duration(s.timings->filter_ns, Clock::now() - start);
            // A cancel ends the stitcher's wait with an error; the export was cancelled, not broken.
            if (!pair && s.cancel->load()) return export_fail(ExportError::cancelled());
            if (!pair) return tl::unexpected(pair.error());
            // The lenses have no complete pair until both have delivered their picture of an
            // instant; the packet loop then reads on and comes back here.
            if (*pair == st::PairResult::NoPair) return {};
            auto step = decode_filter_step(ctx, lenses->output.get());
            if (!step) return tl::unexpected(step.error());
            video_finished = *step == DecodeStepOutcome::ClipFinished;
            downstream_closed = *step == DecodeStepOutcome::DownstreamClosed;
        }
        return {};
    };
    while (!downstream_closed) {
        const int rc = av_read_frame(input, pkt.get());
        if (rc == AVERROR_EOF) break;
        if (rc < 0) {
            // A damaged file must not keep the export reading forever.
            if (++read_errors > 100) return encoding_fail("Decode error: " + av::error_text(rc));
            continue;
        }
        read_errors = 0;
        // Asked before the packet is decoded, which makes a packet the longest stretch of reading
        // between two looks at the cancel and pause flags.
        if (auto r = wait_for_resume(s); !r) return r;
        // An index of 0 or more means the packet belongs to a lens. In a 360 clip the plain video
        // branch below is shut, so packets of other video streams are dropped.
        if (const int lens = lenses ? st::lens_of_stream(*lenses, pkt->stream_index) : -1; lens >= 0) {
            if (video_finished) {
                av_packet_unref(pkt.get());
                break;
            }
            const auto start = Clock::now();
            auto sent = st::send_lens_packet(*lenses, lens, pkt.get());
            add_duration(s.timings->decode_ns, Clock::now() - start);
            av_packet_unref(pkt.get());
            if (!sent) return tl::unexpected(sent.error());
            if (auto r = stitch_frames(); !r) return r;
        } else if (pkt->stream_index == opened->video_stream && !lenses) {
            if (video_finished) {
                av_packet_unref(pkt.get());
                // The copied sound is read up to its end, wherever the file keeps it.
                if (s.sound_copy && s.copied_until < s.sound_copy->end) continue;
                break;
            }
            const auto start = Clock::now();
            const int sent = avcodec_send_packet(dec, pkt.get());
            add_duration(s.timings->decode_ns, Clock::now() - start);
            av_packet_unref(pkt.get());
            if (sent < 0 && sent != AVERROR(EAGAIN)) return encoding_fail("Decode error: " + av::error_text(sent));
            if (auto r = receive_frames(); !r) return r;
        } else if (pkt->stream_index == (s.sound_copy ? s.sound_copy->stream_index : opened->audio_stream) &&
                   s.audio_output_index >= 0) {
            // Packets sent as they are read leave after the frames read before them. The clip's own
            // copied packets carry their place in the file and the encoder holds them until the
            // pictures reach it, so they do not stop the filter workers at every packet.
            if ((s.audio_mode == AudioMode::Copy && !s.sound_copy) || s.audio_mode == AudioMode::Reencode) {
                auto sent = send_frames_in_flight(ctx);
                if (!sent || *sent == DecodeStepOutcome::DownstreamClosed) av_packet_unref(pkt.get());
                if (!sent) return tl::unexpected(sent.error());
                if (*sent == DecodeStepOutcome::DownstreamClosed) {
                    downstream_closed = true;
                    break;
                }
            }
            auto go_on = handle_audio(s, pkt.get(), input->streams[pkt->stream_index], clip_index, in, out);
            av_packet_unref(pkt.get());
            if (!go_on) return tl::unexpected(go_on.error());
            if (!*go_on) break;
            if (video_finished && pkt->pts == AV_NOPTS_VALUE) continue;
        } else {
            av_packet_unref(pkt.get());
        }
    }
    // The flush runs even when the clip has had all its frames. stitch_frames then skips its loop
    // and still tells the damage that settled at the end.
    if (lenses && !downstream_closed) {
        const auto start = Clock::now();
        auto flushed = st::flush_lenses(*lenses);
        add_duration(s.timings->decode_ns, Clock::now() - start);
        if (!flushed) return tl::unexpected(flushed.error());
        if (auto r = stitch_frames(); !r) return r;
    } else if (!downstream_closed && !video_finished) {
        // An empty packet tells the decoder that no more input comes, and it then gives out the
        // pictures it had held back for reordering. Without this the last pictures of a clip that
        // runs to the end of its file would be missing.
        if (avcodec_send_packet(dec, nullptr) < 0) {
            log::event(log::Level::Debug, kTarget, "video decoder flush skipped", {{"clip", std::to_string(clip_index)}});
        } else if (auto r = receive_frames(); !r) {
            return r;
        }
    }
    if (!downstream_closed) {
        // The checks and the final length of the sound below read the frame count, so the frames
        // still with the filter workers have to be sent first.
        auto sent = send_frames_in_flight(ctx);
        if (!sent) return tl::unexpected(sent.error());
        downstream_closed = *sent == DecodeStepOutcome::DownstreamClosed;
    }
    // A clip that should have shown frames but decoded none is broken, not empty.
    if (!downstream_closed && s.output_frames == frames_before && (out - in) * clip.fps >= 1.0)
        return encoding_fail(fmt::format("Decode error: no video frame could be decoded from clip {} \"{}\"", clip_index,
                                         clip.source_path.string()));
    // The data of a clip can end before the length its file declares (a recording cut short,
    // then remuxed): a shorter file must not be reported as a complete export.
    if (!downstream_closed && !video_finished && clip.fps > 0 && ctx.decoded_until < out - 1.5 / clip.fps)
        return encoding_fail(fmt::format(
            "Decode error: clip {} \"{}\" ends at {:.2f} s, before its Out point at {:.2f} s: "
            "{} frames could not be read",
            clip_index, clip.source_path.string(), ctx.decoded_until, out, std::llround((out - ctx.decoded_until) * clip.fps)));
    // The track was brought forward frame by frame while decoding; this closes the clip at the
    // sample where its last frame ends.
    if (clip_audio && !downstream_closed) {
        const std::int64_t total = ca::track_sample_total(saturating_cast<std::int64_t>(s.output_frames),
                                                          s.continuous->sample_rate(), s.fps.num, s.fps.den);
        auto done = clip_audio->finish_at(*s.continuous, total - s.clip_start_sample, *s.cancel, *s.pause, audio_ctx);
        if (!done) return tl::unexpected(done.error());
        log::event(log::Level::Debug, kTarget, "Finished continuous audio for exported clip",
                   {{"clip_index", std::to_string(clip_index)},
                    {"actual_clip_frames", std::to_string(ctx.in_window_frames)},
                    {"final_clip_samples", std::to_string(total - s.clip_start_sample)},
                    {"accepted_samples", std::to_string(*done)}});
        // The next clip counts its samples from here. It is the rounded total for all frames so
        // far, so neighbouring clips share one boundary with no gap or overlap.
        s.clip_start_sample = total;
    }
    if (ctx.hw_transferred)
        log::event(log::Level::Debug, kTarget, "hardware-decoded frames transferred", {{"clip", std::to_string(clip_index)}});
    if (ctx.sw_met_nv12_filter)
        log::event(log::Level::Info, kTarget, "clip used software decode while the export filter expected NV12",
                   {{"clip", std::to_string(clip_index)}});
    // Added last, because until here the clip's packets are placed by the sum of the clips before
    // it. finish_reencoded_audio relies on the last clip being included and takes it off again.
    s.cumulative += out - in;
    return {};
}

// Gets out the sound still held back when the last clip has been read. The stages are emptied in
// the order the sound passes them, decoder, filter graph, encoder, and each is told of the end
// only after the one before it has handed everything on; the other way round the later samples
// would be refused.
ExportResult finish_reencoded_audio(ScopeState& s) {
    if (s.audio_mode != AudioMode::Reencode || s.reencode == nullptr || s.job->clips.empty()) return {};
    AudioReencode& re = *s.reencode;
    AVFilterContext* src = avfilter_graph_get_filter(re.graph.get(), "in");
    AVFilterContext* sink = avfilter_graph_get_filter(re.graph.get(), "out");
    if (src == nullptr || sink == nullptr) return {};
    avcodec_send_packet(re.decoder.get(), nullptr);
    while (avcodec_receive_frame(re.decoder.get(), s.audio_frame.get()) >= 0) {
        if (av_buffersrc_add_frame(src, s.audio_frame.get()) < 0) continue;  // the sink drains what it took
    }
    // A null frame marks the end of input, upon which the filters release the samples they were
    // still collecting.
    [[maybe_unused]] const int ended = av_buffersrc_add_frame(src, nullptr);
    while (av_buffersink_get_frame(sink, s.audio_frame.get()) >= 0) {
        s.audio_frame->pts = av_rescale_q(s.audio_frame->pts, av_buffersink_get_time_base(sink), re.encoder->time_base);
        avcodec_send_frame(re.encoder.get(), s.audio_frame.get());
        av_frame_unref(s.audio_frame.get());
    }
    avcodec_send_frame(re.encoder.get(), nullptr);
    const ExportClip& last = s.job->clips.back();
    // run_clip has already added the last clip's length, but these packets belong inside that
    // clip. With clips of 4 s and 6 s the sum goes from 10 back to 4 for the sending, and is put
    // back afterwards.
    s.cumulative -= last.source_end - last.source_start;
    auto sent = send_reencoded(s, s.job->clips.size() - 1, last.source_start, last.source_end);
    s.cumulative += last.source_end - last.source_start;
    if (!sent) return tl::unexpected(sent.error());
    return {};
}

// The result of a scope whose threads are joined. A failure the GPU thread stopped on comes
// first (the others only saw their channels close), then the encode thread's own (a full disk),
// then the decode side's; a cancellation stays one.
ExportResult first_failure(ExportResult decode_side, const ExportResult& encode, const FailureNote& note) {
    // The cancellation is looked for on the decode side before the note, since a cancel can make
    // the other threads stop with errors of their own.
    if (!decode_side && decode_side.error().is_cancelled()) return decode_side;
    if (auto noted = note.first()) return encoding_fail(std::move(*noted));
    if (!encode && !encode.error().is_cancelled()) {
        const auto* text = encode.error().get_if<ExportError::Encoding>();
        // This text says merely that the GPU thread went away, which has a cause elsewhere, so a
        // decode error is preferred to it. If the decode side has no error, it is still better
        // than reporting success.
        const bool echo = text != nullptr && text->text == encode_thread::kGpuDisconnectedText;
        if (!echo || decode_side) return encode;
    }
    if (!decode_side) return decode_side;
    // Reached when the decode side succeeded and the encode thread either succeeded too or was
    // cancelled; its result stands for the export.
    return encode;
}

// Joins a thread on every way out of the scope.
struct Joiner {
    // Borrowed, so the thread must be declared before its Joiner. The test for joinable covers a
    // thread that was never started and one that end_with has already joined.
    std::thread* t;
    ~Joiner() {
        if (t->joinable()) t->join();
    }
};

// The fonts are read once a process, by the first text drawn: started with the export, they are
// read beside the probing and the encoder's start, not while the first frames wait for drawing.
std::jthread read_fonts_beside() {
    try {
        // A jthread joins when it is destroyed, so whoever holds the result waits for the reading
        // to end and the thread cannot outlive the export.
        return std::jthread([] { (void)compositor::drawing::text::built_in_faces(); });
    } catch (const std::system_error&) {
        return {};  // the first text drawn reads them
    }
}

}  // namespace

std::uint64_t estimated_frame_total(const ExportJob& job, av::Rational output_rate) {
    // The speed becomes a whole step of at least 1: 2.6 counts as 3, and 0.4 rounds to 0 and is
    // lifted to 1. run_full_export works out its frame step by the same formula, and the two must
    // stay alike or the total would not match the frames sent.
    const std::int64_t step = std::max<std::int64_t>(1, saturating_cast<std::int64_t>(std::round(job.speed_multiplier)));
    std::uint64_t total = 0;
    double before = 0;  // summed as the clips' frames are placed
    for (const auto& c : job.clips) {
        // The same call run_clip makes, with the same running sum before it, so the total is the
        // sum of what the clips will be asked for.
        total +=
            static_cast<std::uint64_t>(clip_grid(before, c.source_end - c.source_start, output_fps(output_rate), step).frames);
        before += c.source_end - c.source_start;
    }
    return total;
}

std::uint64_t least_output_bytes(const ExportJob& job, std::uint32_t output_width, std::uint32_t output_height,
                                 av::Rational output_rate) {
    // A size that was already told for this job goes before any calculation; its lower end is used
    // because this is the least the file may take.
    if (job.told_size) return job.told_size->low;
    // Unmeasured, only what the plainest picture takes at the codec's quality is sure: ProRes
    // follows its pictures too, below its published rate.
    if (job.format == ExportFormat::MovProRes && !job.hdr) return 0;
    const double fps = output_fps(output_rate);
    // The length comes from the frames rather than from the clips, so a sped-up export counts its
    // shorter result: 300 frames at 30 fps are 10 s. An unknown rate gives 0 s instead of a
    // division by zero.
    const double seconds = fps > 0 ? static_cast<double>(estimated_frame_total(job, output_rate)) / fps : 0.0;
    return constant_quality_range(job.quality_tier, output_width, output_height, fps, seconds).low;
}

// Fills the job's tile lists before anything is drawn. Without a map or a track it leaves the job
// as it was, and the cancel flag is passed down so that a cancel can end the fetching; the caller
// looks at the flag again afterwards.
void prefetch_job_tiles(ExportJob& job, const EventSender& events, const SharedFlag& cancel_flag,
                        const FullExportOptions& options) {
    if (!job.include_map) return;
    // The track the frames sample: the selected ride's when the project holds rides, else the job's.
    const telemetry::TelemetryTrack* track = nullptr;
    if (const auto* active = job.tracks.active_entry()) track = &active->track;
    if (!track && job.telemetry_track) track = &*job.telemetry_track;
    if (!track) return;
    // Each clip's frames sample the ride as the clip does (its bound track, its sync, the drift at
    // every frame): the maps are fetched along the same samples.
    std::vector<service::tiles::RideWindow> windows;
    std::optional<service::tiles::TimelineRange> range;
    for (const auto& clip : job.clips) {
        // The window is in timeline seconds while its length is that of the source: a clip at 20 s
        // cut from 5 s to 9 s covers 20 to 24.
        const double from = clip.timeline_start, to = clip.timeline_start + (clip.source_end - clip.source_start);
        // The sampler refers to the job and the clip without copying them. That holds because the
        // windows do not outlive this function and the clip list is not changed in it.
        windows.push_back({from, to, [&job, &clip](double x) { return sampling::clip_sample_at(job, clip, x).second; }});
        // One range around all clips, gaps included: clips over 0 to 5 and 8 to 12 give 0 to 12.
        // fmin and fmax ignore a NaN on one side, so a clip with a broken time does not spoil the
        // range.
        range = range ? service::tiles::TimelineRange{std::fmin(range->start, from), std::fmax(range->end, to)}
                      : service::tiles::TimelineRange{from, to};
    }
    if (windows.empty() && track->points.size() >= 2)
        if (const auto duration = track->duration_seconds())
            windows.push_back({0.0, *duration, [track](double t) { return track->sample_at(t); }});
    service::tiles::RasterTileBackend raster;
    service::tiles::TileBackend& backend = options.tile_backend ? *options.tile_backend : raster;
    auto maps = service::tiles::prefetch_tile_composites(job.overlay_elements, job.overlay_drawing.styles, windows, range,
                                                         backend, events, cancel_flag, options.tile_limits);
    // The first view in layout order that got maps gives the frames' fallback list.
    for (const auto& v : service::tiles::tile_map_views(job.overlay_elements, job.overlay_drawing.styles, range))
        if (const auto it = maps.find({v.width, v.height, v.zoom_offset, v.style}); it != maps.end()) {
            // Copied, not moved, and done before the loop below: that loop moves the same lists
            // into the drawing data and would leave nothing here to take.
            job.tile_state = it->second;
            break;
        }
    for (auto& [key, list] : maps) job.overlay_drawing.tile_composites[key] = std::move(list);
}

// Goes from what costs little to what costs much: flags, maps, clip checks and probing come before
// the output is created, and the threads start last. The first clip sets the size, rate and
// colours for the whole export. Once the threads run, a return has to go through end_with or reset
// frame_tx first.
ExportResult run_full_export(ExportJob& job, const EventSender& events, const SharedFlag& cancel_flag,
                             const SharedFlag& pause_flag, const FullExportOptions& options) {
    if (cancel_flag->load()) return export_fail(ExportError::cancelled());
    // Held but not used: its destructor joins the reading thread on the way out. An export without
    // overlays or animations draws no text and starts none.
    const std::jthread fonts =
        job.overlay_elements.empty() && job.animation_tracks.empty() ? std::jthread() : read_fonts_beside();
    prefetch_job_tiles(job, events, cancel_flag, options);
    // Fetching the maps can take a while and stops on the same flag, so it is asked again before
    // files are opened.
    if (cancel_flag->load()) return export_fail(ExportError::cancelled());
    // Left after the maps, which an overlay needs as well, but before the clips are checked and
    // opened.
    if (job.overlay_only) return service::export_thread::overlay::run_overlay_only_export(job, events, cancel_flag, pause_flag);
    if (auto checked = check_job_clips(job); !checked) return checked;

    auto probe = open_video_input(job.clips.front().source_path, job.audio_muted);
    if (!probe) return encoding_fail(probe.error().message);
    if (job.clips.front().kind == ExportClip::Kind::Dual360) {
        // The export is planned with the stitched frames: upright BT.709 video-range NV12.
        const auto size = service::export_thread::stitch_360::stitched_source_size(job);
        probe->width = probe->display_width = size.width;
        probe->height = probe->display_height = size.height;
        probe->rotation = 0;
        probe->pixel_format = AV_PIX_FMT_NV12;
        probe->color_space = AVCOL_SPC_BT709;
        probe->color_range = AVCOL_RANGE_MPEG;
        probe->color_trc = AVCOL_TRC_BT709;
    }
    const OutputGeometry geo =
        compute_output_geometry(probe->width, probe->height, probe->display_width, probe->display_height, probe->rotation,
                                job.aspect_ratio, job.reframe_x, job.reframe_y, job.resolution);
    // The size from the geometry is the one the encoder, the GPU pass and the frames below are all
    // set up with, so it is worked out once, before any of them.
    const std::uint32_t W = geo.output_width;
    const std::uint32_t H = geo.output_height;
    // Every clip is timed at the first clip's rate, as the encoder is.
    const std::uint64_t total_frames = estimated_frame_total(job, frame_rate_fraction(probe->fps));
    // Before the first frame, only what the file surely takes is asked of the disk; the frames
    // written then project the rest.
    const std::uint64_t least_bytes = least_output_bytes(job, W, H, frame_rate_fraction(probe->fps));
    if (auto writable = check_output_writable(job.output_path, false); !writable) return writable;
    // Empty when the disk could not be asked. The space check is then skipped and the export goes
    // ahead.
    const std::optional<service::DiskInfo> disk = service::output_disk(job.output_path);
    if (disk)
        if (auto room = check_disk_space(job.output_path, least_bytes, std::span(&*disk, 1)); !room) return room;
    (void)events.send(ExportEvent::Started{total_frames});
    (void)events.send(ExportEvent::Diagnostics{job.source_diagnostics, std::nullopt});

    auto guard = create_output(job.output_path, job.file_mode);
    if (!guard) return tl::unexpected(guard.error());
    const EncoderList candidates = job_encoder_candidates(job, W, H, probe->fps);
    auto encoder = open_video_encoder(guard->get(), job, candidates, W, H, probe->fps);
    if (!encoder) return tl::unexpected(encoder.error());
    (void)events.send(ExportEvent::EncoderResolved{encoder->name, encoder->effective_preset});
    // A container needs all its streams before its header is written, so this and the audio setup
    // below must both come before write_header_with_fallback.
    if (auto vs = add_video_stream(guard->get(), *encoder); !vs) return tl::unexpected(vs.error());
    // Sped-up exports carry no sound.
    const int first_audio = job.speed_multiplier > 1.0 ? -1 : probe->audio_stream;
    float inline_volume = job.audio_volume;
    std::optional<ca::ContinuousAudioEncoder> continuous;
    // Every export with sound cuts it to the sample, one clip at full volume too: packets copied
    // whole start and end up to one of them away from the picture, unless the cut falls where the
    // clip's own packets start and its sound ends.
    std::optional<SoundCopy> sound_copy =
        first_audio >= 0 ? plan_sound_copy(job, *probe->input, first_audio, total_frames, frame_rate_fraction(probe->fps))
                         : std::nullopt;
    if (sound_copy) {
        // Copied packets are never decoded, so no gain could be applied to them; the sound goes on
        // as it is in the clip.
        inline_volume = 1.0F;
    } else if (first_audio >= 0) {
        // A missing clip gets the same text here as when the pipeline reaches it.
        for (const ExportClip& clip : job.clips) {
            std::error_code ec;
            if (!std::filesystem::exists(clip.source_path, ec) || ec) return encoding_fail(not_found_text(clip.source_path));
        }
        auto rate = ca::probe_source_audio(job.clips, probe->input.get());
        if (!rate) return tl::unexpected(rate.error());
        // Three answers are possible: an error ends the export, a rate means one continuous track
        // is encoded for all clips, and no rate sends the sound through the inline path that
        // handles packets as they are read.
        if (*rate) {
            log::event(log::Level::Info, kTarget, "Encoding continuous Windows audio into the primary export",
                       {{"sample_rate", std::to_string(**rate)},
                        {"volume", static_cast<double>(job.audio_volume)},
                        {"clips", std::to_string(job.clips.size())}});
            auto opened = ca::ContinuousAudioEncoder::open(guard->get(), **rate, job.audio_volume);
            if (!opened) return tl::unexpected(opened.error());
            continuous = std::move(*opened);
        } else {
            log::event(
                log::Level::Warn, kTarget, "A source clip is missing audio; preserving the legacy Windows inline-audio fallback",
                {{"clips", std::to_string(job.clips.size())}, {"requested_volume", static_cast<double>(job.audio_volume)}});
            if (job.clips.size() >= 2) inline_volume = 1.0F;
        }
    }
    // With a continuous track the source stream is given as -1, because the track's own stream is
    // already in the output and the clip's packets must not be passed on beside it.
    AudioSource audio_source{probe->input.get(), continuous ? -1 : first_audio, inline_volume, job.audio_muted};
    ExportOutcome<AudioSetup> audio = AudioSetup{};
    if (continuous) {
        audio->mode = AudioMode::Continuous;
        audio->output_stream_index = continuous->stream_index();
    } else {
        audio = setup_audio_stream(guard->get(), audio_source);
        if (!audio) return tl::unexpected(audio.error());
    }
    const char* codec_name = avcodec_get_name(static_cast<AVCodecID>(probe->codec_id));
    auto streams = write_header_with_fallback(*guard, *encoder, *audio, audio_source,
                                              HeaderContext{codec_name ? codec_name : "unknown", W, H, probe->fps});
    if (!streams) return tl::unexpected(streams.error());

    const bool something_to_draw = !job.animation_tracks.empty() || job.telemetry_track.has_value() ||
                                   !job.tracks.entries.empty() || !job.overlay_elements.empty();
    const AdapterProbe& probe_adapter =
        options.adapter_probe ? options.adapter_probe : AdapterProbe(compositor::headless::probe_adapter_info);
    const auto backend = static_cast<std::uint8_t>(job.graphics_backend);
    const auto overlay = gpu_thread::overlay_from_job(job);
    // These are the two HDR transfer curves, PQ and HLG. They are read from the source, and
    // whether the export itself is HDR is a separate setting.
    const bool use_ffmpeg_hdr = probe->color_trc == AVCOL_TRC_SMPTE2084 || probe->color_trc == AVCOL_TRC_ARIB_STD_B67;
    HwDecodeFacts facts;
    facts.override_value = export_hwdec_override();
    facts.source_hdr = use_ffmpeg_hdr;
    facts.hardware_acceleration = job.hardware_acceleration;
    facts.hdr_export = job.hdr;
    facts.codec_h264_or_hevc = probe->codec_id == AV_CODEC_ID_H264 || probe->codec_id == AV_CODEC_ID_HEVC;
    facts.pixel_format_420_8bit = probe->pixel_format == AV_PIX_FMT_YUV420P || probe->pixel_format == AV_PIX_FMT_YUVJ420P ||
                                  probe->pixel_format == AV_PIX_FMT_NV12;
    // Probing the adapter loads the GL driver, which a software GL never unloads (its code and a
    // rasteriser thread per core stay): an export drawn and blended on the CPU whatever the
    // adapter goes without it.
    AdapterNeedFacts need;
    need.one_regular_clip = job.clips.size() == 1 && job.clips.front().kind == ExportClip::Kind::Regular;
    need.source_transformed = probe->rotation % 360 != 0 || geo.crop_enabled || job.clips.front().flip_horizontal ||
                              job.clips.front().flip_vertical || probe->width != W || probe->height != H;
    need.gpu_drawn_elements = gpu_thread::has_gpu_drawn_elements(*overlay);
    need.animations = !overlay->animation_sources.empty();
    need.renderer_given = static_cast<bool>(options.renderer_factory);
    // Asked here before the legacy path is known, to find out whether probing the adapter is worth
    // it. The final answer is taken further down, once that fact has been filled in.
    need.hardware_decode_possible = hw_decode_allowed(facts);
    // An HDR export gets an error in place of an adapter, so all uses below have to test it before
    // they read a name or a kind from it.
    const auto adapter = job.hdr ? Result<compositor::headless::AdapterDescription>(fail("not probed"))
                                 : plan_adapter(adapter_can_matter(need), job.adapter_name, backend, probe_adapter);
    // Hands on the answer already at hand, so that the question about the legacy path does not
    // load the graphics driver a second time, or at all when no probe was made.
    const AdapterProbe probed = [&](std::uint8_t) { return adapter; };
    const bool legacy = needs_legacy_intel_gl_path(false, job.hdr, backend, probed);
    TransformFacts transform_facts;
    transform_facts.legacy_path = legacy;
    transform_facts.hdr = job.hdr;
    if (adapter) transform_facts.software_adapter = adapter->software;
    transform_facts.gpu_drawn_elements = gpu_thread::has_gpu_drawn_elements(*overlay);
    const TransformChoice transform = choose_transform_placement(transform_facts);
    const bool gpu_transform = transform.gpu_transform;
    log::event(log::Level::Info, kTarget, "export source transforms placed",
               {{"placement", gpu_transform ? "gpu" : "filter_graph"},
                {"reason", transform.reason},
                {"adapter", adapter ? adapter->name : std::string("none")}});
    if (use_ffmpeg_hdr)
        log::info(kTarget, "HDR source detected ({}), using FFmpeg zscale+tonemap for tone mapping",
                  probe->color_trc == AVCOL_TRC_ARIB_STD_B67 ? "HLG" : "PQ/HDR10");
    // Brought into 0 to 359 first, since the file may give a negative turn: -90 becomes 270, which
    // the test below recognises as a quarter turn.
    const std::int32_t rot = ((probe->rotation % 360) + 360) % 360;
    const ExportClip& first = job.clips.front();
    const bool quarter = rot == 90 || rot == 270;
    // A quarter turn exchanges the axes, so the two flips trade places. With a turn of 90 and only
    // the horizontal flip set, flip_h is false and flip_v true. The filter chain and the GPU pass
    // are both given these swapped values.
    const bool flip_h = quarter ? first.flip_vertical : first.flip_horizontal;
    const bool flip_v = quarter ? first.flip_horizontal : first.flip_vertical;
    utils::filter_utils::FilterSpecInputs spec_in;
    if (geo.crop_enabled) {
        spec_in.crop_params = utils::filter_utils::CropParams{geo.crop_width, geo.crop_height, geo.crop_x, geo.crop_y};
        spec_in.kept = utils::filter_utils::Window{geo.kept_x, geo.kept_y, geo.kept_width, geo.kept_height};
    }
    spec_in.output_width = W;
    spec_in.output_height = H;
    spec_in.rotation = probe->rotation;
    spec_in.gpu_transform = gpu_transform;
    spec_in.export_flip_h = flip_h;
    spec_in.export_flip_v = flip_v;
    spec_in.use_ffmpeg_hdr = use_ffmpeg_hdr;
    spec_in.is_hdr_export = job.hdr;
    // ProRes 422 keeps the chroma of every row: the frames are 4:2:2 from the filter graph to the
    // encoder, so the overlay's colours are not averaged over row pairs on the way.
    const bool full_height_chroma = encoder->is_prores && !job.hdr;
    spec_in.use_yuv422_filter = full_height_chroma;
    const std::string filter_spec = utils::filter_utils::build_filter_spec(spec_in);

    // The last fact that hw_decode_allowed needs; from here on its answer is final.
    facts.legacy_path = legacy;
    HwDevicePtr hw_device;
    bool hw_decode = false;
    if (hw_decode_allowed(facts)) {
        hw_device = create_export_hw_device();
        if (hw_device) {
            // Both a device and a decoder that can use it are needed. When only the device is
            // there it stays open all the same, because the lenses of a 360 clip are handed it
            // whatever hw_decode says.
            hw_decode = decoder_supports_vaapi(avcodec_find_decoder(static_cast<AVCodecID>(probe->codec_id)));
            if (!hw_decode) log::info(kTarget, "QOR-1063: HW decode probe failed, falling back to SW decode");
        }
    }
    if (hw_decode) log::info(kTarget, "QOR-1063: HW decode probe succeeded, filter graph will use NV12 input");

    VideoFilterGraphInputs graph_in;
    graph_in.source_width = probe->width;
    graph_in.source_height = probe->height;
    // What enters the graph, which need not be what the file holds: hardware frames arrive as
    // NV12. The decode step has to deliver this format, so the choice must agree with the
    // filter_expects_nv12 that run_clip sets.
    graph_in.buffer_pix_fmt = hw_decode ? AV_PIX_FMT_NV12 : probe->pixel_format;
    // An untagged source is taken as BT.709, the same default normalize_frame_color_tags gives the
    // frames, so the graph and its pictures agree.
    graph_in.colorspace = probe->color_space == AVCOL_SPC_UNSPECIFIED ? AVCOL_SPC_BT709 : probe->color_space;
    graph_in.range = probe->color_range == AVCOL_RANGE_JPEG ? 2 : 1;
    graph_in.time_base = probe->time_base;
    graph_in.filter_spec = filter_spec;
    graph_in.use_yuv422_filter = full_height_chroma;
    {
        // A crash inside the filter graph is hard to read without what it was built from.
        auto pix_name = [](int f) -> std::string {
            const char* n = av_get_pix_fmt_name(static_cast<AVPixelFormat>(f));
            return n ? n : "none";
        };
        const double fps = probe->fps;
        crash::add_breadcrumb("export.filter_graph", "building video filter graph",
                              {{"filter_spec", filter_spec},
                               {"source_width", double(probe->width)},
                               {"source_height", double(probe->height)},
                               {"output_width", double(W)},
                               {"output_height", double(H)},
                               {"source_fps", std::isfinite(fps) ? crash::BreadcrumbValue{fps} : crash::BreadcrumbValue{}},
                               {"encoder", encoder->name},
                               {"source_video_codec", std::string(avcodec_get_name(static_cast<AVCodecID>(probe->codec_id)))},
                               {"source_pixel_format", pix_name(probe->pixel_format)},
                               {"buffer_pix_fmt", pix_name(graph_in.buffer_pix_fmt)},
                               {"hardware_acceleration_requested", job.hardware_acceleration},
                               {"hardware_decode_requested", hw_decode_allowed(facts)},
                               {"use_hw_decode", hw_decode},
                               {"use_yuv422_filter", graph_in.use_yuv422_filter},
                               {"is_hdr_export", job.hdr},
                               {"use_ffmpeg_hdr", use_ffmpeg_hdr}});
    }
    // Needed beside the workers' copies: the scope keeps it as the graph frames go through when
    // there are no workers.
    auto graph = build_video_filter_graph(graph_in);
    if (!graph) return tl::unexpected(graph.error());
    auto timings = std::make_shared<PipelineStatCounters>();
    // 0 in the options leaves the number of workers to the default. The workers get a plain
    // pointer to the counters, so those must outlive them; the shared pointer is therefore created
    // first and is also held by the scope.
    auto filter_workers = start_filter_workers(
        graph_in, options.filter_workers != 0 ? options.filter_workers : default_filter_workers(), timings.get());
    if (!filter_workers) return tl::unexpected(filter_workers.error());

    const std::int64_t frame_step = std::max<std::int64_t>(1, saturating_cast<std::int64_t>(std::round(job.speed_multiplier)));
    log::warn(kTarget, "EXPORT MEMORY: start RSS={} GB, resolution={}x{}, total_frames={}", resident_gb(), W, H, total_frames);

    // Encoder input frames.
    const int cpu_format = job.hdr                                    ? AV_PIX_FMT_YUV420P10LE
                           : full_height_chroma                       ? AV_PIX_FMT_YUV422P
                           : encoder->pixel_format == AV_PIX_FMT_NV12 ? AV_PIX_FMT_NV12
                                                                      : AV_PIX_FMT_YUV420P;
    auto cpu_frame = encode_thread::allocate_frame(cpu_format, int(W), int(H));
    if (!cpu_frame) return encoding_fail(cpu_frame.error().message);

    PipelineChannels ch = make_pipeline_channels(true);
    encode_thread::EncodeThreadInputs enc;
    enc.messages = std::move(ch.encode_rx);
    enc.events = events;
    enc.cancel_flag = cancel_flag;
    enc.pause_flag = pause_flag;
    enc.cpu_frame = std::move(*cpu_frame);
    // ProRes takes ten-bit 4:2:2 while the frames above may be eight-bit, so the encode thread
    // gets a second frame and a scaler to convert into it. The scaler leaves the encoder here and
    // belongs to that thread afterwards.
    if (encoder->is_prores) {
        auto convert = encode_thread::allocate_frame(AV_PIX_FMT_YUV422P10LE, int(W), int(H));
        if (!convert) return encoding_fail(convert.error().message);
        enc.convert_frame = std::move(*convert);
        enc.convert_scaler = std::move(encoder->prores_scaler);
    }
    enc.video_stream_index = streams->video_index;
    enc.encoder_time_base = encoder->time_base;
    enc.video_stream_time_base = streams->video_time_base;
    // One frame expressed in the stream's ticks: 1/30 s in a time base of 1/15360 is 512. The
    // stream's time base is the one reported after the header was written, because the container
    // may replace the one it was offered.
    enc.packet_duration = static_cast<int>(av_rescale_q(1, AVRational{encoder->time_base.num, encoder->time_base.den},
                                                        AVRational{streams->video_time_base.num, streams->video_time_base.den}));
    enc.has_audio_output = streams->has_audio;
    enc.audio_stream_time_base = streams->audio_time_base;
    enc.total_frames = total_frames;
    enc.job_started = Clock::now();
    enc.output_path = job.output_path;
    // Planned with the upper end of a told size, unlike the check at the start, which asks for the
    // lower. Without a told size both use the same least value.
    enc.estimated_output_bytes = job.told_size ? job.told_size->high : least_bytes;
    enc.space.emplace(disk, total_frames, false);
    enc.encoder_name = encoder->name;
    enc.output_width = W;
    enc.output_height = H;
    enc.timings = timings;
    enc.source_diagnostics = job.source_diagnostics;
    enc.plane_return = ch.plane_return_tx;
    enc.encoder_input = options.encoder_input;
    const av::Rational encoder_frame_rate = encoder->frame_rate;
    // The encoder and the output file now belong to the encode thread. From here on the encoder's
    // context and `guard` are empty, and whatever is needed from the encoder must be read before.
    enc.primary_encoder = std::move(encoder->context);
    enc.output = std::move(*guard);

    gpu_thread::GpuThreadInputs gin;
    gin.input = std::move(ch.frame_rx);
    gin.output = std::move(ch.encode_tx);
    gin.startup = std::move(ch.gpu_startup_tx);
    gin.events = events;
    gin.cancel_flag = cancel_flag;
    gin.pause_flag = pause_flag;
    gin.timings = timings;
    gin.overlay = overlay;
    gin.output_width = W;
    gin.output_height = H;
    // Turning, cropping and flipping must happen in exactly one place. When the filter graph does
    // them, the source description keeps its defaults, or the GPU pass would apply them a second
    // time.
    if (gpu_transform) {
        gin.source.source_width = probe->width;
        gin.source.source_height = probe->height;
        gin.source.rotation = probe->rotation;
        if (geo.crop_enabled)
            gin.source.crop = compositor::headless::CropRect{float(geo.kept_x), float(geo.kept_y), float(geo.kept_width),
                                                             float(geo.kept_height)};
        gin.source.flip_horizontal = flip_h;
        gin.source.flip_vertical = flip_v;
    }
    gin.source.full_height_chroma = full_height_chroma;
    gin.backend = static_cast<std::uint8_t>(job.graphics_backend);
    gin.legacy_compositing = legacy;
    gin.hdr = job.hdr;
    gin.renderer_factory = options.renderer_factory;
    if (adapter) gin.adapter_name = adapter->name;
    gin.before_composite = options.before_composite;
    // Shared by the GPU thread, which writes down what it stopped on, and end_with, which reads it
    // after that thread is joined.
    const auto failure = std::make_shared<FailureNote>();
    gin.failure = failure;
    // A plain pointer into `ch`, which the decode side uses as well. `ch` is declared before the
    // joiners, so the threads are joined before it is destroyed.
    gin.recycled_planes = ch.plane_return_rx ? &*ch.plane_return_rx : nullptr;
    (void)something_to_draw;

    ScopeState s;
    s.job = &job;
    s.events = &events;
    // Taken out of `ch` so that resetting this one variable closes the frame channel. Were the
    // sender left in `ch`, the GPU thread could go on waiting for messages.
    PipelineSender frame_tx = std::move(ch.frame_tx);
    s.frame_tx = &frame_tx;
    s.plane_return = ch.plane_return_rx ? &*ch.plane_return_rx : nullptr;
    s.cancel = cancel_flag;
    s.pause = pause_flag;
    s.timings = timings;
    s.hw_device = hw_device.get();
    s.hw_decode = hw_decode;
    s.gpu_transform = gpu_transform;
    s.rotation = probe->rotation;
    s.graph = graph->get();
    s.graph_in = graph_in;
    s.spec_in = spec_in;
    s.filter_workers = std::move(*filter_workers);
    // The result of writing the header decides whether the file has sound, not the setup before
    // it. Without an audio stream the mode None and the index -1 keep run_clip from handling sound
    // packets.
    s.audio_mode = streams->has_audio ? audio->mode : AudioMode::None;
    s.reencode = audio->reencode ? &*audio->reencode : nullptr;
    s.audio_output_index = streams->has_audio ? streams->audio_index : -1;
    s.frame_step = frame_step;
    s.route_length_m = job.total_distance_m;
    s.rider_samples = compositor::headless::needs_rider_samples(job.overlay_drawing, job.overlay_elements);
    s.continuous = continuous ? &*continuous : nullptr;
    // The plan is used only if the setup really ended in copying; in another mode handle_audio
    // would otherwise take the copy path for it.
    if (s.audio_mode == AudioMode::Copy) s.sound_copy = sound_copy;
    // Clips are timed at the rate the encoder settled on, and the sample totals of the continuous
    // track are worked out from the same fraction, which keeps picture and sound in step.
    s.fps = encoder_frame_rate;
    // The input the job opened goes on to the first clip's decoding when it decodes in software as
    // the probe's decoder does; the audio re-encoder keeps its own decoder.
    if (!hw_decode && job.clips.front().kind == ExportClip::Kind::Regular)
        s.first_clip = opened_clip_from(std::move(*probe), 0);
    else
        probe->decoder.reset();

    // Scoped threads: every way out of this function joins them.
    ExportResult encode_result;
    // Declared after encode_result, which the thread writes by reference without a lock. It may be
    // read only once the thread has been joined.
    std::thread encode_thread;
    std::thread gpu;
    // The joiners are destroyed before frame_tx, which was declared earlier. A return that does
    // not reset frame_tx first would therefore wait for a GPU thread that is itself still waiting
    // for frames.
    Joiner join_encode{&encode_thread};
    Joiner join_gpu{&gpu};
    try {
        encode_thread = std::thread([&encode_result, e = std::move(enc)]() mutable {
            prepare_current_thread("export-encode");
            encode_result = encode_thread::encode_thread_entry(std::move(e));
        });
        gpu = std::thread([g = std::move(gin), failure]() mutable {
            prepare_current_thread("export-gpu");
            // An exception that left the thread's function would end the whole process, so it is
            // turned into a note for first_failure. The channel ends moved into the thread go with
            // it, and that stops the other two sides.
            try {
                gpu_thread::run_gpu_thread(std::move(g));
            } catch (const std::exception& e) {
                log::error("corvanta::export::service::gpu_thread", "GPU thread panicked: {}", e.what());
                failure->note("GPU thread panicked");
            }
        });
    } catch (const std::system_error& e) {
        // The encode thread may already be running. Closing this sender, together with the channel
        // ends lost with the thread that did not start, lets it finish so that its joiner can
        // return.
        frame_tx.reset();
        return encoding_fail(std::string("Failed to spawn export pipeline thread: ") + e.what());
    }

    // Once a thread stops, the others fail on the channels it closed: the export names the
    // failure the first one stopped on.
    auto end_with = [&](ExportResult decode_side) -> ExportResult {
        // The order matters: closing the frame channel ends the GPU thread, and its end closes the
        // channel to the encoder, which can then finish. encode_result is read only after both are
        // joined.
        frame_tx.reset();
        if (gpu.joinable()) gpu.join();
        if (encode_thread.joinable()) encode_thread.join();
        return first_failure(std::move(decode_side), encode_result, *failure);
    };

    // Waits until the GPU thread has said how its start went, before any clip is decoded. An empty
    // answer means the thread ended without one; an answer holding an error means the renderer
    // could not be set up.
    auto startup = ch.gpu_startup_rx.recv();
    if (!startup) {
        frame_tx.reset();
        return encoding_fail("GPU thread disconnected during init");
    }
    if (!*startup) {
        frame_tx.reset();
        return encoding_fail("GPU thread init failed: " + startup->error().message);
    }
    log::info(kTarget, "GPU thread initialized successfully");

    for (std::size_t i = 0; i < job.clips.size(); ++i) {
        // The first clip that fails ends the export. A pipeline that closed downstream is no
        // failure for run_clip, so the cause then comes from the thread that stopped.
        if (auto r = run_clip(s, i); !r) return end_with(std::move(r));
    }
    if (continuous) {
        // The track's length follows the frames, so without a frame there is nothing to finish it
        // against.
        if (s.output_frames == 0) return end_with(encoding_fail("continuous audio track finished without an exported clip"));
        const ExportClip& last = job.clips.back();
        ca::AudioPacketContext ctx;
        ctx.output_stream_index = static_cast<std::uint32_t>(continuous->stream_index());
        ctx.clip_index = static_cast<std::uint32_t>(job.clips.size() - 1);
        ctx.trim_start = last.source_start;
        ctx.trim_end = last.source_end - last.source_start;
        // The last clip's length was already added by run_clip and is taken off again, which gives
        // the place in the export where that clip begins.
        ctx.cumulative = s.cumulative - ctx.trim_end;
        ctx.cancel = cancel_flag.get();
        ctx.frames = &frame_tx;
        auto finished = ca::ContinuousAudioEncoder::finish(std::move(*continuous), ctx);
        // finish has taken the encoder's contents, so the empty shell is dropped and the scope's
        // pointer to it cleared just below, leaving nothing that could still reach it.
        continuous.reset();
        s.continuous = nullptr;
        if (!finished) return end_with(std::move(finished));
    }
    // Must come before the end-of-stream message, since the packets it sends travel through the
    // same channel and have to arrive ahead of it.
    if (auto r = finish_reencoded_audio(s); !r) return end_with(std::move(r));
    (void)frame_tx.send(PipelineMessage::EndOfStream{});
    // The decode side has nothing to report, so the export's result is now what the GPU thread
    // noted or what the encode thread returned after writing the file.
    return end_with({});
}

}  // namespace corvanta::export_::job
