/*
 * Turns glTF bytes, plain JSON or binary, into an ImportedGltf of scenes, nodes, image records and
 * triangle meshes, or a single GltfImportError. import_gltf_file reads the file and hands over to
 * import_gltf_bytes, which loads the buffers itself before tinygltf parses, so the reader gets
 * external data only through in-memory callbacks. After parsing, the images are listed and
 * over_budget weighs the whole asset before import_primitive decodes any geometry. Attribute and
 * index reads go through accessor_elements and view_bytes, which hold the range checks. The kind
 * of read error decides what follows: a broken range ends the import, while an optional attribute
 * that is merely unreadable gets generated data and a diagnostic.
 */
#include "kelvo/assets/gltf_import.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <set>
#include <tiny_gltf.h>
#include <variant>

#include "kelvo/assets/gltf_source.h"

namespace kelvo::assets {
namespace {

namespace fs = std::filesystem;
using Kind = GltfImportError::Kind;
using mesh::Vec2;
using mesh::Vec3;
using mesh::Vec4;

// The two numbers are the mesh and primitive position for errors tied to one primitive. Other
// callers leave them at 0, so a 0 does not by itself point at the first mesh.
GltfImportError error(Kind kind, std::string text = {}, std::uint64_t index = 0, std::uint64_t primitive = 0) {
    GltfImportError e;
    e.kind = kind;
    e.text = std::move(text);
    e.index = index;
    e.primitive = primitive;
    return e;
}

// Narrowing to float first gives the short form of a value that began as a float:
// 0.30000001192092896 prints as 0.3. The result's error code is not looked at because the shortest
// form of a float always fits in 64 characters.
std::string shortest(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
    return std::string(buf, r.ptr);
}

// The glTF reader's own decoding of buffer URIs, so the files it asks for can be matched.
std::string url_decoded(std::string_view s) {
    // A character that is not a hex digit counts as 0 and is not rejected, so "%G1" becomes the
    // byte 0x01.
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return 0;
    };
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A plus becomes a space, so "a+b.bin" and "a%20b.bin" decode to the same name.
        if (s[i] == '+')
            out += ' ';
        else if (s[i] == '%' && s.size() > i + 2) {
            // Both digits must be present: in "a%20b" they give 2 << 4 | 0 = 32, a space, while
            // the "%2" that ends "a%2" is copied as it stands.
            out += static_cast<char>((hex(s[i + 1]) << 4) | hex(s[i + 2]));
            i += 2;
        } else
            out += s[i];
    }
    return out;
}

// Files the reader may ask for: only the buffers we already checked and read, cut to their
// declared length (the reader wants exact sizes; the whole data is put back after parsing).
struct ServedFiles {
    // Keyed by the decoded URI, because that is the name the reader asks for. A key in any other
    // form would make the lookup miss and the parse fail.
    std::map<std::string, std::string> files;
};

// The user pointer is the ServedFiles local of import_gltf_bytes, so that object must stay alive
// until parsing has ended.
bool served_exists(const std::string& name, void* user) { return static_cast<ServedFiles*>(user)->files.count(name) > 0; }
// Handing the name back unchanged means no home folder or environment variable is expanded, and
// the lookup sees exactly the stored key.
std::string served_expand(const std::string& name, void*) { return name; }
bool served_read(std::vector<unsigned char>* out, std::string* err, const std::string& name, void* user) {
    const auto& files = static_cast<ServedFiles*>(user)->files;
    auto it = files.find(name);
    if (it == files.end()) {
        // The text is appended because the reader shares one error string across its steps.
        // import_gltf_bytes later trims the trailing line break.
        if (err) *err += "file '" + name + "' is not available\n";
        return false;
    }
    out->assign(it->second.begin(), it->second.end());
    return true;
}
// The callback table has a slot for writing, and importing has no use for it, so it refuses.
bool served_write(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not available\n";
    return false;
}

// Images are recorded, never decoded.
bool record_image(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // Returning true counts as a successful load, so image data cannot fail the import. The URI,
    // MIME type and buffer view that the importer needs are read from the model's own fields.
    return true;
}

// Triangles are left out because import_primitive accepts them before asking for a name. Null
// tells the caller to print the raw number instead.
const char* mode_name(int mode) {
    switch (mode) {
        case 0: return "Points";
        case 1: return "Lines";
        case 2: return "LineLoop";
        case 3: return "LineStrip";
        case 5: return "TriangleStrip";
        case 6: return "TriangleFan";
        default: return nullptr;
    }
}

// Which of the two numbers is larger depends on the check. A view that needs 48 bytes but has 40
// reports expected 48 and actual 40, while a count above its cap reports the cap as expected.
mesh::MeshError range_error(const std::string& name, std::uint64_t expected, std::uint64_t actual) {
    mesh::MeshError e;
    e.kind = mesh::MeshError::Kind::LengthMismatch;
    e.attributes = {name};
    e.a = expected;
    e.b = actual;
    return e;
}

// Zero doubles as the answer for an unknown type, and callers test for it before they use the size
// in any arithmetic.
std::size_t component_size(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_INT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
        default: return 0;
    }
}

// An accessor that exists but cannot be read as the attribute asks (wrong type, unknown
// component type, no data), with the reason in words.
struct Unreadable {
    std::string why;
};

// A failed accessor read: a range that does not fit (the mesh's length-mismatch error), a
// malformed accessor described in words, or one that cannot be read as asked.
using ReadError = std::variant<mesh::MeshError, std::string, Unreadable>;

// Used only in error text, where it completes the sentence "accessor 3 is VEC2, not VEC3".
const char* type_name(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR: return "SCALAR";
        case TINYGLTF_TYPE_VEC2: return "VEC2";
        case TINYGLTF_TYPE_VEC3: return "VEC3";
        case TINYGLTF_TYPE_VEC4: return "VEC4";
        case TINYGLTF_TYPE_MAT2: return "MAT2";
        case TINYGLTF_TYPE_MAT3: return "MAT3";
        case TINYGLTF_TYPE_MAT4: return "MAT4";
        default: return "of an unknown type";
    }
}

// A read has three outcomes: a value, an empty optional when the primitive does not name the data,
// or a ReadError. Callers must test the expected first and the optional second.
template <class T>
using Read = tl::expected<std::optional<T>, ReadError>;

