#pragma once
// What a recipe needs of the GPU, what the host offers, and the report when they do not meet.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gpu/adapter.h"
#include "gpu/format_names.h"

namespace kelvo {

namespace gpu = corvanta::gpu;

struct FeatureMask {
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
    [[nodiscard]] bool contains(const FeatureMask& m) const { return (lo & m.lo) == m.lo && (hi & m.hi) == m.hi; }
};

struct ManifestTarget {
    std::string_view name;
    std::string_view description;
    gpu::Format format;
};

struct ManifestInput {
    std::string_view name;
    std::string_view description;
    std::array<std::uint8_t, 2> kind{};
};

struct RequiredFeature {
    std::string_view name;
    FeatureMask mask;
};

struct RecipeManifest {
    std::string_view id;
    std::string_view name;
    std::vector<std::uint64_t> effect_ids;
    std::vector<gpu::Format> target_formats;  // empty: any
    std::vector<ManifestTarget> targets;
    std::vector<ManifestInput> inputs;
    std::vector<gpu::Backend> backends;  // empty: any
    std::vector<RequiredFeature> required_features;
    std::uint32_t max_bind_groups = 0;
};

struct GpuCapabilities {
    FeatureMask features;
    std::uint32_t max_bind_groups = 0;
    std::optional<gpu::Format> target_format;
    std::optional<gpu::Backend> backend;
    // GL hosts only: the context version and its vertex-stage storage blocks.
    std::optional<std::array<int, 2>> gl_version;
    std::optional<std::uint32_t> max_vertex_storage_blocks;
};

struct UnsupportedBackend {
    gpu::Backend backend;
    std::vector<gpu::Backend> supported;
};
struct UnsupportedTargetFormat {
    gpu::Format format;
    std::vector<gpu::Format> supported;
};
struct LimitTooLow {
    std::string name;
    std::uint64_t required = 0;
    std::uint64_t actual = 0;
};
struct MissingFeature {
    std::string name;
};
using CapabilityIssue = std::variant<UnsupportedBackend, UnsupportedTargetFormat, LimitTooLow, MissingFeature>;

[[nodiscard]] std::string to_string(const CapabilityIssue& issue);

struct CapabilityReport {
    std::string id;
    std::string name;
    std::vector<CapabilityIssue> issues;
    // "<name> (<id>) is unsupported by this GPU host:\n" then "  - <issue>\n" per issue.
    [[nodiscard]] std::string to_string() const;
};

// Issues in the order backend, target format, bind groups, features, then the GL host's own
// requirements (OpenGL 4.5 core, two vertex-stage storage blocks).
[[nodiscard]] std::optional<CapabilityReport> check_capabilities(const RecipeManifest& manifest, const GpuCapabilities& caps);

// Our GL host: backend Gl, target Rgba8Unorm, no features, four bind groups when every binding
// namespace holds the 32 bindings the group formula needs.
[[nodiscard]] GpuCapabilities gl_host_capabilities(const gpu::AdapterInfo& adapter);

[[nodiscard]] const RecipeManifest& angular_side_gauge_manifest();
[[nodiscard]] const RecipeManifest& speed_trail_manifest();
[[nodiscard]] const RecipeManifest& voxel_luxe_manifest();

// A host's gate before it builds a recipe: logs the report once per distinct text ("Kelvo effect
// unavailable; skipping GPU overlay") and answers whether the recipe may be built.
class RecipeGate {
public:
    bool allow(const RecipeManifest& manifest, const GpuCapabilities& caps);
    [[nodiscard]] const std::optional<std::string>& last_report() const { return last_; }

private:
    std::optional<std::string> last_;
};

}  // namespace kelvo
