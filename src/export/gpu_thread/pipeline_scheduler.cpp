/*
 * Keeps frames, held messages and the end marker in one ring, so that a single head index decides
 * the order in which they leave, while two counters limit frames and the rest separately. An item
 * is checked against the state and its limit before the ring is touched, and each call for the
 * next item takes out one and turns it into an output. The end marker moves the state to EndQueued
 * on its way in and to Drained on its way out. A cancelled queue gives back only the tickets of
 * its frames.
 */
#include "export/gpu_thread/pipeline_scheduler.h"

#include <fmt/format.h>

namespace corvanta::export_::gpu_thread {

// One slot for each item the two limits admit together, 3 + 64, so an accepted item finds its slot
// free.
GpuPipelineScheduler::GpuPipelineScheduler() : ring_(kMaxFramesInFlight + kMaxHeldItems) {}

std::optional<std::pair<SchedulerRejection, ScheduledItem>> GpuPipelineScheduler::enqueue(ScheduledItem item) {
    if (state_ != SchedulerState::Open) return std::pair{SchedulerRejection::Closed, std::move(item)};
    const bool frame = std::holds_alternative<ScheduledItem::Frame>(item.value);
    if (frame && frames_ >= kMaxFramesInFlight) return std::pair{SchedulerRejection::FramesInFlightFull, std::move(item)};
    // The end marker counts as held too, so it is refused while 64 such items wait.
    if (!frame && held_ >= kMaxHeldItems) return std::pair{SchedulerRejection::QueueFull, std::move(item)};
    if (std::holds_alternative<ScheduledItem::EndOfStream>(item.value)) state_ = SchedulerState::EndQueued;
    (frame ? frames_ : held_) += 1;
    // With head_ 65 and count_ 3 the item goes to slot (65 + 3) % 67 = 1.
    ring_[(head_ + count_) % ring_.size()] = std::move(item);
    ++count_;
    return std::nullopt;
}

std::optional<ScheduledItem> GpuPipelineScheduler::pop_front() {
    if (count_ == 0) return std::nullopt;
    std::optional<ScheduledItem> out = std::move(ring_[head_]);
    // A moved-from optional still holds a value, so the slot is emptied here.
    ring_[head_].reset();
    head_ = (head_ + 1) % ring_.size();
    --count_;
    auto& counter = std::holds_alternative<ScheduledItem::Frame>(out->value) ? frames_ : held_;
    if (counter > 0) --counter;
    return out;
}

SchedulerOutput GpuPipelineScheduler::next_item() {
    SchedulerOutput out;
    if (state_ == SchedulerState::Cancelled) {
        // Held messages and the end marker are dropped on the way to the next frame.
        while (auto item = pop_front()) {
            if (auto* f = std::get_if<ScheduledItem::Frame>(&item->value)) {
                out.kind = SchedulerOutput::Kind::CancelledFrame;
                out.ticket = std::move(f->ticket);
                return out;
            }
        }
        return out;
    }
    auto item = pop_front();
    if (!item) return out;
    if (auto* f = std::get_if<ScheduledItem::Frame>(&item->value)) {
        out.kind = SchedulerOutput::Kind::Frame;
        out.ticket = std::move(f->ticket);
    } else if (auto* h = std::get_if<ScheduledItem::Held>(&item->value)) {
        out.kind = SchedulerOutput::Kind::Held;
        out.message = std::move(h->message);
    } else {
        out.kind = SchedulerOutput::Kind::EndOfStream;
        state_ = SchedulerState::Drained;
    }
    return out;
}

std::string order_mismatch_text(std::uint64_t expected_sequence, std::int64_t expected_pts, std::uint64_t got_sequence,
                                std::optional<std::int64_t> got_pts) {
    return fmt::format("async SDR retirement order mismatch: expected sequence {} PTS {}, got sequence {} PTS {}",
                       expected_sequence, expected_pts, got_sequence,
                       got_pts ? fmt::format("Some({})", *got_pts) : std::string("None"));
}

}  // namespace corvanta::export_::gpu_thread
