/*
 * Turns the glTF assets of a document into file paths, or into a list of findings that say what to
 * correct. Each uri is first checked as text, then joined to the root its base selects, and only
 * then looked up on disk. One asset adds at most one finding and the loop goes on, so a single run
 * reports the problems of every glTF asset. The result is all or nothing: one finding discards the
 * paths already resolved.
 */
#include "kelvo/overlay_dsl/asset_refs.h"

#include <system_error>

#include "core/json/writer.h"
#include "core/text_helpers.h"

namespace kelvo::overlay_dsl {
namespace fs = std::filesystem;

namespace {

// These words go into findings and match the texts of AssetBase, so a hint can be followed
// literally in the document.
std::string_view base_word(AssetBase b) { return b == AssetBase::Project ? "project" : "preset"; }

// True when `path` lies component-wise under `root` (both already canonical).
bool lies_under(const fs::path& root, const fs::path& path) {
    // Whole components are compared because a text prefix would accept /a/project2/x under the
    // root /a/project.
    auto r = root.begin();
    auto p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // a trailing separator of the root
        if (p == path.end() || *r != *p) return false;
    }
    return true;
}

// The joined file exists, is a regular file and, with every link followed, is still inside the
// root: a link that leads out of the root counts as a missing file.
bool is_file_inside(const fs::path& root, const fs::path& joined) {
    // The error_code overloads turn a file system failure into false instead of an exception.
    std::error_code ec;
    if (!fs::is_regular_file(joined, ec) || ec) return false;
    // The root is resolved as well, since it may itself be reached through a link and would then
    // not match the resolved file.
    const fs::path real_root = fs::weakly_canonical(root, ec);
    if (ec) return false;
    const fs::path real_file = fs::weakly_canonical(joined, ec);
    if (ec) return false;
    return lies_under(real_root, real_file);
}

}  // namespace

// The view borrows from `name` and must not outlive it. "scene." gives an empty extension, not
// nothing.
std::optional<std::string_view> name_extension(std::string_view name) {
    const auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return name.substr(dot + 1);
}

std::optional<fs::path> check_gltf_asset_uri(const std::string& path, const std::string& id, const std::string& uri,
                                             Findings& out) {
    const std::string_view trimmed = corvanta::trim_space(uri);
    // A blank uri adds no finding, so the resolver skips that asset and can still succeed without
    // it.
    if (trimmed.empty()) return std::nullopt;
    const std::string head = "glTF asset '" + id;
    // Each tail begins with the quote that closes the id: for hero, "glTF asset 'hero' path must
    // be relative".
    auto fail = [&](std::string tail, std::string hint) {
        out.push_back({path, head + std::move(tail), std::move(hint)});
        return std::nullopt;
    };
    // The colon covers URI schemes and drive letters alike.
    if (trimmed.find_first_of(":?#") != std::string_view::npos) {
        return fail("' must use a project/preset-relative path",
                    "remove URI schemes, query strings, fragments, or drive prefixes from the asset uri");
    }
    // Backslashes are converted before the tests below, so "\a.glb" and "..\a.glb" meet the same
    // rules as their slash forms.
    std::string slashed(trimmed);
    for (char& c : slashed) {
        if (c == '\\') c = '/';
    }
    if (slashed.front() == '/') {
        return fail("' path must be relative", "store the path relative to the project or preset root");
    }
    fs::path relative;
    // A view into `slashed`, which must stay unchanged until the extension has been read.
    std::string_view last;
    // Empty and "." parts are dropped, so "models//./a.glb" becomes models/a.glb. Any ".." is
    // refused, even in "a/../b.glb", which would end up inside the root.
    for (std::size_t start = 0; start <= slashed.size();) {
        const auto slash = slashed.find('/', start);
        const std::size_t end = slash == std::string::npos ? slashed.size() : slash;
        const std::string_view part = std::string_view(slashed).substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            return fail("' path may not traverse parent directories",
                        "keep the asset inside the selected project or preset root");
        }
        relative /= fs::path(std::string(part));
        last = part;
    }
    if (relative.empty()) return fail("' path is empty", "point the asset uri at a .gltf or .glb file");
    const auto ext = name_extension(last);
    if (!ext || !corvanta::json::is_valid_utf8(*ext)) {
        return fail("' has no file extension", "use a .gltf or .glb asset uri");
    }
    // Only this copy is lowered, and only for ASCII letters: "Scene.GLB" passes and keeps its
    // spelling in the returned path.
    std::string lower(*ext);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (lower != "gltf" && lower != "glb") {
        return fail("' must use .gltf or .glb", "change the asset uri to a glTF JSON file or GLB container");
    }
    return relative;
}

tl::expected<std::vector<ResolvedGltfAsset>, Findings> resolve_gltf_asset_refs(const OverlayDslDocument& document,
                                                                               const OverlayAssetRoots& roots) {
    Findings findings;
    std::vector<ResolvedGltfAsset> resolved;
    for (std::size_t i = 0; i < document.assets.size(); ++i) {
        const auto& asset = document.assets[i];
        const auto* gltf = std::get_if<GltfAsset>(&asset.kind);
        if (!gltf) continue;
        // i counts assets of every kind, so a glTF asset after one image is reported as
        // assets[1].uri.
        const std::string path = "assets[" + std::to_string(i) + "].uri";
        auto relative = check_gltf_asset_uri(path, asset.id, gltf->uri, findings);
        if (!relative) continue;
        const auto& root = gltf->base == AssetBase::Project ? roots.project : roots.preset;
        const std::string word(base_word(gltf->base));
        if (!root) {
            findings.push_back(
                {path, word + " root is required for glTF asset '" + asset.id + "'",
                 "provide a " + word + " root while loading this overlay or change assets[" + std::to_string(i) + "].base"});
            continue;
        }
        // Joining an absolute path would replace the root, which is why the uri has to pass its
        // check first.
        const fs::path joined = *root / *relative;
        if (!is_file_inside(*root, joined)) {
            findings.push_back({path, "glTF asset '" + asset.id + "' was not found at " + joined.string(),
                                "place the .gltf/.glb file there or update the asset uri"});
            continue;
        }
        // Keeps the uri as written beside the normalised path; the absolute path is the plain
        // join, with links left unresolved.
        resolved.push_back({asset.id, asset.name, gltf->uri, gltf->base, gltf->scene, *relative, joined});
    }
    if (!findings.empty()) return tl::unexpected(std::move(findings));
    return resolved;
}

}  // namespace kelvo::overlay_dsl
