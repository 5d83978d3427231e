#pragma once
// Finding the engine's own asset folder: the first candidate holding "fonts" and "matcaps".
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace kelvo::assets {

enum class AssetRootSource : std::uint8_t {
    Environment,
    BundleResources,
    ExecutableDir,
    ExecutableAssets,
    WorkingDirAssets,
    SourceAssets,
    WorkspaceAssets,
};
const char* to_string(AssetRootSource source);

struct AssetRoot {
    std::filesystem::path path;
    AssetRootSource source = AssetRootSource::Environment;
};

struct AssetRootNotFound {
    std::vector<std::filesystem::path> tried;
    std::string to_string() const;
};

struct AssetRootInputs {
    std::optional<std::string> environment;           // KELVO_ASSETS_DIR
    std::optional<std::filesystem::path> executable;  // the running program
    std::optional<std::filesystem::path> working_dir;
    std::filesystem::path source_dir;  // the engine's source folder, fixed at build time
};

// What this process sees: the environment, /proc/self/exe, the working folder and the build setting.
AssetRootInputs current_asset_root_inputs();
tl::expected<AssetRoot, AssetRootNotFound> resolve_asset_root(const AssetRootInputs& inputs);
tl::expected<AssetRoot, AssetRootNotFound> resolve_asset_root();

}  // namespace kelvo::assets
