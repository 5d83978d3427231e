/*
 * Builds small tinygltf models in memory, turns them into GLB bytes or .gltf text and runs them
 * through the importer, then compares the resulting document or the full error text. Two builders
 * supply valid starting models, one with plain accessors and one with a sparse POSITION accessor.
 * The table-driven tests build a fresh model for each case, spoil it and expect one exact message,
 * so both the wording and the order of the importer's checks are fixed here. The external-buffer
 * test writes real files into a temporary folder instead.
 */
#include "kelvo/assets/gltf_import.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <tiny_gltf.h>

#include "common/process_temp_dir.h"
#include "one_mesh_model.h"

namespace kelvo::assets {
namespace {

namespace fs = std::filesystem;
using Kind = GltfImportError::Kind;

// One mesh "Box" of one triangle primitive on node "Needle" (translated by 1, 2, 3) in scene "Main".
tinygltf::Model triangle_model(bool with_indices = true) {
    tinygltf::Model m;
    const float pos[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::uint16_t idx[] = {0, 1, 2, 0};  // padded to 4 bytes
    tinygltf::Buffer buf;
    // 36 bytes of positions plus 8 bytes of indices give 44. The indices therefore start at byte
    // 36, which RefusedAssets relies on when it overwrites the first index in place.
    buf.data.resize(sizeof pos + sizeof idx);
    std::memcpy(buf.data.data(), pos, sizeof pos);
    std::memcpy(buf.data.data() + sizeof pos, idx, sizeof idx);
    m.buffers.push_back(buf);
    tinygltf::BufferView pv;
    pv.buffer = 0;
    pv.byteLength = sizeof pos;
    tinygltf::BufferView iv;
    iv.buffer = 0;
    iv.byteOffset = sizeof pos;
    // Three indices of 2 bytes; the fourth value in the array is padding and stays outside the
    // view.
    iv.byteLength = 6;
    m.bufferViews = {pv, iv};
    tinygltf::Accessor pa;
    pa.bufferView = 0;
    pa.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    pa.count = 3;
    pa.type = TINYGLTF_TYPE_VEC3;
    // The glTF standard requires min and max on a POSITION accessor; these are the true extremes
    // of the three points.
    pa.minValues = {0, 0, 0};
    pa.maxValues = {1, 1, 0};
    tinygltf::Accessor ia;
    ia.bufferView = 1;
    ia.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    ia.count = 3;
    ia.type = TINYGLTF_TYPE_SCALAR;
    m.accessors = {pa, ia};
    tinygltf::Primitive prim;
    prim.attributes["POSITION"] = 0;
    // tinygltf uses -1 for "no accessor". The index accessor and its view stay in the model, only
    // unreferenced, so the rest of the layout is the same in both variants.
    prim.indices = with_indices ? 1 : -1;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Mesh mesh;
    mesh.name = "Box";
    mesh.primitives.push_back(prim);
    m.meshes.push_back(mesh);
    tinygltf::Node node;
    node.name = "Needle";
    node.mesh = 0;
    node.translation = {1, 2, 3};
    m.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.name = "Main";
    scene.nodes = {0};
    m.scenes.push_back(scene);
    m.defaultScene = 0;
    m.asset.version = "2.0";
    return m;
}

// Serialises the model as one GLB; the last two flags turn pretty printing off and binary output
// on. EXPECT is used because ASSERT cannot return from a function that yields a value.
std::string glb_bytes(const tinygltf::Model& m) {
    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    EXPECT_TRUE(writer.WriteGltfSceneToStream(&m, out, false, true));
    return out.str();
}

// The model as a .gltf whose buffer lies in `bin_name` beside it (or wherever `uri` says).
std::string gltf_text(tinygltf::Model m, const std::string& uri) {
    // The model was passed by value, so this change does not reach the caller's copy, whose buffer
    // bytes are still needed for the .bin file.
    m.buffers[0].uri = "placeholder.bin";
    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    EXPECT_TRUE(writer.WriteGltfSceneToStream(&m, out, false, false));
    std::string text = out.str();
    // The stream writer embeds buffers as data; point the buffer at the file instead.
    const auto start = text.find("\"uri\":\"data:");
    EXPECT_NE(start, std::string::npos);
    // The prefix "uri":" is 7 characters long, so the search starts at the first character of the
    // value and finds its closing quote. Base64 text contains no quotes, so nothing inside the
    // data can end the match early.
    const auto end = text.find('"', start + 7);
    text.replace(start, end - start + 1, "\"uri\":\"" + uri + "\"");
    return text;
}

// Creates missing parent folders and replaces an existing file. Binary mode keeps the bytes
// unchanged on platforms that translate line ends, and the temporary stream closes at the end of
// the statement, so the file is complete when the function returns.
void write_file(const fs::path& p, std::string_view bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Repacks the first buffer as characters for write_file, all 44 bytes including the padding index.
std::string buffer_bytes(const tinygltf::Model& m) { return std::string(m.buffers[0].data.begin(), m.buffers[0].data.end()); }

TEST(KelvoGltfImport, GlbTriangleWithGeneratedAttributes) {
    auto doc = import_gltf_bytes(glb_bytes(triangle_model(false)), std::nullopt, "mem.glb");
    ASSERT_TRUE(doc) << doc.error().to_string();
    ASSERT_EQ(doc->meshes.size(), 1u);
    EXPECT_EQ(doc->meshes[0].name, "Box");
    const auto& prim = doc->meshes[0].primitives.at(0);
    EXPECT_EQ(prim.mesh.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    // The points run counter-clockwise seen from +Z: edge (1, 0, 0) crossed with edge (0, 1, 0)
    // gives (0, 0, 1).
    EXPECT_EQ(prim.mesh.vertices[0].normal, (mesh::Vec3{0, 0, 1}));
    EXPECT_EQ(prim.mesh.bounds.max, (mesh::Vec3{1, 1, 0}));
    // The matrix is column-major, so the translation (1, 2, 3) sits in elements 12 to 14.
    EXPECT_EQ(doc->nodes.at(0).matrix[12], 1.0f);
    EXPECT_EQ(doc->nodes.at(0).matrix[14], 3.0f);
    EXPECT_EQ(doc->scenes.at(0).name, "Main");
    // Guards the indexed reads below. The order is checked as well: the note on indices comes
    // first, normals second and UVs fourth.
    ASSERT_GE(doc->diagnostics.size(), 4u);
    EXPECT_EQ(doc->diagnostics[0].path, "meshes[0].primitives[0].indices");
    EXPECT_EQ(doc->diagnostics[0].message, "indices are missing; generated sequential triangle indices for 3 vertices");
    EXPECT_EQ(doc->diagnostics[1].message, "NORMAL is missing; generated deterministic vertex normals for 3 vertices");
    EXPECT_EQ(doc->diagnostics[3].message, "TEXCOORD_0 is missing; filled [0, 0] UVs for 3 vertices");
    // No material: five info notes for the default material's empty slots.
    EXPECT_EQ(doc->diagnostics.size(), 9u);
    EXPECT_EQ(doc->diagnostics.back().severity, GltfDiagnostic::Severity::Info);
}

TEST(KelvoGltfImport, RefusedAssets) {
    struct Case {
        const char* name;
        // A lambda without captures converts to this plain function pointer, so an edit can reach
        // only the model it is handed.
        void (*edit)(tinygltf::Model&);
        std::string want;
    };
    // Two of the expected messages carry derived numbers. A count of 1000000 positions at 12 bytes
    // each needs 12000000 bytes while the view has 36. Byte 36 of the buffer is the low byte of
    // the first index, so writing 9 there makes index 0 point at vertex 9 of 3.
    const std::vector<Case> cases = {
        {"lines", [](tinygltf::Model& m) { m.meshes[0].primitives[0].mode = TINYGLTF_MODE_LINE; },
         "mesh 0 primitive 0 uses unsupported mode Lines; only triangles are supported"},
        {"colour and joints",
         [](tinygltf::Model& m) {
             // Inserted in the opposite order to the expected message, which lists the names
             // sorted.
             m.meshes[0].primitives[0].attributes["JOINTS_0"] = 0;
             m.meshes[0].primitives[0].attributes["COLOR_0"] = 0;
         },
         "mesh 0 primitive 0 uses unsupported attributes: COLOR_0, JOINTS_0"},
        {"draco",
         [](tinygltf::Model& m) {
             // glTF wants a required extension to be listed as used too, so both lists are filled
             // and the extension itself is the only reason for refusal.
             m.extensionsRequired = {"KHR_draco_mesh_compression"};
             m.extensionsUsed = {"KHR_draco_mesh_compression"};
         },
         "unsupported glTF data: required glTF extension 'KHR_draco_mesh_compression'"},
        {"accessor past its view", [](tinygltf::Model& m) { m.accessors[0].count = 1000000; },
         "mesh 0 primitive 0 import failed: mesh attribute length mismatch for POSITION: expected 12000000, got 36"},
        {"index out of range", [](tinygltf::Model& m) { m.buffers[0].data[36] = 9; },
         "mesh 0 primitive 0 import failed: mesh index 0 references vertex 9, but vertex count is 3"},
        {"morph targets",
         [](tinygltf::Model& m) {
             // A target maps attribute names to accessors; a single one pointing at a valid
             // accessor is already enough for the refusal.
             m.meshes[0].primitives[0].targets.push_back({{"POSITION", 0}});
         },
         "unsupported glTF data: mesh 0 primitive 0 uses morph targets"},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so one edit cannot leak into the next.
        auto m = triangle_model();
        c.edit(m);
        auto r = import_gltf_bytes(glb_bytes(m), std::nullopt, "mem.glb");
        // ASSERT rather than EXPECT, since reading the error below needs a failed result.
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().to_string(), c.want) << c.name;
    }
    // Garbage never crashes.
    for (std::string_view junk : {std::string_view("glTF\x02\0\0\0", 8), std::string_view("not json"), std::string_view("")}) {
        // The first input is the magic and the version with the total length missing. Its explicit
        // size of 8 keeps the zero bytes, at which a conversion from a plain literal would stop.
        // Empty input must also come back as an ordinary parse error.
        auto r = import_gltf_bytes(junk, std::nullopt, "junk");
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, Kind::ParseFailed);
    }
}

// A triangle whose POSITION accessor is sparse: values (2, 0, 0) and (0, 3, 0) at the vertices in
// `at`, over the base (-1, 0, 0), (1, 0, 0), (0, 1, 0) laid `base_stride` bytes apart, or over zeros
// without a base view. Views: 0 base, 1 sparse indices, 2 sparse values.
struct SparseShape {
    // May also hold a type glTF forbids for sparse indices, as two refused cases do; sparse_model
    // then writes two bytes per index.
    int index_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    // When false the accessor names no base view, but the base bytes and view 0 stay in the model,
    // so views 1 and 2 keep their numbers.
    bool base_view = true;
    // 12 means tightly packed. A larger value leaves a gap after each position; a smaller one
    // would make them overlap.
    std::size_t base_stride = 12;
    // Keep two entries: sparse_model stores exactly two values, and the sparse count is taken from
    // the length of this list.
    std::vector<std::uint32_t> at = {1, 2};
};

tinygltf::Model sparse_model(const SparseShape& shape) {
    tinygltf::Model m;
    const float base[3][3] = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const float values[2][3] = {{2, 0, 0}, {0, 3, 0}};
    const std::size_t isize = shape.index_type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE  ? 1
                              : shape.index_type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT ? 4
                                                                                         : 2;
    const std::size_t base_len = 3 * shape.base_stride;
    const std::size_t index_len = shape.at.size() * isize;
    // Float data must start at a multiple of 4, so the end of the indices is rounded up. With the
    // defaults the indices take bytes 36 to 39 and the values start at 40; with one-byte indices
    // they end at 38 and the values still start at 40.
    const std::size_t index_at = base_len, values_at = (index_at + index_len + 3) / 4 * 4;
    tinygltf::Buffer buf;
    buf.data.resize(values_at + sizeof values);
    // Gaps between strided positions keep the zeros that resize put there.
    for (std::size_t v = 0; v < 3; ++v) std::memcpy(buf.data.data() + v * shape.base_stride, base[v], sizeof base[v]);
    for (std::size_t k = 0; k < shape.at.size(); ++k) {
        const std::uint32_t i = shape.at[k];
        // The index is narrowed into a variable of each width, so copying isize bytes takes the
        // right ones; copying the front of the 32-bit value would work only on a little-endian
        // host.
        const std::uint8_t b = static_cast<std::uint8_t>(i);
        const std::uint16_t h = static_cast<std::uint16_t>(i);
        std::memcpy(buf.data.data() + index_at + k * isize,
                    isize == 1   ? static_cast<const void*>(&b)
                    : isize == 2 ? static_cast<const void*>(&h)
                                 : static_cast<const void*>(&i),
                    isize);
    }
    std::memcpy(buf.data.data() + values_at, values, sizeof values);
    m.buffers.push_back(buf);
    tinygltf::BufferView bv, iv, vv;
    bv.buffer = iv.buffer = vv.buffer = 0;
    bv.byteLength = base_len;
    // Left at tinygltf's default of 0 for packed data, which means that the stride follows from
    // the element size.
    if (shape.base_stride != 12) bv.byteStride = shape.base_stride;
    iv.byteOffset = index_at;
    iv.byteLength = index_len;
    vv.byteOffset = values_at;
    vv.byteLength = sizeof values;
    m.bufferViews = {bv, iv, vv};
    tinygltf::Accessor pa;
    pa.bufferView = shape.base_view ? 0 : -1;
    pa.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    pa.count = 3;
    pa.type = TINYGLTF_TYPE_VEC3;
    // tinygltf writes the sparse block only when this flag is set; without it the file would hold
    // a plain accessor.
    pa.sparse.isSparse = true;
    pa.sparse.count = static_cast<int>(shape.at.size());
    pa.sparse.indices.bufferView = 1;
    pa.sparse.indices.byteOffset = 0;
    pa.sparse.indices.componentType = shape.index_type;
    pa.sparse.values.bufferView = 2;
    pa.sparse.values.byteOffset = 0;
    // No min or max is set here, so the bounds a test sees have to come from the decoded
    // positions.
    m.accessors = {pa};
    testing::add_one_mesh_scene(m);
    return m;
}

TEST(KelvoGltfImport, SparsePositionsReplaceTheirBase) {
    using V = mesh::Vec3;
    struct Case {
        const char* name;
        SparseShape shape;
        std::vector<V> want;
    };
    // With the default places 1 and 2, vertex 0 shows what lies beneath: (-1, 0, 0) from the base
    // or zeros without one. The strided case replaces vertices 0 and 2, so vertex 1 must be read
    // at byte 16. A reader that ignored the stride would start at byte 12, in the gap, and get (0,
    // 1, 0).
    const std::vector<Case> cases = {
        {"u16 over a base view", {}, {{-1, 0, 0}, {2, 0, 0}, {0, 3, 0}}},
        {"u8 over zeros", {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, false}, {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}}},
        {"u32 over a strided base", {TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, true, 16, {0, 2}}, {{2, 0, 0}, {1, 0, 0}, {0, 3, 0}}},
    };
    for (const auto& c : cases) {
        auto doc = import_gltf_bytes(glb_bytes(sparse_model(c.shape)), std::nullopt, "sparse.glb");
        ASSERT_TRUE(doc) << c.name << ": " << doc.error().to_string();
        const auto& mesh = doc->meshes.at(0).primitives.at(0).mesh;
        ASSERT_EQ(mesh.vertices.size(), c.want.size()) << c.name;
        for (std::size_t v = 0; v < c.want.size(); ++v) EXPECT_EQ(mesh.vertices[v].position, c.want[v]) << c.name << " " << v;
        // The three cases share this maximum because each contains both sparse values. Bounds
        // taken from the base alone would give (1, 1, 0).
        EXPECT_EQ(mesh.bounds.max, (V{2, 3, 0})) << c.name;
    }
}

TEST(KelvoGltfImport, HostileSparseAccessorsAreRefused) {
    struct Case {
        const char* name;
        SparseShape shape;
        // Null where the shape already carries the fault; the loop below tests for that before
        // calling.
        void (*edit)(tinygltf::Model&);
        std::string want;
    };
    // Two families of message: this prefix is for a sparse block that breaks a rule, the next one
    // for a block that is well formed but has too few bytes behind it.
    const std::string parse = "failed to parse glTF/GLB: POSITION accessor 0 ";
    const std::string mismatch = "mesh 0 primitive 0 import failed: mesh attribute length mismatch for POSITION: ";
    // The byte counts follow from two sparse entries: values need 2 x 12 = 24 bytes and 16-bit
    // indices need 2 x 2 = 4. The offset 0x7FFFFFFF plus 24 gives 2147483671, which no longer fits
    // a signed 32-bit integer, so the sum has to be formed in a wider type.
    const std::vector<Case> cases = {
        {"index past the count", {.at = {1, 3}}, nullptr, parse + "has sparse index 3 at position 1, past its 3 elements"},
        {"u32 index far past the count",
         {.index_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, .at = {0, 0xFFFFFFFFu}},
         nullptr,
         parse + "has sparse index 4294967295 at position 1, past its 3 elements"},
        {"indices not increasing",
         {.at = {2, 1}},
         nullptr,
         parse + "has sparse index 1 at position 1 after 2; sparse indices must strictly increase"},
        {"more values than elements",
         {},
         [](tinygltf::Model& m) { m.accessors[0].sparse.count = 4; },
         parse + "has 4 sparse values for 3 elements"},
        {"values view too short",
         {},
         [](tinygltf::Model& m) { m.bufferViews[2].byteLength = 12; },
         mismatch + "expected 24, got 12"},
        {"values offset past the view",
         {},
         [](tinygltf::Model& m) { m.accessors[0].sparse.values.byteOffset = 0x7FFFFFFF; },
         mismatch + "expected 2147483671, got 24"},
        {"indices view too short",
         {},
         [](tinygltf::Model& m) { m.bufferViews[1].byteLength = 2; },
         mismatch + "expected 4, got 2"},
        {"negative offset",
         {},
         [](tinygltf::Model& m) { m.accessors[0].sparse.indices.byteOffset = -4; },
         parse + "has a negative sparse byte offset"},
        {"missing indices view",
         {},
         [](tinygltf::Model& m) { m.accessors[0].sparse.indices.bufferView = 9; },
         parse + "names sparse indices in bufferView 9, which cannot be read"},
        {"float indices",
         {.index_type = TINYGLTF_COMPONENT_TYPE_FLOAT},
         nullptr,
         parse + "uses sparse index component type 5126; only unsigned byte, short and int are allowed"},
        {"signed short indices",
         {.index_type = TINYGLTF_COMPONENT_TYPE_SHORT},
         nullptr,
         parse + "uses sparse index component type 5122; only unsigned byte, short and int are allowed"},
    };
    for (const auto& c : cases) {
        auto m = sparse_model(c.shape);
        if (c.edit) c.edit(m);
        auto r = import_gltf_bytes(glb_bytes(m), std::nullopt, "sparse.glb");
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().to_string(), c.want) << c.name;
    }
}

// Hostile models are refused before they cost memory, with the real cause in the text.
TEST(KelvoGltfImport, HostileModelsNameTheirCause) {
    struct Case {
        const char* name;
        // Returns a whole model rather than editing a given one, since the cases start from
        // different builders.
        tinygltf::Model (*make)();
        std::string want;
    };
    const std::string parse = "failed to parse glTF/GLB: ";
    const std::vector<Case> cases = {
        {"POSITION of the wrong type",
         [] {
             auto m = triangle_model();
             m.accessors[0].type = TINYGLTF_TYPE_VEC2;
             return m;
         },
         parse + "mesh 0 primitive 0 cannot read POSITION: accessor 0 is VEC2, not VEC3"},
        {"POSITION of integers",
         [] {
             auto m = triangle_model();
             m.accessors[0].componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
             return m;
         },
         parse + "mesh 0 primitive 0 cannot read POSITION: accessor 0 has component type 5125; expected float"},
        {"POSITION without data",
         [] {
             auto m = triangle_model();
             // Contrast with the sparse accessor that starts from zeros: a plain accessor without
             // a view is refused.
             m.accessors[0].bufferView = -1;
             return m;
         },
         parse + "mesh 0 primitive 0 cannot read POSITION: accessor 0 has no bufferView"},
        {"scene node -1",
         [] {
             auto m = triangle_model();
             m.scenes[0].nodes = {-1};
             return m;
         },
         parse + "scene 0 names node -1; glTF indices cannot be negative"},
        // Sparse accessors start from zeros: 9M vertices from a few bytes, shared by two meshes.
        {"vertices over the asset's cap",
         [] {
             auto m = sparse_model({.base_view = false});
             // 9 x 2^20 is 9437184 vertices, below the limit of 16777216 on its own. The second
             // mesh reuses the same accessor and brings the sum to 18874368, so a shared accessor
             // counts once for each use.
             m.accessors[0].count = 9u << 20;
             m.meshes.push_back(m.meshes[0]);
             return m;
         },
         parse + "the asset's primitives hold 18874368 vertices in all; the limit is 16777216"},
        {"indices over the asset's cap",
         [] {
             auto m = triangle_model();
             // Twice 30 x 2^20 gives 62914560. The index view still holds only 6 bytes, so the
             // expected text also shows that the total is checked before the view's length.
             m.accessors[1].count = 30u << 20;
             m.meshes.push_back(m.meshes[0]);
             return m;
         },
         parse + "the asset's primitives hold 62914560 indices in all; the limit is 50331648"},
        // Within the counts, the bytes decide: exactly the vertex cap from one sparse accessor of
        // a few bytes (once 1.6 GB), and two primitives of 8M (once 1.2 GB).
        {"one sparse accessor at the vertex cap",
         [] {
             auto m = sparse_model({.base_view = false});
             // Exactly 16777216 vertices, which the count limit allows, so the byte limit has to
             // refuse it. 1728 MiB over that many vertices is 108 bytes each.
             m.accessors[0].count = 16u << 20;
             return m;
         },
         parse + "the asset would take 1728 MiB to decode; the limit is 128 MiB"},
        {"two primitives of 8M vertices",
         [] {
             auto m = sparse_model({.base_view = false});
             // Two uses of 8 x 2^20 vertices make the same 16 x 2^20 as the case before, hence the
             // same 1728 MiB: decoded bytes are summed over primitives.
             m.accessors[0].count = 8u << 20;
             m.meshes[0].primitives.push_back(m.meshes[0].primitives[0]);
             return m;
         },
         parse + "the asset would take 1728 MiB to decode; the limit is 128 MiB"},
        {"a chain of nodes over the cap",
         [] {
             auto m = triangle_model();
             for (int i = 1; i <= 20000; ++i) {
                 // The link is set before the push, while back() is still the parent. The first
                 // node plus 20000 added ones gives 20001.
                 m.nodes.back().children = {i};
                 m.nodes.push_back(tinygltf::Node{});
             }
             return m;
         },
         parse + "the asset has 20001 nodes; the limit is 16384"},
        // A NORMAL longer than the positions fails before it is decoded.
        {"NORMAL longer than POSITION",
         [] {
             auto m = sparse_model({});
             // A copy, not a reference: it is edited separately and then pushed into the vector it
             // came from, which may reallocate.
             auto normals = m.accessors[0];
             normals.count = 16u << 20;
             normals.bufferView = -1;
             m.accessors.push_back(normals);
             m.meshes[0].primitives[0].attributes["NORMAL"] = 1;
             return m;
         },
         "mesh 0 primitive 0 import failed: mesh attribute length mismatch for NORMAL: expected 3, got 16777216"},
    };
    for (const auto& c : cases) {
        auto r = import_gltf_bytes(glb_bytes(c.make()), std::nullopt, "hostile.glb");
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().to_string(), c.want) << c.name;
    }
}

