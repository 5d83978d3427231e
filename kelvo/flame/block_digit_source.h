#pragma once
// The bake input of a value drawn with the built-in block digits: one mesh per character and the
// value laid out on one line centred on x = 0. A glyph scene with its own layout feeds the bake the
// same way with its asset's meshes.
#include <string_view>

#include "core/result.h"
#include "kelvo/flame/sdf_bake.h"

namespace kelvo::flame {

struct SdfBakeInput {
    SdfValueLayout layout;
    SdfMeshSource source;
};

// Characters without a block digit are left out; `depth` is the extrusion depth in em.
[[nodiscard]] corvanta::Result<SdfBakeInput> block_digit_sdf_input(std::string_view value, float depth);

}  // namespace kelvo::flame
