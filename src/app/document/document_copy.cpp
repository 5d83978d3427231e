/*
 * Compares sample buffers and decides which values a save writes, with nullopt standing for a
 * default.
 */
#include "app/document/document_copy.h"

#include <cmath>

namespace corvanta::app {

bool same_samples(const telemetry::PointBuffer& a, const telemetry::PointBuffer& b) {
    if (a.shares_with(b)) return true;
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    // Empty buffers have returned already, so front() and back() are valid.
    return a.front() == b.front() && a.back() == b.back() && a.vec() == b.vec();
}

std::optional<std::pair<double, double>> saved_range(double in_point, double out_point, double limit) {
    // With a limit of 60, 0 to 60 gives none and 5 to 60 is saved.
    if (in_point > 0.0 || out_point < limit) return std::pair{in_point, out_point};
    return std::nullopt;
}

std::optional<float> saved_hold(const compositor::segment_overlay::SegmentOverlayTheme& theme) {
    const float h = theme.result.duration_hold;
    return std::fabs(h - 5.0f) > 0.05f ? std::optional(h) : std::nullopt;
}

}  // namespace corvanta::app
