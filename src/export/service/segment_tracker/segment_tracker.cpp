/*
 * Follows which segments contain the current frame time and passes the changes on to the overlay
 * state. Each update builds the ascending list of indices that hold t, compares it with the
 * previous frame's list, starts the new ones, finishes the gone ones and then advances the state.
 * A segment's index in the constructor's vector is its identity throughout, so that vector must
 * keep its order.
 */
#include "export/service/segment_tracker/segment_tracker.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"

namespace corvanta::export_::service::segment_tracker {

namespace so = compositor::segment_overlay;

namespace {
// Both ends count, so at t = 60 the windows 30 to 60 and 60 to 90 both hold.
bool holds(const ExportSegment& s, double t) { return s.start_time_seconds <= t && t <= s.end_time_seconds; }

bool contains(const std::vector<std::size_t>& sorted, std::size_t i) {
    return std::binary_search(sorted.begin(), sorted.end(), i);
}

// The PR effort's stream as a ghost track, else a constant pace over the second-best time: the
// same ghost the editor races.
std::optional<so::state::GhostRider> ghost_track(const ExportSegment& s) {
    if (s.stream_points && !s.stream_points->empty()) {
        so::state::GhostRider g;
        g.points.reserve(s.stream_points->size());
        for (const auto& [time, metres] : *s.stream_points) {
            // Stream pairs come as (time, metres) and are stored as (metres, time), so the sort
            // below compares distances.
            g.points.emplace_back(metres, time);
            g.total_time = std::fmax(g.total_time, time);
            g.total_distance = std::fmax(g.total_distance, metres);
        }
        // Stable, so samples at the same distance, as during a stop, keep their stream order.
        std::stable_sort(g.points.begin(), g.points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return g;
    }
    if (s.second_best_time) return so::ghost::linear_pr_ghost(*s.second_best_time, s.distance);
    return std::nullopt;
}
}  // namespace

so::state::SegmentOverlayEntry export_segment_entry(const ExportSegment& s, std::size_t index) {
    so::state::SegmentOverlayEntry e;
    if (auto track = ghost_track(s)) e.pr_ghost = so::state::PrGhost{s.is_pr ? "2nd" : "PR", std::move(*track), {}};
    e.name = s.name;
    e.gradient_profile = s.gradient_profile;
    // Without a second-best time the segment's own elapsed time takes its place, so the field is
    // set in either case.
    e.pr_time_seconds = static_cast<float>(s.second_best_time.value_or(s.elapsed_time));
    if (s.kom_elapsed_time) e.kom_time_seconds = static_cast<float>(*s.kom_elapsed_time);
    e.segment_index = index;
    e.start_time = s.start_time_seconds;
    e.end_time = s.end_time_seconds;
    e.start_distance = s.start_distance_m;
    e.end_distance = s.end_distance_m;
    e.distance = s.distance;
    e.average_grade = s.average_grade;
    e.maximum_grade = s.max_grade;
    e.is_pr = s.is_pr;
    e.is_kom = s.is_kom;
    e.has_kom_rank = s.kom_rank.has_value();
    e.has_valid_ghost = s.has_ghost_data;
    e.climb_category = s.climb_category;
    return e;
}

so::state::SegmentResult export_segment_result(const ExportSegment& s, double t, const so::CelebrationMode& celebration) {
    std::optional<float> previous_pr;
    if (s.pr_elapsed_time) previous_pr = static_cast<float>(*s.pr_elapsed_time);
    // A window starting at 100 s and left at t = 130.5 gives an elapsed time of 30.5 s.
    return so::state::SegmentResult::make(to_f32(t - s.start_time_seconds), previous_pr, std::nullopt, s.is_pr, s.is_kom,
                                          celebration, s.pr_ghost_comparison);
}

SegmentTracker::SegmentTracker(std::vector<ExportSegment> segments, const so::SegmentOverlayTheme& theme)
    : state_(so::state::make_state(theme)), segments_(std::move(segments)) {
    active_.reserve(segments_.size());
    next_.reserve(segments_.size());
}

void SegmentTracker::update(double t) {
    next_.clear();
    // Ascending by construction, which the binary search in contains relies on. A window that
    // falls wholly between two frame times is not entered.
    for (std::size_t i = 0; i < segments_.size(); ++i)
        if (holds(segments_[i], t)) next_.push_back(i);
    // Entering before leaving: a jump from one window straight into another starts the new one first.
    for (const auto i : next_)
        if (!contains(active_, i)) state_.start_segment(export_segment_entry(segments_[i], i), t);
    for (const auto i : active_)
        if (!contains(next_, i))
            state_.finish_segment(i, t, export_segment_result(segments_[i], t, state_.theme.result.celebration));
    // The new list becomes the previous one, and the old one's memory is kept for the next update.
    std::swap(active_, next_);
    state_.advance(t);
}

}  // namespace corvanta::export_::service::segment_tracker
