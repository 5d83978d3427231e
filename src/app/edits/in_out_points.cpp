/*
 * Moves the document's In and Out points to the playhead or back to their defaults, recording an
 * undo step before each write. Both points are always written as a pair, In limited to the video
 * first and Out then limited to In..video, so that Out cannot fall before In.
 */
#include "app/edits/in_out_points.h"

#include <cmath>

namespace corvanta::app::edits {

namespace {

// min/max that take the other value when one is not a number.
double clamp_range(double v, double lo, double hi) { return std::fmax(lo, std::fmin(v, hi)); }

void set_points(Document& document, double in, double out) {
    document.in_point = in;
    document.out_point = out;
}

}  // namespace

void set_in_point(DocumentEdit& edit, const InOutLimits& limits) {
    edit.record("Set In Point");
    const double p = edit.playhead_time, d = limits.video;
    const double in = clamp_range(p, 0, d);
    // The video's end wins over the gap: with 10 seconds and the playhead at 9.95, In is 9.95 and
    // Out is 10.
    set_points(edit.document, in, clamp_range(std::fmax(edit.document.out_point, p + 0.1), in, d));
}

void set_out_point(DocumentEdit& edit, const InOutLimits& limits) {
    edit.record("Set Out Point");
    const double p = edit.playhead_time, d = limits.video, in0 = edit.document.in_point;
    const double in = clamp_range(in0, 0, d);
    // With In at 4 and the playhead at 2, Out becomes 4.1.
    set_points(edit.document, in, clamp_range(std::fmax(p, in0 + 0.1), in, d));
}

void clear_in_point(DocumentEdit& edit, const InOutLimits& limits) {
    edit.record("Clear In Point");
    set_points(edit.document, 0, clamp_range(edit.document.out_point, 0, limits.video));
}

void clear_out_point(DocumentEdit& edit, const InOutLimits& limits) {
    edit.record("Clear Out Point");
    const double in = clamp_range(edit.document.in_point, 0, limits.video);
    set_points(edit.document, in, clamp_range(limits.playable, in, limits.video));
}

void clear_in_out_points(DocumentEdit& edit, const InOutLimits& limits) {
    edit.record("Clear In/Out Points");
    set_points(edit.document, 0, clamp_range(limits.playable, 0, limits.video));
}

}  // namespace corvanta::app::edits
