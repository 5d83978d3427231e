#include "app/state/export_range.h"

#include <cmath>

#include "app/export_state/export_options.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/layout_access.h"
#include "export/service/export_thread/overlay_only.h"
#include "timeline/timeline.h"

namespace corvanta::app::handlers::export_::dialog {

// The file's frame takes the shape of the first clip it writes: the first the range covers, which
// with an In/Out range set in a later clip is not the timeline's first.
const timeline::Clip* first_written_clip(const AppState& state, bool use_trim_points) {
    const double a = use_trim_points ? state.document.in_point : 0.0;
    const double b = use_trim_points ? state.document.out_point : state.editor.timeline_canvas.video_duration;
    for (const auto& c : state.document.timeline.clips)
        if (c.timeline_start < b && c.timeline_start + c.duration > a) return &c;
    return nullptr;
}

timeline::Resolution framing_clip(const AppState& state, bool use_trim_points) {
    const timeline::Clip* first = first_written_clip(state, use_trim_points);
    return first ? first->resolution : timeline::Resolution{};
}

bool opens_on_in_out_range(const AppState& state) {
    const double duration = state.editor.timeline_canvas.video_duration;
    return duration > 0 && (state.document.in_point > 0.01 || std::fabs(state.document.out_point - duration) > 0.01);
}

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

::corvanta::export_::job::FramedPicture exported_picture(const AppState& state, const ExportDialogState& dialog) {
    const timeline::Resolution first = framing_clip(state, dialog.use_trim_points);
    const timeline::Clip* shown = state.document.active_clip ? state.find_clip(*state.document.active_clip) : nullptr;
    const timeline::Resolution at = shown ? shown->resolution : first;
    const auto focus = state.overlay_canvas.crop_focus;
    return ::corvanta::export_::job::framed_picture(first.width, first.height, at.width, at.height,
                                                    canvas_aspect_ratio(state.document), focus.x, focus.y,
                                                    quality_resolution(dialog.quality));
}

std::pair<std::uint32_t, std::uint32_t> exported_frame_size(const AppState& state, const ExportDialogState& dialog) {
    if (is_overlay_only(dialog.format)) {
        const timeline::Resolution first = framing_clip(state, dialog.use_trim_points);
        return ::corvanta::export_::service::export_thread::overlay::overlay_output_size(
            quality_resolution(dialog.quality), canvas_aspect_ratio(state.document), first.width, first.height);
    }
    const auto framed = exported_picture(state, dialog);
    return {framed.width, framed.height};
}

bool range_mixes_360_and_regular(const AppState& state, bool use_trim_points) {
    const auto r = export_time_range(state, use_trim_points, ExportFormat::Mp4H264);
    bool with_360 = false, regular = false;
    for (const auto& c : state.document.timeline.clips) {
        if (!(c.timeline_start < r.end && c.end() > r.start)) continue;
        (c.reframe ? with_360 : regular) = true;
    }
    return with_360 && regular;
}

SizeSettings size_settings(const AppState& state, const ExportDialogState& d) {
    const auto range = export_time_range(state, d.use_trim_points, d.format);
    return {d.format,    d.quality,      d.quality_level,         d.overlay_fps,
            d.speed,     d.preserve_hdr, d.hardware_acceleration, d.separate_comparison,
            range.start, range.end};
}

std::optional<corvanta::export_::SizeRange> told_size(const AppState& state, const ExportDialogState& d) {
    if (!d.measured_size || !(d.measured_size->first == size_settings(state, d))) return std::nullopt;
    return d.measured_size->second;
}

}  // namespace corvanta::app::handlers::export_::dialog
