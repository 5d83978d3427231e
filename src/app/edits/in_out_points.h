#pragma once
// The In and Out points set at the playhead or cleared, each one undo step even when nothing
// moves: the editor hands the lengths they are limited to and refreshes what reads the range
// (handlers/playback.cpp).
#include "app/edits/document_edit.h"

namespace corvanta::app::edits {

// What the points are limited to: the timeline's video length, and the playable length a
// cleared Out point goes back to.
struct InOutLimits {
    double video = 0;
    double playable = 0;
};

// In at the playhead; Out at least a tenth of a second after it.
void set_in_point(DocumentEdit& edit, const InOutLimits& limits);
// Out at the playhead, never before a tenth of a second after In.
void set_out_point(DocumentEdit& edit, const InOutLimits& limits);
void clear_in_point(DocumentEdit& edit, const InOutLimits& limits);
void clear_out_point(DocumentEdit& edit, const InOutLimits& limits);
void clear_in_out_points(DocumentEdit& edit, const InOutLimits& limits);

}  // namespace corvanta::app::edits
