// The signed-distance bake of a value: errors, setting rules, the exact distances of a cube and the
// accelerated bake against the brute force.
#include "kelvo/flame/sdf_bake.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "core/half_float.h"
#include "kelvo/flame/block_digit_source.h"

namespace kelvo::flame {
namespace {

// Checks how glyph meshes placed by a layout are baked into a grid of half-float signed distances,
// negative inside. Small helpers build a cube mesh and a layout with one instance that refers to
// it by index. From these the tests cover refused input, clamped settings and distances compared
// with a closed formula. The last bake test compares the fast path with the brute force on
// generated digits, and the half-float conversion that the samples go through is tested by itself.
constexpr float k_nan = std::numeric_limits<float>::quiet_NaN();

SdfMesh unit_cube(std::uint64_t index) {
    SdfPrimitive p;
    // The bits of i choose the corner's signs: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5 is
    // therefore (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i) p.positions.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    // Two triangles per face.
    const std::array<std::array<std::uint32_t, 4>, 6> faces{
        {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}}};
    // The four corners go round the rim of the face, so cutting from the first to the third gives
    // two halves: 0, 1, 3, 2 becomes 0-1-3 and 0-3-2. In plain numeric order the halves would
    // overlap.
    for (const auto& f : faces) {
        p.triangles.push_back({f[0], f[1], f[2]});
        p.triangles.push_back({f[0], f[2], f[3]});
    }
    return {index, {p}};
}

// The bounds are those of unit_cube(), and the instance sets nothing but the mesh index. The index
// isn't checked here, which lets the error test refer to a mesh that doesn't exist.
SdfValueLayout one_glyph(std::uint64_t index) {
    SdfValueLayout l;
    l.instances.push_back({index});
    l.bounds_min = {-0.5f, -0.5f, -0.5f};
    l.bounds_max = {0.5f, 0.5f, 0.5f};
    return l;
}

TEST(SdfBake, ErrorsNameTheirCause) {
    using K = VoxelLuxeValueSdfError::Kind;
    SdfMeshSource source{{unit_cube(3)}};
    // Both triangles have zero area: the first has its corners on one line, the second repeats one
    // corner.
    SdfMesh flat{7, {SdfPrimitive{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}, {0, 0, 0}}}}};
    source.meshes.push_back(flat);
    // Index 9 points past the three positions, so the mesh's only triangle can't be used.
    SdfMesh out_of_range{8, {SdfPrimitive{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 9}}}}};
    source.meshes.push_back(out_of_range);

    SdfValueLayout unit_only = one_glyph(3);
    // Mesh 3 exists and is sound, so the error can only come from the instance being marked
    // secondary.
    unit_only.instances[0].secondary = true;
    struct Case {
        SdfValueLayout layout;
        VoxelLuxeValueSdfError want;
        std::string text;
    };
    const Case cases[] = {
        {SdfValueLayout{}, {K::NoValueGlyphs, 0}, "Voxel Luxe value layout has no non-unit glyph instances"},
        {unit_only, {K::NoValueGlyphs, 0}, "Voxel Luxe value layout has no non-unit glyph instances"},
        {one_glyph(5), {K::MissingMesh, 5}, "Voxel Luxe value glyph references missing mesh 5"},
        {one_glyph(7), {K::MeshWithoutTriangles, 7}, "Voxel Luxe value glyph mesh 7 produced no triangles"},
        {one_glyph(8), {K::MeshWithoutTriangles, 8}, "Voxel Luxe value glyph mesh 8 produced no triangles"},
    };
    for (const auto& c : cases) {
        const auto r = bake_value_sdf(c.layout, source, {}, 1.0f);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error(), c.want);
        EXPECT_EQ(r.error().message(), c.text);
    }
    // The source still holds the two unusable meshes; they do no harm as long as the layout
    // doesn't refer to them.
    EXPECT_TRUE(bake_value_sdf(one_glyph(3), source, {}, 1.0f));
}

