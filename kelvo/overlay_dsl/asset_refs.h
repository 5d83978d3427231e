#pragma once
// glTF asset references: a uri must stay a plain relative path inside the project or preset root
// its asset names, and must name an existing file there.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "kelvo/overlay_dsl/document.h"
#include "kelvo/overlay_dsl/findings.h"

namespace kelvo::overlay_dsl {

struct OverlayAssetRoots {
    std::optional<std::filesystem::path> project;
    std::optional<std::filesystem::path> preset;
};

struct ResolvedGltfAsset {
    std::string id;
    std::optional<std::string> name;
    std::string uri;  // as written
    AssetBase base = AssetBase::Project;
    std::optional<std::string> scene;
    std::filesystem::path relative_path;
    std::filesystem::path absolute_path;
    bool operator==(const ResolvedGltfAsset&) const = default;
};

// The text after the last '.' of a file name; nothing for a name without a dot or whose only
// dot leads it.
std::optional<std::string_view> name_extension(std::string_view file_name);

// The normalised relative path of a uri, or nothing (with at most one finding at `path`).
std::optional<std::filesystem::path> check_gltf_asset_uri(const std::string& path, const std::string& id, const std::string& uri,
                                                          Findings& out);

tl::expected<std::vector<ResolvedGltfAsset>, Findings> resolve_gltf_asset_refs(const OverlayDslDocument& document,
                                                                               const OverlayAssetRoots& roots);

}  // namespace kelvo::overlay_dsl
