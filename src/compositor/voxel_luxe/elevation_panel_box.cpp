#include "compositor/voxel_luxe/elevation_panel_box.h"

#include <cmath>

#include "compositor/voxel_luxe/primitive.h"

namespace corvanta::compositor::voxel_luxe {

SpillPlacement elevation_panel_placement(const drawing::RectF& graph) {
    const drawing::RectF c{graph.x, graph.y, 0.56f * graph.w, 0.44f * graph.h};
    auto spill = spill_placement(c, false);
    // The panel stands a few pixels above its own graph: nothing of it spills down onto the
    // graph's line or bars.
    spill.rect.h = c.y + c.h - spill.rect.y;
    spill.height_fraction = 1.0f;
    return spill;
}

std::optional<drawing::RectF> elevation_panel_box(const drawing::RectF& graph, float width, float height,
                                                  const std::optional<drawing::Legibility>& laid_out) {
    if (!(width >= 1.0f) || !(height >= 1.0f) || !std::isfinite(width) || !std::isfinite(height)) return std::nullopt;
    const auto spill = elevation_panel_placement(graph);
    // As the panel's own prepare asks: a value under a raised label, whatever the value reads.
    VoxelLuxePrimitiveData data;
    data.content = MetricContent{"0", VoxelLuxeUnitLabel{UnitLabelKind::Label, "ELEV"}};
    data.content_height_fraction = spill.height_fraction;
    data.content_width_fraction = spill.width_fraction;
    data.content_top_room = spill.top_room;
    return primitive_box(data, spill.rect, width, height, laid_out);
}

std::optional<drawing::RectF> elevation_label_box(const drawing::RectF& graph, float width, float height,
                                                  const std::optional<drawing::Legibility>& laid_out) {
    const auto panel = elevation_panel_box(graph, width, height, laid_out);
    if (!panel || !(panel->y < graph.y)) return std::nullopt;
    // The label and value stand within the graph's width, the label's smoothing on the pixel row the
    // room's top falls in; the panel's side glow past the graph's edge is faint.
    const float top = std::floor(panel->y);
    const float left = std::fmax(panel->x, graph.x), right = std::fmin(panel->x + panel->w, graph.x + graph.w);
    if (!(right > left)) return std::nullopt;
    return drawing::RectF{left, top, right - left, graph.y + graph.h - top};
}

}  // namespace corvanta::compositor::voxel_luxe
