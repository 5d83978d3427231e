#pragma once
// What a voxel-luxe frame is drawn from: an equal key draws the same picture.
#include <array>
#include <cstdint>

#include "compositor/voxel_luxe/content.h"
#include "compositor/voxel_luxe/sizing.h"

namespace corvanta::compositor::voxel_luxe {

// What one render drew from; an equal key renders nothing.
struct RenderKey {
    VoxelLuxeContent content;
    VoxelLuxeControls controls;
    Size2 size;
    bool scene = false;
    std::array<float, 4> intensities{};
    double time_seconds = 0.0;
    float dt_seconds = 0.0f;
    std::uint64_t frame_index = 0;
    bool operator==(const RenderKey&) const = default;
};
struct LayoutKey {
    VoxelLuxeContent content;
    VoxelLuxeControls controls;
    Size2 size;
    bool scene = false;
    bool operator==(const LayoutKey&) const = default;
};

}  // namespace corvanta::compositor::voxel_luxe
