#pragma once
// The GLB scene inside a voxel-luxe effect: built with the effect when the models load (the
// procedural readout draws otherwise), and drawn each frame through the mesh pass, bloom and the
// temporal resolve (FXAA for the segment panel) into the effect's targets.
#include <array>
#include <memory>
#include <string>

#include "compositor/voxel_luxe/effect.h"

namespace kelvo::assets {
class GltfCache;
}

namespace corvanta::compositor::voxel_luxe {

// Resolves the asset root and builds the scene state; the cache slot is filled on first use and
// shared by every effect of its pipeline. Errors: "resolve Kelvo assets: ..." or the build's text.
[[nodiscard]] tl::expected<std::shared_ptr<VoxelLuxeScene>, std::string> attach_glb_scene(
    std::shared_ptr<kelvo::assets::GltfCache>* cache, VoxelLuxeAssetPack pack);

// Lays out when needed and draws the content with the ambient effects and the flame (intensities:
// flame, wind, stars, fire, as given); on failure nothing is drawn this frame. `sync_bake` bakes
// every flame volume inline (the export). `top_room` of the target's height lies above the frame
// the content is fitted to (the flame's room).
[[nodiscard]] tl::expected<void, std::string> render_glb_frame(VoxelLuxeEffect& effect, const VoxelLuxeContent& content,
                                                               const VoxelLuxeControls& controls,
                                                               const std::array<float, 4>& intensities, const FrameCtx& frame,
                                                               bool sync_bake = true, float top_room = 0.0f);

}  // namespace corvanta::compositor::voxel_luxe
