// The mesh pass over a scene of 40 spheres (50k triangles) and a floor, drawn headless and
// waited for with glFinish, so the figures are the software renderer's whole frame.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <epoxy/gl.h>

#include "../headless_gl.h"
#include "gpu/context.h"
#include "gpu/resources.h"
#include "kelvo/engine/engine.h"
#include "kelvo/mesh/primitives.h"
#include "kelvo/render/mesh_render_pass.h"

namespace {

using namespace kelvo;
namespace gpu = corvanta::gpu;

// The key that joins the scene to its geometry: the forty meshes name it as their source, and the
// uploaded sphere is registered with the pass under the same string.
constexpr const char* k_sphere = "bench::sphere";

// shadow == 0: no shadow light; otherwise a downward light with a map of that edge.
scene::RenderableScene forty_spheres(std::uint32_t shadow) {
    scene::SceneCamera cam;
    cam.id = "camera";
    cam.transform.translation = {0, 5, 9};
    cam.transform.rotation_degrees = {-30, 0, 0};
    cam.projection = scene::PerspectiveProjection{50.0f, 0.1f, 100.0f};
    scene::RenderableScene s("bench", cam);
    for (int i = 0; i < 40; ++i) {
        scene::SceneNode n;
        n.id = "n" + std::to_string(i);
        // Eight columns and five rows, with the depth cycling through three layers; i / 8 is an
        // integer division, so it steps once per row. For i = 39 the column is 7 and the row 4,
        // which puts the sphere at x = 3.5, y = 2.6, z = 0.
        n.transform.translation = {float(i % 8) - 3.5f, float(i / 8) * 0.9f - 1.0f, float(i % 3) * -1.0f};
        s.nodes.push_back(n);
        scene::SceneMesh m;
        m.id = "m" + std::to_string(i);
        m.node = n.id;
        m.mesh = scene::GltfAssetSource{k_sphere, std::nullopt, std::nullopt};
        // The green share rises by 0.01 per sphere, from 0.30 to 0.69, so no two spheres have
        // equal materials.
        m.material = scene::SceneMaterial{{0.9f, 0.3f + 0.01f * float(i), 0.2f, 1}, 0.2f, 0.5f, {0, 0, 0}};
        s.meshes.push_back(m);
    }
    scene::SceneNode floor;
    floor.id = "floor";
    // The lowest row has its centres at y = -1 and the spheres are uploaded with a radius of 0.4,
    // so their undersides at -1.4 stay 0.2 above the floor.
    floor.transform.translation = {0, -1.6f, 0};
    floor.transform.rotation_degrees = {-90, 0, 0};
    s.nodes.push_back(floor);
    scene::SceneMesh fm;
    fm.id = "floor";
    fm.node = "floor";
    fm.mesh = scene::MeshPrimitive{scene::PlaneShape{{12, 12}}};
    fm.material = scene::SceneMaterial{{0.8f, 0.8f, 0.8f, 1}, 0.0f, 1.0f, {0, 0, 0}};
    s.meshes.push_back(fm);
    // With shadow at 0 the scene's light list stays empty, so a run with a shadow map differs from
    // one without it by the directional light as well as by the map.
    if (shadow) {
        scene::SceneLight l;
        l.id = "sun";
        scene::SceneShadowMap map;
        map.resolution = shadow;
        map.extent = 6.0f;
        l.light = scene::DirectionalLight{{0.2f, 1, 0.3f}, {1, 1, 1}, 3.0f, map};
        s.lights.push_back(l);
    }
    return s;
}

// Args: width, height, physical model (0/1), shadow map edge (0 = none).
void BM_MeshPass(benchmark::State& state) {
    bench::gl_context();
    const auto w = std::uint32_t(state.range(0)), h = std::uint32_t(state.range(1));
    auto engine = KelvoEngine::create(gpu::Format::Rgba16Float);
    if (!engine) return state.SkipWithError(engine.error().message.c_str());
    auto tex = gpu::Texture::create_2d(w, h, gpu::TextureFormat::Rgba8, "bench::target");
    auto fb = gpu::Framebuffer::create(*tex, "bench::target");

    // The width and height given to the pass are those of the target texture and of the frame
    // below; all three come from the same two arguments and have to change together.
    render::MeshRenderPass pass(forty_spheres(std::uint32_t(state.range(3))),
                                {gpu::Format::Rgba16Float, gpu::Format::Depth32Float, w, h, true});
    // 25 rings x 25 segments: 1,250 triangles per sphere, 50,000 over the 40.
    const auto sphere = mesh::sphere_mesh(0.4f, 25, 25);
    // Registered before prepare, so the mesh behind the key is already there when the pass is
    // prepared. The upload also stays outside the timed loop.
    pass.set_uploaded_mesh(k_sphere, mesh::upload_primitive_mesh("bench_sphere", sphere).value());
    pass.set_host_controls({{0, 0, 0, 0}, {state.range(2) ? 1.0f : 0.0f, 0, 0, 0}});
    // The slot holds a plain pointer to the pass, and the same array serves prepare and run, so
    // the pass has to outlive both.
    const EffectSlot slots[] = {{true, &pass}};
    // Preparing once ahead of the loop keeps the one-time setup out of the frame figures; a
    // failure ends the benchmark with the engine's own message.
    if (auto p = (*engine)->prepare(slots, {float(w), float(h)}); !p) return state.SkipWithError(p.error().to_string().c_str());

    FrameTarget f;
    f.resolution = {float(w), float(h)};
    f.viewport = {0, 0, float(w), float(h)};
    f.clear_color = std::array<double, 4>{0, 0, 0, 0};
    FrameTime t;
    for (auto _ : state) {
        auto ran = (*engine)->run(slots, TargetView{fb->id(), w, h}, t, f);
        // Waiting comes before the result is looked at, so each iteration includes the drawing it
        // started.
        glFinish();
        if (!ran) return state.SkipWithError(ran.error().message.c_str());
        ++t.frame_index;
    }
    // Three indices make a triangle. The count covers the forty spheres and leaves out the floor.
    state.counters["triangles"] = double(sphere.indices.size() / 3 * 40);
}
BENCHMARK(BM_MeshPass)
    ->ArgNames({"w", "h", "physical", "shadow"})
    ->Args({1200, 600, 0, 0})
    ->Args({1200, 600, 1, 0})
    ->Args({1920, 1080, 0, 0})
    ->Args({1920, 1080, 1, 0})
    ->Args({1200, 600, 0, 2048})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
