#pragma once
// A glyph outline as sub-paths of line, quadratic and cubic segments, and its flattening into polylines.
#include <vector>

#include "kelvo/text/glyph_mesh.h"

namespace kelvo::text {

struct PathSegment {
    enum Kind { Line, Quad, Cubic } kind = Line;
    Vec2 c1;  // first control point (Quad, Cubic)
    Vec2 c2;  // second control point (Cubic)
    Vec2 end;
};

struct SubPath {
    Vec2 start;
    std::vector<PathSegment> segments;
};

struct GlyphPath {
    std::vector<SubPath> subpaths;

    void move_to(Vec2 p);
    void line_to(Vec2 p);
    void quad_to(Vec2 c, Vec2 p);
    void cubic_to(Vec2 c1, Vec2 c2, Vec2 p);
};

using Polyline = std::vector<Vec2>;

// One polyline per sub-path: its start, then the end of every flattened segment. Curves are split until
// they lie within tolerance of their chords; the closing edge adds no point and nothing is de-duplicated.
Polyline flatten_subpath(const SubPath& subpath, float tolerance);

// Flattens every sub-path and drops those with fewer than three points.
std::vector<Polyline> flatten_path(const GlyphPath& path, float tolerance);

// Half the shoelace sum: positive for counter-clockwise with y up.
float signed_area(const Polyline& contour);

bool point_in_polygon(Vec2 p, const Polyline& polygon);

}  // namespace kelvo::text
