/*
 * Triangulates a set of closed polylines with the GLU tessellator and returns a point list with
 * triangle indices. Contours are fed in as indices disguised as pointers; GLU answers through
 * callbacks, which collect indices, add points where edges cross and record errors in one shared
 * state object. Results are read only after the polygon has ended, when an error discards them and
 * the triangles are otherwise turned to one winding.
 */
#include "kelvo/text/tessellate.h"

#include <GL/glu.h>
#include <array>
#include <deque>
#include <memory>

namespace kelvo::text {

// The detail is shown for GeometryBuilder alone. The return after the switch covers a value
// outside the enumeration.
std::string tess_error_text(const TessError& e) {
    switch (e.kind) {
        case TessErrorKind::UnsupportedParameter: return "UnsupportedParameter";
        case TessErrorKind::GeometryBuilder: return "GeometryBuilder(" + e.detail + ")";
        case TessErrorKind::Internal: return "Internal";
    }
    return "Internal";
}

namespace {

struct TessState {
    // GLU is handed pointers into this container until the polygon ends, and a vector would move
    // its elements as it grows.
    std::deque<std::array<GLdouble, 3>> coords;  // stable addresses for GLU
    std::vector<Vec2> points;
    std::vector<std::uint32_t> raw;
    GLenum error = 0;
};

// The pointer is never dereferenced; its numeric value is the index into points.
std::uint32_t index_of(void* data) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(data)); }

void on_begin(GLenum, void*) {}
void on_edge_flag(GLboolean, void*) {}  // its presence makes GLU emit plain triangles
void on_vertex(void* data, void* user) { static_cast<TessState*>(user)->raw.push_back(index_of(data)); }
void on_end(void*) {}
void on_error(GLenum err, void* user) {
    auto* s = static_cast<TessState*>(user);
    // Keeps the first error, so later ones cannot replace the original cause.
    if (s->error == 0) s->error = err;
}
void on_combine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* user) {
    auto* s = static_cast<TessState*>(user);
    // The new point's index is the size before the push. GLU passes it back to on_vertex like an
    // input index. The blend weights are ignored because a vertex carries nothing but its
    // position.
    const auto index = static_cast<std::uintptr_t>(s->points.size());
    s->points.push_back({static_cast<float>(coords[0]), static_cast<float>(coords[1])});
    *out = reinterpret_cast<void*>(index);
}

struct TessDeleter {
    void operator()(GLUtesselator* t) const { gluDeleteTess(t); }
};

TessError from_glu(GLenum err) {
    switch (err) {
        case GLU_INVALID_ENUM:
        case GLU_INVALID_VALUE: return {TessErrorKind::UnsupportedParameter, {}};
        case GLU_TESS_MISSING_BEGIN_POLYGON:
        case GLU_TESS_MISSING_BEGIN_CONTOUR:
        case GLU_TESS_MISSING_END_POLYGON:
        case GLU_TESS_MISSING_END_CONTOUR:
        case GLU_TESS_COORD_TOO_LARGE:
        case GLU_TESS_NEED_COMBINE_CALLBACK:
            // Only this group carries GLU's message, copied into the detail string.
            return {TessErrorKind::GeometryBuilder, reinterpret_cast<const char*>(gluErrorString(err))};
        default: return {TessErrorKind::Internal, {}};
    }
}

}  // namespace

tl::expected<Tessellation, TessError> tessellate(const std::vector<Polyline>& contours, FillRule rule) {
    std::unique_ptr<GLUtesselator, TessDeleter> tess(gluNewTess());
    // gluNewTess returns null when it runs out of memory.
    if (!tess) return tl::unexpected(TessError{TessErrorKind::Internal, {}});
    TessState state;
    state.points.reserve(512);
    state.raw.reserve(1024);
    using Fn = _GLUfuncptr;
    // The _DATA callbacks receive the pointer given to gluTessBeginPolygon, which is how they
    // reach state without globals.
    gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, reinterpret_cast<Fn>(&on_begin));
    gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Fn>(&on_edge_flag));
    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, reinterpret_cast<Fn>(&on_vertex));
    gluTessCallback(tess.get(), GLU_TESS_END_DATA, reinterpret_cast<Fn>(&on_end));
    gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, reinterpret_cast<Fn>(&on_error));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, reinterpret_cast<Fn>(&on_combine));
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE,
                    rule == FillRule::NonZero ? GLU_TESS_WINDING_NONZERO : GLU_TESS_WINDING_ODD);
    // Fixes the plane to xy, so GLU does not have to estimate a normal from the points.
    gluTessNormal(tess.get(), 0.0, 0.0, 1.0);

    gluTessBeginPolygon(tess.get(), &state);
    for (const auto& contour : contours) {
        gluTessBeginContour(tess.get());
        for (const auto& p : contour) {
            // Taken before the push, so it is the index the point is about to get. Points of all
            // contours share one numbering.
            const auto index = static_cast<std::uintptr_t>(state.points.size());
            state.points.push_back(p);
            auto& c = state.coords.emplace_back(std::array<GLdouble, 3>{p.x, p.y, 0.0});
            gluTessVertex(tess.get(), c.data(), reinterpret_cast<void*>(index));
        }
        gluTessEndContour(tess.get());
    }
    gluTessEndPolygon(tess.get());
    // Checked after the end call, because triangulation happens there. Triangles already collected
    // are dropped.
    if (state.error != 0) return tl::unexpected(from_glu(state.error));

    Tessellation out;
    // Moved only now, since on_combine may add points until the polygon has ended.
    out.points = std::move(state.points);
    out.indices.reserve(state.raw.size());
    // GLU promises no winding: orient every triangle to positive area.
    for (std::size_t t = 0; t + 2 < state.raw.size(); t += 3) {
        const auto i0 = state.raw[t], i1 = state.raw[t + 1], i2 = state.raw[t + 2];
        const auto& a = out.points[i0];
        const auto& b = out.points[i1];
        const auto& c = out.points[i2];
        // Twice the signed area. (0,0), (0,1), (1,0) gives -1, so the last two indices are
        // swapped; a triangle of zero area is kept as it came.
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (area >= 0.0f)
            out.indices.insert(out.indices.end(), {i0, i1, i2});
        else
            out.indices.insert(out.indices.end(), {i0, i2, i1});
    }
    return out;
}

}  // namespace kelvo::text
