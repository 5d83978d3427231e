#pragma once
// What the segment overlays show over time: the segments the playhead is inside, the finished ones
// whose result is still on show, and what every segment widget derives from them (progress, the
// personal-record ghost, the time delta against it). The editor's tracking and the export's
// tracker each advance their own copy; drawing reads one.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "compositor/segment_overlay/ghost.h"
#include "compositor/style_records/segment_overlay_settings.h"

namespace corvanta::compositor::segment_overlay::state {

using ghost::GhostRider;

// The earlier effort raced as a ghost.
struct PrGhost {
    std::string label;  // "PR", or "2nd" when this effort is itself the PR
    GhostRider track;
    std::optional<std::int64_t> activity_id;  // the earlier effort's activity, kept for the tracking side
    bool operator==(const PrGhost&) const = default;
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
    std::optional<SegmentResultSummary> comparison;
    CelebrationMode celebration;                // never Auto
    std::optional<float> delta_vs_previous_pr;  // seconds, negative = faster
    std::optional<float> delta_vs_kom;
    float elapsed = 0.0f;  // seconds
    bool is_pr = false;
    bool is_kom = false;
    bool first_pr = false;  // a PR with no earlier PR time known

    // `celebration` is the theme's choice; "auto" becomes "full" for a PR or KOM, else "none".
    [[nodiscard]] static SegmentResult make(float elapsed, std::optional<float> previous_pr_time, std::optional<float> kom_time,
                                            bool is_pr, bool is_kom, const CelebrationMode& celebration,
                                            std::optional<SegmentResultSummary> comparison);
    bool operator==(const SegmentResult&) const = default;
};

// Entered at `at`: the banner shows.
struct Entering {
    double at = 0.0;
    bool operator==(const Entering&) const = default;
};
// The progress display started at `since`.
struct Active {
    double since = 0.0;
    bool operator==(const Active&) const = default;
};
// Left at `finished_at`; the result shows.
struct Completed {
    SegmentResult result;
    double finished_at = 0.0;
    bool operator==(const Completed&) const = default;
};
using SegmentPhase = std::variant<Entering, Active, Completed>;

struct SegmentOverlayEntry {
    std::optional<PrGhost> pr_ghost;
    std::string name;
    std::optional<std::vector<float>> gradient_profile;  // grade % along the segment
    SegmentPhase phase = Entering{};
    std::optional<float> pr_time_seconds;
    std::optional<float> kom_time_seconds;
    std::size_t segment_index = 0;  // the key
    double start_time = 0.0;        // timeline seconds
    double end_time = 0.0;
    double start_distance = 0.0;  // metres along the activity
    double end_distance = 0.0;
    float distance = 0.0f;  // segment length, metres
    float average_grade = 0.0f;
    float maximum_grade = 0.0f;
    bool is_pr = false;
    bool is_kom = false;
    bool has_kom_rank = false;
    bool has_valid_ghost = false;
    std::uint8_t climb_category = 0;  // 0 none, 1 "CAT 4" .. 4 "CAT 1", 5 "HC"

    [[nodiscard]] bool entering() const { return std::holds_alternative<Entering>(phase); }
    [[nodiscard]] bool active() const { return std::holds_alternative<Active>(phase); }
    [[nodiscard]] const Completed* completed() const { return std::get_if<Completed>(&phase); }
    bool operator==(const SegmentOverlayEntry&) const = default;
};

struct SegmentOverlayState {
    SegmentOverlayTheme theme;
    std::vector<SegmentOverlayEntry> active;     // in the order entered
    std::vector<SegmentOverlayEntry> completed;  // in the order finished
    bool enabled = true;

    // Appends the entry as Entering at t, unless an active entry has the same index.
    void start_segment(SegmentOverlayEntry entry, double t);
    // Moves the active entry with that index to `completed` with the result; none: nothing changes.
    void finish_segment(std::size_t segment_index, double t, SegmentResult result);
    void clear();
    // Promotes entries whose banner in + hold has passed (stamped with t) and drops the results
    // whose in + hold + out has passed. Durations that are negative or not finite count as 0.
    void advance(double t);
    // Whether a result finished at `finished_at` is still on show at t (the test `advance` drops by).
    [[nodiscard]] bool result_showing(double finished_at, double t) const;
    void update_gradient_profile(std::size_t segment_index, std::vector<float> profile);

    // (animation value, progress 0..1); (0, 0) outside the Active phase.
    [[nodiscard]] std::pair<float, float> progress(const SegmentOverlayEntry& entry, double now,
                                                   std::optional<double> current_distance) const;
    // Seconds behind (positive) or ahead (negative) of the ghost; none without a PR time or ghost.
    [[nodiscard]] std::optional<float> delta_vs_pr(const SegmentOverlayEntry& entry, double now, float progress) const;
    // The ghost's progress 0..1; none without a valid ghost.
    [[nodiscard]] std::optional<float> ghost_progress(const SegmentOverlayEntry& entry, double now) const;

    bool operator==(const SegmentOverlayState&) const = default;
};

// A state with the theme in force, empty lists and `enabled` set.
[[nodiscard]] SegmentOverlayState make_state(const SegmentOverlayTheme& theme);

// Seconds as a duration: negative, NaN and infinite values count as 0.
[[nodiscard]] float duration_or_zero(float seconds);

}  // namespace corvanta::compositor::segment_overlay::state
