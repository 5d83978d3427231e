/*
 * Reads a character's outline from a FreeType face, scales it to em units and builds a closed mesh
 * from it. Strong inflation goes through a distance field and its mesher; otherwise the outline is
 * tessellated for the caps and walls are built around each contour. The walls are a run of rings
 * from front to back, each stitched to the one before, so the order of the push_ring calls shapes
 * the mesh. Depth, bevel and bulge values are worked out once, before the first ring, and shared
 * by the rings.
 */
#include "kelvo/text/glyph_extrude.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include FT_OUTLINE_H

#include "kelvo/text/glyph_sdf.h"
#include "kelvo/text/glyph_sdf_mesh.h"
#include "kelvo/text/tessellate.h"

namespace kelvo::text {

using corvanta::fail;
using corvanta::Result;

// Packs the code point into one to four bytes, with six bits in each byte after the first. U+00E9
// takes the two-byte branch: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
std::string utf8_of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

namespace {

struct Sink {
    GlyphPath path;
    float scale = 1.0f;
    Vec2 at(const FT_Vector* v) const { return {static_cast<float>(v->x) * scale, static_cast<float>(v->y) * scale}; }
};

// FreeType calls these four functions for the pieces of an outline; returning 0 lets the walk go
// on, and another value would stop it.
int sink_move(const FT_Vector* to, void* user) {
    auto* s = static_cast<Sink*>(user);
    s->path.move_to(s->at(to));
    return 0;
}
int sink_line(const FT_Vector* to, void* user) {
    auto* s = static_cast<Sink*>(user);
    s->path.line_to(s->at(to));
    return 0;
}
int sink_conic(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* s = static_cast<Sink*>(user);
    s->path.quad_to(s->at(c), s->at(to));
    return 0;
}
int sink_cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* s = static_cast<Sink*>(user);
    s->path.cubic_to(s->at(c1), s->at(c2), s->at(to));
    return 0;
}

Vec3 normalized(Vec3 v) {
    const float len = std::max(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 1e-6f);
    return {v.x / len, v.y / len, v.z / len};
}

}  // namespace

Result<GlyphOutline> glyph_outline(FT_Face face, char32_t character) {
    const auto name = utf8_of(character);
    // A null face and a character the font lacks both end up as glyph 0, which FreeType uses for a
    // missing character.
    const FT_UInt glyph = face ? FT_Get_Char_Index(face, character) : 0;
    if (glyph == 0) return fail("no glyph for '" + name + "'");
    // A character without ink, such as a space, can load correctly and still have no points, so it
    // ends as an error too.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points == 0) {
        return fail("no outline for '" + name + "'");
    }
    const float units = face->units_per_EM > 0 ? static_cast<float>(face->units_per_EM) : 1000.0f;
    Sink sink;
    sink.scale = 1.0f / units;
    FT_Outline_Funcs funcs{};
    funcs.move_to = &sink_move;
    funcs.line_to = &sink_line;
    funcs.conic_to = &sink_conic;
    funcs.cubic_to = &sink_cubic;
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink) != 0 || sink.path.subpaths.empty()) {
        return fail("no outline for '" + name + "'");
    }
    GlyphOutline out;
    out.path = std::move(sink.path);
    const auto advance = face->glyph->advance.x;  // font units with NO_SCALE
    // 1229 units in a 2048-unit font give about 0.6 em; values outside 1 to 65535 fall back to
    // 0.5.
    out.advance = (advance <= 0 || advance >= 65536) ? 0.5f : static_cast<float>(advance) / units;
    return out;
}

