#pragma once
// The GLB scene state of a voxel-luxe overlay: the loaded glyph models and their registries, the
// mesh pass and engine that draw them, the layout key that decides when to lay out again, the
// Pixel Segment panel kit once a panel is shown, the digit-change tracker, and the ambient effects
// and the flame that share the mesh pass's depth. Needs the GL context its pipeline draws with.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "compositor/voxel_luxe/ambient.h"
#include "compositor/voxel_luxe/content.h"
#include "compositor/voxel_luxe/digit_animation.h"
#include "compositor/voxel_luxe/flame_frame.h"
#include "compositor/voxel_luxe/sizing.h"
#include "kelvo/assets/asset_root.h"
#include "kelvo/assets/gltf_cache.h"
#include "kelvo/engine/engine.h"
#include "kelvo/environment/environment_map.h"
#include "kelvo/pixel_segment/panel_scene.h"
#include "kelvo/render/mesh_render_pass.h"
#include "kelvo/voxel_luxe/scenes.h"

namespace corvanta::compositor::voxel_luxe {

// The inner colour is part of the key too: without it a changed inner colour would never reach
// the scene.
struct VoxelLuxeLayoutKey {
    VoxelLuxeContent content;
    std::optional<std::string> number_color, label_color, side_color, rim_color, inner_color;
    std::uint32_t width = 0, height = 0;
    float top_room = 0.0f;
    bool flame = false;  // the unit stands in front of a burning flame
    bool operator==(const VoxelLuxeLayoutKey&) const = default;
};

// The step times of the last frame, in milliseconds, for its "voxel_luxe frame" record.
struct VoxelLuxeFrameTimings {
    float ensure_mesh_ms = 0, prepare_flame_ms = 0, prepare_wind_ms = 0, prepare_stars_ms = 0;
    float engine_prepare_ms = 0, engine_run_ms = 0;
    bool did_rebuild = false;
    float flame_intensity = 0;  // clamped
};

struct VoxelLuxeScene {
    VoxelLuxeAssetPack pack;
    std::shared_ptr<kelvo::assets::GltfCache> cache;  // one per pipeline, shared by its scenes
    kelvo::assets::AssetRoot root;
    kelvo::assets::LoadedGltf main_asset, splits_asset;
    kelvo::voxel_luxe::VoxelLuxeGlyphRegistry glyphs;
    kelvo::voxel_luxe::VoxelLuxeSplitsExtension splits;
    std::optional<kelvo::assets::LoadedGltf> panel_asset;
    std::optional<kelvo::pixel_segment::PixelSegmentPartRegistry> panel_parts;
    std::unique_ptr<kelvo::KelvoEngine> engine;
    std::unique_ptr<kelvo::render::MeshRenderPass> mesh_pass;
    Size2 pass_size;
    std::optional<VoxelLuxeLayoutKey> layout_key;
    CharacterRanges character_ranges;
    DigitTracker digits;
    std::uint64_t generation = 0;
    // The value glyphs, shared read-only with the flame's bake worker.
    std::shared_ptr<const kelvo::voxel_luxe::VoxelLuxeGlyphRegistry> bake_glyphs;
    // The wind, stars and fire drawn in the engine chain behind the digits' depth.
    VoxelLuxeAmbient ambient;
    // The flame over the value's glyphs; its source lays the value out like the glyph scene.
    VoxelLuxeFlame flame;
    // The unit text and the unit's scale, lift and spacing the flame's source frames with.
    std::optional<std::tuple<std::string, float, float, float>> flame_unit;
    // The metrics the value was last laid out with (its unit raised to stay legible).
    kelvo::voxel_luxe::VoxelLuxeValueMetrics value_metrics;
    // This frame's chain, decided by the layout: flame, wind, stars, fire.
    std::array<bool, 4> chain_flags{};
    VoxelLuxeFrameTimings timings;
    // The chain the engine was last prepared with.
    std::array<kelvo::Effect*, 5> prepared_chain{};

