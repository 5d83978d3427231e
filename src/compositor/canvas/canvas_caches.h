#pragma once
// The geometry the canvas layers keep between frames. Drawing takes the canvas by const
// reference, so every member is mutable; update and draw never overlap (UI thread).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compositor/canvas/geometry_cache.h"
#include "compositor/drawing/geometry.h"

namespace corvanta::compositor::overlay {

class OverlayCanvasCaches {
public:
    OverlayCanvasCaches() = default;
    // A copy starts empty, with new cache identities and no redraw request.
    OverlayCanvasCaches(const OverlayCanvasCaches&) {}
    OverlayCanvasCaches& operator=(const OverlayCanvasCaches& other);
    OverlayCanvasCaches(OverlayCanvasCaches&&) noexcept = default;
    OverlayCanvasCaches& operator=(OverlayCanvasCaches&&) noexcept = default;

    // Drops every layer's geometry (keeping storage for reuse) and the redraw request.
    void clear_all() const;

    // The cache of one canvas run [start, end), made empty with a new group on first use.
    GeometryCache& run_cache(std::uint64_t start, std::uint64_t end) const;

    mutable GeometryCache base_layer;  // the full-pass layer
    mutable GeometryCache top_layer;   // the aspect-mask layer
    mutable std::map<std::pair<std::uint64_t, std::uint64_t>, GeometryCache> element_caches;
    // Where elements were found drawn (OverlayCanvas::drawn_rect), by id, canvas size, rectangle
    // and whether drawn unstepped (OverlayRoutines::drawing_unstepped).
    struct DrawnBox {
        std::string id;
        float width = 0, height = 0;
        drawing::RectF rect;
        bool unstepped = false;
        std::optional<drawing::RectF> ink;
        // Where its render moved its rect to stand, off its laid-out place (render_pass.h).
        std::optional<drawing::RectF> moved;
    };
    mutable std::vector<DrawnBox> drawn_boxes;
    // Set while drawing by a widget that is still moving (the compass needle).
    mutable bool redraw_requested = false;
};

}  // namespace corvanta::compositor::overlay
