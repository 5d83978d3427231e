#pragma once
// The ordered queue behind the asynchronous SDR path: frames whose read-back is pending and the
// audio, direct frames and end-of-stream that arrived after them leave strictly in arrival order.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "export/service/pipeline_message.h"

namespace corvanta::export_::gpu_thread {

inline constexpr std::uint64_t kMaxFramesInFlight = 3;
inline constexpr std::uint64_t kMaxHeldItems = 64;

// The frame's own plane buffers receive its read-back and become the EncodeFrame planes.
struct FrameTicket {
    service::Bytes y, u, v;
    std::uint64_t sequence = 0;
    std::int64_t pts = 0;
};

struct ScheduledItem {
    struct Frame {
        FrameTicket ticket;
    };
    struct Held {
        service::PipelineMessage message;
    };  // an audio packet or a direct frame
    struct EndOfStream {};
    std::variant<Frame, Held, EndOfStream> value;
};

struct SchedulerOutput {
    enum class Kind : std::uint8_t { Frame, CancelledFrame, Held, EndOfStream, Empty };
    Kind kind = Kind::Empty;
    std::optional<FrameTicket> ticket;
    std::optional<service::PipelineMessage> message;
};

enum class SchedulerRejection : std::uint8_t { FramesInFlightFull, QueueFull, Closed };
enum class SchedulerState : std::uint8_t { Open, EndQueued, Drained, Cancelled };

class GpuPipelineScheduler {
public:
    GpuPipelineScheduler();

    // Appends, or hands the item back with the reason.
    std::optional<std::pair<SchedulerRejection, ScheduledItem>> enqueue(ScheduledItem item);
    SchedulerOutput next_item();

    [[nodiscard]] SchedulerState state() const { return state_; }
    void set_state(SchedulerState s) { state_ = s; }
    [[nodiscard]] std::uint64_t frames_in_flight() const { return frames_; }
    [[nodiscard]] std::uint64_t held() const { return held_; }
    [[nodiscard]] bool empty() const { return count_ == 0; }
    // Backpressure: the GPU thread advances before its next receive while this holds.
    [[nodiscard]] bool must_advance() const {
        return !empty() && (state_ != SchedulerState::Open || frames_ >= kMaxFramesInFlight || held_ >= kMaxHeldItems);
    }

private:
    std::optional<ScheduledItem> pop_front();

    std::vector<std::optional<ScheduledItem>> ring_;  // 67 slots, never grows
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t held_ = 0;
    SchedulerState state_ = SchedulerState::Open;
};

// "async SDR retirement order mismatch: expected sequence 6 PTS 5, got sequence 7 PTS Some(5)".
[[nodiscard]] std::string order_mismatch_text(std::uint64_t expected_sequence, std::int64_t expected_pts,
                                              std::uint64_t got_sequence, std::optional<std::int64_t> got_pts);

inline constexpr std::string_view kEncodePipelineClosed = "encode pipeline closed while forwarding SDR frame";

}  // namespace corvanta::export_::gpu_thread
