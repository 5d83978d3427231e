// Loading look assets: a cache hit of a 5 MiB model and the environment bakes (each once per look).
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <epoxy/gl.h>
#include <fstream>
#include <sstream>
#include <stb/stb_image_write.h>
#include <tiny_gltf.h>

#include "../headless_gl.h"
#include "gpu/context.h"
#include "kelvo/assets/gltf_cache.h"
#include "kelvo/environment/environment_map.h"

namespace {

namespace fs = std::filesystem;

// A GLB of about 5 MiB: one mesh of 400k positions.
fs::path big_glb() {
    const fs::path path = fs::temp_directory_path() / ("kelvo_bench_" + std::to_string(::getpid())) / "big.glb";
    fs::create_directories(path.parent_path());
    tinygltf::Model m;
    // Integer division rounds the vertex count down to a multiple of three, so the unindexed mesh
    // holds whole triangles: 5,242,880 bytes / 12 per position gives 436,906, which becomes
    // 436,905.
    const std::size_t n = 5 * 1024 * 1024 / 12 / 3 * 3;
    std::vector<float> pos(n * 3);
    for (std::size_t i = 0; i < n; ++i) {
        pos[i * 3] = static_cast<float>(i % 100);
        pos[i * 3 + 1] = static_cast<float>((i / 100) % 100);
        pos[i * 3 + 2] = static_cast<float>(i % 7);
    }
    tinygltf::Buffer b;
    // Four bytes per float, so the buffer, its view and the accessor all describe the same n * 12
    // bytes.
    b.data.resize(pos.size() * 4);
    std::memcpy(b.data.data(), pos.data(), b.data.size());
    m.buffers.push_back(b);
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteLength = b.data.size();
    m.bufferViews.push_back(v);
    tinygltf::Accessor a;
    a.bufferView = 0;
    a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    a.count = n;
    a.type = TINYGLTF_TYPE_VEC3;
    m.accessors.push_back(a);
    tinygltf::Primitive p;
    p.attributes["POSITION"] = 0;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    m.meshes.push_back({});
    m.meshes[0].primitives.push_back(p);
    m.nodes.push_back({});
    m.nodes[0].mesh = 0;
    m.scenes.push_back({});
    m.scenes[0].nodes = {0};
    m.asset.version = "2.0";
    std::ostringstream out;
    // The last two arguments turn pretty printing off and binary output on; the stream therefore
    // receives a GLB with its buffer embedded, matching the file's extension.
    tinygltf::TinyGLTF().WriteGltfSceneToStream(&m, out, false, true);
    std::ofstream(path, std::ios::binary) << out.str();
    return path;
}

void BM_GltfCacheHit5MiB(benchmark::State& state) {
    bench::gl_context();
    const fs::path path = big_glb();
    kelvo::assets::GltfCache cache(path.parent_path());
    // The first load does the import outside the timing, so the loop measures hits alone. The
    // import count is checked afterwards: a second import would mean that the figure is not that
    // of a hit.
    if (!cache.load(path, "bench")) state.SkipWithError("first load failed");
    for (auto _ : state) benchmark::DoNotOptimize(cache.load(path, "bench"));
    if (cache.import_count() != 1) state.SkipWithError("a hit imported again");
    fs::remove_all(path.parent_path());
}
BENCHMARK(BM_GltfCacheHit5MiB)->Unit(benchmark::kMillisecond);

void BM_SkyBake128(benchmark::State& state) {
    bench::gl_context();
    for (auto _ : state) {
        auto map = kelvo::environment::build_sky_environment({});
        // GL calls may return before their work is done; waiting here charges each bake to its own
        // iteration.
        glFinish();
        benchmark::DoNotOptimize(map);
    }
}
// A fixed count stops the library from repeating a slow bake until its minimum time is reached.
BENCHMARK(BM_SkyBake128)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HdrBake256(benchmark::State& state) {
    bench::gl_context();
    // A flat grey picture twice as wide as high, the shape of an equirectangular map. It is
    // encoded once in memory, so no image file is needed and the encoding stays outside the
    // timing.
    std::vector<float> px(512 * 256 * 3, 0.5f);
    std::vector<std::uint8_t> hdr;
    stbi_write_hdr_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
            // The writer hands over its output in several pieces, so each is appended; replacing
            // the contents would keep only the last piece.
            v->insert(v->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &hdr, 512, 256, 3, px.data());
    for (auto _ : state) {
        auto map = kelvo::environment::equirect_to_cubemap(hdr, 256);
        glFinish();
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BM_HdrBake256)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
