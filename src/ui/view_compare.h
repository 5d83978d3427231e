#pragma once
// Whether two views draw the same: the runtime compares each new view with the one on screen and
// skips the redraw when nothing visible changed (an idle window must not burn a core on timers).
#include "ui/element.h"
#include "ui/theme.h"

namespace corvanta::ui {

// True when `b` (a new view) would be drawn like `a` (the view on screen) with `theme`. Handlers count
// only by their presence (a button without a press handler looks disabled); style functions are
// compared by what they return for every status; canvases and GPU primitives by their `draws_like`.
bool same_look(const Node& a, const Node& b, const Theme& theme);

}  // namespace corvanta::ui