TEST(SdfBake, SettingRules) {
    struct Case {
        VoxelLuxeSdfBakeSettings in;
        std::array<std::uint32_t, 3> res;
        float margin, headroom;
    };
    // Resolution is held to at least 4 per axis, and 500 is cut to 160 on y and 96 on z. A NaN or
    // infinite margin falls back to 0.08 while a negative one becomes 0. Headroom ends at 4, and
    // NaN or a negative value gives 0.
    const Case cases[] = {
        {{{0, 500, 500}, 0.34f, 1.55f}, {4, 160, 96}, 0.34f, 1.55f},
        {{{5, 4, 3}, k_nan, 9.0f}, {5, 4, 4}, 0.08f, 4.0f},
        {{{32, 72, 24}, -1.0f, k_nan}, {32, 72, 24}, 0.0f, 0.0f},
        {{{32, 72, 24}, std::numeric_limits<float>::infinity(), -2.0f}, {32, 72, 24}, 0.08f, 0.0f},
    };
    for (const auto& c : cases) {
        const auto s = clamp_settings(c.in);
        EXPECT_EQ(s.resolution, c.res);
        EXPECT_EQ(s.margin, c.margin);
        EXPECT_EQ(s.headroom, c.headroom);
    }
    // The headroom raises the top: the glyphs fill the lower 1 / (1 + H) of the grid.
    SdfMeshSource source{{unit_cube(1)}};
    const auto plain = bake_value_sdf(one_glyph(1), source, {{8, 8, 8}, 0.0f, 0.0f}, 1.0f);
    const auto tall = bake_value_sdf(one_glyph(1), source, {{8, 8, 8}, 0.0f, 1.5f}, 1.0f);
    ASSERT_TRUE(plain && tall);
    // A headroom of 1.5 makes the grid 2.5 times as high from the same minimum corner. The
    // resolution stays at 8, so the cells grow taller and the glyph fills the lower 0.4.
    EXPECT_NEAR(tall->max[1] - tall->min[1], 2.5f * (plain->max[1] - plain->min[1]), 1e-5f);
    EXPECT_EQ(tall->min, plain->min);
    EXPECT_EQ(tall->resolution, (std::array<std::uint32_t, 3>{8, 8, 8}));
}

TEST(SdfBake, CubeSamplesAreTheirDistancesToTheTiltedCube) {
    SdfMeshSource source{{unit_cube(1)}};
    const auto v = bake_value_sdf(one_glyph(1), source, {{16, 16, 16}, 0.3f, 0.0f}, 1.0f);
    ASSERT_TRUE(v);
    const auto root = value_root_transform({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 1.0f);
    // The cube root of the determinant's size is the uniform scale, because a rotation has
    // determinant 1 and a translation plays no part in the upper 3 x 3.
    const float s = std::cbrt(std::fabs(root[0] * (root[5] * root[10] - root[9] * root[6]) -
                                        root[4] * (root[1] * root[10] - root[9] * root[2]) +
                                        root[8] * (root[1] * root[6] - root[5] * root[2])));
    EXPECT_NEAR(s, std::fmin(1.8f / 5.56f, 1.56f / 2.35f), 1e-5f);
    float cell = 0.0f;
    for (int a = 0; a < 3; ++a) cell = std::fmax(cell, (v->max[a] - v->min[a]) / 16.0f);
    int inside = 0;
    for (std::uint32_t z = 0; z < 16; ++z)
        for (std::uint32_t y = 0; y < 16; ++y)
            for (std::uint32_t x = 0; x < 16; ++x) {
                const std::array<std::uint32_t, 3> idx{x, y, z};
                Vec3 p{};
                for (int a = 0; a < 3; ++a) p[a] = v->min[a] + (idx[a] + 0.5f) / 16.0f * (v->max[a] - v->min[a]);
                // Back into the cube's own space: the root is translation x rotation x uniform scale.
                const Vec3 d{p[0] - root[12], p[1] - root[13], p[2] - root[14]};
                Vec3 q{};
                // The inverse of a rotation scaled by s is its transpose divided by s squared, so
                // each component is a dot product with one column of the root.
                for (int r = 0; r < 3; ++r)
                    q[r] = (root[r * 4 + 0] * d[0] + root[r * 4 + 1] * d[1] + root[r * 4 + 2] * d[2]) / (s * s);
                Vec3 out{};
                float inner = -std::numeric_limits<float>::infinity();
                for (int a = 0; a < 3; ++a) {
                    out[a] = std::fmax(std::fabs(q[a]) - 0.5f, 0.0f);
                    inner = std::fmax(inner, std::fabs(q[a]) - 0.5f);
                }
                // Outside, the distance is the length of the excess over 0.5; inside, it is the
                // largest, negative excess. For q = (0.8, 0.9, 0) the excesses 0.3 and 0.4 give
                // 0.5, and for (0.4, 0, 0) the result is -0.1.
                const float box = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]) + std::fmin(inner, 0.0f);
                // The formula works in the cube's own units. Multiplying by s brings it into the
                // grid's space, which is valid only because the scale is uniform.
                const float want = box * s;
                const float got = corvanta::half_to_float(v->samples[x + 16 * (y + 16 * z)]);
                ASSERT_NEAR(got, want, cell) << x << "," << y << "," << z;
                ASSERT_NEAR(got, want, 2e-3f + std::fabs(want) * 1e-3f) << "exact apart from half precision";
                inside += got < 0.0f ? 1 : 0;
            }
    // Guards the sign: a bake that returned no negative sample would have lost the cube's inside.
    EXPECT_GT(inside, 0);
}

