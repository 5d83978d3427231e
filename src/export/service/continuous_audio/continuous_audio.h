#pragma once
// One AAC stereo track over the whole exported video, built from every clip's own audio. Each
// clip contributes exactly as many samples as its exported frames last: holes in its audio and
// a short tail become silence, overlaps and overruns are dropped, so the track never drifts from
// the video at a clip boundary.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "export/export_error.h"
#include "export/export_job.h"
#include "export/ffmpeg/av_ptr.h"
#include "export/service/pipeline_message.h"

struct AVFilterContext;

namespace corvanta::export_::service::continuous_audio {

// What the caller supplies for the packets an advancing or finishing step produces. Read when
// each packet is sent, so it may change between calls.
struct AudioPacketContext {
    std::uint32_t output_stream_index = 0;
    std::uint32_t clip_index = 0;
    double trim_start = 0;  // the clip's in point, seconds
    double trim_end = 0;    // the clip's length (added to trim_start while finishing)
    double cumulative = 0;  // exported timeline before the clip
    const std::atomic<bool>* cancel = nullptr;
    const PipelineSender* frames = nullptr;
};

// Empty when the list is empty or a clip has no audio stream; else the AAC rate nearest to the
// first clip's decoded rate. `first_input`, when given, is the first clip already open: it is
// looked at, not read.
ExportOutcome<std::optional<int>> probe_source_audio(const std::vector<ExportClip>& clips,
                                                     const AVFormatContext* first_input = nullptr);

// The AAC encoder's supported rate nearest to `requested`; ties go to the lower rate.
ExportOutcome<int> select_aac_sample_rate(int requested);

// Samples the track holds after `frames` video frames at fps_num/fps_den: rounded half up,
// saturating; 0 when any input is not positive.
[[nodiscard]] std::int64_t track_sample_total(std::int64_t frames, std::uint32_t sample_rate, std::int64_t fps_num,
                                              std::int64_t fps_den);

// Samples waiting for the next AAC frame.
struct StereoPcmQueue {
    std::vector<float> left;
    std::vector<float> right;
    std::size_t frame_size = 1024;
    std::int64_t next_pts = 0;
};

class ContinuousAudioEncoder {
public:
    // Adds the audio stream to `output`; the header is written afterwards.
    static ExportOutcome<ContinuousAudioEncoder> open(AVFormatContext* output, int sample_rate, float volume);

    // Append samples; each full frame is encoded and its packets sent at once. Return the count appended.
    ExportOutcome<std::size_t> push_pcm(const float* left, const float* right, std::size_t count, const AudioPacketContext& ctx);
    ExportOutcome<std::size_t> push_silence(std::size_t count, const AudioPacketContext& ctx);

    // Sends the last partial frame, flushes the encoder and forwards every remaining packet.
    static ExportResult finish(ContinuousAudioEncoder encoder, const AudioPacketContext& ctx);

    [[nodiscard]] int stream_index() const { return stream_index_; }
    [[nodiscard]] std::uint32_t sample_rate() const { return sample_rate_; }
    [[nodiscard]] float volume() const { return volume_; }
    [[nodiscard]] std::size_t frame_size() const { return pcm_.frame_size; }
    [[nodiscard]] av::Rational time_base() const { return time_base_; }

private:
    ContinuousAudioEncoder() = default;
    ExportResult encode_queued(std::size_t count, const AudioPacketContext& ctx);
    ExportResult encode_frame(const float* left, const float* right, std::size_t count, std::int64_t pts,
                              const AudioPacketContext& ctx);
    struct Drained {
        std::size_t sent = 0;
        bool eof = false;
    };
    ExportOutcome<Drained> drain_packets(const AudioPacketContext& ctx, bool finishing);
    template <typename Fill>
    ExportOutcome<std::size_t> push(std::size_t count, const AudioPacketContext& ctx, Fill fill, const char* stuck);

    StereoPcmQueue pcm_;
    av::CodecContextPtr encoder_;
    av::FramePtr frame_;
    av::Rational time_base_{1, 48000};
    int stream_index_ = -1;
    std::uint32_t sample_rate_ = 0;
    float volume_ = 1.0F;
    // The track's first samples that never reach the encoder: as many as it primes with. The file
    // has no edit list to skip the priming, so a player plays it first; without these the whole
    // track would sound that much late and run that much past the picture.
    std::size_t lead_ = 0;
};

// One clip's audio while its share of the track is produced.
class ClipAudioSource {
public:
    static ExportOutcome<ClipAudioSource> open(const ContinuousAudioEncoder& encoder, std::size_t clip_index,
                                               const ExportClip& clip);

    // Brings the clip's contribution up to `target` samples; returns the count emitted so far.
    ExportOutcome<std::int64_t> advance_to(ContinuousAudioEncoder& encoder, std::int64_t target, const std::atomic<bool>& cancel,
                                           const std::atomic<bool>& pause, const AudioPacketContext& ctx);
    // The same, then the clip is finished: only its final count is accepted afterwards.
    ExportOutcome<std::int64_t> finish_at(ContinuousAudioEncoder& encoder, std::int64_t target, const std::atomic<bool>& cancel,
                                          const std::atomic<bool>& pause, const AudioPacketContext& ctx);

    [[nodiscard]] std::int64_t emitted() const { return emitted_; }
    [[nodiscard]] const std::string& filter_chain() const { return chain_; }
    [[nodiscard]] std::int64_t trim_start_samples() const { return trim_start_samples_; }

private:
    ClipAudioSource() = default;
    ExportResult feed(const std::atomic<bool>& cancel, const std::atomic<bool>& pause);
    // A packet the decoder finds damaged is skipped, as a recording's damaged sound is when played:
    // the track keeps its length and is silent there.
    void note_damaged_packet();

    av::InputPtr input_;
    av::CodecContextPtr decoder_;
    av::FilterGraphPtr graph_;
    AVFilterContext* in_ = nullptr;
    AVFilterContext* out_ = nullptr;
    av::PacketPtr pending_packet_;
    av::FramePtr pending_decoded_;
    av::FramePtr pending_filtered_;
    std::uint64_t expected_mask_ = 0;
    int expected_channels_ = 0;
    std::string chain_;
    std::size_t clip_index_ = 0;
    int stream_index_ = -1;
    av::Rational stream_time_base_{1, 1};
    av::Rational sink_time_base_{1, 1};
    double stop_time_ = 0;
    std::int64_t frame_offset_ = 0;
    std::int64_t frame_consumed_ = 0;
    std::int64_t trim_start_samples_ = 0;
    std::int64_t emitted_ = 0;
    std::uint64_t damaged_packets_ = 0;  // dropped by the decoder: their time is silent
    bool receive_failed_ = false;        // the decoder's last answer was an error of its data
    std::uint32_t rate_ = 0;
    bool has_packet_ = false;
    bool has_decoded_ = false;
    bool has_filtered_ = false;
    bool demux_done_ = false;
    bool decoder_eof_sent_ = false;
    bool decoder_drained_ = false;
    bool filter_eof_sent_ = false;
    bool filter_drained_ = false;
    bool finished_ = false;
};

// Shortest text that reads back as the same float, without exponent ("1", "0.8").
[[nodiscard]] std::string volume_text(float volume);

}  // namespace corvanta::export_::service::continuous_audio
