/*
 * Checks material presets, area light packing, half float conversion and text particles, mostly as
 * exact numbers or bit patterns. Presets and lights are compared as flat runs of floats, so a
 * value that lands in the wrong lane fails. The particle tests go through spawn, simulate and
 * instances in that order: spawn draws the random values, simulate ages and moves the particles,
 * and instances turns the life that is left into a colour.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>

#include "core/half_float.h"
#include "kelvo/text/area_lights.h"
#include "kelvo/text/material_params.h"
#include "kelvo/text/text_particles.h"

namespace kelvo::text {
namespace {

TEST(KelvoMaterialPresets, VoxelLuxeRowIsExactWithFlagsAsRawBits) {
    const auto m = MaterialParams::preset(30);
    // Lane 6 holds the flag word 16384 as raw bits; read as a float it is a tiny subnormal, not
    // 16384.0.
    const float expected[20] = {0.99f, 0.975f, 0.945f, 1, 0, 0.19f, std::bit_cast<float>(16384u), 1, 0, 0, 0, 0.035f, 0, 0,
                                0,     1,      0,      0, 0, 1};
    const auto* got = reinterpret_cast<const float*>(&m);
    // Comparing bits tells 0 from -0 and also works for flag patterns that would be NaN, which
    // never equal themselves.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(expected[i])) << i;
    EXPECT_EQ(m.flags(), FLAG_VOXEL_LUXE);
}

TEST(KelvoMaterialPresets, FamiliesAndCommonLanes) {
    struct Case {
        int index;
        std::uint32_t flags;
    };
    const Case cases[] = {{0, 0},
                          {2, FLAG_GLASS},
                          {7, FLAG_FIRE},
                          {8, FLAG_FIRE},
                          {11, 48},
                          {12, FLAG_MULTI_FACE},
                          {17, FLAG_SSS},
                          {18, FLAG_LAVA},
                          {19, FLAG_ELECTRIC},
                          {22, FLAG_NORMAL_FX},
                          {23, FLAG_FROST},
                          {25, FLAG_PARALLAX},
                          {26, 0},
                          {38, 0},
                          {39, FLAG_BALLOON_GRADIENT}};
    for (const auto& c : cases) EXPECT_EQ(MaterialParams::preset(c.index).flags(), c.flags) << c.index;
    for (int i = 0; i < MaterialParams::kPresetCount; ++i) {
        const auto m = MaterialParams::preset(i);
        EXPECT_EQ(m.base_color[3], 1.0f) << i;
        EXPECT_EQ(m.anisotropy[2], 0.0f) << i;
    }
    // Multi-face presets repeat 1, 0 and 6 with the flag added.
    for (auto [copy, source] : {std::pair{12, 1}, std::pair{13, 0}, std::pair{14, 6}}) {
        auto a = MaterialParams::preset(copy);
        // Only this bit may differ, so once it is cleared every byte of the copy and its source
        // must match.
        a.set_flags(a.flags() & ~FLAG_MULTI_FACE);
        const auto b = MaterialParams::preset(source);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << copy;
    }
    EXPECT_EQ(MaterialParams::preset(5).iridescence[1], 420.0f);
    EXPECT_EQ(MaterialParams::preset(7).emissive[2], 0.2f);
    EXPECT_EQ(MaterialParams::preset(31).anisotropy[0], 0.85f);
}

TEST(KelvoAreaLights, SlotsStayWithTheirLightAndOnlyEnabledOnesCount) {
    std::array<AreaLight, 4> lights{};
    lights[2] = AreaLight{{1, 2, 3}, {1, 0, 0}, {0, 0, 1}, 0.4f, 0.2f, {5, 6, 7}, true, true};
    const auto u = pack_lighting_uniform(lights);
    for (int i = 0; i < 64; ++i) {
        // A light owns 16 floats, so slot 2 covers 32 to 47. The disabled slots around it stay
        // zero instead of being closed up.
        if (i / 16 != 2) {
            EXPECT_EQ(u[i], 0.0f) << i;
        }
    }
    const float slot[16] = {1, 2, 3, 0.4f, 1, 0, 0, 0.2f, 0, 0, 1, 1, 5, 6, 7, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(u[32 + i], slot[i]) << i;
    EXPECT_EQ(u[64], 1.0f);
    EXPECT_EQ(u[65] + u[66] + u[67], 0.0f);
    lights[0] = lights[2];
    EXPECT_EQ(pack_lighting_uniform(lights)[64], 2.0f);
    // Slot 0 goes off while slot 2 stays on but one-sided, which shows in its last lane, 2 * 16 +
    // 15 = 47.
    lights[0].enabled = false;
    lights[2].two_sided = false;
    EXPECT_EQ(pack_lighting_uniform(lights)[47], 0.0f);
    lights[2].enabled = false;
    const auto none = pack_lighting_uniform(lights);
    for (float v : none) EXPECT_EQ(v, 0.0f);
}

TEST(KelvoHalfFloat, RoundsToNearestEven) {
    struct Case {
        float value;
        std::uint16_t half;
    };
    // A half subnormal counts in steps of 2^-24: 2e-05 is 335.54 steps, which rounds to 336 or
    // 0x0150, and 3 * 2^-25 is 1.5 steps, a tie that goes to the even 2. At the top, 65520 lies
    // midway between 65504 and 65536 and becomes infinity, while 65519 falls back to 65504.
    const Case cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {-0.0f, 0x8000},
        {2e-05f, 0x0150},               // subnormal, reads back 2.0027e-05
        {1.0f + 0x1p-11f, 0x3C00},      // tie to even (down)
        {1.0f + 3 * 0x1p-11f, 0x3C02},  // tie to even (up)
        {0x1p-25f, 0x0000},             // half the smallest subnormal: tie to zero
        {3 * 0x1p-25f, 0x0002},
        {65504.0f, 0x7BFF},
        {65519.0f, 0x7BFF},
        {65520.0f, 0x7C00},  // past the range
        {INFINITY, 0x7C00},
        {-1e9f, 0xFC00},
        {0x1p-14f, 0x0400},             // smallest normal
        {0x1p-14f - 0x1p-26f, 0x0400},  // rounds up from the subnormal range
    };
    for (const auto& c : cases) EXPECT_EQ(corvanta::float_to_half(c.value), c.half) << c.value;
    EXPECT_NEAR(corvanta::half_to_float(0x0150), 2.0027e-05f, 1e-9f);
    const auto nan = corvanta::float_to_half(NAN);
    EXPECT_EQ(nan & 0x7C00, 0x7C00);
    EXPECT_NE(nan & 0x03FF, 0);
}

TEST(KelvoTextParticles, FirstSpawnUsesTheDrawsAfterFortyTwo) {
    TextParticleSystem ps;
    TextParticleSpawn p;
    p.spread[0] = p.spread[1] = p.spread[2] = 1.0f;
    p.velocity[2] = 3.0f;
    p.lifetime = 2.0f;
    p.size = 0.1f;
    const float origin[3] = {0, 0, 0};
    ps.spawn(origin, 1, p);
    ASSERT_EQ(ps.particles().size(), 1u);
    // The state pins how many numbers one spawn draws; a draw more or less would change every
    // later particle.
    EXPECT_EQ(ps.random_state(), 3759983556u);
    const auto& q = ps.particles()[0];
    EXPECT_NEAR(q.position[0], -0.994712f, 1e-5f);
    EXPECT_NEAR(q.position[1], 0.320624f, 1e-5f);
    EXPECT_NEAR(q.position[2], -0.778086f, 1e-5f);
    // The velocity reuses the position's draws: x adds twice its offset, y adds it once and z adds
    // none, so z stays at exactly 3.
    EXPECT_NEAR(q.velocity[0], 2 * -0.994712f, 1e-5f);
    EXPECT_NEAR(q.velocity[1], 0.320624f, 1e-5f);
    EXPECT_EQ(q.velocity[2], 3.0f);
    EXPECT_NEAR(q.life, 2 * 1.209626f, 1e-5f);
    EXPECT_NEAR(q.size, 0.1f * 1.150176f, 1e-6f);
}

TEST(KelvoTextParticles, CapacityStepAndFade) {
    TextParticleSystem ps;
    TextParticleSpawn p;
    const float origin[3] = {1, 2, 3};
    ps.spawn(origin, 250, p);
    ps.spawn(origin, 10, p);
    EXPECT_EQ(ps.particles().size(), 256u);
    for (const auto& q : ps.particles()) {
        EXPECT_EQ(q.position[0], 1.0f);  // no spread: exactly at the origin
        EXPECT_GE(q.life, 0.7f);
        EXPECT_LT(q.life, 1.3f);
    }

    TextParticleSystem one;
    p.lifetime = 1.0f;
    p.color[0] = p.color[1] = p.color[2] = p.color[3] = 1.0f;
    one.spawn(origin, 1, p);
    const float life = one.particles()[0].life;
    const float none[3] = {0, 0, 0};
    // The life is random, at least 0.7 here, so the step is derived from it to leave half a second
    // whatever the draw.
    one.simulate(life - 0.5f, none);  // remaining life 0.5 of 1: age 0.5
    auto inst = one.instances();
    ASSERT_EQ(inst.size(), 1u);
    // White at age 0.5 gives 1, 0.75 and 0.5 times the remaining 0.5, so green and blue fade
    // faster than red.
    const float expected[4] = {0.5f, 0.375f, 0.25f, 0.5f};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(inst[0].color[k], expected[k], 1e-5f) << k;

    const float gravity[3] = {0, -10, 0};
    one.simulate(0.25f, gravity);  // velocity first, then position with the new velocity
    EXPECT_NEAR(one.particles()[0].velocity[1], -2.5f, 1e-6f);
    EXPECT_NEAR(one.particles()[0].position[1], 2.0f - 0.625f, 1e-5f);
    // Stepping by the stored life subtracts to 0 without rounding, so a removal test for lives
    // below zero alone would keep the particle.
    one.simulate(one.particles()[0].life, none);  // exactly zero life: removed
    EXPECT_TRUE(one.particles().empty());
    EXPECT_TRUE(one.instances().empty());
}

// Lives vary around the lifetime, so some start above it and their age would come out negative;
// the colour must stop at 1 and not overshoot.
TEST(KelvoTextParticles, LifeAboveLifetimeKeepsFullColour) {
    TextParticleSystem ps;
    TextParticleSpawn p;
    p.lifetime = 1.0f;
    const float origin[3] = {0, 0, 0};
    ps.spawn(origin, 64, p);
    for (std::size_t i = 0; i < ps.particles().size(); ++i) {
        if (ps.particles()[i].life >= 1.0f) {
            EXPECT_EQ(ps.instances()[i].color[2], 1.0f);
        }
    }
}

}  // namespace
}  // namespace kelvo::text
