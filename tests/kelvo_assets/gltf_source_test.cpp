/*
 * Tests the steps that come before glTF decoding: splitting a GLB into JSON and BIN, scanning the
 * JSON for buffer references, then loading the bytes each reference names. Containers are
 * assembled by hand so that lengths can be wrong on purpose. The path rules are checked both on
 * the uri text and on disk, where a link can lead out of the folder although its name looks
 * harmless.
 */
#include "kelvo/assets/gltf_source.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

#include "common/process_temp_dir.h"

namespace kelvo::assets {
namespace {

namespace fs = std::filesystem;
using Kind = GltfImportError::Kind;

void write_file(const fs::path& p, std::string_view bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Copies the value as it lies in memory, which is the little-endian order GLB needs only on a
// little-endian host.
std::string le32(std::uint32_t v) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

// Spaces pad the JSON to a multiple of 4, as GLB requires. The BIN payload is not padded, so tests
// can state odd sizes such as 3 or 6 exactly.
std::string glb(std::string json, std::optional<std::string> bin) {
    while (json.size() % 4) json += ' ';
    // A chunk is its payload length, a type word and the payload; the length does not count those
    // 8 leading bytes.
    std::string body = le32(static_cast<std::uint32_t>(json.size())) + le32(0x4E4F534A) + json;
    if (bin) body += le32(static_cast<std::uint32_t>(bin->size())) + le32(0x004E4942) + *bin;
    // The total covers the 12-byte header itself as well as the chunks.
    return "glTF" + le32(2) + le32(static_cast<std::uint32_t>(12 + body.size())) + body;
}

// The uri goes into the JSON text as it is, so a backslash must arrive already escaped for JSON.
std::string one_buffer(std::string_view uri, int length = 4) {
    return R"({"asset":{"version":"2.0"},"buffers":[{"uri":")" + std::string(uri) + R"(","byteLength":)" +
           std::to_string(length) + "}]}";
}

TEST(KelvoGltfSource, UriRule) {
    // Backslashes count as separators, and a parent step is refused even where the result would
    // stay inside, as in a\..\b.bin. Absolute paths, drive letters, schemes and the empty string
    // are refused as well.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"mesh.bin", true},           {"sub/mesh.bin", true},
        {"./sub\\mesh.bin", true},    {"../x.bin", false},
        {"sub/../../x.bin", false},   {"a\\..\\b.bin", false},
        {"/etc/passwd", false},       {"\\server\\x.bin", false},
        {"C:/x.bin", false},          {"data:application/octet-stream;base64,AAAA", false},
        {"http://host/x.bin", false}, {"", false},
    };
    for (const auto& [uri, ok] : cases) EXPECT_EQ(plain_relative_uri(uri).has_value(), ok) << uri;
    // The accepted path comes back normalised: the leading ./ is gone and the backslash has become
    // a separator.
    EXPECT_EQ(*plain_relative_uri("./sub\\mesh.bin"), fs::path("sub/mesh.bin"));
}

TEST(KelvoGltfSource, ScanRefusesBeforeReading) {
    auto bad = scan_buffers(one_buffer("../x.bin"));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().to_string(),
              "glTF buffer 0 uses unsupported uri '../x.bin'; use project-relative .bin or GLB BIN data");
    auto data = scan_buffers(one_buffer("data:application/octet-stream;base64,AAAA"));
    ASSERT_FALSE(data);
    EXPECT_EQ(data.error().kind, Kind::UnsupportedUri);

    // The buffer here also has a forbidden uri, so the expected text shows that the extension is
    // reported first.
    auto draco = scan_buffers(
        R"({"asset":{"version":"2.0"},"extensionsRequired":["KHR_draco_mesh_compression"],"buffers":[{"uri":"../x","byteLength":1}]})");
    ASSERT_FALSE(draco);
    EXPECT_EQ(draco.error().to_string(), "unsupported glTF data: required glTF extension 'KHR_draco_mesh_compression'");

    // In turn: broken syntax, a root that is not an object, buffers that are not an array, and a
    // negative length.
    for (std::string_view broken : {"{", "[]", R"({"buffers":{}})", R"({"buffers":[{"byteLength":-1}]})"}) {
        auto r = scan_buffers(broken);
        ASSERT_FALSE(r) << broken;
        EXPECT_EQ(r.error().kind, Kind::ParseFailed) << broken;
    }
    auto ok = scan_buffers(one_buffer("sub/m.bin", 12));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->at(0).byte_length, 12u);
}

