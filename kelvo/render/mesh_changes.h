#pragma once
// Where a mesh lands on the mesh pass's target: the screen box of its bounds, so a run in which
// only some meshes changed draws again only where they were and are.
#include <cstdint>
#include <optional>

#include "kelvo/scene/scene.h"

namespace kelvo::render {

// Target pixels [x0, x1) x [y0, y1), row 0 at the top; empty when x0 >= x1 or y0 >= y1.
struct MeshPixelBox {
    std::uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    [[nodiscard]] bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool operator==(const MeshPixelBox&) const = default;
};

// The pixels of a width x height target (drawn with the upper-left clip origin over the whole
// target) that the mesh's bounds can cover through view_projection x model, with two to spare;
// none when a corner lies on or behind the eye, where the projection cannot bound it.
[[nodiscard]] std::optional<MeshPixelBox> mesh_screen_box(const scene::MeshBounds& bounds, const scene::Mat4& model,
                                                          const scene::Mat4& view_projection, std::uint32_t width,
                                                          std::uint32_t height);

// The smallest box holding both; an empty one adds nothing.
[[nodiscard]] MeshPixelBox joined(const MeshPixelBox& a, const MeshPixelBox& b);

}  // namespace kelvo::render
