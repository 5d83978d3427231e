#pragma once
// The voxel-luxe side of the volumetric flame: keep the flame at the target size, bake the value's
// distance volume when the shown value changes (inline, or on the scene's bake worker in the
// preview once a first volume is installed), install finished bakes, write the flame's parameters
// and its camera. A failing bake or camera never fails a frame: the digits draw without the flame.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "compositor/voxel_luxe/content.h"
#include "compositor/voxel_luxe/flame_bake.h"
#include "compositor/voxel_luxe/sizing.h"
#include "kelvo/flame/block_digit_source.h"
#include "kelvo/flame/volumetric_flame.h"
#include "kelvo/scene/scene.h"

namespace corvanta::compositor::voxel_luxe {

// Turns a value text into the bake's input. The procedural readout feeds its block digits; a glyph
// scene feeds its value layout and asset meshes through the same signature.
using FlameBakeSource = std::function<tl::expected<kelvo::flame::SdfBakeInput, std::string>(std::string_view value)>;
[[nodiscard]] FlameBakeSource block_digit_flame_source();

// The bake every flame volume is made with: 32 x 72 x 24 voxels, margin 0.34, headroom 1.55.
[[nodiscard]] FlameVolumeResult bake_flame_volume(const FlameBakeSource& source, std::string_view value, float aspect);

// The inverse view-projection of the glyph scene's camera (orthographic, 2 units high, at z 10).
[[nodiscard]] tl::expected<std::array<float, 16>, std::string> flame_camera(std::uint32_t width, std::uint32_t height,
                                                                            float top_room = 0.0f);

struct VoxelLuxeFlame {
    std::unique_ptr<kelvo::flame::VolumetricFlameEffect> effect;
    Size2 size;
    bool ready = false;
    bool sync_bake = true;
    bool baked_once = false;
    std::optional<std::string> baked_text;
    Size2 baked_size;
    std::optional<std::string> pending_text;
    Size2 pending_size;
    std::uint64_t pending_ticket = 0;
    std::unique_ptr<FlameBakeWorker> worker;
    FlameBakeSource source = block_digit_flame_source();
    std::uint64_t installs = 0;

    ~VoxelLuxeFlame();
};

// A new flame for a new size; everything about the old volume is dropped.
void check_flame_target(VoxelLuxeFlame& flame, std::uint32_t width, std::uint32_t height);
// Bakes the value unless its volume is installed or under way (inline or on the worker), framed
// for `aspect` (by default the target's).
void request_flame_bake(VoxelLuxeFlame& flame, const std::string& value, std::uint32_t width, std::uint32_t height,
                        std::optional<float> aspect = std::nullopt);
// Picks up a background result, writes the parameters and resolves the camera: the active camera
// of `camera_scene` when given (the glyph scene), else the procedural readout's, whose view reaches
// `top_room` of the height above the digits' frame.
void step_flame(VoxelLuxeFlame& flame, const VoxelLuxeControls& controls, float intensity, std::uint32_t width,
                std::uint32_t height, const kelvo::scene::RenderableScene* camera_scene = nullptr, float top_room = 0.0f);
// Forgets the installed and pending volumes so the next request bakes again (a new framing).
void forget_flame_bakes(VoxelLuxeFlame& flame);
// A background bake is under way: its volume is installed on a frame to come.
[[nodiscard]] inline bool flame_bake_awaited(const VoxelLuxeFlame& flame) { return flame.pending_text.has_value(); }
// The flame joins the engine chain this frame.
[[nodiscard]] inline bool flame_runs(const VoxelLuxeFlame& flame, float intensity) {
    return intensity > 0.001f && flame.ready && flame.effect && flame.effect->has_volume();
}

}  // namespace corvanta::compositor::voxel_luxe