// The checked elements of an accessor: `count` elements `stride` bytes apart from `base`.
// Sparse accessors are decoded into `owned`, which `base` then points into.
struct Elements {
    // Points into the model's buffer for a dense accessor, so the model must outlive it, or into
    // `owned` for a sparse one. Moving an Elements keeps the pointer valid because the vector's
    // storage moves along; a copy would still point into the source's vector.
    const unsigned char* base = nullptr;
    std::size_t stride = 0;
    std::size_t count = 0;
    // Kept beside the bytes so that callers decode with the type that the range check was made
    // for.
    int component_type = 0;
    std::vector<unsigned char> owned;
};

// Start of `count` elements of `elem` bytes, `stride` apart, at `offset` in a buffer view, once every
// byte of them lies in the view and the view in its buffer. Nothing: no such view or buffer.
tl::expected<std::optional<const unsigned char*>, mesh::MeshError> view_bytes(const tinygltf::Model& model, int view_index,
                                                                              std::uint64_t offset, std::uint64_t count,
                                                                              std::uint64_t elem, std::uint64_t stride,
                                                                              const std::string& name) {
    // The indices come straight from the document and may be negative or past the end. Both cases
    // give an empty optional so that each caller can word its own message.
    if (view_index < 0 || static_cast<std::size_t>(view_index) >= model.bufferViews.size()) return std::nullopt;
    const auto& view = model.bufferViews[static_cast<std::size_t>(view_index)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) return std::nullopt;
    const auto& buffer = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    std::uint64_t view_end = 0;
    // The view is checked against the real buffer data, not the declared buffer length. The
    // overflow test matters because a huge offset plus a length could otherwise wrap round to a
    // small end that passes.
    if (__builtin_add_overflow(static_cast<std::uint64_t>(view.byteOffset), static_cast<std::uint64_t>(view.byteLength),
                               &view_end) ||
        view_end > buffer.size())
        return tl::unexpected(range_error(name, view_end, buffer.size()));
    // This must come before the span is worked out, since count - 1 would wrap for zero elements.
    // The offset is not looked at here, and the returned pointer must not be read.
    if (count == 0) return buffer.data() + view.byteOffset;
    // The last element needs only its own bytes, not a whole stride, so trailing padding may be
    // absent. Three 12-byte elements with stride 16 at offset 4 need 2 * 16 + 12 + 4 = 48 bytes of
    // the view.
    std::uint64_t span = 0, need = 0;
    if (__builtin_mul_overflow(count - 1, stride, &span) || __builtin_add_overflow(span, elem, &span) ||
        __builtin_add_overflow(span, offset, &need) || need > view.byteLength)
        return tl::unexpected(range_error(name, need, view.byteLength));
    return buffer.data() + view.byteOffset + offset;
}

// Narrower than component_size because sparse indices may only be unsigned. Signed and float types
// give 0, which apply_sparse refuses.
std::size_t sparse_index_size(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return 4;
        default: return 0;
    }
}

// Substitutes the sparse values into `out`, whose `owned` holds the base elements (or zeros).
tl::expected<void, ReadError> apply_sparse(const tinygltf::Model& model, int index, const tinygltf::Accessor& acc,
                                           std::size_t elem, const std::string& name, Elements& out) {
    const auto& sp = acc.sparse;
    const std::string what = name + " accessor " + std::to_string(index) + " ";
    auto fail = [&](std::string text) { return tl::unexpected(ReadError(what + text)); };
    // Strictly increasing indices below acc.count can never number more than acc.count, so a
    // larger count is refused before any view is touched. The negative test has to come first
    // because the cast would turn -1 into a huge number.
    if (sp.count < 0 || static_cast<std::uint64_t>(sp.count) > acc.count)
        return fail("has " + std::to_string(sp.count) + " sparse values for " + std::to_string(acc.count) + " elements");
    const std::size_t isize = sparse_index_size(sp.indices.componentType);
    if (isize == 0)
        return fail("uses sparse index component type " + std::to_string(sp.indices.componentType) +
                    "; only unsigned byte, short and int are allowed");
    // Both offsets are cast to unsigned below, so a negative one has to be caught while its sign
    // is still visible.
    if (sp.indices.byteOffset < 0 || sp.values.byteOffset < 0) return fail("has a negative sparse byte offset");
    const auto count = static_cast<std::uint64_t>(sp.count);
    // The element size is passed as the stride too, which makes view_bytes check a tightly packed
    // run of indices.
    auto indices =
        view_bytes(model, sp.indices.bufferView, static_cast<std::uint64_t>(sp.indices.byteOffset), count, isize, isize, name);
    if (!indices) return tl::unexpected(ReadError(indices.error()));
    // An error means the range does not fit; an empty optional means the view or its buffer does
    // not exist. The two are reported differently.
    if (!*indices)
        return fail("names sparse indices in bufferView " + std::to_string(sp.indices.bufferView) + ", which cannot be read");
    // Sparse views are tightly packed by definition, whatever stride they declare.
    auto values =
        view_bytes(model, sp.values.bufferView, static_cast<std::uint64_t>(sp.values.byteOffset), count, elem, elem, name);
    if (!values) return tl::unexpected(ReadError(values.error()));
    if (!*values)
        return fail("names sparse values in bufferView " + std::to_string(sp.values.bufferView) + ", which cannot be read");
    std::uint64_t previous = 0;
    for (std::uint64_t k = 0; k < count; ++k) {
        // The bytes are copied out through memcpy below because an offset from the file need not
        // be aligned for a 16-bit or 32-bit load.
        const unsigned char* p = **indices + k * isize;
        std::uint64_t at = 0;
        if (isize == 1)
            at = *p;
        else if (isize == 2) {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            at = v;
        } else {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            at = v;
        }
        // This guards the write at the end of the loop: `owned` holds exactly acc.count elements,
        // so for 10 elements the highest index allowed is 9.
        if (at >= acc.count)
            return fail("has sparse index " + std::to_string(at) + " at position " + std::to_string(k) + ", past its " +
                        std::to_string(acc.count) + " elements");
        // Strictly increasing indices also rule out two values for one element.
        if (k > 0 && at <= previous)
            return fail("has sparse index " + std::to_string(at) + " at position " + std::to_string(k) + " after " +
                        std::to_string(previous) + "; sparse indices must strictly increase");
        previous = at;
        // Elements already substituted stay changed if a later index fails. That is harmless
        // because accessor_elements drops the whole result on error.
        std::memcpy(out.owned.data() + at * elem, **values + k * elem, elem);
    }
    return {};
}

