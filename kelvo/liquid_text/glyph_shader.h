#pragma once
// GLSL of the extruded glyph shading: one vertex and one fragment stage used by the shaded, outline and
// shadow passes alike. Bindings: uniform blocks 0 scene, 1 material, 3 area lights; texture units
// 0 matcap, 1 captured scene, 2 environment cube, 3 and 4 the area-light tables; uniform location 0
// the record index of the draw.
#include <string>

namespace kelvo::liquid_text {

std::string glyph_vertex_shader();
std::string glyph_fragment_shader();
// The fragment stage of the outline (pass flag 1) and shadow (pass flag 2) passes.
std::string glyph_flat_fragment_shader();

}  // namespace kelvo::liquid_text
