/*
 * Runs an export job body for tests on two threads. The calling thread opens the output, the video
 * encoder and the audio stream, writes the header, encodes all the sound up front and then sends
 * generated frames and audio packets down one pipe. A second thread owns the output and the
 * encoder, takes messages from that pipe and produces the result that is handed back. The set-up
 * steps depend on each other: streams are added before the header is written, and the header
 * settles the stream indexes and time bases the encode thread is given.
 */
#include "synthetic_job.h"

#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include "export/ffmpeg/input.h"
#include "export/service/encode_thread/encode_thread.h"
#include "export/service/export_thread/job.h"
#include "export/service/export_thread/output_container.h"
#include "export/service/output_checks.h"

namespace corvanta::export_::test {

using namespace service;
using namespace service::export_thread::job;

namespace {

// Encoded audio packets of the whole file, in the AAC encoder's time base.
std::vector<PipelineMessage> encode_audio(AVFormatContext* input, AudioReencode& re) {
    // Pulls each packet through decoder, filter graph and encoder, emptying every stage after each
    // input so nothing piles up between them.
    std::vector<PipelineMessage> out;
    av::PacketPtr pkt(av_packet_alloc());
    av::FramePtr frame(av_frame_alloc());
    av::FramePtr filtered(av_frame_alloc());
    AVFilterContext* src = avfilter_graph_get_filter(re.graph.get(), "in");
    AVFilterContext* sink = avfilter_graph_get_filter(re.graph.get(), "out");
    const AVRational enc_tb = re.encoder->time_base;
    auto drain_encoder = [&] {
        av::PacketPtr enc_pkt(av_packet_alloc());
        while (avcodec_receive_packet(re.encoder.get(), enc_pkt.get()) >= 0) {
            PipelineMessage::AudioPacket ap;
            ap.time_base = {enc_tb.num, enc_tb.den};
            // Message times are microseconds, whatever the encoder counts in: with a 1/48000 time
            // base, pts 1024 becomes 21333.
            ap.pts_us = av_rescale_q(enc_pkt->pts, enc_tb, AVRational{1, 1000000});
            ap.dts_us = av_rescale_q(enc_pkt->dts, enc_tb, AVRational{1, 1000000});
            ap.dur_us = av_rescale_q(enc_pkt->duration, enc_tb, AVRational{1, 1000000});
            ap.stream_index = static_cast<std::uint32_t>(re.output_stream_index);
            ap.trace.path = AudioPacketPath::Reencode;
            // The clone holds its own reference to the data, so the unref below can reuse enc_pkt
            // without emptying the queued message.
            ap.packet.reset(av_packet_clone(enc_pkt.get()));
            av_packet_unref(enc_pkt.get());
            out.emplace_back(std::move(ap));
        }
    };
    auto drain_filter = [&] {
        while (av_buffersink_get_frame(sink, filtered.get()) >= 0) {
            // The sink counts in its own time base; the encoder reads pts in enc_tb, so the
            // conversion has to come before the send.
            filtered->pts = av_rescale_q(filtered->pts, av_buffersink_get_time_base(sink), enc_tb);
            avcodec_send_frame(re.encoder.get(), filtered.get());
            av_frame_unref(filtered.get());
            drain_encoder();
        }
    };
    auto drain_decoder = [&] {
        while (avcodec_receive_frame(re.decoder.get(), frame.get()) >= 0) {
            (void)!av_buffersrc_add_frame(src, frame.get());
            drain_filter();
        }
    };
    while (av_read_frame(input, pkt.get()) >= 0) {
        if (pkt->stream_index == re.input_stream_index) {
            avcodec_send_packet(re.decoder.get(), pkt.get());
            drain_decoder();
        }
        // Runs for skipped streams too, since av_read_frame hands over a new reference each time.
        av_packet_unref(pkt.get());
    }
    // End of input is passed down stage by stage: decoder, filter, encoder. Each is drained before
    // the next is told to finish, otherwise the samples still buffered upstream would be cut from
    // the end.
    avcodec_send_packet(re.decoder.get(), nullptr);
    drain_decoder();
    (void)!av_buffersrc_add_frame(src, nullptr);
    drain_filter();
    avcodec_send_frame(re.encoder.get(), nullptr);
    drain_encoder();
    return out;
}

// A moving gradient, tightly packed 4:2:0 planes.
PipelineMessage::EncodeFrame synthetic_frame(std::uint32_t w, std::uint32_t h, std::int64_t n) {
    PipelineMessage::EncodeFrame f;
    f.pts = n;
    // Luma runs from 16 to 215 and shifts by 4 levels a frame, so the picture repeats after 50
    // frames. A 64x64 frame has 4096 luma bytes and 1024 in each chroma plane.
    f.y.resize(std::size_t(w) * h);
    for (std::uint32_t r = 0; r < h; ++r)
        for (std::uint32_t c = 0; c < w; ++c)
            f.y[std::size_t(r) * w + c] = static_cast<std::uint8_t>(16 + ((c + r + n * 4) % 200));
    f.u.assign(std::size_t(w / 2) * (h / 2), static_cast<std::uint8_t>(128 + (n % 32)));
    f.v.assign(std::size_t(w / 2) * (h / 2), 100);
    return f;
}

}  // namespace

ExportResult run_synthetic_job(ExportJob& job, const EventSender& events, const SharedFlag& cancel, const SharedFlag& pause,
                               const SyntheticSpec& spec) {
    // A job cancelled beforehand ends here with no event sent and no output created.
    if (cancel->load()) return export_fail(ExportError::cancelled());
    // Fractions of a frame are dropped: 0.99 s at 30 fps gives 29 frames.
    const auto frames = static_cast<std::uint64_t>(spec.seconds * spec.fps);
    if (auto r = check_disk_space(job.output_path, spec.estimated_bytes.value_or(1'000'000)); !r) return r;
    events.send(ExportEvent::Started{frames});
    events.send(ExportEvent::Diagnostics{job.source_diagnostics, std::nullopt});

    auto guard = create_output(job.output_path);
    if (!guard) return tl::unexpected(guard.error());
    const EncoderList candidates = spec.candidates.value_or(job_encoder_candidates(job, spec.width, spec.height, spec.fps));
    auto opened = open_video_encoder(guard->get(), job, candidates, spec.width, spec.height, spec.fps);
    if (!opened) return tl::unexpected(opened.error());
    events.send(ExportEvent::EncoderResolved{opened->name, opened->effective_preset});
    if (auto vs = add_video_stream(guard->get(), *opened); !vs) return tl::unexpected(vs.error());

    av::InputPtr input;
    AudioSource source;
    source.volume = job.audio_volume;
    source.muted = job.audio_muted;
    if (spec.audio_file) {
        auto in = av::open_input_file(*spec.audio_file);
        if (!in) return encoding_fail("test audio: " + in.error().message);
        // source.input only borrows this pointer, so input has to live until encode_audio has read
        // it.
        input = std::move(*in);
        source.input = input.get();
        source.stream_index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    }
    auto audio = setup_audio_stream(guard->get(), source);
    if (!audio) return tl::unexpected(audio.error());
    auto streams =
        write_header_with_fallback(*guard, *opened, *audio, source, HeaderContext{"RAWVIDEO", spec.width, spec.height, spec.fps});
    if (!streams) return tl::unexpected(streams.error());

    std::vector<PipelineMessage> audio_packets;
    // Stays empty when there is no audio to re-encode, and the producer loop then sends video
    // alone.
    if (audio->reencode) audio_packets = encode_audio(input.get(), *audio->reencode);

    encode_thread::EncodeThreadInputs in;
    auto [tx, rx] = make_pipe<PipelineMessage>(kEncodeChannelCapacity);
    in.messages = std::move(rx);
    in.events = events;
    in.cancel_flag = cancel;
    in.pause_flag = pause;
    const bool prores = opened->is_prores;
    // Frames arrive as planar 4:2:0; ProRes also starts from YUV420P and gets a second 10-bit
    // 4:2:2 frame and a scaler below.
    const int cpu_format = opened->pixel_format == AV_PIX_FMT_NV12 ? AV_PIX_FMT_NV12 : AV_PIX_FMT_YUV420P;
    in.cpu_frame = std::move(*encode_thread::allocate_frame(cpu_format, int(spec.width), int(spec.height)));
    if (prores) {
        in.convert_frame = std::move(*encode_thread::allocate_frame(AV_PIX_FMT_YUV422P10LE, int(spec.width), int(spec.height)));
        in.convert_scaler = std::move(opened->prores_scaler);
    }
    in.video_stream_index = streams->video_index;
    in.encoder_time_base = opened->time_base;
    in.video_stream_time_base = streams->video_time_base;
    // One encoder tick in stream ticks: 1/30 against 1/15360 gives 512.
    in.packet_duration = static_cast<int>(av_rescale_q(1, AVRational{opened->time_base.num, opened->time_base.den},
                                                       AVRational{streams->video_time_base.num, streams->video_time_base.den}));
    in.has_audio_output = streams->has_audio;
    in.audio_stream_time_base = streams->audio_time_base;
    in.total_frames = frames;
    in.output_path = job.output_path;
    in.estimated_output_bytes = spec.estimated_bytes.value_or(1'000'000);
    in.encoder_name = opened->name;
    in.output_width = spec.width;
    in.output_height = spec.height;
    in.timings = std::make_shared<PipelineStatCounters>();
    in.source_diagnostics = job.source_diagnostics;
    in.primary_encoder = std::move(opened->context);
    in.output = std::move(*guard);

    ExportResult encode_result;
    // The thread captures in and encode_result by reference, so both must outlive it, and the
    // result may be read only after the join.
    std::thread encoder([&] { encode_result = encode_thread::encode_thread_entry(std::move(in)); });

    // The producer plays the GPU thread: frames with the audio of their time interleaved.
    std::size_t next_audio = 0;
    bool downstream_closed = false;
    for (std::uint64_t n = 0; n < frames && !downstream_closed; ++n) {
        if (export_thread::job::wait_while_paused(*cancel, *pause).has_value() == false) break;
        const std::int64_t frame_us = static_cast<std::int64_t>(double(n) / spec.fps * 1e6);
        while (next_audio < audio_packets.size()) {
            auto* ap = std::get_if<PipelineMessage::AudioPacket>(&audio_packets[next_audio].value);
            // Audio due by this frame's time goes first. At 30 fps, frame 1 is at 33333 us: a
            // packet at 21333 precedes it, one at 42667 waits for frame 2.
            if (ap->pts_us > frame_us) break;
            if (!tx.send(std::move(audio_packets[next_audio++]))) downstream_closed = true;
        }
        if (!tx.send(synthetic_frame(spec.width, spec.height, static_cast<std::int64_t>(n)))) downstream_closed = true;
    }
    // Sound running past the last frame is sent before EndOfStream. After a cancel or a closed
    // pipe neither is sent.
    if (!cancel->load() && !downstream_closed) {
        while (next_audio < audio_packets.size()) tx.send(std::move(audio_packets[next_audio++]));
        tx.send(PipelineMessage::EndOfStream{});
    }
    // Closing the sending end must precede the join: without an EndOfStream, it is what tells the
    // receiver that nothing more will come.
    tx.reset();
    encoder.join();
    return encode_result;
}

}  // namespace corvanta::export_::test
