/*
 * Settles each request from the shared fence and its own buffer's mapping, then exposes the mapped
 * bytes.
 */
#include "compositor/headless/readback_request.h"

namespace corvanta::compositor::headless::rendering {

std::optional<StagingPollOutcome> ReadbackRequest::wait(std::uint64_t timeout_ns) {
    // A settled outcome is final and skips the fence; a timeout is not stored, so the caller can
    // wait again.
    if (outcome_) return outcome_;
    switch (fence_->wait_for(timeout_ns)) {
        case gpu::FenceWait::TimedOut: return std::nullopt;
        case gpu::FenceWait::Failed: outcome_ = StagingPollOutcome::ChannelClosed; break;
        case gpu::FenceWait::Signalled:
            // The fence says only that the copies ran, so the buffer is checked separately.
            outcome_ = (*buffer_ && buffer_->mapped()) ? StagingPollOutcome::Success : StagingPollOutcome::MapFailed;
            break;
    }
    return outcome_;
}

std::span<const std::uint8_t> ReadbackRequest::bytes() const {
    // A buffer destroyed after a successful wait has nothing left to read.
    if (outcome_ != StagingPollOutcome::Success || !*buffer_ || !buffer_->mapped()) return {};
    return {buffer_->mapped(), buffer_->size()};
}

std::vector<ReadbackRequest> request_readback(std::span<const gl::Buffer* const> buffers) {
    // Inserted once, even for an empty list; copies submitted after this point are not covered.
    auto fence = std::make_shared<gpu::Fence>(gpu::Fence::insert_flushed());
    std::vector<ReadbackRequest> out;
    out.reserve(buffers.size());
    for (const gl::Buffer* b : buffers) out.emplace_back(*b, fence);
    return out;
}

}  // namespace corvanta::compositor::headless::rendering
