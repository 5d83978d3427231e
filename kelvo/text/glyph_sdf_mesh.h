#pragma once
// A rounded, inflated glyph body: the 2-D distance field extruded to a slab, grown by the inflation
// radius and meshed at its zero level.
#include <cstdint>

#include "core/result.h"
#include "kelvo/text/glyph_mesh.h"
#include "kelvo/text/glyph_sdf.h"

namespace kelvo::text {

struct ExtrudedGlyphSdf {
    const GlyphSdf2d* field = nullptr;
    Vec2 box_origin;
    Vec2 box_size;
    float z_extent = 0;
    float half_depth = 0;
    float inflation = 0;
    float normal_step = 0.002f;

    ExtrudedGlyphSdf(const GlyphSdf2d& field, float depth, float inflation);
    // Signed distance (em) at a point of the unit sampling cube.
    float sample(Vec3 q) const;
    Vec3 to_em(Vec3 q) const;
};

// `sdf_resolution` lattice samples per axis, clamped to 16..256.
corvanta::Result<GlyphGeometry> mesh_glyph_sdf(const GlyphSdf2d& field, float depth, float inflation, float advance,
                                               std::uint32_t sdf_resolution);

}  // namespace kelvo::text
