/*
 * Turns contours of move, line and curve commands into extruded triangle meshes with bevelled
 * edges. Each contour is flattened to points and then copied inward by the bevel width; the inset
 * rings are tessellated for the front and back caps, while the full-size rings carry the side
 * walls. Bevel bands join the two by pairing points by index, so both rings must keep the same
 * point count and order. Tangents are filled last, in the public builders, because they are
 * derived from finished normals. Failures travel back as error results, and a set stops at the
 * first one.
 */
#include "kelvo/text/block_digits.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kelvo/text/tessellate.h"

namespace kelvo::text {

using corvanta::fail;
using corvanta::Result;

namespace {

constexpr PathCommand M(float x, float y) { return {PathCommand::MoveTo, x, y, 0, 0}; }
constexpr PathCommand L(float x, float y) { return {PathCommand::LineTo, x, y, 0, 0}; }
constexpr PathCommand Q(float cx, float cy, float x, float y) { return {PathCommand::QuadTo, x, y, cx, cy}; }
constexpr PathCommand C() { return {PathCommand::Close, 0, 0, 0, 0}; }

const std::vector<BlockGlyph>& table() {
    // Built on the first call and kept until the program ends, so the pointers block_glyph hands
    // out stay valid.
    static const std::vector<BlockGlyph> glyphs{
#include "kelvo/text/block_digit_table.inc"
    };
    return glyphs;
}

// Two points closer than this in x and y count as one; it is also the floor that keeps divisions
// by a length away from zero.
constexpr float kEps = 1e-6f;
constexpr const char* kCharacters = "0123456789.:";

// Unit normal of an edge, pointing away from the filled side whichever way the contour winds. In a
// counter-clockwise outline the bottom edge (1, 0) gives (0, -1), which is outside. A hole flips
// the result so that it points into the empty middle.
Vec2 edge_normal(Vec2 e, float area, bool hole) {
    const float len = std::max(std::hypot(e.x, e.y), kEps);
    Vec2 u = area >= 0 ? Vec2{e.y / len, -e.x / len} : Vec2{-e.y / len, e.x / len};
    if (hole) u = {-u.x, -u.y};
    return u;
}

}  // namespace

const BlockGlyph* block_glyph(char character) {
    for (const auto& g : table()) {
        if (g.character == character) return &g;
    }
    return nullptr;
}

// Gives a ring without neighbouring repeats, or nothing when fewer than three points are left.
// Close adds no point, because later steps join the last point to the first with a modulo index.
std::optional<FlatContour> flatten_block_contour(const BlockContour& contour) {
    FlatContour out{{}, contour.hole};
    auto add = [&](Vec2 p) {
        if (!out.points.empty()) {
            const auto& last = out.points.back();
            if (std::fabs(last.x - p.x) < kEps && std::fabs(last.y - p.y) < kEps) return;
        }
        out.points.push_back(p);
    };
    Vec2 current{};
    for (const auto& c : contour.commands) {
        switch (c.kind) {
            case PathCommand::MoveTo:
            case PathCommand::LineTo:
                add({c.x, c.y});
                current = {c.x, c.y};
                break;
            case PathCommand::QuadTo:
                for (int i = 1; i <= 8; ++i) {
                    const float t = i / 8.0f, u = 1 - t;
                    add({u * u * current.x + 2 * u * t * c.cx + t * t * c.x, u * u * current.y + 2 * u * t * c.cy + t * t * c.y});
                }
                current = {c.x, c.y};
                break;
            case PathCommand::Close: break;
        }
    }
    // A ring that returns to its start would end in a zero-length edge, so the repeated last point
    // goes.
    if (out.points.size() > 1) {
        const auto& f = out.points.front();
        const auto& l = out.points.back();
        if (std::fabs(f.x - l.x) < kEps && std::fabs(f.y - l.y) < kEps) out.points.pop_back();
    }
    if (out.points.size() < 3) return std::nullopt;
    return out;
}

// Averages the normals of the two edges that meet at point k and scales the result to length 1. At
// a square corner where they are (0, -1) and (1, 0) this gives about (0.707, -0.707). When they
// cancel, as at a spike that folds back on itself, the normal of the outgoing edge is used.
Vec2 bevel_direction(const FlatContour& c, float area, std::size_t k) {
    const auto& pts = c.points;
    const std::size_t m = pts.size();
    const auto& prev = pts[(k + m - 1) % m];
    const auto& p = pts[k];
    const auto& next = pts[(k + 1) % m];
    const Vec2 u1 = edge_normal({p.x - prev.x, p.y - prev.y}, area, c.hole);
    const Vec2 u2 = edge_normal({next.x - p.x, next.y - p.y}, area, c.hole);
    const Vec2 sum{u1.x + u2.x, u1.y + u2.y};
    const float len = std::hypot(sum.x, sum.y);
    if (len > kEps) return {sum.x / len, sum.y / len};
    return u2;
}

// Moves each point against its bevel direction, which shrinks an outline and widens a hole. The
// directions are read from the untouched input, not from points already moved. A distance that is
// zero, negative or NaN returns the contour unchanged.
FlatContour inset_contour(const FlatContour& c, float distance) {
    if (!(distance > kEps) || c.points.size() < 3) return c;
    const float area = signed_area(c.points);
    FlatContour out{c.points, c.hole};
    for (std::size_t k = 0; k < c.points.size(); ++k) {
        const Vec2 d = bevel_direction(c, area, k);
        out.points[k] = {c.points[k].x - distance * d.x, c.points[k].y - distance * d.y};
    }
    return out;
}

// Adds five strips per edge from the inner ring at z_inner to the outer ring at z_outer. Each
// strip has its own four vertices, so neighbouring edges don't share normals and corners stay
// sharp. Nothing is added when the two rings differ in size.
void push_bevel_band(std::vector<GlyphVertex>& vs, std::vector<std::uint32_t>& is, const FlatContour& outer, const Vec2* inner,
                     std::size_t inner_count, float z_inner, float z_outer) {
    const std::size_t m = outer.points.size();
    if (m == 0 || inner_count != m) return;
    const float area = signed_area(outer.points);
    const float pi = std::numbers::pi_v<float>;
    for (std::size_t k = 0; k < m; ++k) {
        const std::size_t k1 = (k + 1) % m;
        const Vec2 e{outer.points[k1].x - outer.points[k].x, outer.points[k1].y - outer.points[k].y};
        const float len = std::hypot(e.x, e.y);
        if (!(len > kEps)) continue;
        const Vec2 n = edge_normal(e, area, outer.hole);
        // Comes out as about +1 when n lies left of the edge and -1 when it lies right, which
        // decides the winding below.
        const float mside = (-e.y / len) * n.x + (e.x / len) * n.y;
        auto vertex = [&](std::size_t i, float t) {
            float s = std::clamp(t, 0.0f, 1.0f);
            // Smoothstep packs the strips closer near both ends: t = 0.2 becomes s = 0.104.
            // Position is linear in s, so the profile is a straight slope; the rounded look comes
            // from the normal, which turns from the z axis to n.
            s = (3 - 2 * s) * s * s;
            const Vec3 p{inner[i].x + (outer.points[i].x - inner[i].x) * s, inner[i].y + (outer.points[i].y - inner[i].y) * s,
                         z_inner + (z_outer - z_inner) * s};
            const float phi = s * pi / 2;
            const float c = z_inner >= 0 ? std::cos(phi) : -std::cos(phi);
            Vec3 nn{std::sin(phi) * n.x, std::sin(phi) * n.y, c};
            const float nl = std::max(std::sqrt(nn.x * nn.x + nn.y * nn.y + nn.z * nn.z), kEps);
            nn = {nn.x / nl, nn.y / nl, nn.z / nl};
            const auto index = static_cast<std::uint32_t>(vs.size());
            vs.push_back(make_vertex(p, nn, FaceBevel));
            return index;
        };
        for (int j = 1; j <= 5; ++j) {
            const float t0 = (j - 1) / 5.0f, t1 = j / 5.0f;
            const auto c0 = vertex(k, t0), c1 = vertex(k1, t0), c2 = vertex(k1, t1), c3 = vertex(k, t1);
            // The back band mirrors the front one in z, so its winding flips too.
            if ((mside >= 0) != (z_inner < 0))
                is.insert(is.end(), {c0, c1, c2, c0, c2, c3});
            else
                is.insert(is.end(), {c0, c2, c1, c0, c3, c2});
        }
    }
}

namespace {

Result<GlyphGeometry> block_geometry_inner(const BlockGlyph& glyph, float depth, const std::string& name) {
    const float D = std::isnan(depth) ? 0.0f : std::max(depth, 0.0f);
    const float hd = D / 2;
    // For depth 0.3 the width is capped at 0.038 and the bevel height is 1.25 * 0.038 = 0.0475;
    // for depth 0.1 they are 0.018 and 0.02. The height stays within a fifth of the depth, so the
    // front and back bevels can't meet.
    const float w = std::min(0.18f * D, 0.038f);
    const float bz = std::min({0.45f * D, 0.2f * D, 1.25f * w});

    bool any_point = false;
    for (const auto& c : glyph.contours) {
        for (const auto& cmd : c.commands) any_point |= cmd.kind != PathCommand::Close;
    }
    if (!any_point) return fail("empty Voxel Luxe glyph '" + name + "'");

    std::vector<FlatContour> flat, inset;
    for (const auto& c : glyph.contours) {
        if (auto f = flatten_block_contour(c)) {
            // Must run before the next line moves the points out of f. Contours that don't flatten
            // are left out of both lists, which keeps inset[c] matched to flat[c].
            inset.push_back(inset_contour(*f, w));
            flat.push_back(std::move(*f));
        }
    }
    std::vector<Polyline> rings;
    for (const auto& c : inset) rings.push_back(c.points);
    // Even-odd cuts holes by nesting, so the direction of the rings doesn't matter here.
    auto tess = tessellate(rings, FillRule::EvenOdd);
    if (!tess) return fail("failed to tessellate Voxel Luxe glyph '" + name + "': " + tess_error_text(tess.error()));
    if (tess->points.empty() || tess->indices.empty()) {
        return fail("tessellation produced no geometry for Voxel Luxe glyph '" + name + "'");
    }

    GlyphGeometry g;
    g.advance = glyph.advance;
    auto& vs = g.vertices;
    auto& is = g.indices;
    for (const auto& p : tess->points) vs.push_back(make_vertex({p.x, p.y, hd}, {0, 0, 1}, FaceCap));
    is.insert(is.end(), tess->indices.begin(), tess->indices.end());
    const auto back = static_cast<std::uint32_t>(vs.size());
    for (const auto& p : tess->points) vs.push_back(make_vertex({p.x, p.y, -hd}, {0, 0, -1}, FaceCap));
    // The last two corners swap so that the back triangles face -z.
    for (std::size_t t = 0; t + 2 < tess->indices.size(); t += 3) {
        is.insert(is.end(), {back + tess->indices[t], back + tess->indices[t + 2], back + tess->indices[t + 1]});
    }

    for (std::size_t c = 0; c < flat.size(); ++c) {
        const auto& f = flat[c];
        const auto& in = inset[c].points;
        push_bevel_band(vs, is, f, in.data(), in.size(), hd, hd - bz);
        const float area = signed_area(f.points);
        const std::size_t m = f.points.size();
        for (std::size_t k = 0; k < m; ++k) {
            const auto& p0 = f.points[k];
            const auto& p1 = f.points[(k + 1) % m];
            const Vec2 e{p1.x - p0.x, p1.y - p0.y};
            const float len = std::hypot(e.x, e.y);
            if (!(len > kEps)) continue;
            const Vec2 n = edge_normal(e, area, f.hole);
            const float mside = (-e.y / len) * n.x + (e.x / len) * n.y;
            const auto q = static_cast<std::uint32_t>(vs.size());
            const Vec3 nn{n.x, n.y, 0};
            vs.push_back(make_vertex({p0.x, p0.y, hd - bz}, nn, FaceWall));
            vs.push_back(make_vertex({p1.x, p1.y, hd - bz}, nn, FaceWall));
            vs.push_back(make_vertex({p1.x, p1.y, bz - hd}, nn, FaceWall));
            vs.push_back(make_vertex({p0.x, p0.y, bz - hd}, nn, FaceWall));
            if (mside >= 0)
                is.insert(is.end(), {q, q + 1, q + 2, q, q + 2, q + 3});
            else
                is.insert(is.end(), {q, q + 2, q + 1, q, q + 3, q + 2});
        }
        push_bevel_band(vs, is, f, in.data(), in.size(), -hd, bz - hd);
    }
    return g;
}

}  // namespace

Result<GlyphGeometry> build_block_digit_geometry(char character, float depth) {
    const std::string name(1, character);
    const BlockGlyph* glyph = block_glyph(character);
    auto inner = glyph ? block_geometry_inner(*glyph, depth, name)
                       : Result<GlyphGeometry>(fail("unsupported Voxel Luxe glyph '" + name + "'"));
    // Wraps any inner failure, tessellation errors included, and keeps the inner message at the
    // end.
    if (!inner) return fail("unsupported Voxel Luxe digit character '" + name + "': " + inner.error().message);
    fill_tangents(inner->vertices);
    if (inner->vertices.empty() || inner->indices.empty()) return fail("empty block digit mesh for '" + name + "'");
    return inner;
}

Result<GlyphGeometry> build_block_glyph_geometry(const BlockGlyph& glyph, float depth, const std::string& name) {
    auto inner = block_geometry_inner(glyph, depth, name);
    if (!inner) return inner;
    fill_tangents(inner->vertices);
    return inner;
}

Result<std::map<char, GlyphGeometry>> build_block_digit_set(float depth) {
    std::map<char, GlyphGeometry> out;
    for (const char* c = kCharacters; *c; ++c) {
        auto g = build_block_digit_geometry(*c, depth);
        if (!g) return tl::unexpected(g.error());
        out.emplace(*c, std::move(*g));
    }
    return out;
}

}  // namespace kelvo::text
