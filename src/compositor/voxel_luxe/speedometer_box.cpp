#include "compositor/voxel_luxe/speedometer_box.h"

#include <cmath>

#include "compositor/voxel_luxe/primitive.h"
#include "compositor/voxel_luxe/sizing.h"

namespace corvanta::compositor::voxel_luxe {

namespace {
bool frame_ok(float width, float height) {
    return width >= 1.0f && height >= 1.0f && std::isfinite(width) && std::isfinite(height);
}

// Where the readout's own prepare lays out a value under a raised label, whatever either reads.
std::optional<drawing::RectF> readout_box(const drawing::RectF& rect, float width, float height,
                                          const std::optional<drawing::Legibility>& laid_out, bool pixel_glow) {
    const auto spill = spill_placement(rect, false);
    VoxelLuxePrimitiveData data;
    data.content = MetricContent{"0", VoxelLuxeUnitLabel{UnitLabelKind::Label, "MPH"}};
    if (pixel_glow) data.asset_pack.kind = VoxelLuxeAssetPack::Kind::PixelGlow;
    data.content_height_fraction = spill.height_fraction;
    data.content_width_fraction = spill.width_fraction;
    data.content_top_room = spill.top_room;
    return primitive_box(data, spill.rect, width, height, laid_out);
}
}  // namespace

drawing::RectF speedometer_readout_box(const drawing::RectF& rect, float width, float height,
                                       const std::optional<drawing::Legibility>& laid_out, bool pixel_glow) {
    if (!frame_ok(width, height)) return rect;
    // As the readout's own prepare asks: a value under a raised label, whatever either reads. The
    // flame's plume, when on, is the effect's and follows the speed: only the label is kept clear of.
    const auto drawn = readout_box(rect, width, height, laid_out, pixel_glow);
    if (!drawn || !(drawn->y < rect.y)) return rect;
    // The label stands over the value, within the rect's width, its glyphs' smoothing on the pixel
    // row the room's top falls in; the reflection below is faint.
    const float top = std::floor(drawn->y);
    return {rect.x, top, rect.w, rect.y + rect.h - top};
}

std::optional<drawing::RectF> speedometer_drawn_box(const drawing::RectF& rect, float width, float height,
                                                    const std::optional<drawing::Legibility>& laid_out, bool pixel_glow) {
    if (!frame_ok(width, height)) return std::nullopt;
    const auto drawn = readout_box(rect, width, height, laid_out, pixel_glow);
    if (!drawn) return std::nullopt;
    // Whole pixels outward, as ink is; nothing draws past the frame.
    const float left = std::fmax(std::floor(drawn->x), 0.0f), right = std::fmin(std::ceil(drawn->x + drawn->w), width);
    const float top = std::fmax(std::floor(drawn->y), 0.0f), bottom = std::fmin(std::ceil(drawn->y + drawn->h), height);
    if (!(right > left) || !(bottom > top)) return std::nullopt;
    return drawing::RectF{left, top, right - left, bottom - top};
}

}  // namespace corvanta::compositor::voxel_luxe
