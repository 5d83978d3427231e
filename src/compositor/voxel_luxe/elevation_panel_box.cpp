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
    const auto request = primitive_request(data, spill.rect,
                                           {static_cast<std::uint32_t>(std::lround(width)),
                                            static_cast<std::uint32_t>(std::lround(height)), 1.0f},
                                           laid_out);
    if (!request) return std::nullopt;
    const float w = static_cast<float>(std::lround(width)), h = static_cast<float>(std::lround(height));
    const float x0 = (request->ndc_min.x + 1.0f) * 0.5f * w, x1 = (request->ndc_max.x + 1.0f) * 0.5f * w;
    const float y0 = (1.0f - request->ndc_min.y) * 0.5f * h, y1 = (1.0f - request->ndc_max.y) * 0.5f * h;
    return drawing::RectF{std::fmin(x0, x1), std::fmin(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

}  // namespace corvanta::compositor::voxel_luxe
