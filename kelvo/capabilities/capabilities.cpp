/*
 * Compares a recipe manifest with what a host offers and turns each mismatch into readable text.
 * gl_host_capabilities reduces adapter limits to a GpuCapabilities, check_capabilities collects
 * the issues between that and a manifest, and RecipeGate::allow refuses the recipe and logs the
 * report. The manifests are constant tables handed out by reference. Beyond them, the only state
 * kept between calls is the gate's last report text, which stops the same warning from repeating.
 */
#include "kelvo/capabilities/capabilities.h"

#include <algorithm>
#include <fmt/format.h>

#include "core/log.h"

namespace kelvo {

namespace {

// check_capabilities records a supported list only when it is non-empty, so "(none)" can appear
// only for an issue built elsewhere.
template <typename T, typename Name>
std::string join(const std::vector<T>& items, Name&& name) {
    if (items.empty()) return "(none)";
    std::string out;
    for (const auto& i : items) {
        if (!out.empty()) out += ", ";
        out += name(i);
    }
    return out;
}

constexpr std::uint32_t k_bindings_needed = 32;  // four groups of eight per namespace

}  // namespace

std::string to_string(const CapabilityIssue& issue) {
    // The last branch takes whatever the others leave, which is MissingFeature. A new alternative
    // needs its own branch above it: without one it fails to compile for lack of a `name`, or
    // reads as a missing feature if it has one.
    return std::visit(
        [](const auto& i) -> std::string {
            using T = std::decay_t<decltype(i)>;
            if constexpr (std::is_same_v<T, UnsupportedBackend>)
                return fmt::format("backend {} is unsupported; supported backends: {}", gpu::backend_name(i.backend),
                                   join(i.supported, [](gpu::Backend b) { return std::string(gpu::backend_name(b)); }));
            else if constexpr (std::is_same_v<T, UnsupportedTargetFormat>)
                return fmt::format("target format {} is unsupported; supported formats: {}", gpu::format_name(i.format),
                                   join(i.supported, [](gpu::Format f) { return std::string(gpu::format_name(f)); }));
            else if constexpr (std::is_same_v<T, LimitTooLow>)
                return fmt::format("{} is {}, requires at least {}", i.name, i.actual, i.required);
            else
                return "missing required feature " + i.name;
        },
        issue);
}

std::string CapabilityReport::to_string() const {
    std::string out = fmt::format("{} ({}) is unsupported by this GPU host:\n", name, id);
    // The kelvo:: prefix is needed because the member to_string hides the free function of the
    // same name here.
    for (const auto& i : issues) out += "  - " + kelvo::to_string(i) + "\n";
    return out;
}

std::optional<CapabilityReport> check_capabilities(const RecipeManifest& m, const GpuCapabilities& caps) {
    std::vector<CapabilityIssue> issues;
    // An unset host field or an empty manifest list skips the check. No check returns early, so
    // one report carries all the mismatches found.
    if (caps.backend && !m.backends.empty() && std::find(m.backends.begin(), m.backends.end(), *caps.backend) == m.backends.end())
        issues.emplace_back(UnsupportedBackend{*caps.backend, m.backends});
    if (caps.target_format && !m.target_formats.empty() &&
        std::find(m.target_formats.begin(), m.target_formats.end(), *caps.target_format) == m.target_formats.end())
        issues.emplace_back(UnsupportedTargetFormat{*caps.target_format, m.target_formats});
    // This limit is not optional: a default GpuCapabilities offers 0 groups and fails any manifest
    // that asks for at least one.
    if (caps.max_bind_groups < m.max_bind_groups)
        issues.emplace_back(LimitTooLow{"max_bind_groups", m.max_bind_groups, caps.max_bind_groups});
    for (const auto& f : m.required_features)
        if (!caps.features.contains(f.mask)) issues.emplace_back(MissingFeature{std::string(f.name)});
    // Applied whenever a version is set, whatever the manifest asks for: 3.3 and 4.4 fail, 4.5 and
    // 5.0 pass.
    if (caps.gl_version && ((*caps.gl_version)[0] < 4 || ((*caps.gl_version)[0] == 4 && (*caps.gl_version)[1] < 5)))
        issues.emplace_back(MissingFeature{"OpenGL 4.5 core"});
    if (caps.max_vertex_storage_blocks && *caps.max_vertex_storage_blocks < 2)
        issues.emplace_back(LimitTooLow{"max_vertex_shader_storage_blocks", 2, *caps.max_vertex_storage_blocks});
    if (issues.empty()) return std::nullopt;
    // The views are copied into owned strings, so the report does not depend on the manifest's
    // lifetime.
    return CapabilityReport{std::string(m.id), std::string(m.name), std::move(issues)};
}

// The feature masks stay zero, so a manifest requiring any non-zero mask is refused on this host.
// The three manifests below require none.
GpuCapabilities gl_host_capabilities(const gpu::AdapterInfo& a) {
    GpuCapabilities caps;
    caps.backend = gpu::Backend::Gl;
    caps.target_format = gpu::Format::Rgba8Unorm;
    const auto& l = a.limits;
    // A group takes eight bindings in each namespace, so the scarcest of the four decides how many
    // groups fit.
    const std::uint32_t smallest =
        std::min({l.max_uniform_buffer_bindings, l.max_storage_buffer_bindings, l.max_texture_units, l.max_image_units});
    // Integer division drops a partial group: 20 bindings give 2 groups, enough for the gauge and
    // trail manifests, while 24 give 3, too few for the voxel one.
    caps.max_bind_groups = std::min<std::uint32_t>(4, smallest / 8);
    if (smallest >= k_bindings_needed) caps.max_bind_groups = 4;
    caps.gl_version = std::array<int, 2>{a.major, a.minor};
    caps.max_vertex_storage_blocks = l.max_vertex_storage_blocks;
    return caps;
}

namespace {
using F = gpu::Format;
using B = gpu::Backend;
}  // namespace

const RecipeManifest& angular_side_gauge_manifest() {
    // Built once, on the first call, and valid until program exit. The initializer is positional,
    // so its entries must follow the field order of RecipeManifest.
    static const RecipeManifest m{
        "kelvo.recipe.angular_side_gauge.v1",
        "Angular Side Gauge",
        {0xfdda72b754ef616full},
        {F::Rgba8UnormSrgb, F::Bgra8UnormSrgb, F::Rgba8Unorm, F::Bgra8Unorm},
        {{"angular_side_gauge_target", "transparent Reduced Rail side-gauge render target", F::Rgba8Unorm}},
        {{"display.angular_side_gauge.value", "per-instance Speed or Power value converted to its display unit", {0, 0}},
         {"display.angular_side_gauge.maximum", "per-instance configured maximum converted to the display unit", {0, 0}},
         {"telemetry.angular_side_gauge.ratio", "per-instance normalized rail fill ratio", {0, 0}},
         {"telemetry.angular_side_gauge.valid",
          "per-instance validity flag distinguishing missing Speed or Power from zero",
          {0, 0}}},
        {B::Metal, B::Dx12, B::Vulkan, B::Gl},
        {},
        2};
    return m;
}

const RecipeManifest& speed_trail_manifest() {
    static const RecipeManifest m{
        "kelvo.recipe.speed_trail.v1",
        "Speed Trail",
        {0xcc7c4c035b99941eull},
        {F::Rgba8UnormSrgb, F::Bgra8UnormSrgb, F::Rgba8Unorm, F::Bgra8Unorm},
        {{"trail_target", "transparent particle trail render target", F::Rgba8Unorm}},
        {{"telemetry.speed_ratio", "normalized speed ratio used to scale particle density and speed", {0, 0}},
         {"telemetry.normalized_intensity", "normalized intensity used to color and stretch the trail", {0, 0}},
         {"telemetry.valid_flags", "telemetry validity flags for missing-data fallback", {1, 1}}},
        {B::Metal, B::Dx12, B::Vulkan, B::Gl},
        {},
        2};
    return m;
}

const RecipeManifest& voxel_luxe_manifest() {
    // Needs four groups, so the GL host passes only when its smallest namespace holds at least 32
    // bindings. The targets and inputs describe the recipe; check_capabilities does not read them.
    static const RecipeManifest m{
        "kelvo.recipe.voxel_luxe_speedometer.v1",
        "Voxel Luxe Speedometer",
        {},
        {F::Rgba16Float, F::Rgba8UnormSrgb, F::Bgra8UnormSrgb, F::Rgba8Unorm, F::Bgra8Unorm},
        {{"voxel_luxe_target", "post-processed Voxel Luxe output before the host blit", F::Rgba8UnormSrgb},
         {"voxel_luxe_velocity", "screen-space velocity buffer used by the temporal resolve", F::Rg16Float},
         {"voxel_luxe_taa_history", "temporal resolve history for premium 3D text quality", F::Rgba16Float},
         {"scene_color", "captured framebuffer used for clamped Voxel Luxe reflection tint", F::Rgba8Unorm}},
        {{"liquid_text.string", "formatted speed string rendered as premium 3D block text", {0, 0}},
         {"telemetry.valid_flags", "telemetry validity flags for missing-data fallback", {0, 0}},
         {"host.scene_color", "captured scene-color texture for clamped Voxel Luxe reflection tint", {0, 0}}},
        {B::Metal, B::Dx12, B::Vulkan, B::Gl},
        {},
        4};
    return m;
}

bool RecipeGate::allow(const RecipeManifest& manifest, const GpuCapabilities& caps) {
    auto report = check_capabilities(manifest, caps);
    if (!report) return true;
    auto text = report->to_string();
    // An empty last_ differs from any text, so the first refusal is logged. A passing check leaves
    // last_ alone, so the same refusal after it stays quiet.
    if (last_ != text) {
        corvanta::log::event(corvanta::log::Level::Warn, "corvanta::kelvo", "Kelvo effect unavailable; skipping GPU overlay",
                             {{"effect", std::string(manifest.name)}, {"error", text}});
        // Moved only after the log call has used the text.
        last_ = std::move(text);
    }
    return false;
}

}  // namespace kelvo
