#pragma once
// Segment names come from the user's rides and may be any length: each card fits its name to the
// room it has, smaller first and then cut with an ellipsis, so it never runs out of the card.
#include "compositor/drawing/fitted_text.h"

namespace corvanta::compositor::segment_overlay::components {

using drawing::FittedText;
using drawing::fit_text;
using drawing::text_width;

}  // namespace corvanta::compositor::segment_overlay::components
