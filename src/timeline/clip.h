#pragma once
// One video clip placed on the timeline.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "timeline/clip_reframe.h"
#include "timeline/telemetry_track_id.h"

namespace corvanta::timeline {

// Handed out by the owning Timeline from a running counter; not stable across runs.
using ClipId = std::uint64_t;

struct Resolution {
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    friend bool operator==(const Resolution&, const Resolution&) = default;
};

struct Clip {
    ClipId id = 0;
    std::filesystem::path path{};
    std::string filename{};
    Resolution resolution{};
    double fps = 30.0;
    double duration = 0.0;        // seconds on the timeline
    double timeline_start = 0.0;  // derived from the gaps and durations, never set by hand
    double gap_before = 0.0;      // empty time before the clip, never negative
    std::int32_t rotation = 0;
    bool flip_horizontal = false;
    bool flip_vertical = false;
    std::optional<double> telemetry_sync_time{};  // telemetry time at timeline_start
    std::optional<TelemetryTrackId> telemetry_sync_track_id{};
    bool is_hdr = false;
    std::optional<double> source_in{};     // media time of the first frame; none = 0
    std::optional<double> source_out{};    // media time where the clip ends, once cut
    std::optional<ClipReframe> reframe{};  // present only for 360 recordings

    double end() const noexcept { return timeline_start + duration; }
    double source_in_or_zero() const noexcept { return source_in.value_or(0.0); }

    friend bool operator==(const Clip&, const Clip&) = default;
};

}  // namespace corvanta::timeline
