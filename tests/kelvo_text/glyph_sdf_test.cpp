#include "kelvo/text/glyph_sdf.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace kelvo::text {
namespace {

using S = OutlineSegment;

OutlineContour contour(std::initializer_list<OutlineSegment> segs) { return {segs, 7}; }
OutlineSegment seg(S::Kind kind, Vec2 point = {}, Vec2 control = {}) { return {kind, point, control}; }

TEST(KelvoGlyphSdf, FlatteningDropsRepeatsAndShortContours) {
    struct Case {
        const char* name;
        OutlineContour contour;
        std::size_t points;  // 0: nothing
    };
    const Case cases[] = {
        {"closed square",
         contour({seg(S::MoveTo, {0, 0}), seg(S::LineTo, {1, 0}), seg(S::LineTo, {1, 1}), seg(S::LineTo, {0, 1}),
                  seg(S::LineTo, {0, 0}), seg(S::Close)}),
         4},
        {"repeated line point",
         contour({seg(S::MoveTo, {0, 0}), seg(S::LineTo, {1, 0}), seg(S::LineTo, {1, 0}), seg(S::LineTo, {1, 1})}), 3},
        {"two distinct points", contour({seg(S::MoveTo, {0, 0}), seg(S::LineTo, {1, 0}), seg(S::LineTo, {1, 0}), seg(S::Close)}),
         0},
        {"degenerate quadratic",
         contour({seg(S::MoveTo, {0, 0}), seg(S::LineTo, {1, 0}), seg(S::QuadTo, {1, 0}, {1, 0}), seg(S::LineTo, {0, 1})}), 3},
        {"quadratic adds eight", contour({seg(S::MoveTo, {0, 0}), seg(S::LineTo, {1, 0}), seg(S::QuadTo, {1, 1}, {0, 1})}), 10},
        {"quadratic without a start", contour({seg(S::QuadTo, {1, 0}, {5, 5}), seg(S::LineTo, {1, 1}), seg(S::LineTo, {0, 1})}),
         3},
    };
    for (const auto& c : cases) {
        const auto p = flatten_contour(c.contour);
        if (c.points == 0) {
            EXPECT_FALSE(p) << c.name;
        } else {
            ASSERT_TRUE(p) << c.name;
            EXPECT_EQ(p->points.size(), c.points) << c.name;
            EXPECT_EQ(p->flag, 7) << c.name;
        }
    }
}

TEST(KelvoGlyphSdf, SampleCountsAndValues) {
    const GlyphPolygon wide{{{0, 0}, {10, 0}, {10, 5}, {0, 5}}, 0};
    const auto f = build_glyph_sdf({wide}, 96, 1.0f);
    EXPECT_EQ(f.columns, 96u);
    EXPECT_EQ(f.rows, 56u);
    EXPECT_FLOAT_EQ(f.cell.x, 12.0f / 95);
    EXPECT_EQ(f.origin.x, -1.0f);
    EXPECT_EQ(f.bounds[2], 10.0f);
    EXPECT_EQ(f.values.size(), 96u * 56u);

    // Square of side 2 sampled every half unit: the centre is -1, half a unit outside an edge +0.5.
    const GlyphPolygon square{{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 0};
    const auto s = build_glyph_sdf({square}, 7, 0.5f);  // padded 3 x 3, cell 0.5
    ASSERT_EQ(s.columns, 7u);
    ASSERT_EQ(s.rows, 6u);  // the shorter side is covered to within one cell
    EXPECT_FLOAT_EQ(s.values[3 + 7 * 3], -1.0f);
    EXPECT_FLOAT_EQ(s.values[0 + 7 * 3], 0.5f);

    // Even-odd: a counter inside the square is outside.
    const GlyphPolygon counter{{{0.5f, 0.5f}, {1.5f, 0.5f}, {1.5f, 1.5f}, {0.5f, 1.5f}}, 1};
    const auto o = build_glyph_sdf({square, counter}, 7, 0.5f);
    EXPECT_FLOAT_EQ(o.values[3 + 7 * 3], 0.5f);
    EXPECT_LT(o.values[2 + 7 * 3], 0.5f);

    const auto empty = build_glyph_sdf({}, 64, 0.3f);
    EXPECT_EQ(empty.columns, 2u);
    EXPECT_EQ(empty.rows, 2u);
    for (float v : empty.values) EXPECT_EQ(v, 0.3f);
}

TEST(KelvoSpeedTokens, ReadsTheSpeedCharactersOnly) {
    using T = SpeedGlyphToken;
    struct Case {
        std::string text;
        std::vector<T> tokens;
        std::string error;
    };
    const Case cases[] = {
        {"12.5", {{T::Digit, 1}, {T::Digit, 2}, {T::DecimalPoint, 0}, {T::Digit, 5}}, ""},
        {"-0", {{T::Sign, 0}, {T::Digit, 0}}, ""},
        {"+3", {{T::Sign, 1}, {T::Digit, 3}}, ""},
        {"", {}, ""},
        {"1,5", {}, "unsupported Voxel Luxe speed character ','"},
        {"1 5", {}, "unsupported Voxel Luxe speed character ' '"},
        {"9km", {}, "unsupported Voxel Luxe speed character 'k'"},
        {"4\xC3\xA9", {}, "unsupported Voxel Luxe speed character '\xC3\xA9'"},
    };
    for (const auto& c : cases) {
        const auto r = speed_glyph_tokens(c.text);
        if (c.error.empty()) {
            ASSERT_TRUE(r) << c.text;
            EXPECT_EQ(*r, c.tokens) << c.text;
        } else {
            ASSERT_FALSE(r) << c.text;
            EXPECT_EQ(r.error().message, c.error);
        }
    }
}

}  // namespace
}  // namespace kelvo::text
