#pragma once
// An animation clip moved along its track on the timeline (the track keeps its clips in time order),
// and placed or sized on the preview.
#include <cstdint>
#include <optional>
#include <string>

#include "app/edits/document_edit.h"

namespace corvanta::app::edits {

void move_animation_clip(DocumentEdit& edit, std::uint64_t clip, double start);

// A drag or resize on the preview is one step per gesture; the size stays between 0.05 and 0.5.
// Each answers the animation the clip plays, when the clip is there, whose drawn frame is stale.
std::optional<std::string> place_animation_clip(DocumentEdit& edit, std::uint64_t clip, float x, float y);
std::optional<std::string> resize_animation_clip(DocumentEdit& edit, std::uint64_t clip, float size);

}  // namespace corvanta::app::edits