    [[nodiscard]] bool pixel_look() const { return pack.kind == VoxelLuxeAssetPack::Kind::PixelGlow; }
};

// "gltf/voxel_luxe/VoxelLuxe_FullSet.glb" or the pixel font's set.
[[nodiscard]] std::string main_model_file(VoxelLuxeAssetPack pack);

// Loads both glyph models through the cache and builds and merges their registries.
[[nodiscard]] tl::expected<std::unique_ptr<VoxelLuxeScene>, std::string> build_voxel_luxe_scene(
    std::shared_ptr<kelvo::assets::GltfCache> cache, const kelvo::assets::AssetRoot& root, VoxelLuxeAssetPack pack);

// The colour sets handed to the scene builders; unparsable texts leave a colour unset.
[[nodiscard]] kelvo::voxel_luxe::VoxelLuxeGlyphColors glyph_colors(const VoxelLuxeControls& controls, bool pixel_look);
[[nodiscard]] kelvo::voxel_luxe::VoxelLuxeSplitsColors splits_colors(const ThreeDigitalSplitsControls& controls);
[[nodiscard]] kelvo::pixel_segment::PixelSegmentColors panel_colors(const VoxelLuxeControls& controls);

// The panel layout's input; its texts point into the content.
[[nodiscard]] kelvo::pixel_segment::PixelSegmentLayoutInput panel_layout_input(const PixelSegmentPanelContent& content);

[[nodiscard]] bool needs_relayout(const VoxelLuxeScene& scene, const VoxelLuxeLayoutKey& key);
[[nodiscard]] VoxelLuxeLayoutKey layout_key_of(const VoxelLuxeContent& content, const VoxelLuxeControls& controls,
                                               std::uint32_t width, std::uint32_t height, float top_room = 0.0f);

// The content as a renderable scene (metric, splits or panel); fills the character ranges. The
// scene state's key and pass stay as they are.
[[nodiscard]] tl::expected<kelvo::scene::RenderableScene, std::string> build_content_scene(VoxelLuxeScene& scene,
                                                                                           const VoxelLuxeContent& content,
                                                                                           const VoxelLuxeControls& controls,
                                                                                           float aspect);

struct VoxelLuxeFrame {
    std::uint32_t width = 0, height = 0;
    VoxelLuxeContent content;
    VoxelLuxeControls controls;
    float flame_intensity = 0.0f;                                                // as given; clamped here
    float wind_intensity = 0.0f, stars_intensity = 0.0f, fire_intensity = 0.0f;  // as given
    FrameCtx frame;
    bool sync_bake = true;  // every bake inline (the export); the preview bakes on the worker
    // Of the target's height, the part above the frame the content is fitted to: the view reaches
    // up into it and the digits keep their place and size below.
    float top_room = 0.0f;
    // Nothing moves by itself (no flame, wind, stars or fire): the mesh pass alone draws, clearing
    // its targets every run, so a new layout keeps the engine's textures.
    bool still = false;
};

// 0..1 when finite and the flame is switched on, else 0.
[[nodiscard]] float clamped_flame(float intensity, const VoxelLuxeControls& controls);

// The flame's bake input for a laid-out value: the value glyphs' meshes from the parsed model and
// their placements, framed by the whole layout (unit included) as the glyph scene frames it.
[[nodiscard]] tl::expected<kelvo::flame::SdfBakeInput, std::string> glb_sdf_input(
    const kelvo::voxel_luxe::VoxelLuxeValueLayout& layout, const kelvo::assets::ImportedGltf& model);
// Lays a value out with the scene's glyphs, metrics and unit text and gives its bake input; holds
// only shared read-only data, so the bake worker may call it.
[[nodiscard]] FlameBakeSource glb_flame_source(const VoxelLuxeScene& scene, std::string unit_text);

// Steps the ambient effects, tracks digits, lays out again when the key changed (keeping the pass
// for the same size), applies the overrides, and keeps the flame's bake and camera in step. A
// failure leaves the key, the pass and the scene as they were.
[[nodiscard]] tl::expected<void, std::string> layout_voxel_luxe_scene(VoxelLuxeScene& scene, const VoxelLuxeFrame& frame,
                                                                      const kelvo::environment::EnvironmentMap* lighting);

// Prepares the engine when a relayout or a changed chain asks for it and runs the chain: mesh pass,
// flame, ribbons, stars, fire. A chain with the flame that cannot be prepared is logged and run
// without the flame.
[[nodiscard]] tl::expected<void, std::string> draw_voxel_luxe_scene(VoxelLuxeScene& scene, const kelvo::TargetView& target,
                                                                    const FrameCtx& frame);

}  // namespace corvanta::compositor::voxel_luxe
