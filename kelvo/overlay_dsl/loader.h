#pragma once
// Turns the bytes of an overlay document file into a checked document: the format from the file
// extension, the text into a value tree (YAML converted first), the strict key check, then the
// record readers, validation, then the glTF references. The first thing that is wrong ends the load as one error a user can act on.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/json/error.h"
#include "core/result.h"
#include "kelvo/overlay_dsl/asset_refs.h"
#include "kelvo/overlay_dsl/document.h"
#include "kelvo/overlay_dsl/strict_keys.h"
#include "kelvo/overlay_dsl/validation.h"

namespace kelvo::overlay_dsl {

enum class OverlayDocumentFormat { Json, Yaml };

struct OverlayDocumentLoadError {
    struct Json {
        json::ReadError error;
    };
    struct Yaml {
        std::string message;
    };
    struct YamlNormalize {
        std::string message;
    };
    struct Shape {
        std::string message;
        std::string hint;
        OverlayDocumentFormat format = OverlayDocumentFormat::Json;
    };
    using UnknownField = UnknownFieldError;
    using Invalid = OverlayDslValidationError;
    struct UnsupportedExtension {
        std::optional<std::string> extension;  // as written in the file name
        std::string hint;
    };
    struct FileRead {
        std::string message;
    };
    std::variant<Json, Yaml, YamlNormalize, Shape, UnknownField, Invalid, UnsupportedExtension, FileRead> detail;

    // The text shown to the user.
    std::string to_string() const;
};

template <typename T>
using LoadResult = tl::expected<T, OverlayDocumentLoadError>;

// Documents larger than this are refused before parsing: nothing a user writes comes near it,
// and a parser fed an unbounded file is a memory risk.
inline constexpr std::uintmax_t kMaxDocumentFileBytes = 16u * 1024u * 1024u;

// "json"/"cvoverlay.json" -> Json; "yaml"/"yml"/"cvoverlay" -> Yaml (leading dots dropped, ASCII
// case ignored); anything else -> nothing.
std::optional<OverlayDocumentFormat> document_format_from_extension(std::string_view extension);

// The text after the last '.' of the final path component; nothing for a name without a dot, a
// name whose only dot leads it, "..", or an extension that is not valid UTF-8.
std::optional<std::string> document_extension(const std::filesystem::path& path);

LoadResult<OverlayDslDocument> check_strict_fields_and_deserialize(const json::Value& tree, OverlayDocumentFormat format);
LoadResult<OverlayDslDocument> parse_document_text(std::string_view bytes, OverlayDocumentFormat format);
struct LoadedOverlayDocument {
    OverlayDslDocument document;
    std::vector<ResolvedGltfAsset> gltf_assets;  // in the order of the document's assets
};

// Parses, then resolves the glTF references against the roots.
LoadResult<LoadedOverlayDocument> load_document_bytes(std::string_view bytes, OverlayDocumentFormat format,
                                                      const OverlayAssetRoots& roots);
// Picks the format from the path's extension, then loads the bytes.
LoadResult<LoadedOverlayDocument> load_document_file(std::string_view bytes, const std::filesystem::path& path,
                                                     const OverlayAssetRoots& roots = {});

// Reads a document file's bytes, refusing one above kMaxDocumentFileBytes before reading it all.
LoadResult<std::string> read_document_file(const std::filesystem::path& path);

}  // namespace kelvo::overlay_dsl
