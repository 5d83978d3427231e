/*
 * Sums stage times as nanoseconds in shared atomic counters and turns the sums into a record of
 * whole milliseconds.
 */
#include "export/service/pipeline_stats.h"

#include <limits>

namespace corvanta::export_::service {

void add_duration(std::atomic<std::uint64_t>& counter, std::chrono::steady_clock::duration d) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    // A negative duration counts as zero; cast straight to unsigned, -1 would become the largest
    // u64.
    const std::uint64_t add = ns < 0 ? 0 : static_cast<std::uint64_t>(ns);
    counter.fetch_add(add, std::memory_order_relaxed);
}

// Divides the sums, not the single durations, so ten frames of 400,000 ns give 4 ms rather than 0.
// Each counter is loaded by itself, so a call made while stages still run can mix slightly
// different moments.
ExportPipelineStats ExportPipelineStats::from_counters(const PipelineStatCounters& c) {
    constexpr std::uint64_t kNsPerMs = 1'000'000;
    ExportPipelineStats s;
    s.decode_ms_total = c.decode_ns.load() / kNsPerMs;
    s.frame_count = c.count.load();
    s.filter_ms_total = c.filter_ns.load() / kNsPerMs;
    s.render_ms_total = c.render_ns.load() / kNsPerMs;
    s.readback_ms_total = c.readback_ns.load() / kNsPerMs;
    s.encode_frame_ms_total = c.encode_ns.load() / kNsPerMs;
    s.encode_idle_ms_total = c.encode_idle_ns.load() / kNsPerMs;
    s.encode_startup_idle_ms = c.encode_startup_idle_ns.load() / kNsPerMs;
    return s;
}

}  // namespace corvanta::export_::service
