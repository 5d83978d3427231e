#include "app/state/export_range.h"

#include <cmath>

#include "app/export_state/export_options.h"
#include "app/state/editor_view_state.h"
#include "timeline/timeline.h"

namespace corvanta::app::handlers::export_::dialog {

ExportTimeRange export_time_range(const AppState& state, bool use_trim_points, ExportFormat format) {
    const auto& tl = state.editor.timeline_canvas;
    const double a = use_trim_points ? state.document.in_point : 0.0;
    const double b = use_trim_points ? state.document.out_point : tl.video_duration;
    if (is_overlay_only(format)) return {a, b, b - a};
    ExportTimeRange r{a, b, 0};
    bool any = false;
    for (const auto& c : state.document.timeline.clips) {
        if (!(c.timeline_start < b && c.end() > a)) continue;
        const double s = std::fmax(a, c.timeline_start);
        const double e = std::fmin(b, c.end());
        r.start = any ? std::fmin(r.start, s) : s;
        r.end = any ? std::fmax(r.end, e) : e;
        any = true;
    }
    // The same length the header and the ruler show.
    if (any) r.covered = corvanta::timeline::range_length(state.document.timeline.clips, a, b);
    return r;
}

}  // namespace corvanta::app::handlers::export_::dialog
