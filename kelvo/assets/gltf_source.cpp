/*
 * Turns the raw bytes of a glTF or GLB asset into checked buffer data. The container is split into
 * JSON and an optional binary chunk, the JSON is scanned into a list of buffer references, and
 * that list is then loaded from the chunk or from files under a base folder. The container holds
 * views into the caller's bytes, which must stay alive until loading is done. Each step returns
 * its first failure as an import error.
 */
#include "kelvo/assets/gltf_source.h"

#include <cstring>

#include "core/json/value.h"
#include "core/regular_file.h"

namespace kelvo::assets {
namespace {

namespace fs = std::filesystem;
using Kind = GltfImportError::Kind;

// Fills the common fields; callers set detail, expected or actual afterwards where the kind needs
// them.
GltfImportError error(Kind kind, std::string text = {}, std::uint64_t index = 0) {
    GltfImportError e;
    e.kind = kind;
    e.text = std::move(text);
    e.index = index;
    return e;
}

// Does no bounds check: the caller must ensure that at + 4 is within b. The copy through memcpy
// also works at unaligned offsets.
std::uint32_t le32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;  // the build targets little-endian hosts only
}

}  // namespace

tl::expected<GltfContainer, GltfImportError> split_container(std::string_view bytes) {
    GltfContainer c;
    if (bytes.size() < 4 || bytes.substr(0, 4) != "glTF") {
        c.json = bytes;
        return c;
    }
    c.is_glb = true;
    // 20 bytes are the 12-byte file header plus one 8-byte chunk header, so the fixed reads at 4
    // and 8 are in range.
    if (bytes.size() < 20) return tl::unexpected(error(Kind::ParseFailed, "GLB header is truncated"));
    if (le32(bytes, 4) != 2) return tl::unexpected(error(Kind::ParseFailed, "GLB version is not 2"));
    // Held in 64 bits so that the sums with chunk lengths below cannot wrap. Bytes of the file
    // beyond this length are ignored.
    const std::uint64_t total = le32(bytes, 8);
    if (total > bytes.size()) return tl::unexpected(error(Kind::ParseFailed, "GLB length exceeds the file"));
    std::size_t at = 12;
    bool first = true;
    // The loop condition keeps total - at - 8 from going below zero. With a total of 40 and at 12,
    // a chunk may hold up to 20 bytes. Fewer than 8 leftover bytes end the loop without an error.
    while (at + 8 <= total) {
        const std::uint64_t len = le32(bytes, at);
        const std::uint32_t type = le32(bytes, at + 4);
        if (len > total - at - 8) return tl::unexpected(error(Kind::ParseFailed, "GLB chunk exceeds the file"));
        const std::string_view data = bytes.substr(at + 8, len);
        if (first) {
            if (type != 0x4E4F534A) return tl::unexpected(error(Kind::ParseFailed, "GLB first chunk is not JSON"));
            c.json = data;
            first = false;
        } else if (type == 0x004E4942 && !c.bin) {
            c.bin = data;
        }
        // Later chunks of other types, and a second binary chunk, are stepped over here without an
        // error.
        at += 8 + len;
    }
    if (first) return tl::unexpected(error(Kind::ParseFailed, "GLB has no JSON chunk"));
    return c;
}

std::optional<fs::path> plain_relative_uri(std::string_view uri) {
    // Refusing ':' rules out URIs with a scheme, including "data:" ones, as well as Windows drive
    // letters.
    if (uri.empty() || uri.find(':') != std::string_view::npos) return std::nullopt;
    if (uri.front() == '/' || uri.front() == '\\') return std::nullopt;
    std::string norm(uri);
    for (char& ch : norm)
        if (ch == '\\') ch = '/';
    fs::path out;
    std::size_t start = 0;
    // Rebuilds the path part by part, dropping empty and "." parts: "tex\.\a//b.bin" becomes
    // tex/a/b.bin. Any ".." is refused, even in "a/../b", which would not leave the folder.
    while (start <= norm.size()) {
        std::size_t end = norm.find('/', start);
        if (end == std::string::npos) end = norm.size();
        const std::string part = norm.substr(start, end - start);
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") out /= part;
        start = end + 1;
    }
    // Reached with nothing left for input such as "." or "./", which names no file.
    if (out.empty()) return std::nullopt;
    return out;
}