// Turns an accessor index into a checked run of elements, either borrowed from the buffer or, for
// a sparse accessor, copied and patched. On success the optional is always filled. What cannot be
// read as asked gives Unreadable; a count or byte range that does not fit gives the
// length-mismatch error. Callers rely on that split, since only the first may be replaced with
// generated data.
Read<Elements> accessor_elements(const tinygltf::Model& model, int index, int type, const std::string& name,
                                 std::uint64_t max_count) {
    const std::string what = "accessor " + std::to_string(index);
    auto unreadable = [&](std::string why) { return tl::unexpected(ReadError(Unreadable{what + " " + why})); };
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) return unreadable("does not exist");
    const auto& acc = model.accessors[static_cast<std::size_t>(index)];
    if (acc.type != type) return unreadable(std::string("is ") + type_name(acc.type) + ", not " + type_name(type));
    const std::size_t csize = component_size(acc.componentType);
    if (csize == 0) return unreadable("has the unknown component type " + std::to_string(acc.componentType));
    // Checked before any memory is taken, because a sparse accessor can state a large count with
    // no buffer data behind it. The cap also bounds the count * elem product used below.
    if (acc.count > max_count) return tl::unexpected(ReadError(range_error(name, max_count, acc.count)));
    // tinygltf numbers VEC2, VEC3 and VEC4 as 2, 3 and 4, so the type is its own component count,
    // while SCALAR has a separate code. Matrix codes do not follow this, so `type` must be a
    // scalar or vector. A VEC3 of unsigned shorts gives 3 * 2 = 6 bytes.
    const std::uint64_t components = type == TINYGLTF_TYPE_SCALAR ? 1 : static_cast<std::uint64_t>(type);
    const std::uint64_t elem = components * csize;
    Elements out;
    out.count = acc.count;
    out.component_type = acc.componentType;
    out.stride = elem;
    // Without a view a sparse accessor starts from zeros; a dense one has nothing to read.
    if (acc.bufferView >= 0 || !acc.sparse.isSparse) {
        if (acc.bufferView < 0) return unreadable("has no bufferView");
        if (static_cast<std::size_t>(acc.bufferView) >= model.bufferViews.size())
            return unreadable("names bufferView " + std::to_string(acc.bufferView) + ", which does not exist");
        const auto& view = model.bufferViews[static_cast<std::size_t>(acc.bufferView)];
        // A stride of 0 means that none was declared, and the elements then follow each other
        // without gaps.
        const std::uint64_t stride = view.byteStride ? view.byteStride : elem;
        // A stride shorter than one element would make neighbours overlap, so it is refused as a
        // range that does not fit.
        if (stride < elem) return tl::unexpected(ReadError(range_error(name, elem, stride)));
        auto base = view_bytes(model, acc.bufferView, acc.byteOffset, acc.count, elem, stride, name);
        if (!base) return tl::unexpected(ReadError(base.error()));
        // The view index was checked just above, so an empty result can only mean that the view
        // names a buffer which does not exist.
        if (!*base) return unreadable("names a bufferView whose buffer does not exist");
        out.base = **base;
        out.stride = stride;
    }
    if (!acc.sparse.isSparse) return out;
    // Zero-filling matters when there is no buffer view, since elements that the sparse part does
    // not name must then read as 0.
    out.owned.assign(acc.count * elem, 0);
    // Interleaved base data is packed tightly on the way, so that apply_sparse can address element
    // i at i * elem.
    if (out.base)
        for (std::size_t i = 0; i < acc.count; ++i) std::memcpy(out.owned.data() + i * elem, out.base + i * out.stride, elem);
    if (auto applied = apply_sparse(model, index, acc, elem, name, out); !applied) return tl::unexpected(applied.error());
    // Until now `base` and `stride` still describe the original view. Both must switch together,
    // or the caller would read the data without the substituted values or step through it at the
    // wrong distance.
    out.base = out.owned.data();
    out.stride = elem;
    return out;
}

// Converts one stored component to float. Normalized integers map onto 0 to 1 or -1 to 1: an
// unsigned byte of 255 gives 1, and a signed byte of 127 gives 1.
float component(const unsigned char* p, int type, bool normalized) {
    // The argument serves only to pick the type. Copying the bytes avoids an unaligned read.
    auto load = [&](auto v) {
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return load(float{});
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? load(std::uint8_t{}) / 255.0f : load(std::uint8_t{});
        case TINYGLTF_COMPONENT_TYPE_BYTE:
            // A signed range has one more negative value than positive: -128 / 127 is about
            // -1.008, so the clamp brings it back to -1.
            return normalized ? std::max(load(std::int8_t{}) / 127.0f, -1.0f) : load(std::int8_t{});
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return normalized ? load(std::uint16_t{}) / 65535.0f : load(std::uint16_t{});
        case TINYGLTF_COMPONENT_TYPE_SHORT:
            return normalized ? std::max(load(std::int16_t{}) / 32767.0f, -1.0f) : load(std::int16_t{});
        // The 32-bit integer types end up here. read_floats refuses them before decoding, so it
        // never gets this 0.
        default: return 0.0f;
    }
}

// Nothing: no such attribute. An attribute that cannot be read fails with Unreadable.
template <std::size_t N>
Read<std::vector<std::array<float, N>>> read_floats(const tinygltf::Model& model, const std::map<std::string, int>& attrs,
                                                    const std::string& name, bool allow_ints, std::uint64_t max_count) {
    auto it = attrs.find(name);
    if (it == attrs.end()) return std::nullopt;
    // The vector width asked for fixes the accessor type, and accessor_elements refuses an
    // accessor of any other type.
    const int type = N == 2 ? TINYGLTF_TYPE_VEC2 : N == 3 ? TINYGLTF_TYPE_VEC3 : TINYGLTF_TYPE_VEC4;
    // The component type is checked before anything is decoded or charged.
    if (it->second >= 0 && static_cast<std::size_t>(it->second) < model.accessors.size()) {
        const auto& acc = model.accessors[static_cast<std::size_t>(it->second)];
        const int ct = acc.componentType;
        // An unknown component type, size 0, is let through so that accessor_elements can name it.
        // Because this test runs before the count check, a NORMAL stored as shorts is Unreadable,
        // and so replaced, even when it is also longer than the positions.
        if (component_size(ct) != 0 && ct != TINYGLTF_COMPONENT_TYPE_FLOAT &&
            !(allow_ints && acc.normalized && ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT && ct != TINYGLTF_COMPONENT_TYPE_INT))
            return tl::unexpected(
                ReadError(Unreadable{"accessor " + std::to_string(it->second) + " has component type " + std::to_string(ct) +
                                     (allow_ints ? "; expected float or normalized integers" : "; expected float")}));
    }
    auto span = accessor_elements(model, it->second, type, name, max_count);
    if (!span) return tl::unexpected(std::move(span).error());
    if (!*span) return std::nullopt;
    // Indexing is sound here because accessor_elements succeeded, which proves that the index is
    // in range. The accessor is needed again for its normalized flag.
    const auto& acc = model.accessors[static_cast<std::size_t>(it->second)];
    const int ct = (*span)->component_type;
    const std::size_t csize = component_size(ct);
    std::vector<std::array<float, N>> out((*span)->count);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned char* p = (*span)->base + i * (*span)->stride;
        // Components of one element are adjacent whatever the stride between elements: y of a
        // float VEC3 sits 4 bytes after x.
        for (std::size_t k = 0; k < N; ++k) out[i][k] = component(p + k * csize, ct, acc.normalized);
    }
    return out;
}

