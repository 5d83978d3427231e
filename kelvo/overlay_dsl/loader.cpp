/*
 * Takes an overlay document through a chain of steps that stops at the first error and returns it
 * as an OverlayDocumentLoadError. load_document_file picks the format and hands over to
 * load_document_bytes, which calls parse_document_text and then resolves the glTF references. Both
 * text forms become the same kind of value tree and meet in check_strict_fields_and_deserialize,
 * so JSON and YAML get the same checks from there on. No state is kept between calls. Reading the
 * file is a separate step: a caller gets the bytes from read_document_file and passes them in with
 * the path.
 */
#include "kelvo/overlay_dsl/loader.h"

#include "core/json/value.h"
#include "core/json/writer.h"
#include "core/regular_file.h"
#include "kelvo/overlay_dsl/yaml_tree.h"

namespace kelvo::overlay_dsl {
namespace {

constexpr std::string_view kExtensionHint = "use .json, .yaml, .yml, or .cvoverlay";

std::string join(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) out += ", ";
        out += names[i];
    }
    return out;
}

// The variant picks its alternative from the argument's type, so the findings and unknown-field
// errors of other modules can be wrapped without naming the alternative.
OverlayDocumentLoadError error(auto detail) { return OverlayDocumentLoadError{std::move(detail)}; }

}  // namespace

std::string OverlayDocumentLoadError::to_string() const {
    using E = OverlayDocumentLoadError;
    // One overload per alternative of detail: std::visit does not compile if one is left out, so a
    // new error kind needs its text here.
    struct Text {
        std::string operator()(const E::Json& e) const { return "invalid JSON overlay document: " + e.error.to_string(); }
        std::string operator()(const E::Yaml& e) const { return "invalid YAML overlay document: " + e.message; }
        std::string operator()(const E::YamlNormalize& e) const {
            return "invalid YAML overlay document: could not normalize YAML mapping: " + e.message;
        }
        std::string operator()(const E::Shape& e) const {
            return std::string("invalid ") + (e.format == OverlayDocumentFormat::Json ? "JSON" : "YAML") +
                   " overlay document shape: " + e.message + ". " + e.hint;
        }
        std::string operator()(const E::UnknownField& e) const {
            return "unknown field '" + e.field + "' at " + e.path + ". Expected one of: " + join(e.expected) + ". " + e.hint;
        }
        std::string operator()(const E::UnsupportedExtension& e) const {
            // Without a value here, document_extension found nothing usable, which includes an
            // extension that is not valid UTF-8.
            if (!e.extension) return "overlay document has no extension. " + e.hint;
            return "unsupported overlay document extension '" + *e.extension + "'. " + e.hint;
        }
        std::string operator()(const E::Invalid& e) const { return e.to_string(); }
        std::string operator()(const E::FileRead& e) const { return e.message; }
    };
    return std::visit(Text{}, detail);
}

