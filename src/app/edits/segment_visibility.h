#pragma once
// Showing and hiding the document's Strava segments: the segment list's rows, its Show All and Hide
// All, and its smart filter take an undo step each; the timeline's markers show or fold without one.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/document/document_state.h"
#include "app/edits/document_edit.h"

namespace corvanta::app::edits {

// `segment_id`: the id the clicked row was built with; a different segment at the index is left alone.
void toggle_segment(DocumentEdit& edit, std::uint64_t index, std::optional<std::int64_t> segment_id = std::nullopt);
void toggle_all_segments(DocumentEdit& edit, bool shown);
// Shows the segments worth showing: a personal best, any KOM rank or a categorised climb.
void apply_smart_filter(DocumentEdit& edit);
// The segment list's "All": every segment shown, the filter kept with the project.
void set_segment_filter(DocumentEdit& edit, project::SegmentFilter filter);

// Whether the smart filter shows the segment.
[[nodiscard]] bool smart_visible(const strava_types::StravaSegment& segment);

// The timeline's segment marker at `index` flips between shown and hidden.
void toggle_segment_shown(Document& document, std::size_t index);
// The timeline's segment rows fold into one or unfold.
void toggle_segments_collapsed(Document& document);

}  // namespace corvanta::app::edits