// Widens the index list to 32 bits. A negative accessor number is how the model says that a
// primitive has no indices, so it gives the empty optional and not an error.
Read<std::vector<std::uint32_t>> read_indices(const tinygltf::Model& model, int index) {
    if (index < 0) return std::nullopt;
    // Indices have a cap of their own because their number is independent of the vertex count.
    auto span = accessor_elements(model, index, TINYGLTF_TYPE_SCALAR, "indices", kMaxPrimitiveIndices);
    if (!span) return tl::unexpected(std::move(span).error());
    if (!*span) return std::nullopt;
    const int ct = (*span)->component_type;
    std::vector<std::uint32_t> out((*span)->count);
    // The component type is looked at once per element, so an accessor with no elements gives an
    // empty list whatever its type.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned char* p = (*span)->base + i * (*span)->stride;
        if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE)
            out[i] = *p;
        else if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            out[i] = v;
        } else if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
            std::memcpy(&out[i], p, 4);
        else
            return tl::unexpected(ReadError(Unreadable{"accessor " + std::to_string(index) + " has component type " +
                                                       std::to_string(ct) + "; expected an unsigned integer type"}));
    }
    return out;
}

// Gives the node's local transform in column-major order, the order glTF uses. An explicit matrix
// wins, and translation, rotation and scale are then not looked at.
scene::Mat4 node_matrix(const tinygltf::Node& n) {
    scene::Mat4 m{};
    if (n.matrix.size() == 16) {
        for (int i = 0; i < 16; ++i) m[static_cast<std::size_t>(i)] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
        return m;
    }
    // Each part that is absent or has the wrong length falls back to its identity: no translation,
    // the quaternion 0, 0, 0, 1 and a scale of 1.
    const double tx = n.translation.size() == 3 ? n.translation[0] : 0, ty = n.translation.size() == 3 ? n.translation[1] : 0,
                 tz = n.translation.size() == 3 ? n.translation[2] : 0;
    const double qx = n.rotation.size() == 4 ? n.rotation[0] : 0, qy = n.rotation.size() == 4 ? n.rotation[1] : 0,
                 qz = n.rotation.size() == 4 ? n.rotation[2] : 0, qw = n.rotation.size() == 4 ? n.rotation[3] : 1;
    const double sx = n.scale.size() == 3 ? n.scale[0] : 1, sy = n.scale.size() == 3 ? n.scale[1] : 1,
                 sz = n.scale.size() == 3 ? n.scale[2] : 1;
    // The rotation matrix of a unit quaternion, stored column by column. A quarter turn about z,
    // about (0, 0, 0.707, 0.707), gives a first column of 0, 1, 0, so x turns into y.
    const double r[9] = {1 - 2 * (qy * qy + qz * qz), 2 * (qx * qy + qz * qw),     2 * (qx * qz - qy * qw),
                         2 * (qx * qy - qz * qw),     1 - 2 * (qx * qx + qz * qz), 2 * (qy * qz + qx * qw),
                         2 * (qx * qz + qy * qw),     2 * (qy * qz - qx * qw),     1 - 2 * (qx * qx + qy * qy)};
    const double s[3] = {sx, sy, sz};
    // Scaling whole columns applies the scale before the rotation, which is the order glTF
    // prescribes. Scaling rows instead would stretch along the parent's axes.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) m[static_cast<std::size_t>(c * 4 + row)] = static_cast<float>(r[c * 3 + row] * s[c]);
    // The fourth column starts at 12 and holds the translation. Entries 3, 7 and 11 are not
    // written and keep their initial value.
    m[12] = static_cast<float>(tx);
    m[13] = static_cast<float>(ty);
    m[14] = static_cast<float>(tz);
    m[15] = 1.0f;
    return m;
}

// The reader leaves a missing string empty, so absent and empty names are treated alike.
std::optional<std::string> named(const std::string& s) { return s.empty() ? std::nullopt : std::optional(s); }

// Follows texture to source image to that image's key. `images` must be in the same order as the
// model's images, which import_gltf_bytes ensures by filling it before any primitive is imported.
std::optional<std::string> texture_key(const tinygltf::Model& model, const std::vector<ImportedImage>& images, int texture) {
    if (texture < 0 || static_cast<std::size_t>(texture) >= model.textures.size()) return std::nullopt;
    const int source = model.textures[static_cast<std::size_t>(texture)].source;
    if (source < 0 || static_cast<std::size_t>(source) >= images.size()) return std::nullopt;
    return images[static_cast<std::size_t>(source)].key;
}

