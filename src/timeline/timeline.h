#pragma once
// The project's timeline: clips in play order, clip groups and the two id counters. A plain
// value: undo snapshots copy it whole and put it back whole, counters included.
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "timeline/clip.h"

namespace corvanta::timeline {

// A named, coloured set of clips sharing a telemetry offset.
struct ClipGroup {
    std::string name;
    std::vector<ClipId> clip_ids;      // in joining order
    std::optional<std::string> color;  // "#RRGGBB"
    std::uint64_t id = 0;
    double telemetry_offset_seconds = 0.0;

    friend bool operator==(const ClipGroup&, const ClipGroup&) = default;
};

struct Timeline {
    std::vector<Clip> clips;
    std::vector<ClipGroup> groups;
    ClipId next_clip_id = 0;
    std::uint64_t next_group_id = 0;

    friend bool operator==(const Timeline&, const Timeline&) = default;
};

// Linear lookups by id; nullptr when no clip has the id.
const Clip* find_clip(const Timeline& timeline, ClipId id) noexcept;
Clip* find_clip(Timeline& timeline, ClipId id) noexcept;

// The first group that lists the clip, if any.
const ClipGroup* group_of(std::span<const ClipGroup> groups, ClipId id) noexcept;

// Index of the first group that lists the clip, if any.
std::optional<std::size_t> group_index_of_clip(const Timeline& timeline, ClipId id) noexcept;

// The end of the last clip; 0 for an empty timeline.
double video_duration(const Timeline& timeline) noexcept;

// The first clip with timeline_start <= t < timeline_start + duration.
const Clip* clip_at_time(const Timeline& timeline, double t) noexcept;

// How long the range [a, b] lasts once exported: the seconds of clip inside it, since the gaps
// between clips are not rendered; the whole range when there are no clips (an overlay-only
// project). Takes anything with `timeline_start` and `duration` (clips, the widget's clip rows).
template <class Clips>
[[nodiscard]] double range_length(const Clips& clips, double a, double b) noexcept {
    if (clips.empty()) return std::fmax(b - a, 0.0);
    double covered = 0.0;
    for (const auto& c : clips) {
        const double s = std::fmax(a, c.timeline_start), e = std::fmin(b, c.timeline_start + c.duration);
        if (s < e) covered += e - s;
    }
    return covered;
}

// A range's length as the header reads it, to a tenth of a second (halves away from zero); NaN
// and negative lengths read 0.
[[nodiscard]] double shown_tenth_seconds(double length) noexcept;
// The whole seconds the same length reads as in the export dialog and the timeline's pill: the
// header's reading rounded, so 9.97 s ("10.0s") reads 0:10 and a 30 s range summed to 29.999999
// reads 0:30.
[[nodiscard]] std::int64_t shown_whole_seconds(double length) noexcept;

}  // namespace corvanta::timeline
