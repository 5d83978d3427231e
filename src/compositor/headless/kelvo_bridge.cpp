#include "compositor/headless/kelvo_bridge.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "compositor/headless/overlay_drawing.h"
#include "core/numeric.h"

namespace corvanta::compositor::headless {

namespace {

constexpr std::array<gpu::Backend, 1> kBackends{gpu::Backend::Gl};

// Groups in the order the list is built; each maps to its recipe.
enum class Group : std::uint8_t { Angular, VoxelSpeedometer, ApexAnime, SpeedTrail, ElevationLooks, VoxelMetric, Splits, PixelSegment };
constexpr std::size_t kGroups = 8;

std::optional<Group> group_of(std::uint8_t kind, layout::OverlayType type) {
    switch (kind) {
        case 6: return Group::Angular;
        case 1: return Group::VoxelSpeedometer;
        case 7:
        case 8: return type == layout::OverlayType::ElevationGraph ? Group::ElevationLooks : Group::ApexAnime;
        case 0: return Group::SpeedTrail;
        case 3: return Group::ElevationLooks;
        case 2: return Group::VoxelMetric;
        case 4: return Group::Splits;
        case 5: return Group::PixelSegment;
        default: return std::nullopt;
    }
}

const RecipeDescriptor& recipe_of(Group g) {
    switch (g) {
        case Group::Angular: return angular_side_gauge_recipe();
        case Group::SpeedTrail: return speed_trail_recipe();
        default: return voxel_luxe_recipe();
    }
}

bool counts(const layout::OverlayElement& e) {
    return e.visible && e.opacity > 0.0f && e.visibility_mode != project::VisibilityMode::Hidden;
}

}  // namespace

const RecipeDescriptor& angular_side_gauge_recipe() {
    static const RecipeDescriptor r{"kelvo.recipe.angular_side_gauge.v1", "Angular Side Gauge", kBackends};
    return r;
}
const RecipeDescriptor& voxel_luxe_recipe() {
    static const RecipeDescriptor r{"kelvo.recipe.voxel_luxe_speedometer.v1", "Voxel Luxe Speedometer", kBackends};
    return r;
}
const RecipeDescriptor& speed_trail_recipe() {
    static const RecipeDescriptor r{"kelvo.recipe.speed_trail.v1", "Speed Trail", kBackends};
    return r;
}

std::vector<RecipeDescriptor> required_recipes(const DrawingInputs& inputs, std::span<const layout::OverlayElement> elements) {
    std::array<bool, kGroups> needed{};
    for (const auto& e : elements) {
        if (!counts(e)) continue;
        if (const auto g = group_of(gpu_layer_kind(inputs, e), e.overlay_type)) needed[static_cast<std::size_t>(*g)] = true;
    }
    std::vector<RecipeDescriptor> out;
    for (std::size_t i = 0; i < kGroups; ++i)
        if (needed[i]) out.push_back(recipe_of(static_cast<Group>(i)));
    return out;
}

std::vector<std::string> backend_capabilities_missing(const RecipeDescriptor& recipe, gpu::Backend backend) {
    if (std::find(recipe.backends.begin(), recipe.backends.end(), backend) != recipe.backends.end()) return {};
    return {fmt::format("backend {}", gpu::backend_name(backend))};
}

std::optional<std::string> support_error(std::span<const RecipeDescriptor> recipes, std::string_view adapter_name,
                                         gpu::Backend backend, const RecipeCapabilityCheck& check) {
    std::string details;
    for (const auto& r : recipes) {
        const auto missing = check(r);
        if (missing.empty()) continue;
        details += fmt::format("\n\n{} ({}) is unsupported by this GPU host:\n", r.display_name, r.id);
        for (const auto& m : missing) details += fmt::format("  - {}\n", m);
    }
    if (details.empty()) return std::nullopt;
    return fmt::format("Kelvo export cannot render the selected GPU effects on adapter '{}' ({}).{}", adapter_name,
                       gpu::backend_name(backend), details);
}

std::optional<std::string> check_gpu_effect_support(const DrawingInputs& inputs,
                                                    std::span<const layout::OverlayElement> elements,
                                                    std::string_view adapter_name, gpu::Backend backend,
                                                    const RecipeCapabilityCheck& check) {
    const auto recipes = required_recipes(inputs, elements);
    if (recipes.empty()) return std::nullopt;
    return support_error(recipes, adapter_name, backend, check);
}

EffectGlobals effect_globals(double t) {
    EffectGlobals g;
    g.time_seconds = std::isfinite(t) && t > 0.0 ? t : 0.0;
    g.frame_index = saturating_cast<std::uint64_t>(std::round(60.0 * g.time_seconds));
    return g;
}

std::optional<EffectPlacement> effect_placement(const drawing::RectF& r, std::uint32_t W, std::uint32_t H) {
    if (W == 0 || H == 0 || !(r.w >= 1.0f) || !(r.h >= 1.0f)) return std::nullopt;
    const float w = static_cast<float>(W);
    const float h = static_cast<float>(H);
    EffectPlacement p;
    p.top_left = {r.x / w * 2.0f - 1.0f, 1.0f - r.y / h * 2.0f};
    p.bottom_right = {(r.x + r.w) / w * 2.0f - 1.0f, 1.0f - (r.y + r.h) / h * 2.0f};
    p.width = std::max<std::uint32_t>(saturating_cast<std::uint32_t>(std::round(r.w)), 1);
    p.height = std::max<std::uint32_t>(saturating_cast<std::uint32_t>(std::round(r.h)), 1);
    return p;
}

drawing::RectF voxel_luxe_blit_rect(const drawing::RectF& r, std::uint8_t mode) {
    if (mode != 0 && mode != 5) return r;
    return {r.x - 0.18f * r.w, r.y, 1.36f * r.w, 1.3f * r.h};
}

}  // namespace corvanta::compositor::headless