Result<GlyphGeometry> extrude_outline(const GlyphPath& path, float advance, const std::string& character,
                                      const ExtrudeSettings& st) {
    const auto contours = flatten_path(path, kFlattenTolerance);
    if (contours.empty()) return fail("no contours for '" + character + "'");
    // This branch passes on depth and inflation but not the bevel settings. A NaN inflation fails
    // the comparison and continues below, where it counts as 0.
    if (st.inflation > kSdfInflationThreshold) {
        std::vector<GlyphPolygon> polygons;
        for (const auto& c : contours) polygons.push_back({c, 0});
        const auto field = build_glyph_sdf(polygons, 96, std::max(2.5f * st.inflation, 0.15f));
        return mesh_glyph_sdf(field, st.depth, st.inflation, advance, st.sdf_resolution);
    }

    const float depth = st.depth;
    const float hd = depth / 2.0f;
    // Each bevel takes at most a quarter of a positive depth, leaving at least half for the wall.
    // With depth 0.3 and width 0.03, b is 0.03, the wall runs from 0.12 to -0.12 and L is 0.24. A
    // NaN width picks the quarter.
    const float b = std::isnan(st.bevel_width) ? depth / 4.0f : std::min(st.bevel_width, depth / 4.0f);
    const unsigned s = std::max(st.bevel_segments, 1u);
    const float zf = hd - b, zb = b - hd, L = zf - zb;
    const float infl = std::isnan(st.inflation) ? 0.0f : st.inflation;
    const float A = depth * std::min(std::max(infl, 0.0f), 2.0f) * 0.4f;
    const bool bulges = A > 1e-6f;
    const float pi = std::numbers::pi_v<float>;
    // The bulge follows A * sin(pi * t), whose slope at the wall's ends is pi * A / L in size. V
    // scales (n, U) to length 1, so the bevel's last ring can tilt to match the bulge without a
    // crease where they meet.
    const float U = pi * A / std::max(L, 1e-6f);
    const float V = 1.0f / std::sqrt(1.0f + U * U);

    auto tess = tessellate(contours, FillRule::NonZero);
    if (!tess) return fail("tessellation failed: " + tess_error_text(tess.error()));
    if (tess->points.empty()) return fail("tessellation produced no vertices");

    GlyphGeometry g;
    g.advance = advance;
    auto& vs = g.vertices;
    auto& is = g.indices;
    for (const auto& p : tess->points) vs.push_back(make_vertex({p.x, p.y, hd}, {0, 0, 1}, FaceCap));
    is.insert(is.end(), tess->indices.begin(), tess->indices.end());

    for (std::size_t c = 0; c < contours.size(); ++c) {
        const auto& pts = contours[c];
        const std::size_t m = pts.size();
        // Walls face away from the filled area: a contour inside an odd number of others is a hole.
        int enclosing = 0;
        for (std::size_t o = 0; o < contours.size(); ++o) {
            // One point decides for the whole contour, which holds as long as contours don't
            // cross. A ring inside one other counts 1 and is a hole; an island inside that hole
            // counts 2 and is not.
            if (o != c && point_in_polygon(pts[0], contours[o])) ++enclosing;
        }
        const bool hole = enclosing % 2 == 1;
        const float sigma = (signed_area(pts) >= 0.0f) ? 1.0f : -1.0f;
        const float side = hole ? sigma : -sigma;  // left normal of a CCW contour points inside it
        std::vector<Vec2> n(m);
        for (std::size_t i = 0; i < m; ++i) {
            const auto& prev = pts[(i + m - 1) % m];
            const auto& next = pts[(i + 1) % m];
            const Vec2 d{next.x - prev.x, next.y - prev.y};
            const float len = std::max(std::hypot(d.x, d.y), 1e-6f);
            // Uses the direction from the previous point to the next, so each point gets one
            // averaged normal and the side shades smoothly.
            n[i] = {side * -d.y / len, side * d.x / len};
        }

        std::uint32_t previous_ring = 0;
        bool have_previous = false;
        // Adds m vertices and joins them to the ring before with two triangles per edge. The first
        // ring of a contour has nothing to join, so have_previous starts false for each contour.
        // With three bevel segments a contour gets 8 rings, or 14 with a bulge.
        auto push_ring = [&](auto position_normal, int face) {
            const auto first = static_cast<std::uint32_t>(vs.size());
            for (std::size_t i = 0; i < m; ++i) {
                auto [p, nn] = position_normal(i);
                vs.push_back(make_vertex(p, nn, face));
            }
            if (have_previous) {
                for (std::size_t i = 0; i < m; ++i) {
                    const auto j = (i + 1) % m;
                    const std::uint32_t Pi = previous_ring + i, Pj = previous_ring + j, Qi = first + i, Qj = first + j;
                    // Orient each band triangle so its face agrees with the outward ring normals.
                    auto emit = [&](std::uint32_t a, std::uint32_t bb, std::uint32_t cc) {
                        const auto& va = vs[a].position;
                        const auto& vb = vs[bb].position;
                        const auto& vc = vs[cc].position;
                        const float e1[3] = {vb[0] - va[0], vb[1] - va[1], vb[2] - va[2]};
                        const float e2[3] = {vc[0] - va[0], vc[1] - va[1], vc[2] - va[2]};
                        const float gn[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                             e1[0] * e2[1] - e1[1] * e2[0]};
                        float dot = 0.0f;
                        for (auto k : {a, bb, cc}) {
                            for (int ax = 0; ax < 3; ++ax) dot += gn[ax] * vs[k].normal[ax];
                        }
                        if (dot >= 0.0f)
                            is.insert(is.end(), {a, bb, cc});
                        else
                            is.insert(is.end(), {a, cc, bb});
                    };
                    emit(Pi, Qi, Pj);
                    emit(Pj, Qi, Qj);
                }
            }
            previous_ring = first;
            have_previous = true;
        };
        auto at = [&](std::size_t i, float z) { return Vec3{pts[i].x, pts[i].y, z}; };

        push_ring([&](std::size_t i) { return std::pair{at(i, hd), Vec3{0, 0, 1}}; }, FaceBevel);
        for (unsigned k = 1; k <= s; ++k) {
            const float th = static_cast<float>(k) / s * pi / 2;
            const bool last = k == s;
            push_ring(
                [&](std::size_t i) {
                    // The rings stay on the outline in x and y; only z and the normal change. With
                    // three segments the first ring is at 30 degrees, where sin is 0.5, so the
                    // normal already tilts 45 degrees.
                    Vec3 nn = normalized({std::sin(th) * n[i].x, std::sin(th) * n[i].y, 1 - std::sin(th)});
                    if (last) nn = bulges ? Vec3{V * n[i].x, V * n[i].y, U * V} : Vec3{n[i].x, n[i].y, 0};
                    return std::pair{at(i, hd - (1 - std::cos(th)) * b), nn};
                },
                FaceBevel);
        }
        if (bulges) {
            // t runs from 1/7 to 6/7, since the rings at 0 and 1 are the last bevel ring and the
            // one pushed after this loop. slope is positive in the front half and negative in the
            // back half, tilting normals towards the nearer cap.
            for (int w = 1; w <= 6; ++w) {
                const float t = w / 7.0f;
                const float bump = A * std::sin(pi * t);
                const float slope = A * pi * std::cos(pi * t);
                const float l = std::max(std::sqrt(L * L + slope * slope), 1e-6f);
                push_ring(
                    [&](std::size_t i) {
                        return std::pair{Vec3{pts[i].x + n[i].x * bump, pts[i].y + n[i].y * bump, zf - L * t},
                                         Vec3{n[i].x * L / l, n[i].y * L / l, slope / l}};
                    },
                    FaceWall);
            }
        }
        push_ring(
            [&](std::size_t i) {
                // Same normal as the last front bevel ring with the z tilt reversed. Without a
                // bulge this ring completes the wall in a single band.
                return std::pair{at(i, zb), bulges ? Vec3{V * n[i].x, V * n[i].y, -U * V} : Vec3{n[i].x, n[i].y, 0}};
            },
            FaceWall);
        for (unsigned k = 1; k <= s; ++k) {
            const float th = static_cast<float>(k) / s * pi / 2;
            push_ring(
                [&](std::size_t i) {
                    // At the last step the ring sits at zb - b = -hd and its normal is (0, 0, -1),
                    // in line with the flat back cap.
                    return std::pair{at(i, zb - (1 - std::cos(th)) * b),
                                     normalized({(1 - std::sin(th)) * n[i].x, (1 - std::sin(th)) * n[i].y, -std::sin(th)})};
                },
                FaceBevel);
        }
    }

    // The back cap repeats the front cap's points after the wall rings, so its indices are shifted
    // by this offset; swapping the last two corners turns the triangles towards -z.
    const auto back = static_cast<std::uint32_t>(vs.size());
    for (const auto& p : tess->points) vs.push_back(make_vertex({p.x, p.y, -hd}, {0, 0, -1}, FaceCap));
    for (std::size_t t = 0; t + 2 < tess->indices.size(); t += 3) {
        is.insert(is.end(), {back + tess->indices[t], back + tess->indices[t + 2], back + tess->indices[t + 1]});
    }
    if (vs.empty() || is.empty()) return fail("empty mesh for '" + character + "'");
    fill_tangents(vs);
    return g;
}

Result<GlyphGeometry> extrude_glyph(FT_Face face, char32_t character, const ExtrudeSettings& settings) {
    auto outline = glyph_outline(face, character);
    if (!outline) return tl::unexpected(outline.error());
    return extrude_outline(outline->path, outline->advance, utf8_of(character), settings);
}

}  // namespace kelvo::text
