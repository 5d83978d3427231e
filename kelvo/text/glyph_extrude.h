#pragma once
// Turns one character's outline into a closed, bevelled, extruded mesh (em units, centred in z).
#include <ft2build.h>
#include <string>
#include FT_FREETYPE_H

#include "core/result.h"
#include "kelvo/text/glyph_mesh.h"
#include "kelvo/text/glyph_path.h"

namespace kelvo::text {

inline constexpr float kFlattenTolerance = 0.005f;  // em
inline constexpr float kSdfInflationThreshold = 0.015f;

struct ExtrudeSettings {
    float depth = 0.3f;
    float bevel_width = 0.03f;
    unsigned bevel_segments = 3;
    float inflation = 0.0f;
    unsigned sdf_resolution = 64;
};

// The character's outline in em with its advance; errors name the character.
struct GlyphOutline {
    GlyphPath path;
    float advance = 0.5f;
};
corvanta::Result<GlyphOutline> glyph_outline(FT_Face face, char32_t character);

// The meshing seam behind extrude_glyph: takes an outline that did not come from a font.
corvanta::Result<GlyphGeometry> extrude_outline(const GlyphPath& path, float advance, const std::string& character,
                                                const ExtrudeSettings& settings);

corvanta::Result<GlyphGeometry> extrude_glyph(FT_Face face, char32_t character, const ExtrudeSettings& settings);

std::string utf8_of(char32_t character);

}  // namespace kelvo::text
