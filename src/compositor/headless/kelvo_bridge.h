#pragma once
// What the export needs of the GPU looks before and around their pipelines: which effect recipes
// a layout needs, whether the device can run them, the fixed 60 Hz effect clock and the effect
// rectangles. The pipelines themselves plug in behind `RecipeCapabilityCheck`.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compositor/drawing/geometry.h"
#include "compositor/gpu_effects/frame_ctx.h"
#include "compositor/headless/drawing_inputs.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/widgets/splits.h"
#include "gpu/adapter.h"
#include "gpu/format_names.h"
#include "kelvo/assets/asset_root.h"
#include "kelvo/capabilities/capabilities.h"

namespace corvanta::compositor::headless {

// A recipe the layout needs and the format it renders into (the overlay texture's).
struct RecipeDescriptor {
    const kelvo::RecipeManifest* manifest = nullptr;
    gpu::Format target_format = gpu::Format::Rgba8Unorm;
    [[nodiscard]] std::string_view id() const { return manifest->id; }
    [[nodiscard]] std::string_view display_name() const { return manifest->name; }
    bool operator==(const RecipeDescriptor& o) const { return manifest == o.manifest && target_format == o.target_format; }
};

[[nodiscard]] const RecipeDescriptor& angular_side_gauge_recipe();
[[nodiscard]] const RecipeDescriptor& voxel_luxe_recipe();
[[nodiscard]] const RecipeDescriptor& speed_trail_recipe();

// One entry per group of looks the layout shows, in the groups' fixed order; the voxel-luxe
// recipe can appear several times. Hidden, transparent and hidden-mode elements need nothing.
[[nodiscard]] std::vector<RecipeDescriptor> required_recipes(const DrawingInputs& inputs,
                                                             std::span<const layout::OverlayElement> elements);

// The reason text when the device cannot run a recipe; none when it can.
using RecipeCapabilityCheck = std::function<std::optional<std::string>(const RecipeDescriptor&)>;

// The recipe check against a host's capabilities, with the entry's target format filled in.
[[nodiscard]] std::optional<std::string> host_capabilities_missing(const RecipeDescriptor& recipe, kelvo::GpuCapabilities host);

// Our GL host on `backend`: no optional features, four bind groups.
[[nodiscard]] std::optional<std::string> backend_capabilities_missing(const RecipeDescriptor& recipe, gpu::Backend backend);

// "Kelvo export cannot render ..." with every reason after a blank line, or none.
[[nodiscard]] std::optional<std::string> support_error(std::span<const RecipeDescriptor> recipes, std::string_view adapter_name,
                                                       gpu::Backend backend, const RecipeCapabilityCheck& check);

// The export's check: none without GPU looks (the device is then never asked).
[[nodiscard]] std::optional<std::string> check_gpu_effect_support(const DrawingInputs& inputs,
                                                                  std::span<const layout::OverlayElement> elements,
                                                                  std::string_view adapter_name, gpu::Backend backend,
                                                                  const RecipeCapabilityCheck& check);

// The user's warning when the layout shows looks drawn from the Kelvo asset folder and no folder
// is found where `where` says to look: those elements would be left out of every frame.
[[nodiscard]] std::optional<std::string> missing_assets_warning(const DrawingInputs& inputs,
                                                                std::span<const layout::OverlayElement> elements,
                                                                const kelvo::assets::AssetRootInputs& where);

// The effects run on a fixed 60 Hz clock derived from the frame time: the engine's frame time.
using EffectGlobals = gpu_effects::FrameCtx;
[[nodiscard]] inline EffectGlobals effect_globals(double t) { return gpu_effects::frame_ctx_at(t); }

// The pace of a split per unit ("4:05"), as the 2-D splits panel shows it.
[[nodiscard]] std::string format_pace(double speed_mps, std::string_view unit_label);

// The rows of the 3D Digital splits panel: finished splits, then the one in progress.
struct SplitRow {
    std::string number;
    std::string pace;
    bool operator==(const SplitRow&) const = default;
};
struct SplitRows {
    std::vector<SplitRow> rows;
    bool has_current = false;
    std::size_t current_index = 0;  // the number of finished rows when has_current
};
[[nodiscard]] SplitRows split_rows(const std::optional<drawing::SplitsView>& view);

// Device corners and whole-pixel target size of an effect rectangle in a W x H frame; none when
// the frame or the rectangle is below one pixel.
struct EffectPlacement {
    drawing::PointF top_left;
    drawing::PointF bottom_right;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
[[nodiscard]] std::optional<EffectPlacement> effect_placement(const drawing::RectF& rect, std::uint32_t W, std::uint32_t H);

// The voxel-luxe and pixel looks (modes 0 and 5) draw beyond their element: wider for the side
// glow, taller for the reflection. The instrument modes keep the rectangle.
[[nodiscard]] drawing::RectF voxel_luxe_blit_rect(const drawing::RectF& rect, std::uint8_t mode);

}  // namespace corvanta::compositor::headless
