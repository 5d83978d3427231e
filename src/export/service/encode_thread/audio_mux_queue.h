#pragma once
// Audio packets wait here until the video written so far reaches their time, so audio never runs
// ahead of video in the file; each is then rescaled, checked for a DTS regression and written.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "core/result.h"
#include "export/ffmpeg/av_ptr.h"
#include "export/service/pipeline_message.h"

namespace corvanta::export_::service::encode_thread {

struct PendingAudioPacket {
    AudioPacketTrace trace;
    av::PacketPtr packet;
    av::Rational time_base;
    std::int64_t pts_us = 0;
    std::int64_t dts_us = 0;
    std::int64_t dur_us = 0;
    std::uint32_t stream_index = 0;
};

// One line of the history printed with every audio failure.
struct AudioMuxEntry {
    std::optional<std::int64_t> rescaled_pts;
    std::optional<std::int64_t> rescaled_dts;
    AudioPacketTrace trace;
    std::uint64_t pkt = 0;
    std::uint32_t stream = 0;
    std::int64_t pts_us = 0;
    std::int64_t dts_us = 0;
    std::int64_t dur = 0;
    std::int64_t video_pts_us = 0;
    std::uint64_t frames = 0;
};

[[nodiscard]] std::string format_audio_mux_entry(const AudioMuxEntry& entry);

inline constexpr std::size_t kAudioMuxHistory = 16;

struct AudioMuxQueue {
    std::deque<PendingAudioPacket> pending_audio;
    std::uint64_t audio_packets_written = 0;
    std::optional<std::pair<std::uint32_t, std::int64_t>> last_audio_dts;  // (stream, dts)
    std::deque<AudioMuxEntry> audio_mux_history;                           // oldest first, at most 16

    // Queues plain bytes with microsecond timestamps (time base 1/1000000). Writes nothing.
    void queue_data(PipelineMessage::AudioData&& data);
    // Queues an owned packet in its own time base. Writes nothing.
    void queue_packet(PipelineMessage::AudioPacket&& packet);
};

// Stored entries oldest first, then "current " + this entry, joined with " | ".
[[nodiscard]] std::string format_audio_mux_history(const std::deque<AudioMuxEntry>& history, const AudioMuxEntry& current);

// Writes one packet; the error text on a DTS regression or a write failure.
Status write_audio_packet(PendingAudioPacket pending, AVFormatContext* output, const std::optional<av::Rational>& audio_time_base,
                          std::int64_t video_position_us, std::uint64_t frames, AudioMuxQueue& queue);

// Writes every queued packet whose pts_us is not after the video position, in arrival order.
Status release_due_audio(AudioMuxQueue& queue, AVFormatContext* output, const std::optional<av::Rational>& audio_time_base,
                         std::int64_t video_position_us, std::uint64_t frames);

// At end of stream: every queued packet in order, whatever its time.
Status write_all_pending_audio(AudioMuxQueue& queue, AVFormatContext* output, const std::optional<av::Rational>& audio_time_base,
                               std::int64_t video_position_us, std::uint64_t frames);

}  // namespace corvanta::export_::service::encode_thread
