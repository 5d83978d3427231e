#include "compositor/voxel_luxe/segment_panel_box.h"

#include <cmath>

#include "compositor/segment_overlay/components/theme_dispatch.h"
#include "compositor/voxel_luxe/primitive.h"
#include "compositor/voxel_luxe/sizing.h"

namespace corvanta::compositor::voxel_luxe {

std::optional<drawing::RectF> segment_panel_box(const drawing::RectF& rect, float width, float height,
                                                const std::optional<drawing::Legibility>& laid_out, bool small_square_raised) {
    if (!(width >= 1.0f) || !(height >= 1.0f) || !std::isfinite(width) || !std::isfinite(height)) return std::nullopt;
    // Asked as the panel's own prepare asks: its place depends on its kind, not on what it shows.
    VoxelLuxePrimitiveData data;
    data.content = PixelSegmentPanelContent{};
    return primitive_box(data, rect, width, height, laid_out, small_square_raised);
}

std::optional<drawing::RectF> segment_panel_ink(const drawing::RectF& rect, float width, float height,
                                                const std::optional<drawing::Legibility>& laid_out, bool small_square_raised) {
    auto box = segment_panel_box(rect, width, height, laid_out, small_square_raised);
    if (!box) return std::nullopt;
    const float top = segment_panel_ink_top(box->w, box->h) * box->h;
    box->y += top;
    box->h -= top;
    return box;
}

std::optional<drawing::RectF> segment_panel_place(const drawing::RectF& rect, float width, float height,
                                                  const std::optional<drawing::Legibility>& laid_out,
                                                  std::span<const drawing::RectF> keep_clear, bool small_square_raised) {
    if (keep_clear.empty()) return rect;
    const auto box = segment_panel_ink(rect, width, height, laid_out, small_square_raised);
    if (!box) return rect;
    const drawing::RectF room = laid_out && laid_out->room && laid_out->room->w > 0.0f && laid_out->room->h > 0.0f
                                    ? *laid_out->room
                                    : drawing::RectF{0.0f, 0.0f, width, height};
    const float least = laid_out ? laid_out->least_cap_height
                                 : drawing::overlay_legibility({width, height}, 1.0f, small_square_raised).least_cap_height;
    // As the cards keep clear: both casings and the smoothing of the ink's edge on top of the box.
    const float gap = std::fmax(8.0f * least / 9.0f, 6.0f);
    const auto wanted = drawing::giving_way_step(*box, keep_clear, room, gap);
    if (!wanted) return std::nullopt;
    if (wanted->x == 0.0f && wanted->y == 0.0f) return rect;
    // The panel keeps its share of the room on either side as it grows, so it moves by less than
    // its element: the element moves on until the panel stands where the step put it.
    const drawing::PointF goal{box->x + wanted->x, box->y + wanted->y};
    drawing::RectF moved{rect.x + wanted->x, rect.y + wanted->y, rect.w, rect.h};
    for (int pass = 0; pass < 4; ++pass) {
        const auto at = segment_panel_ink(moved, width, height, laid_out, small_square_raised);
        if (!at) return rect;
        const float off_x = goal.x - at->x, off_y = goal.y - at->y;
        if (std::fabs(off_x) < 0.05f && std::fabs(off_y) < 0.05f) break;
        const float dx = moved.x - rect.x, dy = moved.y - rect.y;
        const float ax = at->x - box->x, ay = at->y - box->y;
        // Where it moves in proportion, one more probe lands it; else step by what is left.
        moved.x += std::fabs(ax) > 0.01f ? off_x * dx / ax : off_x;
        moved.y += std::fabs(ay) > 0.01f ? off_y * dy / ay : off_y;
    }
    return moved;
}

}  // namespace corvanta::compositor::voxel_luxe