// Runs once for each primitive, so a material shared by two primitives adds its notes twice.
// Settings that the renderer does not apply are still noted, and do not fail the import.
ImportedMaterial reduce_material(const tinygltf::Model& model, const std::vector<ImportedImage>& images, int index,
                                 const std::string& prim_path, std::vector<GltfDiagnostic>& notes) {
    ImportedMaterial out;
    // Covers both a primitive without a material and a number past the end of the list. The notes
    // use the primitive's path because there is no material to point at.
    if (index < 0 || static_cast<std::size_t>(index) >= model.materials.size()) {
        // The glTF default material: every slot empty.
        for (const char* slot :
             {"baseColorTexture", "metallicRoughnessTexture", "normalTexture", "occlusionTexture", "emissiveTexture"})
            notes.push_back({prim_path + ".material." + slot,
                             std::string(slot) + " is missing; Kelvo will use the deterministic glTF fallback texture",
                             GltfDiagnostic::Severity::Info});
        return out;
    }
    const auto& m = model.materials[static_cast<std::size_t>(index)];
    const std::string mp = "materials[" + std::to_string(index) + "]";
    const auto& pbr = m.pbrMetallicRoughness;
    // Ties a slot's glTF name to the field it fills, so that one loop can treat all the slots
    // alike. The pointer refers to `out`, so the table must not outlive this call.
    struct Slot {
        const char* name;
        int texture;
        int tex_coord;
        std::optional<std::string>* key;
    };
    const Slot slots[] = {
        {"baseColorTexture", pbr.baseColorTexture.index, pbr.baseColorTexture.texCoord, &out.base_color_texture},
        {"metallicRoughnessTexture", pbr.metallicRoughnessTexture.index, pbr.metallicRoughnessTexture.texCoord,
         &out.metallic_roughness_texture},
        {"normalTexture", m.normalTexture.index, m.normalTexture.texCoord, &out.normal_texture},
        {"occlusionTexture", m.occlusionTexture.index, m.occlusionTexture.texCoord, &out.occlusion_texture},
        {"emissiveTexture", m.emissiveTexture.index, m.emissiveTexture.texCoord, &out.emissive_texture},
    };
    for (const auto& s : slots) {
        if (s.texture >= 0) {
            // The texture is still kept when it asks for another UV set; the note only warns that
            // it will be sampled with the first.
            if (s.tex_coord != 0)
                notes.push_back({mp + "." + s.name + ".texCoord",
                                 "uses TEXCOORD_" + std::to_string(s.tex_coord) +
                                     "; Kelvo currently imports TEXCOORD_0 and will sample this texture with TEXCOORD_0"});
            *s.key = texture_key(model, images, s.texture);
        } else {
            notes.push_back({mp + "." + s.name,
                             std::string(s.name) + " is missing; Kelvo will use the deterministic glTF fallback texture",
                             GltfDiagnostic::Severity::Info});
        }
    }
    // The tolerance ignores rounding noise: a scale of 1.0000001 adds no note, 0.8 does. Without a
    // texture the scale has no effect, so it is not mentioned.
    if (m.normalTexture.index >= 0 && std::fabs(m.normalTexture.scale - 1.0) > 1e-6)
        notes.push_back({mp + ".normalTexture.scale", "normal texture scale " + shortest(m.normalTexture.scale) +
                                                          " is recorded but not applied by the current mesh pass"});
    if (m.occlusionTexture.index >= 0 && std::fabs(m.occlusionTexture.strength - 1.0) > 1e-6)
        notes.push_back({mp + ".occlusionTexture.strength", "occlusion texture strength " +
                                                                shortest(m.occlusionTexture.strength) +
                                                                " is recorded but not applied by the current mesh pass"});
    // Other modes, opaque among them, leave both alpha fields at the defaults of ImportedMaterial.
    if (m.alphaMode == "MASK" || m.alphaMode == "BLEND") {
        out.alpha_mode = m.alphaMode == "MASK" ? AlphaMode::Mask : AlphaMode::Blend;
        // Stored for Blend as well, although in glTF the cutoff has a meaning only for Mask.
        out.alpha_cutoff = static_cast<float>(m.alphaCutoff);
        notes.push_back({mp + ".alphaMode", std::string(m.alphaMode == "MASK" ? "Mask" : "Blend") +
                                                " alpha mode is recorded but not rendered by the current mesh pass"});
    }
    if (m.doubleSided)
        notes.push_back({mp + ".doubleSided", "double-sided rendering is recorded but not rendered by the current mesh pass"});
    out.index = static_cast<std::size_t>(index);
    out.name = named(m.name);
    // The factor is a vector of whatever length the document gave. A shorter one leaves the
    // remaining channels at their defaults and is never read past its end.
    for (std::size_t k = 0; k < 4 && k < pbr.baseColorFactor.size(); ++k)
        out.base_color_factor[k] = static_cast<float>(pbr.baseColorFactor[k]);
    out.metallic_factor = static_cast<float>(pbr.metallicFactor);
    out.roughness_factor = static_cast<float>(pbr.roughnessFactor);
    for (std::size_t k = 0; k < 3 && k < m.emissiveFactor.size(); ++k)
        out.emissive_factor[k] = static_cast<float>(m.emissiveFactor[k]);
    out.double_sided = m.doubleSided;
    return out;
}

