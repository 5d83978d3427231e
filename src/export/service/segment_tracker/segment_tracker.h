#pragma once
// The export's own segment tracking: per output frame, segments are entered when the frame time
// reaches their window, play their banner, show progress, and on leaving show a result for a
// while, as the preview does at the playhead. Belongs to the thread that runs the frame loop.
#include <cstddef>
#include <span>
#include <vector>

#include "compositor/segment_overlay/state.h"
#include "export/export_job.h"

namespace corvanta::export_::service::segment_tracker {

class SegmentTracker {
public:
    SegmentTracker(std::vector<ExportSegment> segments, const compositor::segment_overlay::SegmentOverlayTheme& theme);

    // Advances to the frame time t (the job's telemetry clock), frames in increasing time.
    void update(double t);

    [[nodiscard]] const compositor::segment_overlay::state::SegmentOverlayState& state() const { return state_; }
    [[nodiscard]] std::span<const ExportSegment> segments() const { return segments_; }

private:
    compositor::segment_overlay::state::SegmentOverlayState state_;
    std::vector<ExportSegment> segments_;
    std::vector<std::size_t> active_;  // indices whose window held the previous frame time, ascending
    std::vector<std::size_t> next_;    // reused for each update
};

// The overlay entry of an export segment entered at its index.
[[nodiscard]] compositor::segment_overlay::state::SegmentOverlayEntry export_segment_entry(const ExportSegment& segment,
                                                                                           std::size_t index);
// The result of leaving the segment at t: elapsed from its window start.
[[nodiscard]] compositor::segment_overlay::state::SegmentResult export_segment_result(
    const ExportSegment& segment, double t, const compositor::segment_overlay::CelebrationMode& celebration);

}  // namespace corvanta::export_::service::segment_tracker
