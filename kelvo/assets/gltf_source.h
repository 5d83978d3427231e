#pragma once
// Reading a glTF asset's bytes safely, before any glTF reader sees them: the container is split,
// the JSON is scanned for buffer URIs and required extensions, and only plain relative files that
// stay under their folder are read, each with a size cap.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelvo/scene/import_errors.h"

namespace kelvo::assets {

using scene::GltfImportError;

inline constexpr std::uint64_t kMaxGltfFileBytes = 256ull << 20;
// Nodes of one asset: an instrument model has tens; each costs the glTF reader about a kilobyte.
inline constexpr std::size_t kMaxGltfNodes = 16384;

struct GltfContainer {
    std::string_view json;                // the whole text, or a GLB's JSON chunk
    std::optional<std::string_view> bin;  // a GLB's BIN chunk
    bool is_glb = false;
};

// Splits a GLB into its chunks; anything that does not start with the GLB magic is taken as JSON.
tl::expected<GltfContainer, GltfImportError> split_container(std::string_view bytes);

// The URI as a relative path when it is a plain relative file name, else nothing. Refused: any
// ':', a leading '/' or '\', and ".." components; '\' separators count as '/'.
std::optional<std::filesystem::path> plain_relative_uri(std::string_view uri);

struct BufferRef {
    std::uint64_t index = 0;
    std::optional<std::string> uri;
    std::uint64_t byte_length = 0;
};

// Scans the JSON: a parse failure, the first required extension, and any buffer URI that breaks the
// rule above fail here, before any file is opened.
tl::expected<std::vector<BufferRef>, GltfImportError> scan_buffers(std::string_view json);

// True when `path`, taken weakly canonical (links resolved), lies component-wise under `root`.
bool lies_under(const std::filesystem::path& path, const std::filesystem::path& root);

// Reads a whole file of at most kMaxGltfFileBytes.
tl::expected<std::string, GltfImportError> read_asset_file(const std::filesystem::path& path);

// Buffer data in buffer order: BIN chunk or files under `base_dir` that do not leave it.
tl::expected<std::vector<std::string>, GltfImportError> load_buffers(const GltfContainer& container,
                                                                     const std::vector<BufferRef>& buffers,
                                                                     const std::optional<std::filesystem::path>& base_dir);

}  // namespace kelvo::assets
