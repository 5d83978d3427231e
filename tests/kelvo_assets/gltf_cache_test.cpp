/*
 * Checks that a glTF cache imports a model again only when the bytes of its files change, that it
 * refuses files outside its root, and that the asset folder is searched for in a fixed order. The
 * cache tests write a one-triangle model to a temporary folder, then edit, break and restore its
 * files between loads while watching import_count. They need a GL context because a load creates
 * GPU buffers. The asset root test needs none: it builds a folder tree and changes the inputs step
 * by step so that the next candidate wins.
 */
#include "kelvo/assets/gltf_cache.h"

#include <cstring>
#include <epoxy/gl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <tiny_gltf.h>

#include "common/headless_gl_test.h"
#include "common/process_temp_dir.h"
#include "gpu/context.h"
#include "kelvo/assets/asset_root.h"
#include "one_mesh_model.h"

namespace kelvo::assets {
namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& p, std::string_view bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A one-triangle model; `bin_uri` empty writes a GLB, else a .gltf text naming that buffer file.
std::pair<std::string, std::string> triangle_files(const std::string& bin_uri) {
    tinygltf::Model m;
    const float pos[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    tinygltf::Buffer buf;
    buf.data.resize(sizeof pos);
    std::memcpy(buf.data.data(), pos, sizeof pos);
    m.buffers.push_back(buf);
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteLength = sizeof pos;
    m.bufferViews.push_back(v);
    tinygltf::Accessor a;
    a.bufferView = 0;
    a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    a.count = 3;
    a.type = TINYGLTF_TYPE_VEC3;
    m.accessors.push_back(a);
    kelvo::assets::testing::add_one_mesh_scene(m);
    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    // Pretty printing is off, so the JSON has no space after a colon; the text search below
    // depends on that.
    EXPECT_TRUE(writer.WriteGltfSceneToStream(&m, out, false, bin_uri.empty()));
    std::string text = out.str();
    if (!bin_uri.empty()) {
        // start is the quote before uri, and start + 7 skips the seven characters up to the data
        // text, so the next quote found is the closing one. The replaced span includes both outer
        // quotes.
        const auto start = text.find("\"uri\":\"data:");
        const auto end = text.find('"', start + 7);
        text.replace(start, end - start + 1, "\"uri\":\"" + bin_uri + "\"");
    }
    return {text, std::string(buf.data.begin(), buf.data.end())};
}

class KelvoGltfCache : public corvanta::testing::HeadlessGlTest {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the set-up would go on without a context.
        if (HasFatalFailure()) return;
        root_ = fs::canonical(tmp_.path());
        auto [text, bin] = triangle_files("bin/mesh.bin");
        write_file(root_ / "model" / "m.gltf", text);
        write_file(root_ / "model" / "bin" / "mesh.bin", bin);
        bin_ = bin;
    }
    corvanta::testing::ProcessTempDir tmp_{"kelvo_gltf_cache_"};
    fs::path root_;
    std::string bin_;
};

TEST_F(KelvoGltfCache, ImportsOncePerUnchangedFile) {
    GltfCache cache(root_);
    auto first = cache.load(root_ / "model" / "m.gltf", "apex_instrument");
    ASSERT_TRUE(first) << first.error().to_string();
    EXPECT_EQ(first->fingerprint.files.size(), 2u);
    ASSERT_EQ(first->meshes.count("apex_instrument::mesh::0::primitive::0"), 1u);

    // A second label, a relative path and a touched file all reach the same entry.
    const fs::path cwd = fs::current_path();
    // The working directory belongs to the whole process, so it is put back before the assertions;
    // a failed one would otherwise leave later tests in the wrong folder.
    fs::current_path(root_);
    // This changes the file time but not its bytes, so the hit below shows that the time does not
    // decide.
    fs::last_write_time(root_ / "model" / "bin" / "mesh.bin", fs::file_time_type::clock::now());
    auto second = cache.load("model/m.gltf", "apex_chronograph");
    fs::current_path(cwd);
    ASSERT_TRUE(second) << second.error().to_string();
    EXPECT_EQ(cache.import_count(), 1u);
    EXPECT_EQ(second->scene, first->scene);
    EXPECT_EQ(second->meshes.at("apex_chronograph::mesh::0::primitive::0"),
              first->meshes.at("apex_instrument::mesh::0::primitive::0"));

    // The GPU buffers carry the mesh name, cut to what GL keeps.
    const auto& gpu = *first->meshes.begin()->second;
    EXPECT_EQ(gpu.vertex_count, 3u);
    char label[512] = {};
    GLsizei len = 0;
    glGetObjectLabel(GL_BUFFER, gpu.vertex_buffer.id(), sizeof label, &len, label);
    EXPECT_EQ(std::string(label, static_cast<std::size_t>(len)).rfind("kelvo::mesh::gltf::", 0), 0u);

    // One changed byte of the buffer file re-imports.
    std::string changed = bin_;
    // Flips the lowest bit of the first byte. The file keeps its size, so the change can be found
    // only by looking at the content.
    changed[0] ^= 1;
    write_file(root_ / "model" / "bin" / "mesh.bin", changed);
    ASSERT_TRUE(cache.load(root_ / "model" / "m.gltf", "a"));
    EXPECT_EQ(cache.import_count(), 2u);

    // A broken rewrite fails and keeps the older entry: putting the file back is a hit again.
    write_file(root_ / "model" / "bin" / "mesh.bin", bin_);
    const std::string good_text = triangle_files("bin/mesh.bin").first;
    write_file(root_ / "model" / "m.gltf", "{ broken");
    auto broken = cache.load(root_ / "model" / "m.gltf", "a");
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().to_string().rfind("glTF import failed for ", 0), 0u);
    // Both files must match the second import byte for byte, so the changed buffer goes back, not
    // bin_. The count then stays at 2, which also shows that the failed load was not counted.
    write_file(root_ / "model" / "bin" / "mesh.bin", changed);
    write_file(root_ / "model" / "m.gltf", good_text);
    ASSERT_TRUE(cache.load(root_ / "model" / "m.gltf", "a"));
    EXPECT_EQ(cache.import_count(), 2u);
}

