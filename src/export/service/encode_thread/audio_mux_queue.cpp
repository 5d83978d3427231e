/*
 * Holds encoded audio packets in arrival order until the video has reached their time, then hands
 * them to the muxer. Raw bytes and ready-made packets are both turned into the same pending entry,
 * so everything after queueing follows one path. While video advances, release_due_audio writes
 * what is due; write_all_pending_audio empties the queue regardless of time. Both go through
 * write_audio_packet, which rescales the timestamps, insists on rising decode times and records
 * each success in the AudioMuxQueue. That record supplies the next order check and the history
 * logged on failure.
 */
#include "export/service/encode_thread/audio_mux_queue.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <fmt/format.h>

#include "core/log.h"

namespace corvanta::export_::service::encode_thread {

namespace {

constexpr std::string_view kTarget = "corvanta::export::service::encode_thread";

template <typename T>
std::string opt_text(const std::optional<T>& v) {
    return v ? fmt::format("Some({})", *v) : std::string("None");
}

}  // namespace

std::string format_audio_mux_entry(const AudioMuxEntry& e) {
    return fmt::format(
        "pkt#{} stream={} pts_us={} dts_us={} dur={} rescaled_pts={} rescaled_dts={} video_pts_us={} frames={} path={} "
        "clip={} src_pts={} src_dts={} src_tb={}/{} src_t={:.6f} trim={:.6f}-{:.6f} cumulative={:.6f} out_t={:.6f}",
        e.pkt, e.stream, e.pts_us, e.dts_us, e.dur, opt_text(e.rescaled_pts), opt_text(e.rescaled_dts), e.video_pts_us, e.frames,
        audio_packet_path_name(e.trace.path), opt_text(e.trace.clip), opt_text(e.trace.src_pts), opt_text(e.trace.src_dts),
        e.trace.src_tb.num, e.trace.src_tb.den, e.trace.src_t, e.trace.trim_start, e.trace.trim_end, e.trace.cumulative,
        e.trace.out_t);
}

// Entries run oldest first, separated by " | ". The current packet is passed separately because it
// joins the history only once written; with no history the text is just "current ...".
std::string format_audio_mux_history(const std::deque<AudioMuxEntry>& history, const AudioMuxEntry& current) {
    std::string out;
    for (const AudioMuxEntry& e : history) {
        out += format_audio_mux_entry(e);
        out += " | ";
    }
    out += "current " + format_audio_mux_entry(current);
    return out;
}

void AudioMuxQueue::queue_data(PipelineMessage::AudioData&& data) {
    av::PacketPtr pkt(av_packet_alloc());
    // av_new_packet resets the packet's fields to defaults, so the timestamps below must be set
    // after it.
    if (!pkt || av_new_packet(pkt.get(), static_cast<int>(data.data.size())) < 0) throw std::bad_alloc();
    // An empty vector may give a null pointer, which memcpy must not receive. The empty packet is
    // still queued and is refused when written.
    if (!data.data.empty()) std::memcpy(pkt->data, data.data.data(), data.data.size());
    pkt->pts = data.pts_us;
    pkt->dts = data.dts_us;
    pkt->duration = data.dur_us;
    pending_audio.push_back(PendingAudioPacket{std::move(data.trace), std::move(pkt), av::Rational{1, 1000000}, data.pts_us,
                                               data.dts_us, data.dur_us, data.stream_index});
}

// The packet keeps its own time base for the later rescale; pts_us travels beside it and decides
// when it is due.
void AudioMuxQueue::queue_packet(PipelineMessage::AudioPacket&& p) {
    pending_audio.push_back(
        PendingAudioPacket{std::move(p.trace), std::move(p.packet), p.time_base, p.pts_us, p.dts_us, p.dur_us, p.stream_index});
}

Status write_audio_packet(PendingAudioPacket pending, AVFormatContext* output, const std::optional<av::Rational>& audio_time_base,
                          std::int64_t video_position_us, std::uint64_t frames, AudioMuxQueue& queue) {
    AVPacket* pkt = pending.packet.get();
    pkt->stream_index = static_cast<int>(pending.stream_index);
    pkt->pos = -1;
    // Converts pts, dts and duration together and leaves unset timestamps unset: 1000000 in
    // 1/1000000 units becomes 48000 in 1/48000. Without a target time base the values pass through
    // unchanged.
    if (audio_time_base)
        av_packet_rescale_ts(pkt, AVRational{pending.time_base.num, pending.time_base.den},
                             AVRational{audio_time_base->num, audio_time_base->den});

    // Filled before the write, because av_interleaved_write_frame takes over the packet's contents
    // and leaves it blank.
    AudioMuxEntry entry;
    entry.rescaled_pts = pkt->pts == AV_NOPTS_VALUE ? std::nullopt : std::optional<std::int64_t>(pkt->pts);
    entry.rescaled_dts = pkt->dts == AV_NOPTS_VALUE ? std::nullopt : std::optional<std::int64_t>(pkt->dts);
    entry.trace = pending.trace;
    entry.pkt = queue.audio_packets_written;
    entry.stream = pending.stream_index;
    entry.pts_us = pending.pts_us;
    entry.dts_us = pending.dts_us;
    entry.dur = pending.dur_us;
    entry.video_pts_us = video_position_us;
    entry.frames = frames;

    // Equal counts as a regression too: after 2048, another 2048 fails with delta 0. Packets
    // without a dts, or from a stream other than the last one recorded, are not compared.
    if (entry.rescaled_dts && queue.last_audio_dts && queue.last_audio_dts->first == pending.stream_index &&
        *entry.rescaled_dts <= queue.last_audio_dts->second) {
        const std::int64_t prev = queue.last_audio_dts->second;
        log::event(log::Level::Warn, kTarget, "Audio mux DTS regression before write",
                   {{"audio_mux_history", format_audio_mux_history(queue.audio_mux_history, entry)}});
        return fail(
            fmt::format("Audio mux DTS regression before write (pkt #{}, stream={}, prev_dts={}, next_dts={}, "
                        "delta={}, pts={}): current={}",
                        queue.audio_packets_written, pending.stream_index, prev, *entry.rescaled_dts, *entry.rescaled_dts - prev,
                        pending.pts_us, format_audio_mux_entry(entry)));
    }

    const int r = pkt->size <= 0 ? AVERROR_INVALIDDATA : av_interleaved_write_frame(output, pkt);
    if (r < 0) {
        log::event(log::Level::Warn, kTarget, "Audio mux packet write failed",
                   {{"audio_mux_history", format_audio_mux_history(queue.audio_mux_history, entry)}});
        return fail(fmt::format("Audio write error (pkt #{}, pts={}): {}; current={}", queue.audio_packets_written,
                                pending.pts_us, av::error_text(r), format_audio_mux_entry(entry)));
    }
    // Reached only after a successful write, so a failed packet changes neither the last dts, the
    // history nor the packet number.
    if (entry.rescaled_dts) queue.last_audio_dts = std::pair{pending.stream_index, *entry.rescaled_dts};
    if (queue.audio_mux_history.size() >= kAudioMuxHistory) queue.audio_mux_history.pop_front();
    queue.audio_mux_history.push_back(std::move(entry));
    ++queue.audio_packets_written;
    return ok();
}

Status release_due_audio(AudioMuxQueue& queue, AVFormatContext* output, const std::optional<av::Rational>& audio_time_base,
                         std::int64_t video_position_us, std::uint64_t frames) {
    // Only the front is tested, so a packet not yet due holds back those behind it. With pts 0,
    // 21333 and 42666 and video at 21333, the first two are written.
    while (!queue.pending_audio.empty() && queue.pending_audio.front().pts_us <= video_position_us) {
        PendingAudioPacket p = std::move(queue.pending_audio.front());
        // Removed before the write: on failure this packet is gone, while the rest stay queued.
        queue.pending_audio.pop_front();
        if (Status s = write_audio_packet(std::move(p), output, audio_time_base, video_position_us, frames, queue); !s) return s;
    }
    return ok();
}

// Here the video position does not hold anything back; it only appears in the recorded entries.
Status write_all_pending_audio(AudioMuxQueue& queue, AVFormatContext* output, const std::optional<av::Rational>& audio_time_base,
                               std::int64_t video_position_us, std::uint64_t frames) {
    while (!queue.pending_audio.empty()) {
        PendingAudioPacket p = std::move(queue.pending_audio.front());
        queue.pending_audio.pop_front();
        if (Status s = write_audio_packet(std::move(p), output, audio_time_base, video_position_us, frames, queue); !s) return s;
    }
    return ok();
}

}  // namespace corvanta::export_::service::encode_thread
