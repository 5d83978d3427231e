#pragma once
// Whether two views draw the same: the runtime compares each new view with the one on screen and
// skips the redraw when nothing visible changed (an idle window must not burn a core on timers).
#include <string>
#include <vector>

#include "ui/element.h"
#include "ui/theme.h"

namespace corvanta::ui {

// True when `b` (a new view) would be drawn like `a` (the view on screen) with `theme`. Handlers count
// only by their presence (a button without a press handler looks disabled); style functions are
// compared by what they return for every status; canvases and GPU primitives by their `draws_like`.
bool same_look(const Node& a, const Node& b, const Theme& theme);

// Where `b` draws differently from `a`, both laid out: nothing when they look alike; the bounds of
// the canvases and GPU primitives whose pictures changed when nothing else did (a playing video,
// an overlay refresh), so the window may repaint only those; `whole` for any other change.
struct ViewDamage {
    bool whole = false;
    std::vector<Rect> areas;
    std::string whole_at;  // the first widget that asked for the whole window (its path)
    [[nodiscard]] bool none() const { return !whole && areas.empty(); }
    void add(const ViewDamage& other);
};
ViewDamage view_damage(const Node& a, const Node& b, const Theme& theme);

}  // namespace corvanta::ui
