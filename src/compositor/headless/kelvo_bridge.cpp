/*
 * Works out which effect recipes a layout's showing elements need, runs a supplied check on each
 * recipe and joins the reasons into one message. An element's gpu_layer_kind goes through group_of
 * to a Group, and recipe_of turns that into a recipe; the asset warning takes the same first step
 * to sort elements into those drawn plainly and those left out. The remaining functions are
 * stateless helpers that turn split data into panel rows and element rectangles into device
 * corners and blit areas.
 */
#include "compositor/headless/kelvo_bridge.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>

#include "compositor/headless/overlay_drawing.h"
#include "compositor/headless/readouts.h"
#include "compositor/recipe_support/recipe_support.h"
#include "core/numeric.h"

namespace corvanta::compositor::headless {

namespace {

// Groups in the order the list is built; each maps to its recipe.
enum class Group : std::uint8_t {
    Angular,
    VoxelSpeedometer,
    ApexAnime,
    SpeedTrail,
    ElevationLooks,
    VoxelMetric,
    Splits,
    PixelSegment
};
// Must equal the number of Group enumerators, since required_recipes uses a Group as an array
// index and casts indices back to Group.
constexpr std::size_t kGroups = 8;

// Kinds 7 and 8 are shared by elevation graphs and metric readouts, so the element type decides
// between them: kind 7 on an ElevationGraph gives ElevationLooks, on a HeartRate ApexAnime. Kind
// 9, a plain canvas element, falls to the default and gives none.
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

// Six of the eight groups share the voxel-luxe recipe through the default, so a new group with a
// recipe of its own needs its own case here.
const RecipeDescriptor& recipe_of(Group g) {
    switch (g) {
        case Group::Angular: return angular_side_gauge_recipe();
        case Group::SpeedTrail: return speed_trail_recipe();
        default: return voxel_luxe_recipe();
    }
}

// The one test of whether an element shows at all, used by the recipe list and both passes of the
// asset warning so that they agree. A NaN opacity fails the comparison and does not count.
bool counts(const layout::OverlayElement& e) {
    return e.visible && e.opacity > 0.0f && e.visibility_mode != project::VisibilityMode::Hidden;
}

}  // namespace

// The descriptor is built on the first call and lives until the process ends, so the returned
// reference stays valid. The two functions below work the same way.
const RecipeDescriptor& angular_side_gauge_recipe() {
    static const RecipeDescriptor r{&kelvo::angular_side_gauge_manifest()};
    return r;
}
const RecipeDescriptor& voxel_luxe_recipe() {
    static const RecipeDescriptor r{&kelvo::voxel_luxe_manifest()};
    return r;
}
const RecipeDescriptor& speed_trail_recipe() {
    static const RecipeDescriptor r{&kelvo::speed_trail_manifest()};
    return r;
}

// Marks groups first and lists them afterwards, so element order and repeats don't matter. A speed
// trail followed by two angular gauges gives the angular recipe, then the speed trail recipe, once
// each.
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

std::optional<std::string> host_capabilities_missing(const RecipeDescriptor& recipe, kelvo::GpuCapabilities host) {
    // `host` is the function's own copy, so filling in the format doesn't touch the caller's
    // capabilities.
    host.target_format = recipe.target_format;
    return recipe_unsupported_message(*recipe.manifest, host);
}

std::optional<std::string> backend_capabilities_missing(const RecipeDescriptor& recipe, gpu::Backend backend) {
    kelvo::GpuCapabilities host;
    host.backend = backend;
    host.max_bind_groups = 4;
    return host_capabilities_missing(recipe, host);
}

// Runs the check on every entry instead of stopping at the first failure, so one message holds all
// the reasons. A recipe listed twice is checked twice and its reason appears twice. No recipes
// means no error.
std::optional<std::string> support_error(std::span<const RecipeDescriptor> recipes, std::string_view adapter_name,
                                         gpu::Backend backend, const RecipeCapabilityCheck& check) {
    std::string details;
    for (const auto& r : recipes)
        if (auto reason = check(r)) details += "\n\n" + *reason;
    if (details.empty()) return std::nullopt;
    return fmt::format("Kelvo export cannot render the selected GPU effects on adapter '{}' ({}).{}", adapter_name,
                       gpu::backend_name(backend), details);
}

std::optional<std::string> check_gpu_effect_support(const DrawingInputs& inputs, std::span<const layout::OverlayElement> elements,
                                                    std::string_view adapter_name, gpu::Backend backend,
                                                    const RecipeCapabilityCheck& check) {
    const auto recipes = required_recipes(inputs, elements);
    if (recipes.empty()) return std::nullopt;
    return support_error(recipes, adapter_name, backend, check);
}

std::optional<std::string> missing_assets_warning(const DrawingInputs& inputs, std::span<const layout::OverlayElement> elements,
                                                  const kelvo::assets::AssetRootInputs& where) {
    // The angular gauge and the speed trail are shaders alone; every other group reads models.
    const bool needs_assets = std::any_of(elements.begin(), elements.end(), [&](const layout::OverlayElement& e) {
        if (!counts(e)) return false;
        const auto g = group_of(gpu_layer_kind(inputs, e), e.overlay_type);
        return g && *g != Group::Angular && *g != Group::SpeedTrail;
    });
    if (!needs_assets) return std::nullopt;
    // Looked up only once some element is known to need models, so a layout without such looks
    // gets no warning even when there is no folder.
    auto root = kelvo::assets::resolve_asset_root(where);
    if (root) return std::nullopt;
    // What the export draws in their place: the voxel-luxe and pixel-glow readouts, gauges and
    // elevation values as plain 3-D digits; the looks built of models alone not at all.
    std::vector<std::string> digits, left_out;
    for (const auto& e : elements) {
        if (!counts(e)) continue;
        const auto kind = gpu_layer_kind(inputs, e);
        const auto g = group_of(kind, e.overlay_type);
        if (!g || *g == Group::Angular || *g == Group::SpeedTrail) continue;
        // Kinds 2 and 3 always have a plain form. Kind 1 covers four speedometer looks, of which
        // two have one, so its style has to be asked for below. Kinds 4, 5, 7 and 8 stay false and
        // go to the left-out list.
        bool plain = kind == 2 || kind == 3;
        if (kind == 1) {
            const auto look = effective_speedometer_style(inputs, e, instance_style(e));
            plain = look == style::SpeedometerStyle::VoxelLuxe || look == style::SpeedometerStyle::PixelGlow;
        }
        auto& list = plain ? digits : left_out;
        const std::string name(layout::display_name(e.overlay_type));
        // Two elements of one type in the same list are named once. A type can still appear in
        // both lists when its elements use different looks.
        if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
    }
    const auto names = [](const std::vector<std::string>& list) {
        std::string out;
        for (const auto& n : list) out += (out.empty() ? "" : ", ") + n;
        return out;
    };
    std::string text = "GPU looks are missing from this export: " + root.error().to_string();
    if (!digits.empty()) text += "\nDrawn as plain 3-D digits instead: " + names(digits) + ".";
    if (!left_out.empty()) text += "\nLeft out: " + names(left_out) + ".";
    return text;
}

std::string format_pace(double speed_mps, std::string_view unit_label) {
    return drawing::splits::format_pace(speed_mps, unit_label);
}

SplitRows split_rows(const std::optional<drawing::SplitsView>& view) {
    SplitRows out;
    // Without finished or current splits the panel still gets one placeholder row, so `rows` is
    // never empty; has_current stays false for it.
    if (!view || (view->recent.empty() && !view->current)) {
        out.rows.push_back({"1", "0:00"});
        return out;
    }
    const auto row = [&](const telemetry::Split& s) {
        return SplitRow{std::to_string(s.number), format_pace(s.speed_mps, view->unit_label)};
    };
    for (const auto& s : view->recent) out.rows.push_back(row(s));
    if (view->current) {
        // Taken before the push, so it is the index of the row about to be added: after three
        // finished splits it is 3. The rows show each split's own number, not this index.
        out.current_index = out.rows.size();
        out.rows.push_back(row(*view->current));
        out.has_current = true;
    }
    return out;
}

// Device coordinates run from -1 to 1 with y pointing up, while the rectangle's y points down,
// hence the flipped sign. In a 1920 x 1080 frame, {480, 270, 960, 540} gives top left (-0.5, 0.5),
// bottom right (0.5, -0.5) and a 960 x 540 target.
std::optional<EffectPlacement> effect_placement(const drawing::RectF& r, std::uint32_t W, std::uint32_t H) {
    // Written as !(x >= 1) so that a NaN size is refused too. The zero test on W and H keeps the
    // divisions below defined.
    if (W == 0 || H == 0 || !(r.w >= 1.0f) || !(r.h >= 1.0f)) return std::nullopt;
    const float w = static_cast<float>(W);
    const float h = static_cast<float>(H);
    EffectPlacement p;
    p.top_left = {r.x / w * 2.0f - 1.0f, 1.0f - r.y / h * 2.0f};
    p.bottom_right = {(r.x + r.w) / w * 2.0f - 1.0f, 1.0f - (r.y + r.h) / h * 2.0f};
    // The target size is rounded to whole pixels but the corners are not: a width of 99.5 gets a
    // 100-pixel target laid over 99.5 pixels of the frame.
    p.width = std::max<std::uint32_t>(saturating_cast<std::uint32_t>(std::round(r.w)), 1);
    p.height = std::max<std::uint32_t>(saturating_cast<std::uint32_t>(std::round(r.h)), 1);
    return p;
}

drawing::RectF voxel_luxe_blit_rect(const drawing::RectF& r, std::uint8_t mode) {
    if (mode != 0 && mode != 5) return r;
    // The width grows by 0.18 on both sides, so 1.36 is 1 + 2 x 0.18 and the two must change
    // together. The top stays put and the extra height goes below: {100, 50, 200, 100} becomes
    // {64, 50, 272, 130}.
    return {r.x - 0.18f * r.w, r.y, 1.36f * r.w, 1.3f * r.h};
}

}  // namespace corvanta::compositor::headless