// Decodes one primitive into a finished mesh. The order matters: positions set the vertex count,
// indices come next because generated normals need them, and tangents follow because their
// fallback and repair need the normals. Notes go into the list as the work proceeds.
tl::expected<ImportedPrimitive, GltfImportError> import_primitive(const tinygltf::Model& model,
                                                                  const std::vector<ImportedImage>& images, std::size_t mi,
                                                                  std::size_t pi, std::vector<GltfDiagnostic>& notes) {
    const auto& prim = model.meshes[mi].primitives[pi];
    const std::string L = "meshes[" + std::to_string(mi) + "].primitives[" + std::to_string(pi) + "]";
    // The value -1 is what a tinygltf primitive holds when no mode has been set, and glTF's
    // default is triangles.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) {
        GltfImportError e = error(Kind::UnsupportedMode, {}, mi, pi);
        const char* name = mode_name(prim.mode);
        // A named mode reports its name. A number outside the glTF modes is printed as it is, so
        // mode 9 gives "9".
        e.detail = name ? name : std::to_string(prim.mode);
        return tl::unexpected(std::move(e));
    }
    if (!prim.targets.empty())
        return tl::unexpected(
            error(Kind::Unsupported, "mesh " + std::to_string(mi) + " primitive " + std::to_string(pi) + " uses morph targets"));
    // All offending names are gathered first so that one error lists them together. An extra set
    // such as COLOR_0 or TEXCOORD_1 refuses the primitive and is not silently dropped.
    std::vector<std::string> unsupported;
    for (const auto& [name, _] : prim.attributes)
        if (name != "POSITION" && name != "NORMAL" && name != "TANGENT" && name != "TEXCOORD_0") unsupported.push_back(name);
    if (!unsupported.empty()) {
        GltfImportError e = error(Kind::UnsupportedAttributes, {}, mi, pi);
        e.attributes = std::move(unsupported);  // map keys: sorted and unique
        return tl::unexpected(std::move(e));
    }
    auto mesh_failed = [&](mesh::MeshError me) {
        GltfImportError e = error(Kind::MeshFailed, {}, mi, pi);
        e.mesh_error = std::move(me);
        return tl::unexpected(std::move(e));
    };
    // A malformed accessor fails as the reader's own refusal would; one that cannot be read as
    // asked fails naming the accessor and why.
    auto read_failed = [&](ReadError re) {
        // A range that does not fit keeps its numbers and is reported as a mesh failure for this
        // primitive.
        if (auto* me = std::get_if<mesh::MeshError>(&re)) return mesh_failed(std::move(*me));
        // POSITION can be named outright because the other reads pass through optional_attr first,
        // which turns their Unreadable errors into absence.
        if (auto* u = std::get_if<Unreadable>(&re))
            return tl::unexpected(error(Kind::ParseFailed, "mesh " + std::to_string(mi) + " primitive " + std::to_string(pi) +
                                                               " cannot read POSITION: " + u->why));
        return tl::unexpected(error(Kind::ParseFailed, std::get<std::string>(std::move(re))));
    };
    // An optional attribute that cannot be read is treated as absent (and generated).
    auto optional_attr = [](auto read) {
        // Only Unreadable is forgiven. A NORMAL of the wrong type is regenerated, but one whose
        // bytes run past its buffer still fails the import.
        if (!read && std::holds_alternative<Unreadable>(read.error())) read = std::nullopt;
        return read;
    };
    // Only float positions are accepted, and they are capped by the global vertex limit because no
    // other length is known yet.
    auto positions = read_floats<3>(model, prim.attributes, "POSITION", false, kMaxPrimitiveVertices);
    if (!positions) return read_failed(positions.error());
    if (!*positions) return tl::unexpected(error(Kind::MissingAttribute, "POSITION", mi, pi));
    const std::size_t n = (*positions)->size();
    const std::string count = std::to_string(n);

    auto indices = optional_attr(read_indices(model, prim.indices));
    if (!indices) return read_failed(indices.error());
    std::vector<std::uint32_t> idx;
    if (*indices)
        idx = std::move(**indices);
    else {
        idx = mesh::sequential_indices(n);
        notes.push_back(
            {L + ".indices", "indices are missing; generated sequential triangle indices for " + count + " vertices"});
    }
    // The other attributes must match the positions: a longer one fails before it is decoded.
    auto normals = optional_attr(read_floats<3>(model, prim.attributes, "NORMAL", false, n));
    if (!normals) return read_failed(normals.error());
    std::vector<Vec3> nrm;
    if (*normals)
        nrm = std::move(**normals);
    else {
        // Uses the indices settled above, whether from the file or generated, so the normals fit
        // the triangles that are really built.
        nrm = mesh::generated_normals(**positions, idx);
        notes.push_back(
            {L + ".attributes.NORMAL", "NORMAL is missing; generated deterministic vertex normals for " + count + " vertices"});
    }
    auto tangents = optional_attr(read_floats<4>(model, prim.attributes, "TANGENT", false, n));
    if (!tangents) return read_failed(tangents.error());
    std::vector<Vec4> tan;
    if (*tangents)
        tan = std::move(**tangents);
    else {
        tan = mesh::fallback_tangents(nrm);
        notes.push_back(
            {L + ".attributes.TANGENT", "TANGENT is missing; generated deterministic tangent frames for " + count + " vertices"});
    }
    // Runs on tangents from the file and on generated ones alike, and adds a note only when at
    // least one vertex was changed.
    if (const std::size_t k = mesh::repair_tangents(tan, nrm); k > 0)
        notes.push_back({L + ".attributes.TANGENT", "TANGENT contains " + std::to_string(k) +
                                                        " degenerate vertex tangent(s); regenerated deterministic "
                                                        "tangent frames for those vertices"});
    // The one attribute that may hold normalized integers: an unsigned short of 65535 becomes 1.0.
    auto uvs = optional_attr(read_floats<2>(model, prim.attributes, "TEXCOORD_0", true, n));
    if (!uvs) return read_failed(uvs.error());
    std::vector<Vec2> uv;
    if (*uvs)
        uv = std::move(**uvs);
    else {
        uv.assign(n, Vec2{0, 0});
        notes.push_back({L + ".attributes.TEXCOORD_0", "TEXCOORD_0 is missing; filled [0, 0] UVs for " + count + " vertices"});
    }
    // A POSITION accessor with no elements counts as a missing attribute. Since the test comes
    // after the other reads, a range error in one of those is reported first.
    if (n == 0) return tl::unexpected(error(Kind::MissingAttribute, "POSITION", mi, pi));
    mesh::MeshAttributes attrs;
    // The bounds have to be taken before the next line moves the positions away.
    attrs.bounds = mesh::position_bounds(**positions);
    attrs.positions = std::move(**positions);
    attrs.normals = std::move(nrm);
    attrs.tangents = std::move(tan);
    attrs.tex_coords_0 = std::move(uv);
    attrs.indices = std::move(idx);
    // The build is called on an rvalue and may consume the arrays, so `attrs` must not be used
    // afterwards.
    auto built = std::move(attrs).build();
    if (!built) return mesh_failed(built.error());
    ImportedPrimitive out;
    out.mesh = std::move(*built);
    out.mesh_index = mi;
    out.primitive_index = pi;
    // Left until the mesh is built, so the material's notes follow those about the attributes.
    out.material = reduce_material(model, images, prim.material, L, notes);
    return out;
}

// Bytes per vertex: POSITION, NORMAL, TANGENT and TEXCOORD_0 as floats, and as much again while
// the mesh is built from them; per index a 32-bit index, twice.
constexpr std::uint64_t kDecodedVertexBytes = 2 * (12 + 12 + 16 + 8);
// Together with the 96 bytes per vertex, 1000 vertices and 3000 indices are charged 96000 + 24000
// = 120000 bytes.
constexpr std::uint64_t kDecodedIndexBytes = 2 * 4;

