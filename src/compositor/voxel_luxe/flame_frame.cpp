/*
 * Keeps a volumetric flame in step with a value: the value is baked into a distance volume,
 * uploaded to the effect and given a camera matrix and tuning. The target check has to come before
 * a bake request, since it makes the effect that the volume is installed into. Until an effect has
 * its first volume, bakes run inline; later ones go to the worker, whose result step_flame picks
 * up, unless sync_bake keeps them inline. The baked_ fields name the installed volume, the
 * pending_ fields the awaited one.
 */
#include "compositor/voxel_luxe/flame_frame.h"

#include <chrono>

#include "compositor/voxel_luxe/ambient.h"
#include "core/log.h"
#include "kelvo/scene/scene.h"
#include "kelvo/voxel_luxe/scenes.h"

namespace corvanta::compositor::voxel_luxe {

namespace {

constexpr std::string_view kLog = "corvanta::kelvo";
constexpr std::string_view kPerf = "corvanta::kelvo::perf";

float elapsed_ms(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Needs f.effect, which both callers check. The upload comes first, so a failed one leaves the
// previous volume and its bounds in place; after that the bounds and the texture change together,
// as they describe the same volume.
bool install(VoxelLuxeFlame& f, const kelvo::flame::VoxelLuxeSdfVolume& volume) {
    auto uploaded = kelvo::flame::upload_sdf_volume(volume);
    if (!uploaded) {
        log::event(log::Level::Warn, kLog, "voxel_luxe flame SDF upload failed", {{"error", uploaded.error().message}});
        return false;
    }
    f.effect->bounds_min = volume.min;
    f.effect->bounds_max = volume.max;
    f.effect->set_sdf_volume(std::make_shared<kelvo::flame::VoxelLuxeSdfTexture>(std::move(*uploaded)));
    f.ready = true;
    f.baked_once = true;
    ++f.installs;
    return true;
}

kelvo::flame::FlameTargets flame_targets(std::uint32_t w, std::uint32_t h) {
    kelvo::flame::FlameTargets t;
    t.target = std::pair<std::string, gpu::Format>{"scene_color", gpu::Format::Rgba16Float};
    t.depth = "scene_depth";
    t.width = w;
    t.height = h;
    t.depth_format = gpu::Format::Depth32Float;
    return t;
}

}  // namespace

VoxelLuxeFlame::~VoxelLuxeFlame() = default;

FlameBakeSource block_digit_flame_source() {
    return [](std::string_view value) -> tl::expected<kelvo::flame::SdfBakeInput, std::string> {
        auto in = kelvo::flame::block_digit_sdf_input(value, 0.54f);
        if (!in) return tl::unexpected(in.error().message);
        return std::move(*in);
    };
}

// Touches no flame state and returns either stage's failure as text, so the inline path and the
// worker can share it.
FlameVolumeResult bake_flame_volume(const FlameBakeSource& source, std::string_view value, float aspect) {
    auto input = source(value);
    if (!input) return tl::unexpected(input.error());
    auto baked = kelvo::flame::bake_value_sdf(input->layout, input->source, kelvo::flame::VoxelLuxeSdfBakeSettings{}, aspect);
    if (!baked) return tl::unexpected(baked.error().message());
    return std::move(*baked);
}

// The view for a flame without a scene of its own: a throwaway scene with one orthographic camera
// at z = 10, extended by top_room and resolved for a width x height viewport.
tl::expected<std::array<float, 16>, std::string> flame_camera(std::uint32_t width, std::uint32_t height, float top_room) {
    kelvo::scene::SceneCamera camera;
    camera.id = "hud";
    camera.name = "HUD orthographic";
    camera.transform.translation = {0.0f, 0.0f, 10.0f};
    camera.projection = kelvo::scene::OrthographicProjection{2.0f, 0.01f, 100.0f};
    kelvo::scene::RenderableScene scene("voxel_luxe_flame", camera);
    kelvo::voxel_luxe::extend_view_upward(scene, top_room);
    auto view = scene.active_camera_view({0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)});
    if (!view) return tl::unexpected("resolve Voxel Luxe flame camera: " + view.error().to_string());
    return view->inverse_view_projection;
}

void check_flame_target(VoxelLuxeFlame& f, std::uint32_t w, std::uint32_t h) {
    if (f.effect && f.size.width == w && f.size.height == h) return;
    f.effect = std::make_unique<kelvo::flame::VolumetricFlameEffect>(flame_targets(w, h));
    f.size = {w, h};
    f.ready = false;
    // The new effect has no volume: its first bake is inline like a new scene's, so a resized
    // preview (a panel opened beside it) never shows the digits without their flame.
    f.baked_once = false;
    // Clearing baked_text matters as much as dropping the old size's bakes: going from 800 x 400
    // to 600 x 400 and back with no bake between, the old text and size would match again and the
    // new effect would never get its volume.
    forget_flame_bakes(f);
}

void request_flame_bake(VoxelLuxeFlame& f, const std::string& value, std::uint32_t w, std::uint32_t h,
                        std::optional<float> framed_aspect) {
    const Size2 size{w, h};
    if (f.baked_text == value && f.baked_size == size) return;
    // A repeated request must not submit again: each submit makes the running job stale, so with a
    // call per frame a bake slower than a frame would never be installed.
    if (f.pending_text == value && f.pending_size == size) return;
    // Without a framed aspect the target's own is used, a zero side counting as 1: 800 x 400 gives
    // 2.0, and 800 x 0 gives 800.
    const float aspect = framed_aspect.value_or(static_cast<float>(std::max<std::uint32_t>(w, 1)) /
                                                static_cast<float>(std::max<std::uint32_t>(h, 1)));
    if (!f.sync_bake && f.baked_once) {
        if (!f.worker) f.worker = std::make_unique<FlameBakeWorker>();
        f.pending_text = value;
        f.pending_size = size;
        // The job holds its own copies of the source, value and aspect and never touches f, which
        // the calling thread goes on changing while the bake runs.
        f.pending_ticket = f.worker->submit([source = f.source, value, aspect]() -> FlameVolumeResult {
            const auto start = std::chrono::steady_clock::now();
            auto volume = bake_flame_volume(source, value, aspect);
            if (!volume) {
                log::event(log::Level::Warn, kLog, "voxel_luxe flame SDF bake failed",
                           {{"value", value}, {"error", volume.error()}});
            } else {
                log::event(log::Level::Debug, kPerf, "voxel_luxe flame SDF baked (background)",
                           {{"value", value}, {"sdf_bake_ms", elapsed_ms(start)}, {"thread", "voxel-luxe-sdf-bake"}});
            }
            return volume;
        });
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    auto volume = bake_flame_volume(f.source, value, aspect);
    // After a failed bake or upload baked_text stays as it was, so the next request for this value
    // tries again.
    if (!volume) {
        log::event(log::Level::Warn, kLog, "voxel_luxe flame SDF bake failed", {{"value", value}, {"error", volume.error()}});
        return;
    }
    if (!f.effect || !install(f, *volume)) return;
    f.baked_text = value;
    f.baked_size = size;
    // The inline volume is the newer one: a background bake still under way must not replace it
    // later.
    f.pending_text.reset();
    if (f.worker) f.worker->abandon();
    log::event(log::Level::Info, kPerf, "voxel_luxe flame SDF baked (inline)",
               {{"value", value}, {"sdf_bake_ms", elapsed_ms(start)}, {"sync", true}});
}

void forget_flame_bakes(VoxelLuxeFlame& f) {
    f.baked_text.reset();
    f.pending_text.reset();
    if (f.worker) f.worker->abandon();
}

void step_flame(VoxelLuxeFlame& f, const VoxelLuxeControls& controls, float intensity, std::uint32_t w, std::uint32_t h,
                const kelvo::scene::RenderableScene* camera_scene, float top_room) {
    if (!f.effect) return;
    if (f.worker && f.pending_text) {
        // take() empties the slot, so a result is seen once; it is recorded under the value and
        // size it was submitted with.
        if (auto done = f.worker->take(); done && done->ticket == f.pending_ticket) {
            if (done->volume && install(f, *done->volume)) {
                f.baked_text = f.pending_text;
                f.baked_size = f.pending_size;
            }
            // A failed bake shows as a disconnect: the value is asked for again on the next change.
            f.pending_text.reset();
        }
    }
    auto& t = f.effect->tuning;
    // Reset on each call because the tuning lives on in the effect: a colour that yields no
    // palette falls back to the defaults, not to the previous colour.
    t = kelvo::flame::FlameTuning{};
    if (const auto pal = palette_from_color(controls.flame_color)) {
        t.palette_a = pal->a;
        t.palette_b = pal->b;
        t.palette_c = pal->c;
        t.palette_d = pal->d;
    }
    t.intensity = intensity;
    // At an intensity of 0.001 or less, or with no volume ready, no camera is resolved and the
    // matrix keeps its last value.
    if (intensity > 0.001f && f.ready) {
        tl::expected<std::array<float, 16>, std::string> camera = tl::unexpected(std::string());
        if (camera_scene) {
            auto view = camera_scene->active_camera_view({0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)});
            if (view)
                camera = view->inverse_view_projection;
            else
                camera = tl::unexpected("resolve Voxel Luxe flame camera: " + view.error().to_string());
        } else {
            camera = flame_camera(w, h, top_room);
        }
        if (!camera) {
            log::event(log::Level::Warn, kLog, "Voxel Luxe flame prepare failed; rendering digits without flame this frame",
                       {{"error", camera.error()}});
            f.ready = false;
            return;
        }
        f.effect->inverse_view_projection = *camera;
    }
}

}  // namespace corvanta::compositor::voxel_luxe