TEST_F(KelvoGltfCache, RefusedFiles) {
    GltfCache cache(root_ / "model");
    auto missing = cache.load("nowhere/x.glb", "a");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().to_string().rfind("glTF dependency read failed for nowhere/x.glb", 0), 0u);

    write_file(root_ / "outside.glb", triangle_files("").first);
    // The link's own path lies under the cache root but its target does not, so the refusal must
    // come from the resolved path.
    fs::create_symlink(root_ / "outside.glb", root_ / "model" / "link.glb");
    auto link = cache.load(root_ / "model" / "link.glb", "a");
    ASSERT_FALSE(link);
    EXPECT_EQ(link.error().kind, AssetError::Kind::GltfDependency);

    // No file exists at that place, yet the error names the uri and not a failed read: the uri is
    // judged before the buffer is opened.
    write_file(root_ / "model" / "up.gltf", triangle_files("../mesh.bin").first);
    auto up = cache.load(root_ / "model" / "up.gltf", "a");
    ASSERT_FALSE(up);
    EXPECT_EQ(up.error().to_string(), "glTF import failed for " + (root_ / "model" / "up.gltf").string() +
                                          ": glTF buffer 0 uses unsupported uri '../mesh.bin'; use project-relative "
                                          ".bin or GLB BIN data");
    write_file(root_ / "model" / "inside.glb", triangle_files("").first);
    EXPECT_TRUE(cache.load(root_ / "model" / "inside.glb", "a"));
    EXPECT_EQ(cache.import_count(), 1u);
}

TEST(KelvoAssetRoot, CandidateOrder) {
    corvanta::testing::ProcessTempDir tmp("kelvo_asset_root_");
    const fs::path t = tmp.path();
    for (const char* d : {"env/fonts", "env/matcaps", "half/fonts", "bin/assets/fonts", "bin/assets/matcaps",
                          "app/Contents/Resources/fonts", "app/Contents/Resources/matcaps"})
        fs::create_directories(t / d);
    fs::create_directories(t / "filed" / "fonts");
    // A root needs both fonts and matcaps as folders. The half tree lacks matcaps and this one has
    // a plain file in its place, so both must be passed over.
    write_file(t / "filed" / "matcaps", "not a folder");

    AssetRootInputs in;
    in.environment = (t / "env").string();
    in.executable = t / "bin" / "corvanta";
    in.working_dir = t / "cwd";
    in.source_dir = t / "src" / "kelvo";
    auto env = resolve_asset_root(in);
    ASSERT_TRUE(env);
    EXPECT_EQ(env->source, AssetRootSource::Environment);

    in.environment = (t / "half").string();
    auto exe = resolve_asset_root(in);
    ASSERT_TRUE(exe);
    EXPECT_EQ(exe->path, t / "bin" / "assets");
    EXPECT_STREQ(to_string(exe->source), "ExecutableAssetsDirectory");

    // The bundle folder is found from the executable's path alone, one level up and into
    // Resources; the MacOS folder is never created here.
    in.executable = t / "app" / "Contents" / "MacOS" / "corvanta";
    EXPECT_EQ(resolve_asset_root(in)->source, AssetRootSource::BundleResources);

    in.environment = (t / "filed").string();
    // Without an executable its candidates drop out of the list. What remains is printed in search
    // order, environment, working directory, then source, with the ../.. left as it was joined.
    in.executable.reset();
    auto none = resolve_asset_root(in);
    ASSERT_FALSE(none);
    const std::string s = t.string();
    EXPECT_EQ(none.error().to_string(), "Kelvo asset root not found; checked:\n    - " + s + "/filed\n    - " + s +
                                            "/cwd/assets\n    - " + s + "/src/kelvo/assets\n    - " + s +
                                            "/src/kelvo/../../assets");
    EXPECT_EQ(AssetRootNotFound{}.to_string(), "Kelvo asset root not found; checked:\n    (no candidates)");
}

}  // namespace
}  // namespace kelvo::assets