TEST(SdfBake, AcceleratedBakeEqualsBruteForceOnGeneratedDigits) {
    for (const char* text : {"88", "10.5"}) {
        auto in = block_digit_sdf_input(text, 0.54f);
        ASSERT_TRUE(in) << in.error().message;
        const VoxelLuxeSdfBakeSettings host{};
        const auto fast = bake_value_sdf(in->layout, in->source, host, 16.0f / 9.0f);
        const auto slow = bake_value_sdf_brute_force(in->layout, in->source, host, 16.0f / 9.0f);
        ASSERT_TRUE(fast && slow);
        EXPECT_EQ(fast->min, slow->min);
        EXPECT_EQ(fast->max, slow->max);
        ASSERT_EQ(fast->samples.size(), 32u * 72u * 24u);
        // The stored halves must match bit for bit, without a tolerance, so the acceleration may
        // skip work but not change a result.
        EXPECT_TRUE(fast->samples == slow->samples) << text;
        int negative = 0;
        // Counts samples with the sign bit set and leaves out 0x8000, which is negative zero and
        // not inside anything.
        for (auto h : fast->samples) negative += (h & 0x8000u) && h != 0x8000u ? 1 : 0;
        EXPECT_GT(negative, 0) << "cells inside the digits";
    }
}

TEST(SdfBake, HalfFloatConversion) {
    struct Case {
        float v;
        std::uint16_t bits;
    };
    // Ties go to the even neighbour: 1 + 1/2048 falls back to 0x3C00, while 1 + 3/2048 rises to
    // 0x3C02. 65504 is the largest finite half, and 65520, halfway to the next step, already
    // becomes infinity. The smallest subnormal is 2^-24.
    for (const auto& c : {Case{1.0f, 0x3C00}, Case{-2.0f, 0xC000}, Case{65504.0f, 0x7BFF}, Case{65520.0f, 0x7C00},
                          Case{1e9f, 0x7C00}, Case{1.0f + 1.0f / 2048.0f, 0x3C00}, Case{1.0f + 3.0f / 2048.0f, 0x3C02},
                          Case{1e-9f, 0x0000}, Case{std::ldexp(1.0f, -24), 0x0001}, Case{0.0f, 0x0000}})
        EXPECT_EQ(corvanta::float_to_half(c.v), c.bits) << c.v;
    const auto nan = corvanta::float_to_half(k_nan);
    EXPECT_EQ(nan & 0x7C00u, 0x7C00u);
    // A zero mantissa under a full exponent would be infinity, so some mantissa bit has to
    // survive; which one is left open.
    EXPECT_NE(nan & 0x3FFu, 0u);
    EXPECT_EQ(corvanta::half_to_float(0x3555), 0.333251953125f);
}

}  // namespace
}  // namespace kelvo::flame
