#pragma once
// The angular side gauge's offscreen pipeline: one recipe instance and target per (slot, element),
// rendered again only when its inputs change, blitted at the element's rectangle. Slot 0 is the
// editor preview, 1 the export dialog's preview, 2 the export renderer (never trimmed).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <thread>

#include "compositor/drawing/geometry.h"
#include "compositor/gpu_effects/effect_blit.h"
#include "compositor/gpu_effects/frame_ctx.h"
#include "compositor/gpu_effects/offscreen_target.h"
#include "gpu/adapter.h"
#include "gpu/pipelines.h"
#include "kelvo/capabilities/capabilities.h"
#include "kelvo/recipes/angular_side_gauge_recipe.h"
#include "telemetry/track_id.h"

namespace corvanta::compositor::gpu_effects {

using GaugeFrame = kelvo::AngularSideGaugeSettings;

// What renders one gauge into its target: the Kelvo recipe in the product, a fake in tests.
class GaugeRenderer {
public:
    virtual ~GaugeRenderer() = default;
    [[nodiscard]] virtual tl::expected<void, std::string> render(const kelvo::TargetView& target, const FrameCtx& ctx,
                                                                 const GaugeFrame& frame) = 0;
    // Whether the last render drew; false when the target kept the pixels of the one before.
    [[nodiscard]] virtual bool redrew() const { return true; }
};
using GaugeRendererFactory = std::function<Result<std::unique_ptr<GaugeRenderer>>()>;

// The Kelvo recipe behind the renderer interface.
[[nodiscard]] GaugeRendererFactory kelvo_gauge_renderers();

inline constexpr std::uint8_t kEditorSlot = 0;
inline constexpr std::uint8_t kExportDialogSlot = 1;
inline constexpr std::uint8_t kExportSlot = 2;

inline constexpr std::uint32_t kGaugeMinTarget = 16;
inline constexpr std::uint32_t kGaugeMaxTarget = 4096;

struct GaugeKey {
    std::uint8_t slot = 0;
    telemetry::Uuid id;
    auto operator<=>(const GaugeKey&) const = default;
};

class AngularSideGaugePipeline final : public gpu::GpuPipeline {
public:
    // `device` is what the recipe check is run against; needs a current GL context.
    [[nodiscard]] static Result<std::unique_ptr<AngularSideGaugePipeline>> create(gpu::Format output_format,
                                                                                  gpu::AdapterInfo device,
                                                                                  GaugeRendererFactory renderers);

    // Renders the element's gauge when its inputs changed and binds it for the blit at the
    // clip-space rectangle (left/top, right/bottom). A zero size only drops the binding.
    void prepare_instance(std::uint8_t slot, const telemetry::Uuid& id, std::uint32_t width, std::uint32_t height,
                          const GaugeFrame& frame, const FrameCtx& ctx, drawing::PointF rect_min, drawing::PointF rect_max);
    // Drops the slot's instances whose id is not live.
    void prune(std::uint8_t slot, std::span<const telemetry::Uuid> live);
    // End of a frame: previews that drew no prune lose all their instances.
    void trim() override;
    // Blits the bound instance over the current framebuffer; false when it has none.
    bool render(std::uint8_t slot, const telemetry::Uuid& id) const;

    [[nodiscard]] std::size_t instance_count() const;
    [[nodiscard]] std::uint64_t recipe_renders() const { return renders_; }
    // The renders that drew; the others kept the target's last pixels, their inputs unchanged.
    [[nodiscard]] std::uint64_t recipe_draws() const { return draws_; }
    [[nodiscard]] std::optional<std::pair<std::uint32_t, std::uint32_t>> target_size(std::uint8_t slot,
                                                                                     const telemetry::Uuid& id) const;

private:
    struct Effect {
        std::unique_ptr<GaugeRenderer> renderer;
        OffscreenTarget target;
        struct Rendered {
            GaugeFrame frame;
            FrameCtx ctx;
            std::uint32_t width = 0, height = 0;
        };
        std::optional<Rendered> last;
    };
    struct Binding {
        drawing::PointF rect_min, rect_max;
    };

    AngularSideGaugePipeline(gpu::Format output_format, gpu::AdapterInfo device, GaugeRendererFactory renderers,
                             EffectBlit blit);
    void check_thread() const;

    gpu::Format output_format_;
    gpu::AdapterInfo device_;
    GaugeRendererFactory renderers_;
    EffectBlit blit_;
    std::thread::id owner_;
    std::map<GaugeKey, Binding> bindings_;
    std::map<GaugeKey, std::string> last_warnings_;
    std::set<std::uint8_t> slots_seen_;
    mutable std::mutex effects_mutex_;
    std::map<GaugeKey, Effect> effects_;
    std::uint64_t renders_ = 0;
    std::uint64_t draws_ = 0;
};

}  // namespace corvanta::compositor::gpu_effects
