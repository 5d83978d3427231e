/*
 * Empties and hands out the canvas layers' cached geometry, so that a copied canvas starts without
 * any drawing of its source.
 */
#include "compositor/canvas/canvas_caches.h"

namespace corvanta::compositor::overlay {

OverlayCanvasCaches& OverlayCanvasCaches::operator=(const OverlayCanvasCaches& other) {
    if (this != &other) {
        clear_all();
        element_caches.clear();
        // New objects, not just cleared ones, give this canvas new cache identities.
        base_layer = GeometryCache{};
        top_layer = GeometryCache{};
    }
    return *this;
}

void OverlayCanvasCaches::clear_all() const {
    redraw_requested = false;
    base_layer.clear();
    for (auto& [range, cache] : element_caches) {
        (void)range;
        cache.clear();
    }
    element_caches.clear();
    top_layer.clear();
    drawn_boxes.clear();
}

GeometryCache& OverlayCanvasCaches::run_cache(std::uint64_t start, std::uint64_t end) const {
    // An existing run's cache is returned untouched, and the reference survives later insertions.
    return element_caches.try_emplace({start, end}).first->second;
}

}  // namespace corvanta::compositor::overlay
