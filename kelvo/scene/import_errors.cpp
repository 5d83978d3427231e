/*
 * Turns mesh and glTF import failures into readable text. Each error is a flat record whose kind
 * decides which of its fields are read, so whoever fills one must set the fields that its message
 * uses. A glTF error can wrap a mesh error or a list of scene diagnostics, and its text then
 * includes theirs.
 */
#include "kelvo/scene/import_errors.h"

namespace kelvo::scene {
namespace {

// The separator goes before each name except the first, so A and B give "A, B" and an empty list
// gives an empty string.
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
    return out;
}

// The check is needed because front() on an empty vector is undefined.
std::string first(const std::vector<std::string>& names) { return names.empty() ? std::string() : names.front(); }

}  // namespace

// The using declaration in the body is required, since the member's own name hides std::to_string.
// The three numbers change meaning with the kind: a NotFinite error for N with a = 3 and b = 1
// reads "N[3][1] must be finite".
std::string MeshError::to_string() const {
    using std::to_string;
    switch (kind) {
        case Kind::UnsupportedAttributes: return "unsupported mesh attributes: " + joined(attributes);
        case Kind::MissingAttribute: return "missing required mesh attribute: " + first(attributes);
        case Kind::EmptyAttribute: return "mesh attribute is empty: " + first(attributes);
        case Kind::LengthMismatch:
            return "mesh attribute length mismatch for " + first(attributes) + ": expected " + to_string(a) + ", got " +
                   to_string(b);
        case Kind::NotFinite: return first(attributes) + "[" + to_string(a) + "][" + to_string(b) + "] must be finite";
        case Kind::ZeroLength: return first(attributes) + "[" + to_string(a) + "] cannot be zero length";
        case Kind::IndexOutOfRange:
            return "mesh index " + to_string(a) + " references vertex " + to_string(b) + ", but vertex count is " + to_string(c);
        case Kind::InvalidBounds: return "mesh bounds must be finite and min must be less than or equal to max";
    }
    // Each enumerator returns above, so this is reached only by a value outside the enumeration.
    return {};
}

// Only the kind and text are set, which is all that the Unsupported message reads.
GltfImportError GltfImportError::unsupported_data(std::string text) {
    GltfImportError e;
    e.kind = Kind::Unsupported;
    e.text = std::move(text);
    return e;
}

// The shared index field holds the buffer number for this kind.
GltfImportError GltfImportError::unsupported_uri(std::uint64_t buffer, std::string uri) {
    GltfImportError e;
    e.kind = Kind::UnsupportedUri;
    e.index = buffer;
    e.text = std::move(uri);
    return e;
}

// Keeps just the diagnostics; to_string wraps them in a SceneError again to format them.
GltfImportError GltfImportError::invalid_scene(SceneError error) {
    GltfImportError e;
    e.kind = Kind::InvalidScene;
    e.scene_error = std::move(error.diagnostics);
    return e;
}

std::string GltfImportError::to_string() const {
    using std::to_string;
    // Built up front for the kinds that concern one primitive, where index is the mesh: index 2
    // and primitive 0 give "mesh 2 primitive 0".
    const std::string mp = "mesh " + to_string(index) + " primitive " + to_string(primitive);
    switch (kind) {
        case Kind::ReadFailed: return "failed to read glTF asset '" + text + "': " + detail;
        case Kind::ParseFailed: return "failed to parse glTF/GLB: " + text;
        case Kind::MissingBinChunk:
            return "glTF buffer " + to_string(index) + " references BIN data, but the GLB has no BIN chunk";
        case Kind::NoBaseDir:
            return "glTF buffer " + to_string(index) + " references external uri '" + text + "', but no base_dir was supplied";
        case Kind::UnsupportedUri:
            return "glTF buffer " + to_string(index) + " uses unsupported uri '" + text +
                   "'; use project-relative .bin or GLB BIN data";
        case Kind::BufferTooShort:
            return "glTF buffer " + to_string(index) + " byte length mismatch: expected at least " + to_string(expected) +
                   ", got " + to_string(actual);
        case Kind::Unsupported: return "unsupported glTF data: " + text;
        // Here detail carries the mode name, whereas a read failure uses it for the system's error
        // text.
        case Kind::UnsupportedMode: return mp + " uses unsupported mode " + detail + "; only triangles are supported";
        case Kind::UnsupportedAttributes: return mp + " uses unsupported attributes: " + joined(attributes);
        case Kind::MissingAttribute: return mp + " missing required attribute " + text;
        case Kind::MeshFailed: return mp + " import failed: " + mesh_error.to_string();
        case Kind::MissingScene: return "glTF scene " + to_string(index) + " does not exist";
        case Kind::MissingNode: return "glTF node " + to_string(index) + " does not exist";
        case Kind::MissingMesh: return "glTF mesh " + to_string(index) + " does not exist";
        // The nested text brings its own heading and a line for each diagnostic, so this message
        // spans several lines and ends in a newline.
        case Kind::InvalidScene: return "imported glTF scene is invalid: " + SceneError{scene_error}.to_string();
    }
    return {};
}

}  // namespace kelvo::scene
