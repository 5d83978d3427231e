#pragma once
// Fill tessellation of closed polylines through the GLU tessellator (needs no GL context).
#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "kelvo/text/glyph_path.h"

namespace kelvo::text {

enum class FillRule { NonZero, EvenOdd };

enum class TessErrorKind { UnsupportedParameter, GeometryBuilder, Internal };

struct TessError {
    TessErrorKind kind = TessErrorKind::Internal;
    std::string detail;
};

// Readable form of an error kind, as it appears in mesher error texts.
std::string tess_error_text(const TessError& error);

struct Tessellation {
    std::vector<Vec2> points;
    std::vector<std::uint32_t> indices;  // every triangle counter-clockwise (positive area), y up
};

// Self-intersections are resolved: crossing points become new vertices.
tl::expected<Tessellation, TessError> tessellate(const std::vector<Polyline>& contours, FillRule rule);

}  // namespace kelvo::text
