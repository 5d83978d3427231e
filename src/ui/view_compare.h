#pragma once
// Whether two views draw the same: the runtime compares each new view with the one on screen and
// skips the redraw when nothing visible changed (an idle window must not burn a core on timers).
#include "ui/element.h"
#include "ui/theme.h"

namespace corvanta::ui {

// True when `a` and `b` would be drawn alike with `theme`. Handlers count only by their presence (a
// button without a press handler looks disabled); style functions are compared by what they return
// for every status. A canvas counts as unchanged only with the same program object; a GPU primitive
// always counts as changed (its content is not visible in the tree).
bool same_look(const Node& a, const Node& b, const Theme& theme);

}  // namespace corvanta::ui
