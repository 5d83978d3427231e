#pragma once
// An animation clip moved along its track on the timeline; the track keeps its clips in time order.
#include <cstdint>

#include "app/edits/document_edit.h"

namespace corvanta::app::edits {

void move_animation_clip(DocumentEdit& edit, std::uint64_t clip, double start);

}  // namespace corvanta::app::edits