// What decoding every primitive costs before anything is decoded (counts already capped, so
// nothing here overflows). A sparse accessor also takes a zero-filled copy of all its elements.
std::uint64_t decoded_bytes(const tinygltf::Model& model) {
    // Null for a missing or out-of-range accessor, which then costs nothing in the estimate.
    auto accessor = [&](int a) -> const tinygltf::Accessor* {
        return a >= 0 && static_cast<std::size_t>(a) < model.accessors.size() ? &model.accessors[static_cast<std::size_t>(a)]
                                                                              : nullptr;
    };
    auto sparse_copy = [&](const tinygltf::Accessor* acc) -> std::uint64_t {
        if (!acc || !acc->sparse.isSparse) return 0;
        // tinygltf's matrix codes lie above 16, so the clamp charges 16 components for them, the
        // size of the largest matrix. An unknown negative type is charged as 1.
        const std::uint64_t components =
            acc->type == TINYGLTF_TYPE_SCALAR ? 1 : static_cast<std::uint64_t>(std::clamp(acc->type, 1, 16));
        // An unknown component type is charged one byte instead of nothing. A sparse float VEC3
        // with 1000 elements costs 1000 * 3 * 4 = 12000 bytes.
        return acc->count * components * std::max<std::size_t>(component_size(acc->componentType), 1);
    };
    std::uint64_t bytes = 0;
    for (const auto& mesh : model.meshes) {
        for (const auto& prim : mesh.primitives) {
            std::uint64_t vertices = 0;
            if (auto it = prim.attributes.find("POSITION"); it != prim.attributes.end())
                if (const auto* acc = accessor(it->second)) vertices = acc->count;
            // Charged at the full vertex size even if the file lacks normals, tangents or UVs,
            // since import_primitive generates those arrays.
            bytes += vertices * kDecodedVertexBytes;
            for (const char* name : {"POSITION", "NORMAL", "TANGENT", "TEXCOORD_0"}) {
                // The others are read only up to the positions' length.
                if (auto it = prim.attributes.find(name); it != prim.attributes.end())
                    if (const auto* acc = accessor(it->second); acc && acc->count <= std::max<std::uint64_t>(vertices, 1))
                        bytes += sparse_copy(acc);
            }
            // A shared accessor is charged again for each primitive that uses it, because nothing
            // decoded is reused between primitives.
            if (const auto* acc = accessor(prim.indices)) bytes += acc->count * kDecodedIndexBytes + sparse_copy(acc);
        }
    }
    return bytes;
}

// The vertex and index caps hold for the whole asset, not per primitive: an accessor without
// buffer data (a sparse one starts from zeros) or one shared by many primitives costs memory that
// the file's size does not bound. Every primitive decodes its POSITION and indices accessors and
// the other attributes at the positions' length, so their counts tell the cost before any decoding.
std::optional<GltfImportError> over_budget(const tinygltf::Model& model) {
    std::uint64_t vertices = 0, indices = 0;
    // An accessor number that names nothing adds 0 here; import_primitive deals with it when it
    // reads the attribute.
    auto count_of = [&](int a) -> std::uint64_t {
        return a >= 0 && static_cast<std::size_t>(a) < model.accessors.size() ? model.accessors[static_cast<std::size_t>(a)].count
                                                                              : 0;
    };
    for (const auto& mesh : model.meshes) {
        for (const auto& prim : mesh.primitives) {
            // Two primitives that share an accessor of 60 positions add 120, because each decodes
            // its own copy.
            if (auto it = prim.attributes.find("POSITION"); it != prim.attributes.end()) vertices += count_of(it->second);
            indices += count_of(prim.indices);
        }
    }
    if (vertices > kMaxPrimitiveVertices)
        return error(Kind::ParseFailed, "the asset's primitives hold " + std::to_string(vertices) +
                                            " vertices in all; the limit is " + std::to_string(kMaxPrimitiveVertices));
    if (indices > kMaxPrimitiveIndices)
        return error(Kind::ParseFailed, "the asset's primitives hold " + std::to_string(indices) +
                                            " indices in all; the limit is " + std::to_string(kMaxPrimitiveIndices));
    // Must come after the two count checks, as the arithmetic in decoded_bytes relies on capped
    // counts. The shift by 20 rounds down to whole MiB, so an asset just over the limit can show
    // the same number as the limit.
    if (const std::uint64_t bytes = decoded_bytes(model); bytes > kMaxDecodedAssetBytes)
        return error(Kind::ParseFailed, "the asset would take " + std::to_string(bytes >> 20) + " MiB to decode; the limit is " +
                                            std::to_string(kMaxDecodedAssetBytes >> 20) + " MiB");
    return std::nullopt;
}

}  // namespace

// Picks the key by which materials refer to an image: its name, else the file stem of its URI,
// else its position. Uniqueness is not enforced, so two images with the same name get the same
// key.
std::string image_key(std::size_t index, const std::optional<std::string>& name, const std::optional<std::string>& uri) {
    if (name && !scene::is_blank(*name)) return *name;
    if (uri) {
        // Both kinds of slash end a folder, so "tex\\wall.png" and "tex/wall.png" both give
        // "wall".
        const auto slash = uri->find_last_of("/\\");
        std::string last = slash == std::string::npos ? *uri : uri->substr(slash + 1);
        std::string stem = last;
        const auto dot = last.rfind('.');
        // Only the last extension goes: "brick.albedo.png" becomes "brick.albedo". A leading dot
        // does not start an extension, so ".hidden" stays whole, and ".." is kept instead of being
        // cut to ".".
        if (last != ".." && dot != std::string::npos && dot != 0) stem = last.substr(0, dot);
        if (!scene::is_blank(stem)) return stem;
    }
    return "image_" + std::to_string(index);
}

tl::expected<ImportedGltf, GltfImportError> import_gltf_file(const fs::path& path) {
    auto bytes = read_asset_file(path);
    if (!bytes) return tl::unexpected(bytes.error());
    // A bare file name has an empty parent, which is replaced by the current folder so that
    // buffers beside the model can be found.
    fs::path base = path.parent_path();
    if (base.empty()) base = ".";
    return import_gltf_bytes(*bytes, base, path);
}

