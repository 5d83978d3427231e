/*
 * Clips the changed boxes to the window, grows them to whole pixels, then merges pairs until no
 * merge is worth it. A list still longer than six collapses into one bounding box.
 */
#include "ui/window/repaint_areas.h"

#include <algorithm>
#include <cmath>

namespace corvanta::ui {
namespace {

Rect unite(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.right(), b.right()) - x0, std::max(a.bottom(), b.bottom()) - y0};
}

float area_of(const Rect& r) { return r.width * r.height; }

}  // namespace

std::vector<Rect> repaint_areas(const std::vector<Rect>& changed, Size window) {
    const Rect screen{0, 0, window.width, window.height};
    std::vector<Rect> out;
    for (const Rect& a : changed) {
        Rect r = a.intersect(screen);
        const float x0 = std::floor(r.x), y0 = std::floor(r.y);
        // Rounding goes outward so that no partly touched pixel is missed: 10.4 to 20.2 becomes x
        // 10, width 11.
        r = {x0, y0, std::ceil(r.right()) - x0, std::ceil(r.bottom()) - y0};
        if (r.width <= 0 || r.height <= 0) continue;
        out.push_back(r);
    }
    // Areas whose common box is hardly larger than they are together are one (neighbours on a
    // row, one inside another): each area replays the frame's commands once.
    constexpr float kSlack = 32 * 32;
    // The scan restarts after each merge, as the grown box may now suit one already passed; every
    // merge removes a box, so it ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < out.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < out.size() && !merged; ++j) {
                const Rect u = unite(out[i], out[j]);
                // Two 100x20 boxes 10 apart merge: 4200 <= 2000 + 2000 + 1024.
                if (area_of(u) <= area_of(out[i]) + area_of(out[j]) + kSlack) {
                    out[i] = u;
                    out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
    }
    if (out.size() > 6) {
        Rect box = out.front();
        for (const Rect& r : out) box = unite(box, r);
        out = {box};
    }
    return out;
}

}  // namespace corvanta::ui
