#pragma once
// The GUI renderer's voxel-luxe primitive: prepares the overlay in the window's pipeline (asking
// for the presented frame) and blits it in the render step.
#include <functional>

#include "compositor/drawing/geometry.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/voxel_luxe/pipeline.h"
#include "compositor/voxel_luxe/widgets.h"
#include "gpu/pipelines.h"

namespace corvanta::compositor::voxel_luxe {

// The window's pipeline: the window's framebuffer stores plain 8-bit values.
[[nodiscard]] VoxelLuxePipeline* window_voxel_luxe_pipeline(gpu::GpuPipelineStore& pipelines);

// What prepare hands the pipeline for bounds (logical, top-left origin) on a viewport; none for
// bounds under one logical unit. `laid_out` is what the elements keep to when they are laid out in
// its room, not the whole viewport (the window of the video a preview keeps, showing the file's
// frame scaled): the least text size follows it.
[[nodiscard]] std::optional<PrepareRequest> primitive_request(const VoxelLuxePrimitiveData& data, const drawing::RectF& bounds,
                                                              const Viewport& viewport,
                                                              const std::optional<drawing::Legibility>& laid_out = std::nullopt);

// Where the primitive asked for by `data` in `bounds` draws in a frame of width x height, in the
// frame's pixels, top-left origin.
[[nodiscard]] std::optional<drawing::RectF> primitive_box(const VoxelLuxePrimitiveData& data, const drawing::RectF& bounds,
                                                          float width, float height,
                                                          const std::optional<drawing::Legibility>& laid_out,
                                                          bool small_square_raised = true);

class VoxelLuxePrimitive final : public gpu::PipelinePrimitive {
public:
    // `bounds` in the framebuffer's physical pixels, top-left origin.
    VoxelLuxePrimitive(VoxelLuxePrimitiveData data, drawing::RectF bounds,
                       std::optional<drawing::Legibility> laid_out = std::nullopt)
        : data_(std::move(data)), bounds_(bounds), laid_out_(std::move(laid_out)) {}
    void prepare(const gpu::GpuViewport& viewport, gpu::GpuPipelineStore& pipelines) override;
    void render(const gpu::GpuViewport& viewport) override;

private:
    VoxelLuxePrimitiveData data_;
    drawing::RectF bounds_;
    std::optional<drawing::Legibility> laid_out_;
    VoxelLuxePipeline* pipeline_ = nullptr;
};

// A widget's primitive: covers the preview area and places itself in the widget's bounds each
// frame (the rectangle depends on the area's size).
class VoxelLuxeWidgetPrimitive final : public gpu::PipelinePrimitive {
public:
    using Make = std::function<std::optional<WidgetPrimitive>(const drawing::RectF& layout)>;
    explicit VoxelLuxeWidgetPrimitive(Make make) : make_(std::move(make)) {}
    void prepare(const gpu::GpuViewport& viewport, gpu::GpuPipelineStore& pipelines) override;
    void render(const gpu::GpuViewport& viewport) override;

private:
    Make make_;
    std::optional<VoxelLuxePrimitive> drawn_;
};

}  // namespace corvanta::compositor::voxel_luxe
