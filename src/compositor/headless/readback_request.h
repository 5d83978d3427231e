#pragma once
// The read-back of staging buffers: one request per buffer, each complete once the copies into it
// that were submitted before the request have run. All requests of one call share one fence, so
// the first wait does the waiting and the rest only look at their buffers; there is no callback
// thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "compositor/headless/gl_objects.h"
#include "compositor/headless/plane_packing.h"
#include "gpu/resources.h"

namespace corvanta::compositor::headless::rendering {

class ReadbackRequest {
public:
    ReadbackRequest(const gl::Buffer& buffer, std::shared_ptr<gpu::Fence> fence) : buffer_(&buffer), fence_(std::move(fence)) {}

    // None while the copies still run after the timeout. Once they are done: Success with the
    // bytes readable, MapFailed when the buffer was destroyed meanwhile, ChannelClosed when the
    // wait itself failed (the result can never arrive).
    [[nodiscard]] std::optional<StagingPollOutcome> wait(std::uint64_t timeout_ns);
    // The buffer's whole mapped range; empty unless the last wait gave Success.
    [[nodiscard]] std::span<const std::uint8_t> bytes() const;
    [[nodiscard]] const gl::Buffer& buffer() const { return *buffer_; }

private:
    const gl::Buffer* buffer_;
    std::shared_ptr<gpu::Fence> fence_;
    std::optional<StagingPollOutcome> outcome_;
};

// Requests for the buffers in their order, completed by one flushed fence inserted now. The
// buffers must outlive the requests; the fence is released with the last request, in the context
// current at that time.
[[nodiscard]] std::vector<ReadbackRequest> request_readback(std::span<const gl::Buffer* const> buffers);

}  // namespace corvanta::compositor::headless::rendering
