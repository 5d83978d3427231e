/*
 * Shows the gauge and the trail in the preview in two steps: prepare() works out the placement,
 * fetches the pipeline from the store and hands it the inputs, and render() blits what the
 * pipeline holds. The two steps are linked by pipeline_, which stays null when the element is
 * transparent, has no usable size or has no pipeline, and render() then does nothing. The prune
 * primitive works in prepare() alone.
 */
#include "compositor/gpu_effects/preview_primitives.h"

#include <epoxy/gl.h>

#include "compositor/gpu_effects/gpu_placement.h"
#include "core/log.h"
#include "gpu/adapter.h"

namespace corvanta::compositor::gpu_effects {

namespace {

constexpr std::string_view kTarget = "corvanta::kelvo";

drawing::RectF physical(const gpu::GpuViewport& vp) {
    return {static_cast<float>(vp.x), static_cast<float>(vp.y), static_cast<float>(vp.width), static_cast<float>(vp.height)};
}

// A negative size becomes 0, which clip_placement() raises to 1 before dividing by it.
std::uint32_t side(int v) { return v > 0 ? static_cast<std::uint32_t>(v) : 0u; }

// The element's clip placement on the fitted picture, in the viewport's physical pixels.
std::optional<ClipPlacement> element_placement(const gpu::GpuViewport& vp, const layout::OverlayElement& e, float aspect,
                                               const LayoutFrame& frame) {
    const auto bounds = physical(vp);
    if (!(bounds.w >= 1.0f) || !(bounds.h >= 1.0f)) return std::nullopt;
    drawing::RectF rect;
    // A layout frame takes the place of the fitted picture, and the aspect is then not used.
    // pixel_rect() is given only a size, so the frame's origin is added afterwards.
    if (frame) {
        const auto f = frame(bounds);
        rect = e.pixel_rect(f.w, f.h, std::nullopt, std::nullopt);
        rect.x += f.x;
        rect.y += f.y;
    } else {
        rect = letterboxed_element_rect(e, bounds, aspect);
    }
    // The scale is 1 because the viewport is already in physical pixels. Dividing by the whole
    // target's size, not the widget's, is what whole_drawable() relies on when the blit follows.
    return clip_placement(rect, side(vp.target_width), side(vp.target_height), 1.0f);
}

// The blit places by clip rectangle over the whole drawable, clipped to the widget.
void whole_drawable(const gpu::GpuViewport& vp) { glViewport(0, 0, vp.target_width, vp.target_height); }

}  // namespace

AngularSideGaugePipeline* window_gauge_pipeline(gpu::GpuPipelineStore& pipelines) {
    return pipelines.get_or_create<AngularSideGaugePipeline>([] {
        auto p = AngularSideGaugePipeline::create(gpu::Format::Rgba8Unorm, gpu::query_adapter(), kelvo_gauge_renderers());
        if (!p) {
            log::warn(kTarget, "angular side gauge pipeline unavailable: {}", p.error().message);
            // Both returns must have this exact type for the lambda's return type to be deduced;
            // callers test the pointer for null.
            return std::unique_ptr<AngularSideGaugePipeline>();
        }
        return std::move(*p);
    });
}

SpeedTrailPipeline* window_trail_pipeline(gpu::GpuPipelineStore& pipelines) {
    return pipelines.get_or_create<SpeedTrailPipeline>([] {
        // Rgba8Unorm makes encode_srgb_flag() give 1, so the blit shader does the sRGB encoding
        // for the window.
        auto p = SpeedTrailPipeline::create(gpu::Format::Rgba8Unorm, gpu::query_adapter(), kelvo_trail_renderers());
        if (!p) {
            log::warn(kTarget, "speed trail pipeline unavailable: {}", p.error().message);
            return std::unique_ptr<SpeedTrailPipeline>();
        }
        return std::move(*p);
    });
}

void AngularSideGaugePrimitive::prepare(const gpu::GpuViewport& vp, gpu::GpuPipelineStore& pipelines) {
    // Dropped first, so that an early return below cannot leave render() with the pointer of an
    // earlier prepare().
    pipeline_ = nullptr;
    if (!(draw_.frame.opacity > 0.0f)) return;
    const auto placement = element_placement(vp, draw_.element, draw_.video_aspect, draw_.layout_frame);
    if (!placement) return;
    pipeline_ = window_gauge_pipeline(pipelines);
    if (!pipeline_) return;
    // Slot and element id name the instance; render() has to pass the same pair to find it.
    pipeline_->prepare_instance(draw_.slot, draw_.element.id, placement->width, placement->height, draw_.frame, draw_.ctx,
                                placement->rect_min, placement->rect_max);
}

void AngularSideGaugePrimitive::render(const gpu::GpuViewport& vp) {
    if (!pipeline_) return;
    whole_drawable(vp);
    (void)pipeline_->render(draw_.slot, draw_.element.id);
}

void AngularSideGaugePrunePrimitive::prepare(const gpu::GpuViewport& vp, gpu::GpuPipelineStore& pipelines) {
    // A null list skips the prune, while an empty list goes through and leaves no id live for the
    // slot.
    if (vp.width < 1 || vp.height < 1 || !live_) return;
    if (auto* p = window_gauge_pipeline(pipelines)) p->prune(slot_, *live_);
}

void SpeedTrailPrimitive::prepare(const gpu::GpuViewport& vp, gpu::GpuPipelineStore& pipelines) {
    pipeline_ = nullptr;
    if (!(draw_.opacity > 0.0f)) return;
    const auto placement = element_placement(vp, draw_.element, draw_.video_aspect, draw_.layout_frame);
    if (!placement) return;
    pipeline_ = window_trail_pipeline(pipelines);
    if (!pipeline_) return;
    // The trail pipeline holds a single effect and placement, with no slot or id: a second trail
    // prepared before the first is blitted would replace its image and rectangle.
    pipeline_->render(placement->width, placement->height, draw_.speed_ratio, draw_.intensity, draw_.opacity, draw_.ctx,
                      placement->rect_min, placement->rect_max);
}

void SpeedTrailPrimitive::render(const gpu::GpuViewport& vp) {
    if (!pipeline_) return;
    whole_drawable(vp);
    (void)pipeline_->blit();
}

}  // namespace corvanta::compositor::gpu_effects
