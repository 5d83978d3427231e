#pragma once
// The export's shared stage counters and the statistics record made from them.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "export/service/export_event.h"

namespace corvanta::export_::service {

struct PipelineStatCounters {
    std::atomic<std::uint64_t> decode_ns{0};
    std::atomic<std::uint64_t> count{0};  // copied unchanged into the record
    std::atomic<std::uint64_t> filter_ns{0};
    std::atomic<std::uint64_t> render_ns{0};
    std::atomic<std::uint64_t> readback_ns{0};
    std::atomic<std::uint64_t> encode_ns{0};
    // The encode thread waiting for its next message: the stages before it hold the export back.
    std::atomic<std::uint64_t> encode_idle_ns{0};
    // The part of it before the first frame to encode arrived: the pipeline starting up.
    std::atomic<std::uint64_t> encode_startup_idle_ns{0};
};

using SharedStatCounters = std::shared_ptr<PipelineStatCounters>;

// Adds a duration's whole nanoseconds (saturating at the u64 maximum).
void add_duration(std::atomic<std::uint64_t>& counter, std::chrono::steady_clock::duration d);

}  // namespace corvanta::export_::service