// Does the whole import from memory. `base_dir` is where external buffers are looked up, while
// `source_path` is only recorded in the result.
tl::expected<ImportedGltf, GltfImportError> import_gltf_bytes(std::string_view bytes, const std::optional<fs::path>& base_dir,
                                                              const fs::path& source_path) {
    // Checked before anything is parsed. It also keeps the sizes handed to the reader below within
    // an unsigned int.
    if (bytes.size() > kMaxGltfFileBytes) return tl::unexpected(error(Kind::ParseFailed, "glTF data is larger than 256 MiB"));
    auto container = split_container(bytes);
    if (!container) return tl::unexpected(container.error());
    // The buffer list is read from the JSON ahead of the real parse, so that the files are loaded
    // and checked by load_buffers and not by the reader.
    auto refs = scan_buffers(container->json);
    if (!refs) return tl::unexpected(refs.error());
    auto data = load_buffers(*container, *refs, base_dir);
    if (!data) return tl::unexpected(data.error());

    ServedFiles served;
    // `refs` and `data` run in parallel, one entry per buffer. A buffer without a URI, such as the
    // binary chunk of a GLB, is never asked for by name and needs no entry.
    for (std::size_t i = 0; i < refs->size(); ++i)
        if ((*refs)[i].uri) served.files[url_decoded(*(*refs)[i].uri)] = (*data)[i].substr(0, (*refs)[i].byte_length);
    tinygltf::TinyGLTF reader;
    reader.SetImageLoader(record_image, nullptr);
    // Must be set before loading, or tinygltf would use its default callbacks, which open files on
    // disk. The last member is the user pointer that the callbacks cast back.
    tinygltf::FsCallbacks fs_cb{served_exists, served_expand, served_read, served_write, &served};
    reader.SetFsCallbacks(fs_cb);
    tinygltf::Model model;
    std::string err, warn;
    bool parsed = false;
    // The reader throws on some malformed documents (an index into an empty list); that is a refusal.
    try {
        // A binary file goes in whole because the reader splits its chunks itself; for a text file
        // only the JSON is passed.
        if (container->is_glb)
            parsed = reader.LoadBinaryFromMemory(&model, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                                 static_cast<unsigned int>(bytes.size()), "");
        else
            parsed = reader.LoadASCIIFromString(&model, &err, &warn, container->json.data(),
                                                static_cast<unsigned int>(container->json.size()), "");
    } catch (const std::exception& e) {
        // The model may be half filled after a throw, so it is treated as a plain refusal and not
        // looked at again.
        parsed = false;
        err = e.what();
    }
    if (!parsed) {
        while (!err.empty() && err.back() == '\n') err.pop_back();
        // The reader can refuse without giving a reason, so a fixed text stands in and the error
        // is never blank.
        return tl::unexpected(error(Kind::ParseFailed, err.empty() ? "the glTF reader refused the document" : err));
    }
    // A required extension means that the file cannot be shown correctly without it, so the first
    // one listed is enough to refuse.
    if (!model.extensionsRequired.empty())
        return tl::unexpected(error(Kind::Unsupported, "required glTF extension '" + model.extensionsRequired.front() + "'"));
    if (!model.animations.empty())
        return tl::unexpected(error(Kind::Unsupported, "animations are not supported by Kelvo static glTF import"));
    if (!model.skins.empty())
        return tl::unexpected(error(Kind::Unsupported, "skins are not supported by Kelvo static glTF import"));
    // Our checked copies replace whatever the reader holds, longer data included.
    for (std::size_t i = 0; i < model.buffers.size() && i < data->size(); ++i)
        model.buffers[i].data.assign((*data)[i].begin(), (*data)[i].end());

    ImportedGltf out;
    out.source_path = source_path;
    // tinygltf uses -1 for no default scene, which leaves the field unset.
    if (model.defaultScene >= 0) out.default_scene = static_cast<std::size_t>(model.defaultScene);
    // A negative index names nothing; said as written, not as the huge unsigned number it casts to.
    auto negative = [](const std::string& owner, const char* what, int index) {
        // The number is printed while it is still signed: -5 appears as -5, where the cast would
        // have shown a number near 2 to the power 64 on a 64-bit build.
        return tl::unexpected(error(
            Kind::ParseFailed, owner + " names " + what + " " + std::to_string(index) + "; glTF indices cannot be negative"));
    };
    for (std::size_t i = 0; i < model.scenes.size(); ++i) {
        // The index repeats the position in the model's list, because nodes and primitives refer
        // to each other by these numbers.
        ImportedScene s{i, named(model.scenes[i].name), {}};
        for (int n : model.scenes[i].nodes) {
            if (n < 0) return negative("scene " + std::to_string(i), "node", n);
            s.nodes.push_back(static_cast<std::size_t>(n));
        }
        out.scenes.push_back(std::move(s));
    }
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const auto& n = model.nodes[i];
        ImportedNode node{i, named(n.name), std::nullopt, {}, node_matrix(n)};
        // Here -1 is the reader's mark for no mesh and is normal for a node. Anything lower can
        // only come from the document itself and is refused.
        if (n.mesh >= 0)
            node.mesh = static_cast<std::size_t>(n.mesh);
        else if (n.mesh < -1)
            return negative("node " + std::to_string(i), "mesh", n.mesh);
        for (int c : n.children) {
            if (c < 0) return negative("node " + std::to_string(i), "child node", c);
            node.children.push_back(static_cast<std::size_t>(c));
        }
        out.nodes.push_back(std::move(node));
    }
    for (std::size_t i = 0; i < model.images.size(); ++i) {
        const auto& im = model.images[i];
        ImportedImage img;
        img.index = i;
        img.name = named(im.name);
        // An image is either embedded in a buffer view or named by a URI, never both in the
        // record. An embedded image without a name therefore gets a key made from its index.
        if (im.bufferView >= 0)
            img.buffer_view = static_cast<std::size_t>(im.bufferView);
        else
            img.uri = im.uri;
        img.mime_type = named(im.mimeType);
        // Must follow the name and URI, from which the key is derived.
        img.key = image_key(i, img.name, img.uri);
        out.images.push_back(std::move(img));
    }
    // Documents with required extensions were refused earlier, so whatever is listed here is
    // optional and only noted.
    for (const auto& ext : model.extensionsUsed)
        out.diagnostics.push_back(
            {"extensionsUsed", "optional glTF extension '" + ext + "' is not interpreted by Kelvo static import"});
    // Has to stand before the loop below, which is where memory for decoded geometry is first
    // taken.
    if (auto over = over_budget(model)) return tl::unexpected(std::move(*over));
    for (std::size_t mi = 0; mi < model.meshes.size(); ++mi) {
        ImportedMesh m{mi, named(model.meshes[mi].name), {}};
        for (std::size_t pi = 0; pi < model.meshes[mi].primitives.size(); ++pi) {
            // The image list is complete by now, so materials can resolve their texture keys, and
            // notes go straight into the result.
            auto prim = import_primitive(model, out.images, mi, pi, out.diagnostics);
            // The first primitive that fails ends the whole import. The partial result is dropped
            // together with its diagnostics, so the caller gets only the error.
            if (!prim) return tl::unexpected(prim.error());
            m.primitives.push_back(std::move(*prim));
        }
        out.meshes.push_back(std::move(m));
    }
    return out;
}

}  // namespace kelvo::assets
