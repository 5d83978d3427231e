#include "compositor/voxel_luxe/segment_panel_box.h"

#include <cmath>

#include "compositor/voxel_luxe/primitive.h"

namespace corvanta::compositor::voxel_luxe {

std::optional<drawing::RectF> segment_panel_box(const drawing::RectF& rect, float width, float height,
                                                const std::optional<drawing::Legibility>& laid_out) {
    if (!(width >= 1.0f) || !(height >= 1.0f) || !std::isfinite(width) || !std::isfinite(height)) return std::nullopt;
    // Asked as the panel's own prepare asks: its place depends on its kind, not on what it shows.
    VoxelLuxePrimitiveData data;
    data.content = PixelSegmentPanelContent{};
    const auto request = primitive_request(data, rect, {static_cast<std::uint32_t>(std::lround(width)),
                                                        static_cast<std::uint32_t>(std::lround(height)), 1.0f},
                                           laid_out);
    if (!request) return std::nullopt;
    const float w = static_cast<float>(std::lround(width)), h = static_cast<float>(std::lround(height));
    const float x0 = (request->ndc_min.x + 1.0f) * 0.5f * w, x1 = (request->ndc_max.x + 1.0f) * 0.5f * w;
    const float y0 = (1.0f - request->ndc_min.y) * 0.5f * h, y1 = (1.0f - request->ndc_max.y) * 0.5f * h;
    return drawing::RectF{std::fmin(x0, x1), std::fmin(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

}  // namespace corvanta::compositor::voxel_luxe
