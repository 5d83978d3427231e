/*
 * Loads glTF models and keeps the imported scene and its uploaded meshes until the content of the
 * model or of a buffer file it names changes. Every load reads and hashes those files again; a
 * matching fingerprint saves the import and the upload, not the reading. Entries are keyed by the
 * resolved model path, so different links to one file share an entry.
 */
#include "kelvo/assets/gltf_cache.h"

#include <set>

#include "kelvo/assets/gltf_source.h"

namespace kelvo::assets {
namespace {

namespace fs = std::filesystem;

// A path that cannot be resolved comes back unchanged, so the later read fails and reports it by
// name.
fs::path canonical_or_same(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::canonical(p, ec);
    return ec ? p : c;
}

AssetError dependency(const fs::path& path, std::string error) {
    return {AssetError::Kind::GltfDependency, path, std::move(error)};
}

// A read failure of a dependency keeps the file-system text without the import wording.
AssetError read_error(const fs::path& path, const GltfImportError& e) {
    return dependency(path, e.kind == GltfImportError::Kind::ReadFailed ? e.detail : e.to_string());
}

// The lowest byte goes first whatever the machine's byte order: 258 becomes 02 01 and six zero
// bytes.
void put_le64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string AssetError::to_string() const {
    if (kind == Kind::GltfImport) return "glTF import failed for " + path.string() + ": " + error;
    return "glTF dependency read failed for " + path.string() + ": " + error;
}

std::uint64_t fnv1a64(std::string_view bytes, std::uint64_t hash) {
    // The unsigned type matters: a byte of 0x80 or more would otherwise be sign-extended and
    // disturb the upper bits of the hash. The multiplication wraps at 64 bits, as FNV-1a expects.
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

tl::expected<GltfFingerprint, AssetError> gltf_fingerprint(const fs::path& model) {
    auto bytes = read_asset_file(model);
    if (!bytes) return tl::unexpected(read_error(model, bytes.error()));
    // The set drops repeated buffer files and fixes the order, so the combined hash does not
    // depend on how the model lists them.
    std::set<fs::path> paths{model};
    auto import_error = [&](const GltfImportError& e) {
        return tl::unexpected(AssetError{AssetError::Kind::GltfImport, model, e.to_string()});
    };
    auto container = split_container(*bytes);
    if (!container) return import_error(container.error());
    auto refs = scan_buffers(container->json);
    if (!refs) return import_error(refs.error());
    const fs::path base = model.parent_path();
    for (const auto& r : *refs)
        if (r.uri) paths.insert(canonical_or_same(base / *plain_relative_uri(*r.uri)));
    GltfFingerprint fp;
    std::string combined;
    for (const auto& p : paths) {
        std::string data;
        // The model's bytes are already in memory and are reused, so the hash covers the same
        // bytes the buffer list was read from.
        if (p == model)
            data = std::move(*bytes);
        else {
            auto read = read_asset_file(p);
            if (!read) return tl::unexpected(read_error(p, read.error()));
            data = std::move(*read);
        }
        fp.files.push_back({p, data.size(), fnv1a64(data)});
        combined += p.string();
        put_le64(combined, data.size());
        put_le64(combined, fp.files.back().content_hash);
    }
    fp.combined_hash = fnv1a64(combined);
    return fp;
}

GltfCache::GltfCache(fs::path folder) : folder_(std::move(folder)) {}

tl::expected<LoadedGltf, AssetError> GltfCache::load(const fs::path& path, const std::string& label) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return tl::unexpected(dependency(path, "No such file or directory"));
    const fs::path model = canonical_or_same(path);
    // A link may point anywhere; only files inside the cache's folder are served.
    if (!folder_.empty() && !lies_under(model, folder_))
        return tl::unexpected(dependency(path, "the file lies outside the asset folder " + folder_.string()));
    auto fp = gltf_fingerprint(model);
    if (!fp) return tl::unexpected(fp.error());
    const std::string key = model.string();
    auto it = store_.find(key);
    // Comparing content instead of file times means that touching a file without changing it
    // causes no new import.
    if (it == store_.end() || !(it->second.fingerprint == *fp)) {
        auto doc = import_gltf_file(model);
        if (!doc) return tl::unexpected(AssetError{AssetError::Kind::GltfImport, model, doc.error().to_string()});
        ++imports_;
        // Filled on the side and stored only once every mesh is uploaded; a failure on the way
        // returns early and leaves any older entry in place.
        Entry entry;
        entry.fingerprint = *fp;
        for (const auto& m : doc->meshes)
            for (const auto& p : m.primitives) {
                const std::string name =
                    "gltf::" + key + "::mesh" + std::to_string(p.mesh_index) + "::primitive" + std::to_string(p.primitive_index);
                auto gpu = mesh::upload_mesh_data(name, p.mesh);
                if (!gpu) return tl::unexpected(AssetError{AssetError::Kind::GltfImport, model, gpu.error().message});
                entry.meshes[{p.mesh_index, p.primitive_index}] = std::move(*gpu);
            }
        entry.scene = std::make_shared<const ImportedGltf>(std::move(*doc));
        it = store_.insert_or_assign(key, std::move(entry)).first;
    }
    // The caller's label appears only in the returned names, so one entry serves many labels:
    // "hud" with mesh 0, primitive 1 gives "hud::mesh::0::primitive::1".
    LoadedGltf out{model, it->second.fingerprint, it->second.scene, {}};
    for (const auto& [mp, gpu] : it->second.meshes)
        out.meshes[label + "::mesh::" + std::to_string(mp.first) + "::primitive::" + std::to_string(mp.second)] = gpu;
    return out;
}

}  // namespace kelvo::assets
