#pragma once
// Box, UV sphere and cylinder in the glyph vertex format, wound counter-clockwise seen from outside.
#include <cstdint>
#include <vector>

#include "kelvo/text/glyph_mesh.h"

namespace kelvo::text {

struct PrimitiveMesh {
    std::vector<GlyphVertex> vertices;
    std::vector<std::uint32_t> indices;
};

PrimitiveMesh box_mesh(float width, float height, float depth);
PrimitiveMesh sphere_mesh(float radius, std::uint32_t stacks, std::uint32_t sectors);
PrimitiveMesh cylinder_mesh(float radius, float height, std::uint32_t segments);

}  // namespace kelvo::text
