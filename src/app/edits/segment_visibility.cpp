#include "app/edits/segment_visibility.h"

namespace corvanta::app::edits {

bool smart_visible(const strava_types::StravaSegment& s) {
    return s.pr_rank == 1u || s.kom_rank.has_value() || s.climb_category != 0;
}

void toggle_segment(DocumentEdit& edit, std::uint64_t index, std::optional<std::int64_t> segment_id) {
    auto& segments = edit.document.segments;
    if (index >= segments.size()) return;
    // A row built before the list changed names another segment now: the click is dropped.
    if (segment_id && segments[index].segment_id != *segment_id) return;
    edit.record("Toggle Segment");
    segments[index].visible = !segments[index].visible;
}

void toggle_all_segments(DocumentEdit& edit, bool shown) {
    edit.record("Toggle All Segments");
    for (auto& s : edit.document.segments) s.visible = shown;
}

void apply_smart_filter(DocumentEdit& edit) {
    edit.record("Apply Smart Filter");
    edit.document.segment_filter = project::SegmentFilter::Smart;
    for (auto& s : edit.document.segments) s.visible = smart_visible(s);
}

void set_segment_filter(DocumentEdit& edit, project::SegmentFilter filter) {
    // "All" says every segment shows: a chip that only changed its own colour left the list as it was.
    if (filter == project::SegmentFilter::All)
        toggle_all_segments(edit, true);
    else
        edit.record("Toggle All Segments");
    edit.document.segment_filter = filter;
}

void toggle_segment_shown(Document& document, std::size_t index) {
    if (index >= document.segments.size()) return;
    document.segments[index].visible = !document.segments[index].visible;
}

void toggle_segments_collapsed(Document& document) { document.segments_collapsed = !document.segments_collapsed; }

}  // namespace corvanta::app::edits
