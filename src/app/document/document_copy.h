#pragma once
// The document as a value: what an undo step holds and restores whole. The timeline, the tracks
// and the overlay settings are large and most edits change at most one of them, so consecutive
// copies share one immutable copy of each that did not change.
#include <cstdint>
#include <memory>
#include <optional>

#include "app/document/document_state.h"

namespace corvanta::app {

struct DocumentCopy {
    DocumentUndone undone;
    std::shared_ptr<const timeline::Timeline> timeline;
    std::shared_ptr<const telemetry::TrackManager> tracks;
    std::shared_ptr<const compositor::layout::OverlaySettings> overlay;
    // The length the In/Out range was set within (a range over all of it is saved as none).
    double range_limit = 0.0;
};

// Samples held by both: equal without a look when shared, else by count, ends, then in full.
[[nodiscard]] bool same_samples(const telemetry::PointBuffer& a, const telemetry::PointBuffer& b);
// What a save writes of the range: none when it spans the whole length.
[[nodiscard]] std::optional<std::pair<double, double>> saved_range(double in_point, double out_point, double limit);
// What a save writes of the segment result's hold: none when it is the usual 5 s.
[[nodiscard]] std::optional<float> saved_hold(const compositor::segment_overlay::SegmentOverlayTheme& theme);

}  // namespace corvanta::app
