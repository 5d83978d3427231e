/*
 * Builds the GLB scene for an effect and draws its frames: lay out, run the engine, then finish
 * the picture with bloom and either FXAA or the temporal resolve. The engine's color texture feeds
 * the change tracker and bloom, bloom writes the render target, and the last pass writes the
 * resolve target. Flags on the effect carry over from frame to frame and tell whether the finished
 * pixels are still good enough to redo only a part.
 */
#include "compositor/voxel_luxe/glb_effect.h"

#include <chrono>
#include <epoxy/gl.h>

#include "compositor/voxel_luxe/gl_state.h"
#include "compositor/voxel_luxe/glb_scene.h"
#include "core/log.h"
#include "kelvo/assets/asset_root.h"

namespace corvanta::compositor::voxel_luxe {

// Without a cache from the caller, a local one is made; the scene takes shared ownership of it, so
// it outlives this call.
tl::expected<std::shared_ptr<VoxelLuxeScene>, std::string> attach_glb_scene(std::shared_ptr<kelvo::assets::GltfCache>* cache,
                                                                            VoxelLuxeAssetPack pack) {
    auto root = kelvo::assets::resolve_asset_root();
    if (!root) return tl::unexpected("resolve Kelvo assets: " + root.error().to_string());
    std::shared_ptr<kelvo::assets::GltfCache> own;
    // A reference, so filling an empty slot below also fills the caller's. A slot already filled
    // is used as it is.
    auto& slot = cache ? *cache : own;
    if (!slot) slot = std::make_shared<kelvo::assets::GltfCache>(root->path);
    auto scene = build_voxel_luxe_scene(slot, *root, pack);
    if (!scene) return tl::unexpected(scene.error());
    return std::shared_ptr<VoxelLuxeScene>(std::move(*scene));
}

tl::expected<void, std::string> render_glb_frame(VoxelLuxeEffect& e, const VoxelLuxeContent& content,
                                                 const VoxelLuxeControls& controls, const std::array<float, 4>& intensities,
                                                 const FrameCtx& frame, bool sync_bake, float top_room) {
    if (!e.glb) return tl::unexpected(std::string("Voxel Luxe GLB scene missing"));
    // Puts the caller's GL state back on every return below, the failing ones included.
    GlStateScope keep;
    const auto started = std::chrono::steady_clock::now();
    auto ms_since = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t).count();
    };
    VoxelLuxeFrame f;
    f.width = e.size.width;
    f.height = e.size.height;
    f.content = content;
    f.controls = controls;
    f.flame_intensity = intensities[0];
    f.wind_intensity = intensities[1];
    f.stars_intensity = intensities[2];
    f.fire_intensity = intensities[3];
    f.frame = frame;
    f.sync_bake = sync_bake;
    f.top_room = top_room;
    f.still = e.still;
    // Must come first: it creates or refills the mesh pass that the next steps use, and resets the
    // timings that the log reads at the end.
    if (auto r = layout_voxel_luxe_scene(*e.glb, f, &e.sky); !r) return r;
    // A still frame is the mesh pass's alone: its targets keep their pixels between runs.
    if (e.glb->mesh_pass) e.glb->mesh_pass->keep_unchanged_pixels(e.still);
    const kelvo::TargetView view{e.render.framebuffer.id(), e.size.width, e.size.height, e.render.framebuffer.generation()};
    if (auto r = draw_voxel_luxe_scene(*e.glb, view, frame); !r) return r;
    // From here the clock covers the finishing passes only, as CPU time spent recording them.
    const auto post = std::chrono::steady_clock::now();
    auto color = e.glb->engine->pool().texture("scene_color");
    if (!color) return tl::unexpected(color.error());
    // Sets the clip convention for the finishing passes, whatever the engine's run left behind.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glDisable(GL_SCISSOR_TEST);
    // A picture that depends on its inputs alone is finished again only where it changed.
    const bool settled = e.segment || e.still;
    // Stays empty when the changed area is unknown, and then the passes below finish the whole
    // picture.
    std::optional<kelvo::text::PixelBox> changed;
    if (settled && e.bloom && e.fxaa) {
        if (!e.changes && !e.changes_failed) {
            if (auto c = PictureChanges::create())
                e.changes = std::move(*c);
            else
                e.changes_failed = true;  // finished whole from now on
        }
        if (e.changes) changed = e.changes->update(**color);
    } else {
        // Frames resolved over time do not update the tracker, so what it remembers would be stale
        // by the next settled frame.
        e.forget_finished_picture();
    }
    if (e.bloom) {
        kelvo::text::BloomParams bloom;
        bloom.radius_px = e.bloom_radius;
        bloom.glow_intensity = e.bloom_intensity;
        bloom.glow_tint[0] = 0.34f;
        bloom.glow_tint[1] = 0.90f;
        bloom.glow_tint[2] = 1.00f;
        bloom.horizontal_stretch = 1.8f;
        // A part is enough only if the rest of the bloom target still holds the last finished
        // picture. Once the tracker gives a box, the first frame is drawn whole and marks bloom
        // current; the second can then be partial.
        const bool partial = changed && e.bloom_current;
        // Cleared before encoding and set again only after success, so a failed pass cannot leave
        // half-drawn pixels counted as current.
        e.bloom_current = false;
        if (auto st = e.bloom->encode(**color, e.render.framebuffer, bloom, partial ? changed : std::nullopt); !st) {
            e.forget_finished_picture();
            return tl::unexpected(st.error().message);
        }
        e.bloom_current = settled && changed.has_value();
        if (e.bloom->last_drawn()) ++e.finished_in_part;
        // Bloom redrawn whole may have changed pixels anywhere, so FXAA has to cover the whole
        // picture too.
        if (!partial || !e.bloom->last_drawn()) e.fxaa_current = false;
    }
    if (settled) {
        if (e.fxaa) {
            std::optional<kelvo::text::PixelBox> box;
            // FXAA reads neighboring pixels, so its box is the area bloom drew, grown by the
            // filter's reach; without that, a stale rim would stay around the change.
            if (e.bloom && e.fxaa_current && e.bloom->last_drawn()) {
                const auto& b = *e.bloom->last_drawn();
                box = kelvo::text::grown(b, FxaaPass::kReach, FxaaPass::kReach, e.size.width, e.size.height);
            }
            e.fxaa->encode(*e.render.texture, e.resolve.framebuffer, box);
            // FXAA's output is only as current as the bloom it was made from; without a bloom pass
            // the flag gains nothing, as the box above needs one.
            e.fxaa_current = e.bloom_current;
        }
    } else if (e.temporal && e.temporal_resolve) {
        // A new flame volume replaces the old flame at once: a paused preview draws a single frame
        // for it, which must not be mostly the history of the flame before.
        if (e.glb->flame.installs != e.taa_flame_installs) {
            // The count is stored along with the restart, so each install drops the history once
            // and later frames build it up again.
            e.taa_flame_installs = e.glb->flame.installs;
            e.temporal_resolve->restart();
        }
        // A missing motion texture does not fail the frame: the resolve is handed a null velocity
        // instead.
        auto motion = e.glb->engine->pool().texture("scene_motion");
        const gpu::Texture* velocity = motion ? *motion : nullptr;
        if (auto st = e.temporal_resolve->encode(velocity, e.resolve.framebuffer, e.taa); !st)
            return tl::unexpected(st.error().message);
    }
    // Taken before the log call, so logging does not count toward the finishing time. Frames that
    // returned early with an error log no timings here.
    const float post_ms = ms_since(post);
    const auto& t = e.glb->timings;
    // GL submits as it records: there is no separate submit step to time.
    log::event(log::Level::Info, "voxel_flame_perf", "voxel_luxe frame",
               {{"total_ms", ms_since(started)},
                {"ensure_mesh_ms", t.ensure_mesh_ms},
                {"prepare_flame_ms", t.prepare_flame_ms},
                {"prepare_wind_ms", t.prepare_wind_ms},
                {"prepare_stars_ms", t.prepare_stars_ms},
                {"engine_prepare_ms", t.engine_prepare_ms},
                {"engine_run_ms", t.engine_run_ms},
                {"post_record_ms", post_ms},
                {"submit_ms", 0.0f},
                {"did_rebuild", t.did_rebuild},
                {"flame_intensity", t.flame_intensity}});
    return {};
}

}  // namespace corvanta::compositor::voxel_luxe