TEST(KelvoGltfImport, ExternalBuffers) {
    corvanta::testing::ProcessTempDir tmp("kelvo_gltf_import_");
    const auto m = triangle_model();
    const fs::path dir = tmp.path() / "model";
    write_file(dir / "bin" / "mesh.bin", buffer_bytes(m));
    write_file(dir / "ok.gltf", gltf_text(m, "bin/mesh.bin"));
    auto ok = import_gltf_file(dir / "ok.gltf");
    ASSERT_TRUE(ok) << ok.error().to_string();
    EXPECT_EQ(ok->meshes[0].primitives[0].mesh.indices.size(), 3u);
    EXPECT_EQ(ok->source_path, dir / "ok.gltf");

    // This file exists and holds the right bytes, so the refusal of ../x.bin comes from the uri
    // and not from a missing file.
    write_file(tmp.path() / "x.bin", buffer_bytes(m));
    for (std::string uri : {"../x.bin", "data:application/octet-stream;base64,AAAA", "/etc/hostname"}) {
        write_file(dir / "bad.gltf", gltf_text(m, uri));
        auto bad = import_gltf_file(dir / "bad.gltf");
        ASSERT_FALSE(bad) << uri;
        EXPECT_EQ(bad.error().to_string(),
                  "glTF buffer 0 uses unsupported uri '" + uri + "'; use project-relative .bin or GLB BIN data");
    }
    // A file that cannot be opened is reported as a read failure, distinct from content that fails
    // to parse.
    auto missing = import_gltf_file(dir / "none.gltf");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, Kind::ReadFailed);
}

TEST(KelvoGltfImport, ImageKeys) {
    // A name that is not blank wins. Otherwise the last part of the uri is used without its final
    // extension, so wood.final.png gives wood.final. A backslash separates folders too, a leading
    // dot does not start an extension, and a uri ending in a slash has no file name, which leaves
    // image_ plus the index.
    const std::vector<std::tuple<std::optional<std::string>, std::optional<std::string>, std::string>> cases = {
        {"Albedo", "tex/a.png", "Albedo"}, {" ", "tex/wood.final.png", "wood.final"}, {std::nullopt, "dir\\.hidden", ".hidden"},
        {std::nullopt, "..", ".."},        {std::nullopt, "tex/", "image_3"},         {std::nullopt, std::nullopt, "image_3"},
    };
    for (const auto& [name, uri, want] : cases) EXPECT_EQ(image_key(3, name, uri), want);
}

}  // namespace
}  // namespace kelvo::assets