tl::expected<std::vector<BufferRef>, GltfImportError> scan_buffers(std::string_view json) {
    auto doc = corvanta::json::parse(json);
    if (!doc) return tl::unexpected(error(Kind::ParseFailed, doc.error().message));
    if (!doc->is_object()) return tl::unexpected(error(Kind::ParseFailed, "glTF document is not a JSON object"));
    // A non-empty list is refused whatever it names; the error mentions the first entry.
    if (const auto* req = doc->find("extensionsRequired"); req && req->is_array() && !req->as_array().empty()) {
        const auto& first = req->as_array().front();
        return tl::unexpected(error(
            Kind::Unsupported, "required glTF extension '" + (first.is_string() ? first.as_string() : first.describe()) + "'"));
    }
    // Counted before the glTF reader builds its own model of every node.
    if (const auto* nodes = doc->find("nodes"); nodes && nodes->is_array() && nodes->as_array().size() > kMaxGltfNodes)
        return tl::unexpected(error(Kind::ParseFailed, "the asset has " + std::to_string(nodes->as_array().size()) +
                                                           " nodes; the limit is " + std::to_string(kMaxGltfNodes)));
    std::vector<BufferRef> out;
    const auto* buffers = doc->find("buffers");
    // A document without buffers is valid and gives an empty list.
    if (!buffers) return out;
    if (!buffers->is_array()) return tl::unexpected(error(Kind::ParseFailed, "\"buffers\" is not an array"));
    for (std::size_t i = 0; i < buffers->as_array().size(); ++i) {
        const auto& b = buffers->as_array()[i];
        BufferRef ref;
        ref.index = i;
        const auto* len = b.find("byteLength");
        // The kind test lets through just integers held as unsigned, so as_uint below has a
        // matching value.
        if (!len || !len->is_integer() || len->kind() != corvanta::json::Value::Kind::UInt)
            return tl::unexpected(error(Kind::ParseFailed, "buffer " + std::to_string(i) + " has no valid byteLength"));
        ref.byte_length = len->as_uint();
        // Without a uri the reference stays empty, which load_buffers takes to mean the binary
        // chunk.
        if (const auto* uri = b.find("uri")) {
            if (!uri->is_string())
                return tl::unexpected(error(Kind::ParseFailed, "buffer " + std::to_string(i) + " uri is not a string"));
            if (!plain_relative_uri(uri->as_string()))
                return tl::unexpected(GltfImportError::unsupported_uri(i, uri->as_string()));
            // Copied as written, since the parsed document is gone after the return. The converted
            // path is not kept, so load_buffers derives it again.
            ref.uri = uri->as_string();
        }
        out.push_back(std::move(ref));
    }
    return out;
}

// Comparing components rather than text keeps /data/kit2 from passing as a child of /data/kit. The
// root itself counts as under it, and a path that cannot be resolved gives false.
bool lies_under(const fs::path& path, const fs::path& root) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(path, ec);
    if (ec) return false;
    const fs::path r = fs::weakly_canonical(root, ec);
    if (ec) return false;
    auto pi = p.begin();
    for (auto ri = r.begin(); ri != r.end(); ++ri, ++pi) {
        if (ri->empty()) continue;  // trailing separator of the root
        if (pi == p.end() || *pi != *ri) return false;
    }
    return true;
}

tl::expected<std::string, GltfImportError> read_asset_file(const fs::path& path) {
    // The path goes into text and the reason into detail.
    auto fail = [&](std::string why) {
        GltfImportError e = error(Kind::ReadFailed, path.string());
        e.detail = std::move(why);
        return tl::unexpected(std::move(e));
    };
    auto data = corvanta::read_regular_file(path, kMaxGltfFileBytes);
    if (!data) {
        if (data.error().kind == corvanta::RegularFileError::Kind::TooLarge)
            return fail("file is larger than " + std::to_string(kMaxGltfFileBytes >> 20) + " MiB");
        return fail(data.error().message);
    }
    return std::move(*data);
}

// Entry i of the result belongs to entry i of buffers. One failure discards whatever was loaded
// before it.
tl::expected<std::vector<std::string>, GltfImportError> load_buffers(const GltfContainer& container,
                                                                     const std::vector<BufferRef>& buffers,
                                                                     const std::optional<fs::path>& base_dir) {
    std::vector<std::string> out;
    for (const auto& b : buffers) {
        std::string data;
        if (!b.uri) {
            // Plain JSON input has no chunk, so a buffer without a uri fails here.
            if (!container.bin) return tl::unexpected(error(Kind::MissingBinChunk, {}, b.index));
            data.assign(*container.bin);
        } else {
            // File buffers need a folder to resolve against; an asset given without one can still
            // use its binary chunk.
            if (!base_dir) return tl::unexpected(error(Kind::NoBaseDir, *b.uri, b.index));
            const auto rel = plain_relative_uri(*b.uri);
            if (!rel) return tl::unexpected(GltfImportError::unsupported_uri(b.index, *b.uri));
            const fs::path full = *base_dir / *rel;
            // A link that leads out of the asset's folder is refused like a ".." path.
            if (!lies_under(full, *base_dir)) return tl::unexpected(GltfImportError::unsupported_uri(b.index, *b.uri));
            auto read = read_asset_file(full);
            if (!read) return tl::unexpected(read.error());
            data = std::move(*read);
        }
        // Data may be longer than declared and is kept whole: for a byteLength of 10, a 12-byte
        // chunk passes, while 8 bytes fail with expected 10 and actual 8.
        if (data.size() < b.byte_length) {
            GltfImportError e = error(Kind::BufferTooShort, {}, b.index);
            e.expected = b.byte_length;
            e.actual = data.size();
            return tl::unexpected(std::move(e));
        }
        out.push_back(std::move(data));
    }
    return out;
}

}  // namespace kelvo::assets
