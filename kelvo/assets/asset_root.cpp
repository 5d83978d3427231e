/*
 * Gathers what the process knows about its surroundings, turns that into an ordered list of
 * folders and returns the first that has the needed subfolders, along with where it came from.
 * Collecting the inputs is kept apart from the search, so the search can be run on made-up inputs.
 * If no folder fits, the error carries every path tried, in order.
 */
#include "kelvo/assets/asset_root.h"

#include <cstdlib>
#include <system_error>

#ifndef KELVO_SOURCE_DIR
// Without the build setting the last two candidates become the relative paths "assets" and
// "../../assets", which depend on the working folder.
#define KELVO_SOURCE_DIR ""
#endif

namespace kelvo::assets {

namespace fs = std::filesystem;

// Shown by these names in messages.
const char* to_string(AssetRootSource source) {
    switch (source) {
        case AssetRootSource::Environment: return "Environment";
        case AssetRootSource::BundleResources: return "MacOsBundleResources";
        case AssetRootSource::ExecutableDir: return "ExecutableDirectory";
        case AssetRootSource::ExecutableAssets: return "ExecutableAssetsDirectory";
        case AssetRootSource::WorkingDirAssets: return "CurrentDirectoryAssets";
        case AssetRootSource::SourceAssets: return "ManifestAssets";
        case AssetRootSource::WorkspaceAssets: return "WorkspaceAssets";
    }
    return "";
}

std::string AssetRootNotFound::to_string() const {
    std::string out = "Kelvo asset root not found; checked:\n";
    if (tried.empty()) return out + "    (no candidates)";
    for (std::size_t i = 0; i < tried.size(); ++i) out += (i ? "\n" : "") + std::string("    - ") + tried[i].string();
    return out;
}

AssetRootInputs current_asset_root_inputs() {
    AssetRootInputs in;
    if (const char* env = std::getenv("KELVO_ASSETS_DIR")) in.environment = env;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // A failed lookup leaves the optional empty, and the search then skips the candidates that
    // depend on it.
    if (!ec) in.executable = exe;
    const fs::path cwd = fs::current_path(ec);
    if (!ec) in.working_dir = cwd;
    in.source_dir = KELVO_SOURCE_DIR;
    return in;
}

tl::expected<AssetRoot, AssetRootNotFound> resolve_asset_root(const AssetRootInputs& in) {
    // The order is the priority: an earlier match hides all later ones.
    std::vector<std::pair<fs::path, AssetRootSource>> candidates;
    if (in.environment) candidates.emplace_back(fs::path(*in.environment), AssetRootSource::Environment);
    if (in.executable && in.executable->has_parent_path()) {
        const fs::path dir = in.executable->parent_path();
        // For a program in Kelvo.app/Contents/MacOS this adds Kelvo.app/Contents/Resources, ahead
        // of the program's own folder.
        if (dir.filename() == "MacOS" && dir.parent_path().filename() == "Contents")
            candidates.emplace_back(dir.parent_path() / "Resources", AssetRootSource::BundleResources);
        candidates.emplace_back(dir, AssetRootSource::ExecutableDir);
        candidates.emplace_back(dir / "assets", AssetRootSource::ExecutableAssets);
    }
    if (in.working_dir) candidates.emplace_back(*in.working_dir / "assets", AssetRootSource::WorkingDirAssets);
    candidates.emplace_back(in.source_dir / "assets", AssetRootSource::SourceAssets);
    candidates.emplace_back(in.source_dir / ".." / ".." / "assets", AssetRootSource::WorkspaceAssets);

    AssetRootNotFound err;
    for (const auto& [path, source] : candidates) {
        err.tried.push_back(path);
        // With an error code, a missing or unreadable folder counts as no match instead of
        // throwing and ending the search.
        std::error_code ec;
        if (fs::is_directory(path / "fonts", ec) && fs::is_directory(path / "matcaps", ec)) return AssetRoot{path, source};
    }
    return tl::unexpected(std::move(err));
}

tl::expected<AssetRoot, AssetRootNotFound> resolve_asset_root() { return resolve_asset_root(current_asset_root_inputs()); }

}  // namespace kelvo::assets
