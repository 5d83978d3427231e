#pragma once
// Where a mesh lands on the mesh pass's target: the screen box of its bounds, so a run in which
// only some meshes changed draws again only where they were and are.
#include <cstdint>
#include <optional>

#include "gpu/pixel_box.h"
#include "kelvo/scene/scene.h"

namespace kelvo::render {

using corvanta::gpu::PixelBox;

// The pixels of a width x height target (drawn with the upper-left clip origin over the whole
// target) that the mesh's bounds can cover through view_projection x model, with two to spare;
// none when a corner lies on or behind the eye, where the projection cannot bound it.
[[nodiscard]] std::optional<PixelBox> mesh_screen_box(const scene::MeshBounds& bounds, const scene::Mat4& model,
                                                      const scene::Mat4& view_projection, std::uint32_t width,
                                                      std::uint32_t height);

// The smallest box holding both; an empty one adds nothing.
[[nodiscard]] PixelBox joined(const PixelBox& a, const PixelBox& b);

}  // namespace kelvo::render
