#pragma once
// Facts about a long track's samples, kept by the very buffer they were worked out from: holding
// the buffer keeps every track from changing it in place (a change copies it first), so a fact
// kept for a buffer stays true of it. The facts of a buffer nothing else holds any more are let go
// at the next look-up. Short tracks are worked out each time: they are cheap, and their buffers
// stay free to change in place. Safe on any thread.
#include <cstdint>
#include <vector>

#include "telemetry/point.h"
#include "telemetry/point_buffer.h"

namespace corvanta::telemetry {

struct TrackSummary;

namespace kept_facts {

// Buffers of at least this many samples are kept.
inline constexpr std::size_t kKeptFrom = 512;

using HashOf = std::uint64_t (*)(const std::vector<TelemetryPoint>&);
using SummaryOf = TrackSummary (*)(const std::vector<TelemetryPoint>&);

// The samples' hash by `compute`, kept for the buffer (one hash function per process).
[[nodiscard]] std::uint64_t hash(const PointBuffer& points, HashOf compute);
// What summary() reads from the samples alone, kept for the buffer.
[[nodiscard]] TrackSummary summary(const PointBuffer& points, SummaryOf compute);
// Lets go of every kept buffer (a closed project's rides).
void forget();

}  // namespace kept_facts
}  // namespace corvanta::telemetry
