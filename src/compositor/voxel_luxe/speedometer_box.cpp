#include "compositor/voxel_luxe/speedometer_box.h"

#include <cmath>

#include "compositor/voxel_luxe/primitive.h"
#include "compositor/voxel_luxe/sizing.h"

namespace corvanta::compositor::voxel_luxe {

drawing::RectF speedometer_readout_box(const drawing::RectF& rect, float width, float height,
                                       const std::optional<drawing::Legibility>& laid_out) {
    if (!(width >= 1.0f) || !(height >= 1.0f) || !std::isfinite(width) || !std::isfinite(height)) return rect;
    // As the readout's own prepare asks: a value under a raised label, whatever either reads. The
    // flame's plume, when on, is the effect's and follows the speed: only the label is kept clear of.
    const auto spill = spill_placement(rect, false);
    VoxelLuxePrimitiveData data;
    data.content = MetricContent{"0", VoxelLuxeUnitLabel{UnitLabelKind::Label, "MPH"}};
    data.content_height_fraction = spill.height_fraction;
    data.content_width_fraction = spill.width_fraction;
    data.content_top_room = spill.top_room;
    const auto drawn = primitive_box(data, spill.rect, width, height, laid_out);
    if (!drawn || !(drawn->y < rect.y)) return rect;
    // The label stands over the value, within the rect's width, its glyphs' smoothing on the pixel
    // row the room's top falls in; the reflection below is faint.
    const float top = std::floor(drawn->y);
    return {rect.x, top, rect.w, rect.y + rect.h - top};
}

}  // namespace corvanta::compositor::voxel_luxe
