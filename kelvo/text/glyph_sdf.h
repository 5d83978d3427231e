#pragma once
// Glyph contours as clean polygons, their 2-D signed distance field, and the speed text as glyph tokens.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "kelvo/text/glyph_mesh.h"

namespace kelvo::text {

struct OutlineSegment {
    enum Kind : std::uint8_t { MoveTo = 0, LineTo = 1, QuadTo = 2, Close = 3 } kind = MoveTo;
    Vec2 point;    // end point
    Vec2 control;  // QuadTo only
};

struct OutlineContour {
    std::vector<OutlineSegment> segments;
    std::uint8_t flag = 0;  // travels unchanged into the polygon
};

struct GlyphPolygon {
    std::vector<Vec2> points;  // implicitly closed
    std::uint8_t flag = 0;
};

// Nothing when fewer than three distinct points remain; quadratics add eight points each.
std::optional<GlyphPolygon> flatten_contour(const OutlineContour& contour);

struct GlyphSdf2d {
    std::vector<float> values;  // columns x rows, row-major, negative inside
    std::uint32_t columns = 2, rows = 2;
    Vec2 origin;
    Vec2 cell{1, 1};
    float bounds[4] = {0, 0, 0, 0};  // min x, min y, max x, max y without the margin
};

// `resolution` samples along the longer padded side; even-odd inside test.
GlyphSdf2d build_glyph_sdf(const std::vector<GlyphPolygon>& polygons, std::uint32_t resolution, float margin);

struct SpeedGlyphToken {
    enum Kind : std::uint8_t { Digit = 0, DecimalPoint = 1, Sign = 2 } kind = Digit;
    std::uint8_t value = 0;  // digit value; sign: 1 plus, 0 minus
    bool operator==(const SpeedGlyphToken&) const = default;
};

// One token per character of a speed text; the first other character fails the whole text.
corvanta::Result<std::vector<SpeedGlyphToken>> speed_glyph_tokens(std::string_view text);

}  // namespace kelvo::text
