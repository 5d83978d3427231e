#pragma once
// The per-overlay GPU state of a voxel-luxe look: supersampled offscreen targets, the extruded
// readout glyphs with their sky and area lights, bloom, temporal resolve and FXAA, and for the
// instrument packs the dedicated renderer whose picture the pipeline smooths into the render target.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "compositor/voxel_luxe/content.h"
#include "compositor/voxel_luxe/passes.h"
#include "compositor/voxel_luxe/picture_changes.h"
#include "compositor/voxel_luxe/render_key.h"
#include "compositor/voxel_luxe/sizing.h"
#include "compositor/voxel_luxe/still_frames.h"
#include "compositor/voxel_luxe/support.h"
#include "kelvo/capabilities/capabilities.h"
#include "kelvo/environment/environment_map.h"
#include "kelvo/liquid_text/area_lighting.h"
#include "kelvo/liquid_text/extruded_glyph_renderer.h"
#include "kelvo/text_gl/bloom.h"
#include "kelvo/text_gl/taa_resolve.h"

namespace kelvo::apex_chronograph {
class ApexChronographRenderer;
}
namespace kelvo::apex_instruments {
class ApexInstrumentRenderer;
}
namespace kelvo::holographic {
class HolographicHud;
}
namespace kelvo::assets {
class GltfCache;
}

namespace corvanta::compositor::voxel_luxe {

struct VoxelLuxeScene;
struct VoxelLuxeAmbient;
class AmbientLayer;
struct VoxelLuxeFlame;

// A texture with its framebuffer; shared so a blit binding keeps it alive across a rebuild.
struct EffectTarget {
    std::shared_ptr<gpu::Texture> texture;
    gpu::Framebuffer framebuffer;
};

struct VoxelLuxeEffect {
    VoxelLuxeEffect();
    ~VoxelLuxeEffect();
    VoxelLuxeEffect(const VoxelLuxeEffect&) = delete;
    VoxelLuxeEffect& operator=(const VoxelLuxeEffect&) = delete;

    VoxelLuxeAssetPack pack;
    Size2 size;
    PendingResize pending;
    bool segment = false;
    bool temporal = true;  // the temporal-resolve flag; also the blit reads the resolve target
    bool good_frame = false;
    std::optional<RenderKey> render_key;
    // The still look's recent pictures (the blit source after FXAA), by what they show.
    StillFrames still_frames;
    // A GLB look with nothing moving: drawn once per change with FXAA rather than the temporal
    // resolve, whose history would keep a trace of the previous value in a picture kept as it is.
    bool still = false;
    // Counts what was drawn into the blit's source, so the blit knows when its layers are stale.
    std::uint64_t image_version = 0;
    std::optional<LayoutKey> layout_key;
    // A GLB picture that depends on its inputs alone is finished again only where it changed: the
    // picture last drawn is kept, and the flags say whether the render target still holds its
    // bloom and the resolve target that bloom's FXAA.
    std::optional<PictureChanges> changes;
    bool changes_failed = false;
    bool bloom_current = false;
    bool fxaa_current = false;
    std::uint64_t finished_in_part = 0;  // pictures whose bloom was drawn only where they changed
    std::optional<std::string> render_error;
    float bloom_radius = 5.2f;
    float bloom_intensity = 0.52f;
    kelvo::text::TaaSettings taa{0.18f, true, true};
    std::uint64_t taa_flame_installs = 0;  // the flame volume the temporal history was drawn with

    EffectTarget render, resolve, velocity, glyphs;
    kelvo::environment::EnvironmentMap sky;
    kelvo::liquid_text::AreaLighting lighting;
    std::unique_ptr<kelvo::liquid_text::ExtrudedGlyphRenderer> text;
    std::optional<kelvo::text::LiquidTextBloom> bloom;
    std::optional<kelvo::text::TaaResolve> temporal_resolve;
    std::optional<FxaaPass> fxaa;
    // A dedicated renderer's picture drawn at its file's size where the picture shows the file
    // smaller, and the pass that averages it down into `render`.
    std::optional<EffectTarget> fine;
    Size2 fine_size;
    std::optional<AreaDownsamplePass> downsample;
    std::shared_ptr<VoxelLuxeScene> glb;  // the GLB scene; without it the procedural readout draws
    // The wind, stars and fire behind the digits, and the engine that draws them.
    std::unique_ptr<VoxelLuxeAmbient> ambient;
    std::unique_ptr<AmbientLayer> ambient_layer;
    // The flame and its bake worker; destroying it stops and joins the worker.
    std::unique_ptr<VoxelLuxeFlame> flame;
    // The dedicated renderer of the pack; at most one is present.
    std::unique_ptr<kelvo::apex_chronograph::ApexChronographRenderer> chronograph;
    std::unique_ptr<kelvo::apex_instruments::ApexInstrumentRenderer> instrument;
    std::unique_ptr<kelvo::holographic::HolographicHud> corridor_hud;
    std::unique_ptr<kelvo::holographic::HolographicHud> anime_hud;

    // The texture the blit samples: the resolve target after a temporal resolve or FXAA.
    [[nodiscard]] const std::shared_ptr<gpu::Texture>& blit_source() const {
        return temporal || segment || still ? resolve.texture : render.texture;
    }
    // New targets of the size; the bloom and the temporal resolve follow.
    [[nodiscard]] Status resize(Size2 size);
    // Something other than the GLB picture's finishing passes drew into the targets: the next
    // picture is finished whole.
    void forget_finished_picture();
};

// Checks the host against the recipe before anything is created; needs a current GL context.
[[nodiscard]] tl::expected<std::unique_ptr<VoxelLuxeEffect>, std::string> build_voxel_luxe_effect(
    const kelvo::GpuCapabilities& host, std::uint32_t width, std::uint32_t height, VoxelLuxeAssetPack pack,
    std::shared_ptr<kelvo::assets::GltfCache>* gltf_cache = nullptr);

}  // namespace corvanta::compositor::voxel_luxe