std::optional<OverlayDocumentFormat> document_format_from_extension(std::string_view extension) {
    while (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    std::string lower(extension);
    // Folds ASCII letters only, independent of the locale; other bytes stay as they are and so
    // match no known name.
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // The two-part name matters only to callers that pass it themselves: for "a.cvoverlay.json"
    // document_extension returns just "json", which gives the same format.
    if (lower == "json" || lower == "cvoverlay.json") return OverlayDocumentFormat::Json;
    if (lower == "yaml" || lower == "yml" || lower == "cvoverlay") return OverlayDocumentFormat::Yaml;
    return std::nullopt;
}

// Our own rule rather than path::extension, whose dot is part of its result and whose treatment
// of names like ".json" is what this rule spells out.
std::optional<std::string> document_extension(const std::filesystem::path& path) {
    const std::string text = path.native();
    const auto slash = text.find_last_of('/');
    const std::string_view name = slash == std::string::npos ? std::string_view(text) : std::string_view(text).substr(slash + 1);
    // A path ending in a slash, such as "dir/", leaves an empty name here.
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    const auto dot = name.find_last_of('.');
    // The dot == 0 test makes ".json" a name without an extension, while "a.json" has its dot at 1
    // and yields "json".
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    const std::string_view ext = name.substr(dot + 1);
    if (!corvanta::json::is_valid_utf8(ext)) return std::nullopt;
    return std::string(ext);
}

// The key check runs before the record reader so that a misspelled key is reported with its path
// and the expected names. Validation comes last because it needs the typed document. The format
// does not affect the checks; it only words the Shape error.
LoadResult<OverlayDslDocument> check_strict_fields_and_deserialize(const json::Value& tree, OverlayDocumentFormat format) {
    if (auto e = check_strict_fields(tree)) return tl::unexpected(error(std::move(*e)));
    auto doc = read_value<OverlayDslDocument>(tree);
    if (!doc) {
        return tl::unexpected(error(OverlayDocumentLoadError::Shape{
            doc.error().message, "fix the field type, required field, or enum tag shown by the parser", format}));
    }
    if (auto valid = validate_document(*doc); !valid) return tl::unexpected(error(std::move(valid.error())));
    return std::move(*doc);
}

LoadResult<OverlayDslDocument> parse_document_text(std::string_view bytes, OverlayDocumentFormat format) {
    if (format == OverlayDocumentFormat::Json) {
        // A key given twice is an error here, as it is in the YAML form.
        auto tree = json::parse(bytes, json::DuplicateKeys::Refuse);
        if (!tree) return tl::unexpected(error(OverlayDocumentLoadError::Json{tree.error()}));
        return check_strict_fields_and_deserialize(*tree, format);
    }
    auto tree = yaml_to_tree(bytes);
    if (!tree) {
        // The stage separates text that is not YAML from YAML that parsed but could not be turned
        // into a value tree; the user sees a different message for each.
        if (tree.error().stage == YamlTreeError::Stage::Parse) {
            return tl::unexpected(error(OverlayDocumentLoadError::Yaml{tree.error().message}));
        }
        return tl::unexpected(error(OverlayDocumentLoadError::YamlNormalize{tree.error().message}));
    }
    return check_strict_fields_and_deserialize(*tree, format);
}

LoadResult<LoadedOverlayDocument> load_document_bytes(std::string_view bytes, OverlayDocumentFormat format,
                                                      const OverlayAssetRoots& roots) {
    auto doc = parse_document_text(bytes, format);
    if (!doc) return tl::unexpected(std::move(doc.error()));
    // Runs only on a document that has passed validation. Its findings are wrapped in the same
    // error type as validation findings, so both reach the user in one form.
    auto assets = resolve_gltf_asset_refs(*doc, roots);
    if (!assets) return tl::unexpected(error(OverlayDslValidationError{std::move(assets.error())}));
    return LoadedOverlayDocument{std::move(*doc), std::move(*assets)};
}

LoadResult<LoadedOverlayDocument> load_document_file(std::string_view bytes, const std::filesystem::path& path,
                                                     const OverlayAssetRoots& roots) {
    // The extension is settled before the bytes are looked at, so a wrong file name is reported
    // even when the content is broken too.
    const auto ext = document_extension(path);
    if (!ext) {
        return tl::unexpected(error(OverlayDocumentLoadError::UnsupportedExtension{std::nullopt, std::string(kExtensionHint)}));
    }
    const auto format = document_format_from_extension(*ext);
    if (!format) {
        return tl::unexpected(error(OverlayDocumentLoadError::UnsupportedExtension{*ext, std::string(kExtensionHint)}));
    }
    return load_document_bytes(bytes, *format, roots);
}

LoadResult<std::string> read_document_file(const std::filesystem::path& path) {
    // The limit is 16 * 1024 * 1024 = 16777216 bytes; a refusal comes back as a FileRead error
    // like other read failures.
    auto bytes = corvanta::read_regular_file(path, kMaxDocumentFileBytes);
    if (!bytes) {
        return tl::unexpected(error(OverlayDocumentLoadError::FileRead{"could not read overlay document " + path.string() + ": " +
                                                                       bytes.error().message}));
    }
    return std::move(*bytes);
}

}  // namespace kelvo::overlay_dsl
