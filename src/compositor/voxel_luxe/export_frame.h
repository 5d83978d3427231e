#pragma once
// The export's own voxel-luxe pipeline: the look-development and debug-view settings read once
// when it is made, the force flag on every prepare (resizes at once), and the blit into the
// export's frame target (row 0 at the top).
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "compositor/voxel_luxe/pipeline.h"

namespace corvanta::compositor::voxel_luxe {

class ExportVoxelLuxe {
public:
    // Needs the export's current GL context. `output` is how the frame target stores its pixels:
    // Rgba8Unorm, or Bgra8Unorm for a target holding Cairo's B, G, R, A bytes.
    [[nodiscard]] static Result<ExportVoxelLuxe> create(kelvo::GpuCapabilities host,
                                                        gpu::Format output = gpu::Format::Rgba8Unorm);

    // Draws one primitive at `rect` (frame pixels, top-left origin) into `frame`, a target of
    // width x height pixels, over what it holds; `scene` is the picture under the overlays.
    void draw(const VoxelLuxePrimitiveData& data, const drawing::RectF& rect, const gpu::Framebuffer& frame,
              std::optional<CapturedScene> scene);
    // The same into the bound draw framebuffer of width x height pixels. False when nothing was
    // drawn (a rectangle under one pixel, or an overlay its effect skipped).
    bool draw_bound(const VoxelLuxePrimitiveData& data, const drawing::RectF& rect, std::uint32_t width, std::uint32_t height,
                    std::optional<CapturedScene> scene);
    // draw_bound in its two steps: the primitive's picture made (false when it draws nothing), then
    // its blit into the bound draw framebuffer, which holds the width x height frame's pixels from
    // (x, y) on (a target the size of what the blit covers).
    // Its texts keep to the file's least size, in proportion on a small square file but where
    // `small_square_raised` (Viewport).
    bool prepare(const VoxelLuxePrimitiveData& data, const drawing::RectF& rect, std::uint32_t width, std::uint32_t height,
                 std::optional<CapturedScene> scene, bool small_square_raised = true);
    bool blit_bound(const telemetry::Uuid& overlay_id, std::uint32_t width, std::uint32_t height, std::uint32_t x = 0,
                    std::uint32_t y = 0);

    // Where draw_bound puts the primitive on a width x height frame: clip space, left/top and
    // right/bottom. None when it would draw nothing.
    [[nodiscard]] static std::optional<std::pair<drawing::PointF, drawing::PointF>> placed_ndc(const VoxelLuxePrimitiveData& data,
                                                                                               const drawing::RectF& rect,
                                                                                               std::uint32_t width,
                                                                                               std::uint32_t height,
                                                                                               bool small_square_raised = true);

    [[nodiscard]] VoxelLuxePipeline& pipeline() { return *pipeline_; }
    [[nodiscard]] const VoxelLuxePipeline& pipeline() const { return *pipeline_; }

private:
    std::unique_ptr<VoxelLuxePipeline> pipeline_;
};

}  // namespace corvanta::compositor::voxel_luxe
