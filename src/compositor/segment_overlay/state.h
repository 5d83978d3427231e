#pragma once
// What the segment overlays show over time: the segments the playhead is inside, the results of
// the ones it left, and the banners announcing them. The drawing reads it; segment tracking
// drives it from the playhead.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compositor/style_records/segment_overlay_settings.h"

namespace corvanta::compositor::segment_overlay::state {

// The previous personal record raced as a ghost: (elapsed seconds, metres) with its totals.
struct PrGhost {
    std::string label;
    std::vector<std::pair<float, float>> points;
    float total_time = 0.0f;
    float total_distance = 0.0f;
    bool operator==(const PrGhost&) const = default;
};

// A ghost at constant pace: 0 s at 0 m to `time` seconds at `distance` metres.
[[nodiscard]] PrGhost constant_pace_ghost(std::uint32_t time, float distance);

struct SegmentStartInfo {
    std::size_t index = 0;  // in the editor's segment list
    std::string name;
    std::uint32_t elapsed_time = 0;
    std::optional<std::uint32_t> pr_elapsed_time;
    std::optional<bool> is_pr;
    std::optional<bool> is_kom;
    std::uint8_t climb_category = 0;
    double timeline_start = 0.0;
    double timeline_end = 0.0;
    double start_distance_m = 0.0;
    double end_distance_m = 0.0;
    std::optional<PrGhost> ghost;
    bool has_ghost_data = false;
    std::optional<std::vector<float>> gradient_profile;
    bool operator==(const SegmentStartInfo&) const = default;
};

// The previous PR beside this effort: its date and the (this effort, previous PR) pairs.
struct SegmentResultSummary {
    std::optional<std::string> previous_date;  // "%b %d"
    std::pair<std::optional<float>, std::optional<float>> power;
    std::pair<std::optional<float>, std::optional<float>> heart_rate;
    std::pair<std::optional<float>, std::optional<float>> cadence;
    bool operator==(const SegmentResultSummary&) const = default;
};

struct SegmentResult {
    std::optional<SegmentResultSummary> summary;
    std::uint32_t elapsed_time = 0;
    std::optional<std::uint32_t> previous_pr_time;
    std::optional<std::int64_t> delta_seconds;  // elapsed minus the previous PR
    bool is_kom = false;
    bool is_pr = false;
    bool operator==(const SegmentResult&) const = default;
};

[[nodiscard]] SegmentResult build_segment_result(std::uint32_t elapsed_time, std::optional<std::uint32_t> previous_pr_time,
                                                 bool is_kom, bool is_pr, std::optional<SegmentResultSummary> summary);

struct ActiveSegment {
    SegmentStartInfo info;
    double started_at = 0.0;  // playhead seconds
    bool operator==(const ActiveSegment&) const = default;
};

struct FinishedSegment {
    enum class Phase : std::uint8_t { ShowingResult, Expired };
    std::size_t index = 0;
    SegmentResult result;
    Phase phase = Phase::ShowingResult;
    double changed_at = 0.0;  // playhead seconds of the last phase change
    bool operator==(const FinishedSegment&) const = default;
};

struct BannerEntry {
    enum class Phase : std::uint8_t { Banner, Closing };
    std::size_t index = 0;
    Phase phase = Phase::Banner;
    double started_at = 0.0;
    double changed_at = 0.0;
    bool operator==(const BannerEntry&) const = default;
};

struct SegmentOverlayState {
    SegmentOverlayTheme theme;
    std::vector<ActiveSegment> active;
    std::vector<FinishedSegment> finished;
    std::vector<BannerEntry> banners;

    // Adds the segment unless one with the same index is active; its banner starts.
    void start_segment(SegmentStartInfo info, double t);
    // Moves the active segment to the finished list, showing its result; its banner closes.
    void finish_segment(std::size_t index, double t, SegmentResult result);
    void clear();
    // Keeps banners in their banner phase for `banner_duration` and closing ones for 0.5 s.
    void prune_banners(double t, float banner_duration);

    // Seconds a result shows before it expires, and a banner's whole life.
    [[nodiscard]] float result_display_duration() const { return theme.result.duration_in + theme.result.duration_hold; }
    [[nodiscard]] float banner_duration() const {
        return theme.banner.duration_in + theme.banner.duration_hold + theme.banner.duration_out;
    }
    bool operator==(const SegmentOverlayState&) const = default;
};

}  // namespace corvanta::compositor::segment_overlay::state
