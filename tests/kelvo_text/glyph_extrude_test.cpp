#include "kelvo/text/glyph_extrude.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "kelvo/text/glyph_sdf_mesh.h"
#include "kelvo/text/tessellate.h"
#include "mesh_test_util.h"

namespace kelvo::text {
namespace {

GlyphPath square(float x0, float y0, float x1, float y1, bool ccw) {
    GlyphPath p;
    if (ccw) {
        p.move_to({x0, y0}), p.line_to({x1, y0}), p.line_to({x1, y1}), p.line_to({x0, y1});
    } else {
        p.move_to({x0, y0}), p.line_to({x0, y1}), p.line_to({x1, y1}), p.line_to({x1, y0});
    }
    return p;
}

GlyphPath framed_square() {
    auto p = square(0, 0, 1, 1, true);
    auto hole = square(0.3f, 0.3f, 0.7f, 0.7f, false);
    p.subpaths.push_back(hole.subpaths[0]);
    return p;
}

ExtrudeSettings straight(float depth = 0.4f) {
    ExtrudeSettings s;
    s.depth = depth;
    s.bevel_width = 0.03f;
    s.bevel_segments = 3;
    s.inflation = 0.0f;
    return s;
}

bool point_in_triangle(Vec2 p, const float* a, const float* b, const float* c) {
    auto side = [&](const float* u, const float* v) { return (v[0] - u[0]) * (p.y - u[1]) - (v[1] - u[1]) * (p.x - u[0]); };
    const float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

TEST(KelvoGlyphExtrude, RingAndIndexCountsPerSetting) {
    struct Case {
        const char* name;
        ExtrudeSettings settings;
        std::size_t rings;  // per contour
    };
    auto with = [](auto change) {
        auto s = straight();
        change(s);
        return s;
    };
    const Case cases[] = {
        {"straight wall, 3 segments", straight(), 8},
        {"zero segments behave as one", with([](auto& s) { s.bevel_segments = 0; }), 4},
        {"NaN inflation is straight", with([](auto& s) { s.inflation = NAN; }), 8},
        {"negative inflation is straight", with([](auto& s) { s.inflation = -1.0f; }), 8},
        {"bulging wall adds six rings", with([](auto& s) { s.inflation = 0.01f; }), 14},
        {"threshold stays on the bevel route", with([](auto& s) { s.inflation = 0.015f; }), 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool ccw : {true, false}) {
            auto g = extrude_outline(square(0, 0, 1, 1, ccw), 0.7f, "x", c.settings);
            ASSERT_TRUE(g) << g.error().message;
            EXPECT_EQ(g->vertices.size(), 4 * c.rings + 2 * 4);
            EXPECT_EQ(g->indices.size(), (c.rings - 1) * 8 * 3 + 2 * 2 * 3);
            EXPECT_EQ(g->advance, 0.7f);
            EXPECT_TRUE(testing::misoriented_triangles(g->vertices, g->indices).empty()) << "ccw " << ccw;
            for (const auto& v : g->vertices) {
                EXPECT_EQ(v.tangent[3], 1.0f);
                EXPECT_EQ(v.face_id_pad[1], 0.0f);
            }
        }
    }
}

TEST(KelvoGlyphExtrude, WideBevelIsCutToAQuarterOfTheDepth) {
    auto s = straight(0.4f);
    s.bevel_width = 1.0f;
    auto g = extrude_outline(square(0, 0, 1, 1, true), 0.5f, "x", s);
    ASSERT_TRUE(g) << g.error().message;
    // Vertices: front cap (4), then rings of 4: ring 0, 3 front bevel, wall end, 3 back bevel.
    auto ring_z = [&](int ring) { return g->vertices[4 + ring * 4].position[2]; };
    EXPECT_NEAR(ring_z(0), 0.2f, 1e-6f);
    EXPECT_NEAR(ring_z(3), 0.1f, 1e-6f);   // wall top: hd - depth/4
    EXPECT_NEAR(ring_z(4), -0.1f, 1e-6f);  // wall end
    EXPECT_NEAR(ring_z(7), -0.2f, 1e-6f);
    float zmin = 1, zmax = -1;
    for (const auto& v : g->vertices) zmin = std::min(zmin, v.position[2]), zmax = std::max(zmax, v.position[2]);
    EXPECT_NEAR(zmin, -0.2f, 1e-6f);
    EXPECT_NEAR(zmax, 0.2f, 1e-6f);
}

TEST(KelvoGlyphExtrude, WallNormalsPointAwayFromTheFilledArea) {
    for (const bool outer_ccw : {true, false}) {
        auto p = square(0, 0, 1, 1, outer_ccw);
        p.subpaths.push_back(square(0.3f, 0.3f, 0.7f, 0.7f, !outer_ccw).subpaths[0]);
        auto g = extrude_outline(p, 1.0f, "o", straight());
        ASSERT_TRUE(g) << g.error().message;
        int walls = 0;
        for (const auto& v : g->vertices) {
            if (v.face_id_pad[0] != float(FaceWall)) continue;
            ++walls;
            const float dx = v.position[0] - 0.5f, dy = v.position[1] - 0.5f;
            const bool on_hole = std::fabs(dx) < 0.25f && std::fabs(dy) < 0.25f;
            const float radial = v.normal[0] * dx + v.normal[1] * dy;
            if (on_hole)
                EXPECT_LT(radial, 0.0f) << "hole wall faces into the counter";
            else
                EXPECT_GT(radial, 0.0f) << "outer wall faces outwards";
        }
        EXPECT_EQ(walls, 8);
        EXPECT_TRUE(testing::misoriented_triangles(g->vertices, g->indices).empty());
    }
}

TEST(KelvoGlyphExtrude, CapsCoverTheFillButNotTheCounter) {
    auto g = extrude_outline(framed_square(), 1.0f, "o", straight());
    ASSERT_TRUE(g) << g.error().message;
    int front_hits_rim = 0, front_hits_counter = 0;
    for (std::size_t t = 0; t < g->indices.size(); t += 3) {
        const auto& a = g->vertices[g->indices[t]];
        if (a.face_id_pad[0] != float(FaceCap) || a.normal[2] <= 0) continue;
        const auto* pb = g->vertices[g->indices[t + 1]].position;
        const auto* pc = g->vertices[g->indices[t + 2]].position;
        if (point_in_triangle({0.15f, 0.5f}, a.position, pb, pc)) ++front_hits_rim;
        if (point_in_triangle({0.5f, 0.5f}, a.position, pb, pc)) ++front_hits_counter;
    }
    EXPECT_EQ(front_hits_rim, 1);
    EXPECT_EQ(front_hits_counter, 0);
}

TEST(KelvoGlyphExtrude, ErrorTexts) {
    GlyphPath two_points;
    two_points.move_to({0, 0});
    two_points.line_to({1, 0});
    struct Case {
        const char* name;
        GlyphPath path;
        ExtrudeSettings settings;
        std::string error;
    };
    const Case cases[] = {
        {"empty path", GlyphPath{}, straight(), "no contours for 'x'"},
        {"two-point contour", two_points, straight(), "no contours for 'x'"},
    };
    for (const auto& c : cases) {
        auto g = extrude_outline(c.path, 0.5f, "x", c.settings);
        ASSERT_FALSE(g) << c.name;
        EXPECT_EQ(g.error().message, c.error) << c.name;
    }
}

TEST(KelvoGlyphExtrude, RoundedRouteAboveTheThreshold) {
    struct Case {
        float depth;
        float inflation;
        unsigned resolution;
    };
    const Case cases[] = {{0.3f, 0.02f, 0}, {0.0f, 0.05f, 24}, {-1.0f, 0.03f, 300}};
    for (const auto& c : cases) {
        auto s = straight(c.depth);
        s.inflation = c.inflation;
        s.sdf_resolution = c.resolution;
        auto g = extrude_outline(square(0, 0, 1, 1, true), 0.9f, "x", s);
        ASSERT_TRUE(g) << g.error().message;
        EXPECT_EQ(g->advance, 0.9f);
        const float hd = std::max(c.depth * 0.5f, 0.0001f);
        float zmax = 0, xmax = -9;
        for (const auto& v : g->vertices) {
            EXPECT_EQ(v.face_id_pad[0], float(FaceSdf));
            zmax = std::max(zmax, std::fabs(v.position[2]));
            xmax = std::max(xmax, v.position[0]);
        }
        // The rounded slab reaches half the depth plus the inflation, and no further than the sampled extent.
        EXPECT_NEAR(zmax, hd + c.inflation, 0.1f * (hd + c.inflation) + 0.01f) << c.depth;
        EXPECT_LE(zmax, 1.05f * c.inflation + hd + 1e-5f);
        EXPECT_NEAR(xmax, 1.0f + c.inflation, 0.02f);
        // Closed surface: every edge is shared by exactly two triangles, in opposite directions.
        std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
        for (std::size_t t = 0; t < g->indices.size(); t += 3) {
            for (int k = 0; k < 3; ++k) ++edges[{g->indices[t + k], g->indices[t + (k + 1) % 3]}];
        }
        int open = 0;
        for (const auto& [e, count] : edges) open += (count != 1 || !edges.count({e.second, e.first}));
        EXPECT_EQ(open, 0) << c.depth;
    }
}

TEST(KelvoGlyphExtrude, RoundedRouteOfAnEmptyFieldFails) {
    GlyphSdf2d empty = build_glyph_sdf({}, 96, 0.15f);
    auto g = mesh_glyph_sdf(empty, 0.3f, 0.02f, 0.5f, 64);
    ASSERT_FALSE(g);
    EXPECT_EQ(g.error().message, "SDF marching cubes produced empty mesh (glyph bounds collapsed? inflation=0.02, depth=0.3)");
}

TEST(KelvoGlyphPath, FlatteningStaysWithinToleranceAndKeepsLines) {
    SubPath line{{0, 0}, {{PathSegment::Line, {}, {}, {1, 0}}, {PathSegment::Line, {}, {}, {0, 0}}}};
    EXPECT_EQ(flatten_subpath(line, 0.005f).size(), 3u);  // the return to the start is kept

    SubPath quad{{0, 0}, {{PathSegment::Quad, {0.5f, 1.0f}, {}, {1, 0}}}};
    const auto q = flatten_subpath(quad, 0.005f);
    ASSERT_GT(q.size(), 4u);
    EXPECT_FLOAT_EQ(q.back().x, 1.0f);
    // Every chord midpoint lies within tolerance of the curve y = 2x(1-x).
    for (std::size_t i = 1; i < q.size(); ++i) {
        const float mx = (q[i - 1].x + q[i].x) / 2, my = (q[i - 1].y + q[i].y) / 2;
        EXPECT_LE(std::fabs(2 * mx * (1 - mx) - my), 0.005f + 1e-5f);
    }
    SubPath cubic{{0, 0}, {{PathSegment::Cubic, {0, 1}, {1, 1}, {1, 0}}}};
    const auto c = flatten_subpath(cubic, 0.005f);
    EXPECT_GT(c.size(), 4u);
    EXPECT_GT(flatten_subpath(cubic, 0.0005f).size(), c.size());
}

TEST(KelvoTessellate, OrientsEveryTriangleCounterClockwise) {
    for (const auto rule : {FillRule::NonZero, FillRule::EvenOdd}) {
        const std::vector<Polyline> cw{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
        auto t = tessellate(cw, rule);
        ASSERT_TRUE(t);
        ASSERT_EQ(t->indices.size(), 6u);
        for (std::size_t i = 0; i < t->indices.size(); i += 3) {
            const auto& a = t->points[t->indices[i]];
            const auto& b = t->points[t->indices[i + 1]];
            const auto& c = t->points[t->indices[i + 2]];
            EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f);
        }
    }
}

TEST(KelvoTessellate, SelfIntersectionAddsTheCrossingPoint) {
    const std::vector<Polyline> bowtie{{{0, 0}, {1, 1}, {1, 0}, {0, 1}}};
    auto t = tessellate(bowtie, FillRule::NonZero);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->points.size(), 5u);
    EXPECT_EQ(t->indices.size(), 6u);
}

class KelvoFontGlyphs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(FT_Init_FreeType(&library_), 0);
        if (FT_New_Face(library_, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0, &face_) != 0) {
            GTEST_SKIP() << "DejaVu Sans Bold is not installed";
        }
    }
    void TearDown() override {
        if (face_) FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

TEST_F(KelvoFontGlyphs, ZeroHasAnOpenCounterAndSoundWinding) {
    auto g = extrude_glyph(face_, U'0', straight(0.3f));
    ASSERT_TRUE(g) << g.error().message;
    EXPECT_GT(g->advance, 0.5f);
    EXPECT_LT(g->advance, 0.9f);
    // The centre of the counter lies halfway up the ink box.
    float x0 = 9, x1 = -9, y0 = 9, y1 = -9;
    for (const auto& v : g->vertices) {
        x0 = std::min(x0, v.position[0]), x1 = std::max(x1, v.position[0]);
        y0 = std::min(y0, v.position[1]), y1 = std::max(y1, v.position[1]);
    }
    const Vec2 centre{(x0 + x1) / 2, (y0 + y1) / 2};
    for (std::size_t t = 0; t < g->indices.size(); t += 3) {
        const auto& a = g->vertices[g->indices[t]];
        if (a.face_id_pad[0] != float(FaceCap)) continue;
        EXPECT_FALSE(point_in_triangle(centre, a.position, g->vertices[g->indices[t + 1]].position,
                                       g->vertices[g->indices[t + 2]].position));
    }
    EXPECT_TRUE(testing::misoriented_triangles(g->vertices, g->indices).empty());
}

TEST_F(KelvoFontGlyphs, MissingAndEmptyGlyphsFailWithTheirTexts) {
    struct Case {
        char32_t character;
        std::string error;
    };
    const Case cases[] = {
        {U' ', "no outline for ' '"},
        {U'\uE000', "no glyph for '\uE000'"},
    };
    for (const auto& c : cases) {
        auto g = extrude_glyph(face_, c.character, straight());
        ASSERT_FALSE(g);
        EXPECT_EQ(g.error().message, c.error);
    }
}

}  // namespace
}  // namespace kelvo::text
