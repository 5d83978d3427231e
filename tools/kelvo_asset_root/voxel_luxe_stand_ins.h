#pragma once
// Stand-in voxel-luxe and pixel-glow models written at build time: the glyph sets (bevelled block
// digits, dot-matrix letters), the splits panel extension and the Pixel Segment panel kit, with the
// node and material names the glyph and part registries look for. No art ships in the repository.
#include <filesystem>
#include <string>

namespace kelvo_stand_ins {

// Writes gltf/voxel_luxe/{VoxelLuxe_FullSet,VoxelLuxe_SplitsExtension}.glb and
// gltf/pixel_glow/{PixelGlow_FullSet,PixelGlow_Brixelon,PixelGlow_Upheaval,PixelSegment_Panel}.glb
// under `root`. Empty on success, else the failure. Two runs write the same bytes.
std::string write_voxel_luxe_models(const std::filesystem::path& root);

}  // namespace kelvo_stand_ins
