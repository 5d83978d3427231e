#pragma once
// The typed Kelvo records behind a project's Kelvo entries. The list readers offer an entry only
// when these read, so for an offered entry they succeed.
#include "compositor/overlay_records/kelvo_records.h"
#include "kelvo/overlay_dsl/document.h"

namespace corvanta::project::overlay {

[[nodiscard]] json::ReadResult<::kelvo::overlay_dsl::OverlayDslDocument> overlay_document(const ProjectKelvoOverlayConfig& overlay);
[[nodiscard]] json::ReadResult<::kelvo::overlay_dsl::TimelineClip> timeline_clip(const ProjectKelvoTimelineClip& clip);

}  // namespace corvanta::project::overlay
