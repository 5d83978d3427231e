#pragma once
// The built-in angular digits "0123456789.:" drawn from a vector table and extruded with a smooth bevel.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "kelvo/text/glyph_mesh.h"
#include "kelvo/text/glyph_path.h"

namespace kelvo::text {

struct PathCommand {
    enum Kind { MoveTo, LineTo, QuadTo, Close } kind = MoveTo;
    float x = 0, y = 0;    // end point
    float cx = 0, cy = 0;  // control point (QuadTo)
};

struct BlockContour {
    std::vector<PathCommand> commands;
    bool hole = false;
};

struct BlockGlyph {
    char character = 0;
    float advance = 0;
    std::vector<BlockContour> contours;
};

// The table entry for a character, nullptr when it has none.
const BlockGlyph* block_glyph(char character);

struct FlatContour {
    Polyline points;
    bool hole = false;
};

std::optional<FlatContour> flatten_block_contour(const BlockContour& contour);
Vec2 bevel_direction(const FlatContour& contour, float signed_area, std::size_t k);
FlatContour inset_contour(const FlatContour& contour, float distance);
void push_bevel_band(std::vector<GlyphVertex>& vertices, std::vector<std::uint32_t>& indices, const FlatContour& outer,
                     const Vec2* inner, std::size_t inner_count, float z_inner, float z_outer);

corvanta::Result<GlyphGeometry> build_block_digit_geometry(char character, float depth);
// Any contour set extruded the same way (the stand-in asset generator's dot-matrix letters).
corvanta::Result<GlyphGeometry> build_block_glyph_geometry(const BlockGlyph& glyph, float depth, const std::string& name);

// All twelve characters, or the first failure.
corvanta::Result<std::map<char, GlyphGeometry>> build_block_digit_set(float depth);

}  // namespace kelvo::text