TEST(KelvoGltfSource, GlbChunksAndBufferLengths) {
    const std::string json = R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":4}]})";
    auto with_bin = split_container(glb(json, std::string("abcdef")));
    ASSERT_TRUE(with_bin);
    ASSERT_TRUE(with_bin->bin);
    auto refs = scan_buffers(with_bin->json);
    ASSERT_TRUE(refs);
    // A buffer without a uri takes its bytes from the BIN chunk, so no base folder is needed.
    auto loaded = load_buffers(*with_bin, *refs, std::nullopt);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->at(0), "abcdef") << "a longer chunk is kept whole";

    // The JSON still declares 4 bytes, so the references scanned above remain valid for this
    // container and the next one.
    auto short_bin = split_container(glb(json, std::string("abc")));
    auto too_short = load_buffers(*short_bin, *refs, std::nullopt);
    ASSERT_FALSE(too_short);
    EXPECT_EQ(too_short.error().to_string(), "glTF buffer 0 byte length mismatch: expected at least 4, got 3");

    auto no_bin = split_container(glb(json, std::nullopt));
    auto missing = load_buffers(*no_bin, *refs, std::nullopt);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().to_string(), "glTF buffer 0 references BIN data, but the GLB has no BIN chunk");

    // Truncated or lying headers never read past the bytes.
    const std::string whole = glb(json, std::string("abcd"));
    // The cuts fall just after the magic, one byte before the end of the first chunk's header (12
    // + 8 = 20), and one byte before the end of the file.
    for (std::size_t cut : {std::size_t{5}, std::size_t{19}, whole.size() - 1}) {
        auto r = split_container(std::string_view(whole).substr(0, cut));
        ASSERT_FALSE(r) << cut;
        EXPECT_EQ(r.error().kind, Kind::ParseFailed);
    }
    std::string lying = whole;
    const std::string huge = le32(0x7FFFFFFF);
    // Bytes 12 to 15 hold the JSON chunk's length. The total in the header stays true, so the
    // chunk length has to be checked against the bytes that are left.
    lying.replace(12, 4, huge);
    EXPECT_FALSE(split_container(lying));
}

TEST(KelvoGltfSource, ExternalBuffersStayUnderTheirFolder) {
    corvanta::testing::ProcessTempDir tmp("kelvo_gltf_source_");
    const fs::path base = tmp.path() / "model";
    write_file(base / "sub" / "mesh.bin", "12345678");
    // Eight bytes, as many as the uri test declares, so the link cannot be refused for its length.
    write_file(tmp.path() / "outside.bin", "secret!!");
    fs::create_symlink(tmp.path() / "outside.bin", base / "link.bin");

    GltfContainer c;
    auto read = [&](std::string uri, std::optional<fs::path> dir) {
        auto refs = scan_buffers(one_buffer(uri, 8));
        EXPECT_TRUE(refs) << uri;
        return load_buffers(c, *refs, dir);
    };
    auto slash = read("sub/mesh.bin", base);
    // Four backslashes in the source are two in the JSON text and one in the parsed uri.
    auto backslash = read("sub\\\\mesh.bin", base);
    ASSERT_TRUE(slash);
    ASSERT_TRUE(backslash);
    EXPECT_EQ(slash->at(0), "12345678");
    EXPECT_EQ(backslash->at(0), slash->at(0));

    // The name alone passes the scan, as the check inside read shows; only loading can see where
    // the link leads.
    auto link = read("link.bin", base);
    ASSERT_FALSE(link);
    EXPECT_EQ(link.error().kind, Kind::UnsupportedUri);

    auto no_base = read("sub/mesh.bin", std::nullopt);
    ASSERT_FALSE(no_base);
    EXPECT_EQ(no_base.error().to_string(), "glTF buffer 0 references external uri 'sub/mesh.bin', but no base_dir was supplied");

    // An allowed path with nothing behind it is a read failure, not an unsupported uri.
    auto gone = read("gone.bin", base);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().kind, Kind::ReadFailed);
    EXPECT_NE(gone.error().to_string().find("failed to read glTF asset '"), std::string::npos);

    EXPECT_TRUE(lies_under(base / "sub" / "mesh.bin", base));
    EXPECT_FALSE(lies_under(base / "link.bin", base));
    // Comparing the paths as text would accept this one, since "model2" begins with "model"; the
    // check has to work on whole path parts.
    EXPECT_FALSE(lies_under(tmp.path() / "model2" / "x", base)) << "a sibling with a common prefix";
}

}  // namespace
}  // namespace kelvo::assets
