#pragma once
// The preview's GPU primitives of the gauge and the trail: each covers the preview area, finds
// its element on the fitted video picture and hands the pipeline kept by the renderer its target
// size and clip rectangle; the blit follows in draw order.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "compositor/gpu_effects/angular_side_gauge_pipeline.h"
#include "compositor/gpu_effects/speed_trail_pipeline.h"
#include "compositor/layout/overlay_element.h"
#include "gpu/pipelines.h"

namespace corvanta::compositor::gpu_effects {

// The frame the elements are laid out in, for a widget box (physical pixels, absolute).
using LayoutFrame = std::function<drawing::RectF(const drawing::RectF& box)>;

class AngularSideGaugePrimitive final : public gpu::PipelinePrimitive {
public:
    struct Draw {
        GaugeFrame frame;  // its opacity includes the element's fades
        layout::OverlayElement element;
        FrameCtx ctx;
        float video_aspect = 16.0f / 9.0f;
        std::uint8_t slot = kEditorSlot;
        // The frame the elements are laid out in within the widget's box, in place of the fitted
        // video picture (at an output aspect, the part of it the export keeps).
        LayoutFrame layout_frame;
    };
    explicit AngularSideGaugePrimitive(Draw draw) : draw_(std::move(draw)) {}
    void prepare(const gpu::GpuViewport& viewport, gpu::GpuPipelineStore& pipelines) override;
    void render(const gpu::GpuViewport& viewport) override;

private:
    Draw draw_;
    AngularSideGaugePipeline* pipeline_ = nullptr;
};

// Once per view and frame: the ids of every gauge element of the layout, shown or not.
class AngularSideGaugePrunePrimitive final : public gpu::PipelinePrimitive {
public:
    AngularSideGaugePrunePrimitive(std::uint8_t slot, std::shared_ptr<const std::vector<telemetry::Uuid>> live)
        : slot_(slot), live_(std::move(live)) {}
    void prepare(const gpu::GpuViewport& viewport, gpu::GpuPipelineStore& pipelines) override;
    void render(const gpu::GpuViewport&) override {}

private:
    std::uint8_t slot_;
    std::shared_ptr<const std::vector<telemetry::Uuid>> live_;
};

class SpeedTrailPrimitive final : public gpu::PipelinePrimitive {
public:
    struct Draw {
        layout::OverlayElement element;
        FrameCtx ctx;
        float speed_ratio = 0.0f;
        float intensity = 0.0f;
        float opacity = 1.0f;
        float video_aspect = 16.0f / 9.0f;
        LayoutFrame layout_frame;  // as the gauge's
    };
    explicit SpeedTrailPrimitive(Draw draw) : draw_(std::move(draw)) {}
    void prepare(const gpu::GpuViewport& viewport, gpu::GpuPipelineStore& pipelines) override;
    void render(const gpu::GpuViewport& viewport) override;

private:
    Draw draw_;
    SpeedTrailPipeline* pipeline_ = nullptr;
};

// The pipelines of the window's renderer: the window's framebuffer stores plain 8-bit values.
[[nodiscard]] AngularSideGaugePipeline* window_gauge_pipeline(gpu::GpuPipelineStore& pipelines);
[[nodiscard]] SpeedTrailPipeline* window_trail_pipeline(gpu::GpuPipelineStore& pipelines);

}  // namespace corvanta::compositor::gpu_effects
