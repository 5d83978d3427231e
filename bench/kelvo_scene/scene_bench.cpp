// Scene upkeep per prepared frame: validation, world matrices and the light set of a large scene.
#include <benchmark/benchmark.h>

#include "kelvo/scene/light_set.h"
#include "kelvo/scene/world_cache.h"

namespace {

using namespace kelvo::scene;

RenderableScene big_scene(int count) {
    SceneCamera cam;
    cam.id = "cam";
    RenderableScene s("bench", cam);
    for (int i = 0; i < count; ++i) {
        SceneNode n;
        n.id = "node" + std::to_string(i);
        // The remainder is taken off to find the parent: node37 hangs under node30, as do the
        // other eight from node31 to node39, while node30 itself has no parent. A parent is
        // therefore added before its children.
        if (i % 10) n.parent = "node" + std::to_string(i - i % 10);  // chains of ten under a root
        n.transform.translation = {float(i % 7), float(i % 5), float(i % 3)};
        n.transform.rotation_degrees = {float(i % 90), 0, 0};
        s.nodes.push_back(std::move(n));
        SceneMesh m;
        m.id = "mesh" + std::to_string(i);
        m.node = "node" + std::to_string(i);
        m.mesh = MeshPrimitive{CuboidShape{{1, 1, 1}}};
        m.material = SceneMaterial{};
        s.meshes.push_back(std::move(m));
    }
    for (int i = 0; i < 4; ++i) {
        SceneLight l;
        l.id = "light" + std::to_string(i);
        // The four lights sit on node0, node10, node20 and node30, all of them roots. The count
        // passed in must be above 30 for the last of these to exist.
        l.node = "node" + std::to_string(i * 10);
        l.light = PointLight{{1, 1, 1}, 2, 3};
        s.lights.push_back(std::move(l));
    }
    return s;
}

void BM_ValidateCacheLights(benchmark::State& state) {
    // Built once and const, so the loop times the upkeep and not the making of a thousand nodes
    // and meshes.
    const auto scene = big_scene(1000);
    for (auto _ : state) {
        auto v = scene.validate();
        auto cache = SceneWorldMatrixCache::create(scene);
        auto lights = scene.light_set();
        if (!v || !cache || !lights) state.SkipWithError("scene should be valid");
        // Looks up the matrix for every mesh's node, so the cost of reading the cache by id is
        // counted along with that of building it.
        for (const auto& m : scene.meshes) benchmark::DoNotOptimize(cache->world_matrix(m.node));
        benchmark::DoNotOptimize(lights);
    }
}
BENCHMARK(BM_ValidateCacheLights)->Unit(benchmark::kMillisecond);

}  // namespace
