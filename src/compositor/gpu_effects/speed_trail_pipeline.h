#pragma once
// The speed trail's offscreen pipeline: one recipe instance per pipeline object, rendered again
// only when its inputs change, its history restarted when the frame index does not advance.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "compositor/drawing/geometry.h"
#include "compositor/gpu_effects/effect_blit.h"
#include "compositor/gpu_effects/frame_ctx.h"
#include "compositor/gpu_effects/offscreen_target.h"
#include "gpu/adapter.h"
#include "gpu/pipelines.h"
#include "kelvo/capabilities/capabilities.h"

namespace corvanta::compositor::gpu_effects {

class TrailRenderer {
public:
    virtual ~TrailRenderer() = default;
    [[nodiscard]] virtual tl::expected<void, std::string> render(const kelvo::TargetView& target, const FrameCtx& ctx,
                                                                 float speed_ratio, float intensity) = 0;
    virtual void reset_history() = 0;
};
using TrailRendererFactory = std::function<Result<std::unique_ptr<TrailRenderer>>()>;

// The Kelvo recipe (seed 0xBEEFF00D, 20,000 particles) behind the renderer interface.
[[nodiscard]] TrailRendererFactory kelvo_trail_renderers();

inline constexpr std::uint32_t kTrailMinTarget = 16;
inline constexpr std::uint32_t kTrailMaxTarget = 2048;

// How far the dark shade round each speck reaches, in texels of a target of `target_width` for an
// element `width` px wide laid at the clip-space rectangle: a pixel at 1080 lines, in proportion
// at other sizes, never under a texel.
[[nodiscard]] float trail_shade_reach(std::uint32_t width, std::uint32_t height, std::uint32_t target_width,
                                      drawing::PointF rect_min, drawing::PointF rect_max);

class SpeedTrailPipeline final : public gpu::GpuPipeline {
public:
    // `device` is what the recipe check is run against; needs a current GL context.
    [[nodiscard]] static Result<std::unique_ptr<SpeedTrailPipeline>> create(gpu::Format output_format, gpu::AdapterInfo device,
                                                                            TrailRendererFactory renderers);

    // Renders when the inputs changed and sets the blit's rectangle and opacity.
    void render(std::uint32_t width, std::uint32_t height, float speed_ratio, float intensity, float opacity, const FrameCtx& ctx,
                drawing::PointF rect_min, drawing::PointF rect_max);
    // Blits the target over the current framebuffer; false before the first target exists.
    bool blit() const;

    [[nodiscard]] std::uint64_t recipe_renders() const { return renders_; }
    [[nodiscard]] std::optional<std::pair<std::uint32_t, std::uint32_t>> target_size() const;

private:
    // The shown target and the one rendered into; they swap only after a successful render, so a
    // failed one leaves the previous image in place.
    struct Effect {
        std::unique_ptr<TrailRenderer> renderer;
        OffscreenTarget target;
        OffscreenTarget back;
    };
    struct Rendered {
        std::uint32_t width = 0, height = 0;
        float speed_ratio = 0, intensity = 0;
        FrameCtx ctx;
    };
    SpeedTrailPipeline(gpu::Format output_format, gpu::AdapterInfo device, TrailRendererFactory renderers, EffectBlit blit);

    gpu::Format output_format_;
    std::thread::id owner_;  // GL objects belong to the context of the thread that made them
    gpu::AdapterInfo device_;
    TrailRendererFactory renderers_;
    EffectBlit blit_;
    std::optional<std::string> last_warning_;
    std::optional<std::string> last_render_error_;
    std::optional<Effect> effect_;
    std::optional<Rendered> rendered_;
    std::optional<std::uint64_t> history_frame_;
    drawing::PointF rect_min_, rect_max_;
    float opacity_ = 1.0f;
    float shade_reach_ = 1.0f;  // texels
    std::uint64_t renders_ = 0;
    std::uint64_t resets_ = 0;
};

}  // namespace corvanta::compositor::gpu_effects
