#pragma once
// The continuous audio track built on a thread of its own: the decode thread only says how far
// the track must reach before each picture, and the encoder takes the packets each step made just
// before that picture, so the file's packets come in the same order as when the track was built
// on the decode thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "export/export_error.h"
#include "export/export_job.h"
#include "export/service/continuous_audio/continuous_audio.h"
#include "export/service/pipe.h"
#include "export/service/pipeline_message.h"

namespace corvanta::export_::service::continuous_audio {

// What the track thread sends the encoder. `before_frame` is the count of video frames the
// encoder has taken when the packet is due, plus one: the packet goes in just before that frame.
struct AudioTrackItem {
    struct Packet {
        PipelineMessage message;
    };
    // Every packet due before `before_frame` has been sent.
    struct Reached {};
    std::uint64_t before_frame = 0;
    std::variant<Packet, Reached> value;
};

// Steps the decode thread asks for, in order.
struct AudioTrackStep {
    enum class Kind : std::uint8_t { OpenClip, Advance, FinishClip, FinishTrack };
    Kind kind = Kind::Advance;
    std::uint64_t before_frame = 0;
    std::size_t clip_index = 0;
    std::int64_t target = 0;  // the clip's samples (Advance, FinishClip)
    AudioPacketContext context;
};

class AudioTrackThread {
public:
    // Starts the thread; the encoder moves into it. Packets go to `out`.
    static ExportOutcome<std::unique_ptr<AudioTrackThread>> start(
        ContinuousAudioEncoder encoder, const std::vector<ExportClip>& clips, std::shared_ptr<std::atomic<bool>> cancel,
        std::shared_ptr<std::atomic<bool>> pause, Sender<AudioTrackItem> out, std::function<void()> before_step = {});
    AudioTrackThread(const AudioTrackThread&) = delete;
    AudioTrackThread& operator=(const AudioTrackThread&) = delete;
    ~AudioTrackThread();

    // Never blocks. False once the thread has stopped (its result says why).
    bool ask(AudioTrackStep step) const;
    // No more steps; waits for the thread and gives how it ended.
    ExportResult finish();

    [[nodiscard]] int stream_index() const { return stream_index_; }
    [[nodiscard]] std::uint32_t sample_rate() const { return sample_rate_; }

private:
    AudioTrackThread() = default;
    void run(ContinuousAudioEncoder encoder, const std::vector<ExportClip>& clips, Receiver<AudioTrackStep> steps,
             Sender<AudioTrackItem> out);

    Sender<AudioTrackStep> steps_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::shared_ptr<std::atomic<bool>> pause_;
    std::function<void()> before_step_;  // tests: slows the track down
    ExportResult result_;
    std::thread thread_;
    int stream_index_ = -1;
    std::uint32_t sample_rate_ = 0;
};

}  // namespace corvanta::export_::service::continuous_audio
