// The CPU simulations behind the ambient effects: pixel fire, pixel stars and wind ribbons.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "kelvo/effects/pixel_fire.h"
#include "kelvo/effects/pixel_stars.h"
#include "kelvo/effects/ribbon_strips.h"
#include "kelvo/recipes/wind_ribbons.h"

namespace kelvo {
namespace {

constexpr float k_nan = std::numeric_limits<float>::quiet_NaN();

// Rounds t to a frame index at 60 frames per second, so at(i / 60.0) has index i. dt stays one
// frame whatever the jump in t, which lets a test describe a long gap.
FrameTime at(double t, float dt = 1.0f / 60.0f) { return FrameTime{t, static_cast<std::uint64_t>(std::llround(t * 60.0)), dt}; }

// ---- pixel fire ----

TEST(PixelFireSim, HeldIntensityBuildsTheFlameAndKeepsTheEdgesCold) {
    auto sim = new_pixel_fire_sim();
    PixelFireEffect fire({});
    // Two seconds in steps of 1/60 s give the 48 ticks checked below: the grid runs at 24 ticks a
    // second, not one per call.
    for (int i = 1; i <= 120; ++i) sim.advance(at(i / 60.0), 1.0f, fire);
    EXPECT_EQ(sim.cell(43, 35), 36);
    EXPECT_EQ(sim.cell(43, 36), 36);
    EXPECT_EQ(sim.cell(43, 0), 0);
    EXPECT_EQ(sim.cell(43, 71), 0);
    EXPECT_EQ(sim.tick, 48u);
    // The flame has risen above the seed row and the effect holds the same grid.
    EXPECT_TRUE(std::any_of(sim.heat.begin(), sim.heat.begin() + 40 * 72, [](std::uint8_t c) { return c != 0; }));
    EXPECT_EQ(fire.heat, sim.heat);
    EXPECT_TRUE(fire.active);
    EXPECT_EQ(fire.region, (std::array<float, 4>{-0.98f, 0.98f, -0.62f, 0.95f}));
}

TEST(PixelFireSim, TimeRulesOfTheStep) {
    auto sim = new_pixel_fire_sim();
    PixelFireEffect fire({});
    // With no earlier time to subtract, the first call uses its own dt of 0.5 s, cut to 0.25 s:
    // 0.25 * 24 = 6 ticks.
    sim.advance({10.0, 0, 0.5f}, 1.0f, fire);
    EXPECT_EQ(sim.tick, 6u) << "a long first step spends only 0.25 s";

    const auto before = sim.heat;
    const auto ticks = sim.tick;
    fire.heat.assign(fire.heat.size(), 7);             // the effect must stay untouched too
    sim.advance({10.0, 1, 1.0f / 60.0f}, 1.0f, fire);  // unchanged time
    sim.advance({9.0, 2, 1.0f / 60.0f}, 1.0f, fire);   // earlier time
    sim.advance({11.0, 3, 0.0f}, 1.0f, fire);          // no frame step
    sim.advance({11.0, 3, k_nan}, 1.0f, fire);
    EXPECT_EQ(sim.heat, before);
    EXPECT_EQ(sim.tick, ticks);
    EXPECT_TRUE(std::all_of(fire.heat.begin(), fire.heat.end(), [](std::uint8_t c) { return c == 7; }));
}

TEST(PixelFireSim, ZeroOrNonFiniteIntensityStaysDarkAndAFireDiesOut) {
    for (float x : {0.0f, k_nan, -3.0f}) {
        auto sim = new_pixel_fire_sim();
        PixelFireEffect fire({});
        for (int i = 1; i <= 120; ++i) sim.advance(at(i / 60.0), x, fire);
        EXPECT_TRUE(std::all_of(sim.heat.begin(), sim.heat.end(), [](std::uint8_t c) { return c == 0; })) << x;
        EXPECT_FALSE(fire.active);
    }
    auto sim = new_pixel_fire_sim();
    PixelFireEffect fire({});
    // Declared outside the loops so that cooling goes on at i = 121; a restart at 1 would send
    // times the sim ignores. The 600 later calls give the fire ten seconds to burn out.
    int i = 1;
    for (; i <= 120; ++i) sim.advance(at(i / 60.0), 3.0f, fire);  // clamped to 1
    EXPECT_EQ(sim.cell(43, 36), 36);
    for (; i <= 120 + 600; ++i) sim.advance(at(i / 60.0), 0.0f, fire);
    EXPECT_FALSE(fire.active);
    EXPECT_TRUE(std::all_of(sim.heat.begin(), sim.heat.end(), [](std::uint8_t c) { return c == 0; }));
}

TEST(PixelFireSim, ResetEmptiesTheGridAndClock) {
    auto sim = new_pixel_fire_sim();
    PixelFireEffect fire({});
    for (int i = 1; i <= 30; ++i) sim.advance(at(i / 60.0), 1.0f, fire);
    sim.reset();
    // Without a last time the next call counts as a first one, so the clock may start again from
    // an earlier time.
    EXPECT_FALSE(sim.has_last_time);
    EXPECT_EQ(sim.tick, 0u);
    EXPECT_EQ(sim.intensity, 0.0f);
    EXPECT_EQ(sim.seed, 0xF12E5EEDu);
    EXPECT_TRUE(std::all_of(sim.heat.begin(), sim.heat.end(), [](std::uint8_t c) { return c == 0; }));
}

TEST(PixelFirePalette, DefaultAndTinted) {
    const auto& p = default_palette();
    EXPECT_NEAR(p[36][0], 1.0f, 1e-6f);
    // The palette is in linear light: 0xDF / 255 = 0.8745 in sRGB becomes ((0.8745 + 0.055) /
    // 1.055) ^ 2.4 = 0.7379.
    EXPECT_NEAR(p[12][0], 0.7379f, 1e-3f);  // #DF4F07
    EXPECT_NEAR(p[12][1], 0.0782f, 1e-3f);
    EXPECT_NEAR(p[12][2], 0.0021f, 1e-3f);

    // Near-black tints have no usable hue, and NaN channels spoil a tint even beside a good blue
    // of 1; these return the default palette unchanged.
    for (auto tint : {std::array<float, 3>{0, 0, 0}, {0.0005f, 0.0009f, 0.0f}, {k_nan, k_nan, 1.0f}})
        EXPECT_EQ(tinted_palette(tint[0], tint[1], tint[2]), p);

    const auto red = tinted_palette(1.0f, 0.0f, 0.0f);
    for (int i = 0; i <= 30; ++i) {
        EXPECT_EQ(red[i][1], 0.0f) << i;
        EXPECT_EQ(red[i][2], 0.0f) << i;
    }
    EXPECT_EQ(red[36], p[36]);
    EXPECT_GT(red[34][1], 0.0f) << "the hottest steps blend back to the untinted core";
    EXPECT_EQ(tinted_palette(2.0f, 0.0f, 0.0f), red) << "only the hue of the tint counts";
}

TEST(PixelFireUniform, SanitisesWithoutTouchingTheRecord) {
    PixelFireParams params;
    // Each field needs a different repair: NaN brightness becomes 1, the edge fade of 3 is cut to
    // 0.5, a depth fade of 0 is raised to 0.0001 and the infinite cutoff becomes 0.999.
    params.brightness = k_nan;
    params.edge_fade_in = 3.0f;
    params.depth_fade = 0.0f;
    params.depth_cutoff = std::numeric_limits<float>::infinity();
    const auto u = fire_uniform({k_nan, 0.5f, -0.5f, std::numeric_limits<float>::infinity()}, params);
    EXPECT_EQ(u.region, (std::array<float, 4>{-1.0f, 0.5f, -0.5f, 1.0f}));
    EXPECT_EQ(u.params, (std::array<float, 4>{1.0f, 0.5f, 0.08f, 0.0f}));
    EXPECT_EQ(u.depth_p, (std::array<float, 4>{0.999f, 0.0001f, 0.0f, 0.0f}));
    EXPECT_TRUE(std::isnan(params.brightness));
}

// ---- pixel stars ----

TEST(PixelStarsSim, LevelEasesWithTheTimeConstant) {
    PixelStarsSim sim(0x9E3757A5);
    PixelStarsEffect stars({{}, 256});
    // 42 calls of 1/60 s make 0.7 s, one time constant, so the level has covered 1 - 1/e = 0.632
    // of the way to 1.
    for (int i = 1; i <= 42; ++i) sim.advance(at(i / 60.0), 1.0f, stars);
    EXPECT_NEAR(sim.level(), 0.632f, 1e-3f);

    // A gap of a second counts as 0.25 s: 15 sub-steps of 1/60 s after the first one.
    PixelStarsSim gap(0x9E3757A5);
    gap.advance(at(0.0), 1.0f, stars);
    gap.advance(at(1.0), 1.0f, stars);
    // Those 16 sub-steps are 0.267 s and give a level of about 0.317. Had the whole second
    // counted, it would be about 0.77.
    EXPECT_NEAR(gap.level(), 1.0f - std::exp(-16.0f / 60.0f / 0.7f), 1e-5f);

    const float level = gap.level();
    gap.advance(at(1.0), 1.0f, stars);
    gap.advance(at(0.5), 1.0f, stars);
    gap.advance({2.0, 0, 0.0f}, 1.0f, stars);
    EXPECT_EQ(gap.level(), level);
}

TEST(PixelStarsSim, StarCountsFollowTheLevelAndQuadsStayBounded) {
    PixelStarsSim sim(0x9E3757A5);
    sim.band_lo = -0.55f;
    sim.band_hi = 0.75f;
    PixelStarsEffect stars({{}, 256});
    std::uint32_t most = 0;
    bool comet = false;
    for (int i = 1; i <= 60 * 20; ++i) {
        sim.advance(at(i / 60.0), 0.52f, stars);
        // The quad count varies from frame to frame and comets come and go, so both are tracked
        // through the run; the final state alone could miss the peak or the comet.
        most = std::max(most, stars.instance_count);
        comet = comet || sim.comet_a().active || sim.comet_b().active;
    }
    std::array<int, 3> alive{};
    for (std::size_t j = 0; j < 3; ++j)
        for (const auto& s : sim.layers()[j]) alive[j] += s.alive ? 1 : 0;
    EXPECT_EQ(alive, (std::array<int, 3>{2, 3, 2}));
    EXPECT_TRUE(comet);
    EXPECT_LE(most, 73u);
    EXPECT_EQ(stars.instance_count, sim.quad_list().size());
    for (const auto& s : sim.layers()[0])
        if (s.alive) {
            EXPECT_NEAR(s.y / 0.085f, std::round(s.y / 0.085f), 1e-3f) << "rows snap to the cell grid";
        }

    // The offsets 20.0 and 50.0 carry the clock on from the loop before. Starting again at 1/60 s
    // would send times already passed, which the sim ignores.
    for (int i = 1; i <= 60 * 30; ++i) sim.advance(at(20.0 + i / 60.0), 1.0f, stars);
    for (int i = 1; i <= 60 * 30; ++i) sim.advance(at(50.0 + i / 60.0), 0.0f, stars);
    for (const auto& layer : sim.layers())
        for (const auto& s : layer) EXPECT_FALSE(s.alive) << "at level 0 stars die at the right border";
}

TEST(PixelStarsSim, SameSeedAndTimesRepeatAndResetStartsOver) {
    // Frames 1 to 119 run at full intensity and 120 to 240 at 0.3, so the repeat covers a falling
    // level as well as a rising one.
    auto run = [](PixelStarsSim& sim, PixelStarsEffect& fx) {
        for (int i = 1; i <= 240; ++i) sim.advance(at(i / 60.0), i < 120 ? 1.0f : 0.3f, fx);
    };
    PixelStarsSim a(7), b(7);
    PixelStarsEffect fa({{}, 256}), fb({{}, 256});
    run(a, fa);
    run(b, fb);
    EXPECT_EQ(fa.quads, fb.quads);
    EXPECT_EQ(fa.instance_count, fb.instance_count);
    EXPECT_GT(fa.instance_count, 0u);

    a.reset();
    EXPECT_EQ(a.level(), 0.0f);
    EXPECT_TRUE(a.nothing_active());
    PixelStarsEffect fc({{}, 256});
    // The run begins at 1/60 s again although the sim had reached 4 s, so a match needs reset to
    // forget the last time. It must also go back to the start of the random sequence, or the stars
    // would differ.
    run(a, fc);
    EXPECT_EQ(fc.quads, fa.quads);
}

TEST(PixelStarsSim, FreshStarsSparkleAsFivePlusQuads) {
    PixelStarsSim sim(1);
    PixelStarsEffect stars({{}, 4});  // capacity cuts the hand-over
    sim.advance(at(0.0), 1.0f, stars);
    ASSERT_EQ(sim.quad_list().size(), 15u);  // one star per layer, each a five-quad sparkle
    EXPECT_EQ(stars.instance_count, 4u);
    const auto& q = sim.quad_list();
    // Quad 0 is the centre of the sparkle. An arm touches it where facing edges are equal: the
    // right arm starts where the centre's x range ends, and the down arm ends where its y range
    // starts.
    EXPECT_FLOAT_EQ(q[0].brightness, 1.3f);
    EXPECT_FLOAT_EQ(q[1].min[0], q[0].max[0]);  // right arm
    EXPECT_FLOAT_EQ(q[4].max[1], q[0].min[1]);  // down arm
    EXPECT_EQ(stars.quads[3].misc[0], q[3].color_t);
}

TEST(PixelStarsEffect, ConstructionAndUploadClamps) {
    EXPECT_EQ(PixelStarsEffect({{}, 0}).capacity(), 1u);
    EXPECT_EQ(PixelStarsEffect({{}, 5000}).capacity(), 1024u);
    EXPECT_EQ(PixelStarsEffect({{}, 5000}).quads.size(), 1024u);
    PixelStarsParams p;
    p.quantize_steps = 40;
    p.brightness = k_nan;
    p.edge_fade_out = std::numeric_limits<float>::infinity();
    p.depth_fade = 0.0f;
    auto u = star_uniform(256, p);
    EXPECT_EQ(u.counts, (std::array<std::uint32_t, 4>{256, 16, 0, 0}));
    EXPECT_EQ(u.params, (std::array<float, 4>{1.0f, 0.1f, 0.08f, 0.0f}));
    EXPECT_EQ(u.depth_p[1], 0.0001f);
    p.quantize_steps = 0;
    EXPECT_EQ(star_uniform(256, p).counts[1], 1u);
}

// ---- ribbon strips ----

TEST(RibbonStrips, ConstructionClamps) {
    struct Case {
        std::uint32_t strips, samples, tess;
        std::uint32_t want_strips, want_samples, want_tess;
    };
    // The cases pin the limits at 1 to 256 strips, 4 to 128 samples and tessellation 1 to 8. Each
    // value is clamped alone: 64 strips stay 64 while 200 samples become 128.
    for (const auto& c :
         {Case{0, 0, 0, 1, 4, 1}, Case{300, 3, 9, 256, 4, 8}, Case{64, 200, 4, 64, 128, 4}, Case{2, 4, 1, 2, 4, 1}}) {
        RibbonStrips r({{}, c.strips, c.samples, c.tess});
        EXPECT_EQ(r.streak_count(), c.want_strips);
        EXPECT_EQ(r.samples_per_streak(), c.want_samples);
        EXPECT_EQ(r.tessellation(), c.want_tess);
        EXPECT_EQ(r.samples().size(), std::size_t{c.want_strips} * c.want_samples);
    }
    // Fifty samples make 49 segments, each cut into 4 pieces of two triangles: 64 * 49 * 4 * 6 =
    // 75264.
    EXPECT_EQ(RibbonStrips({{}, 64, 50, 4}).vertex_count(), 75264u);
}

TEST(RibbonStrips, RingKeepsTheLastSamples) {
    constexpr std::uint32_t M = 50;
    RibbonStrips r({{}, 4, M, 4});
    // 53 pushes go into 50 slots: sample 52 lands in slot 52 % 50 = 2, and samples 0, 1 and 2 have
    // been overwritten. The oldest one left is 3, in slot 3, and the count stops at 50.
    for (std::uint32_t i = 0; i < M + 3; ++i) r.push_sample(2, static_cast<float>(i), 0.0f, 0.0f);
    EXPECT_EQ(r.heads()[2], (StripHead{(M + 2) % M, M}));
    EXPECT_EQ(r.samples()[2 * M + (M + 2) % M][0], static_cast<float>(M + 2));  // newest at head
    EXPECT_EQ(r.samples()[2 * M + 3][0], 3.0f);                                 // oldest kept

    const auto before = r.heads();
    r.push_sample(4, 1.0f, 1.0f, 1.0f);  // strip index == count
    r.clear_strip(9);
    EXPECT_EQ(r.heads(), before);
    r.clear_strip(2);
    EXPECT_EQ(r.heads()[2], StripHead{});
    // After a clear the ring starts over at slot 0 instead of following the old head.
    r.push_sample(2, 5.0f, 0.0f, 0.0f);
    EXPECT_EQ(r.heads()[2], (StripHead{0, 1}));
}

TEST(RibbonStrips, UniformSanitisesLaneByLane) {
    RibbonStrips r({{}, 64, 50, 4});
    r.ribbon_params.shadow_strength = k_nan;
    r.ribbon_params.width = 5.0f;
    r.ribbon_params.taper_power = std::numeric_limits<float>::infinity();
    r.ribbon_params.edge_fade_in = k_nan;
    const auto u = r.uniform();
    EXPECT_EQ(u.counts, (std::array<std::uint32_t, 4>{64, 50, 4, 0}));
    EXPECT_EQ(u.flow[3], 0.3f);
    EXPECT_EQ(u.shape[0], 1.0f);
    EXPECT_EQ(u.shape[2], 1.0f);
    EXPECT_EQ(u.depth_p, (std::array<float, 4>{0.999f, 0.02f, 0.16f, 0.1f}));
    EXPECT_TRUE(std::isnan(r.ribbon_params.shadow_strength));
}

// ---- wind ribbons ----

TEST(WindRibbons, ValueNoiseGoldenValues) {
    struct Case {
        float x, y, z;
        std::uint32_t seed;
        float want;
    };
    // The cases mix lattice points with fractional and negative coordinates, and one seed lies
    // above 2147483647, so a slip in rounding negative input or in unsigned arithmetic can show
    // up.
    for (const auto& c : {Case{0, 0, 0, 0, -1.0f}, Case{1, 0, 0, 0, 0.82722712f}, Case{0.5f, 0.25f, 0.75f, 7, -0.15594575f},
                          Case{-1.3f, 2.7f, 0.35f, 2539535118u, -0.65439532f}, Case{3, -2, 1, 12345, 0.68310463f}})
        EXPECT_NEAR(recipes::value_noise_3d(c.x, c.y, c.z, c.seed), c.want, 2e-6f) << c.x << "," << c.y << "," << c.z;
}

TEST(WindRibbons, SubStepCounts) {
    auto w = recipes::new_wind_ribbons();
    const float dt = 1.0f / 60.0f;
    EXPECT_EQ(w.substeps_for(5.0, dt), 1u) << "first call after a reset";
    RibbonStrips strips({{}, 64, 50, 4});
    w.step(5.0, dt, 1.0f, strips);
    // substeps_for answers without moving the clock, so each query here is still measured from the
    // step at 5.0.
    EXPECT_EQ(w.substeps_for(5.0, dt), 0u);
    EXPECT_EQ(w.substeps_for(4.0, dt), 0u);
    EXPECT_EQ(w.substeps_for(15.0, dt), 15u) << "a 10 s pause counts 0.25 s";
    // 0.25 s cut into steps of 0.001 s would need 250 sub-steps; the count stops at 16.
    EXPECT_EQ(w.substeps_for(5.25, 0.001f), 16u);
    EXPECT_EQ(w.substeps_for(5.1, 0.0f), 0u);

    const float level = w.smoothed_intensity;
    const auto heads = strips.heads();
    w.step(5.0, dt, 1.0f, strips);
    EXPECT_EQ(w.smoothed_intensity, level);
    EXPECT_EQ(strips.heads(), heads);
    w.step(15.0, dt, 1.0f, strips);
    EXPECT_NEAR(w.smoothed_intensity, 1.0f - std::exp(-16.0f / 60.0f / 0.7f), 1e-4f);
}

TEST(WindRibbons, ParticlesSpawnInTheBandAndFlyRight) {
    auto w = recipes::new_wind_ribbons();
    RibbonStrips strips({{}, 64, 50, 4});
    for (int i = 1; i <= 120; ++i) w.step(i / 60.0, 1.0f / 60.0f, 1.0f, strips);
    int active = 0;
    for (std::size_t j = 0; j < w.particles.size(); ++j) {
        const auto& p = w.particles[j];
        if (p.state == recipes::ParticleState::Free) continue;
        active += p.state == recipes::ParticleState::Active ? 1 : 0;
        EXPECT_GE(p.speed_factor, 0.85f);
        EXPECT_LE(p.speed_factor, 1.15f);
        EXPECT_GT(strips.heads()[j].count, 0u);
    }
    EXPECT_GE(active, 28);  // smoothed level ~0.94 of 32; fading particles do not count
    EXPECT_LE(active, 32);
    // Trails move right on average.
    const auto& s = strips.samples();
    const auto& h = strips.heads()[0];
    // The comparison looks nine samples back, so ten must exist. Adding 50 first keeps the
    // unsigned subtraction from wrapping: head 3 gives (3 + 50 - 9) % 50 = 44.
    ASSERT_GE(h.count, 10u);
    EXPECT_GT(s[h.head][0], s[(h.head + 50 - 9) % 50][0]);
}

TEST(WindRibbons, ExitingParticleWritesFiftyMoreSamplesThenClears) {
    recipes::WindRibbons w;
    w.particles.assign(1, {});
    w.seed = 99;
    w.max_active = 1.0f;
    // The large ring leaves room for the fading samples; once a ring is full its count stands
    // still, and the growth by 49 checked below could not be seen.
    RibbonStrips strips({{}, 1, 128, 4});
    int step = 0;
    auto advance = [&] {
        ++step;
        w.step(step / 60.0, 1.0f / 60.0f, 1.0f, strips);
    };
    while (w.particles[0].state != recipes::ParticleState::Fading && step < 600) advance();
    ASSERT_EQ(w.particles[0].state, recipes::ParticleState::Fading);
    EXPECT_GT(w.particles[0].x, 1.25f);
    const std::uint32_t at_exit = strips.heads()[0].count;
    for (int i = 0; i < 49; ++i) advance();
    EXPECT_EQ(w.particles[0].state, recipes::ParticleState::Fading);
    EXPECT_EQ(strips.heads()[0].count, at_exit + 49);
    // The fiftieth step after the exit frees the particle and empties its strip together. The step
    // after that spawns it again on the left, which raises the generation from 1 to 2.
    advance();
    EXPECT_EQ(w.particles[0].state, recipes::ParticleState::Free);
    EXPECT_EQ(strips.heads()[0].count, 0u);
    advance();
    EXPECT_EQ(w.particles[0].generation, 2u);
    EXPECT_EQ(w.particles[0].state, recipes::ParticleState::Active);
    EXPECT_LT(w.particles[0].x, -1.2f);
}

TEST(WindRibbons, WantedCountAndReset) {
    struct Case {
        float max_active, v;
        std::size_t want;
    };
    // Fractions of max_active * v go up: 2.5 gives 3 and 0.12 gives 1. Yet v = 0.004 gives 0
    // although 12 * 0.004 is above zero, so a tiny level wants no particle.
    for (const auto& c : {Case{12, 0.5f, 6}, Case{12, 0.01f, 1}, Case{12, 0.004f, 0}, Case{32, 1.0f, 32}, Case{5, 0.5f, 3}})
        EXPECT_EQ(recipes::wanted_particles(c.max_active, c.v), c.want) << c.max_active << " " << c.v;

    auto w = recipes::new_wind_ribbons();
    RibbonStrips strips({{}, 64, 50, 4});
    for (int i = 1; i <= 30; ++i) w.step(i / 60.0, 1.0f / 60.0f, 1.0f, strips);
    ASSERT_TRUE(w.any_active());
    // The trails live in the strips, not in the particles, so reset is handed the strips to empty
    // them too.
    w.reset(&strips);
    EXPECT_FALSE(w.any_active());
    EXPECT_FALSE(w.last_time.has_value());
    EXPECT_EQ(w.smoothed_intensity, 0.0f);
    EXPECT_TRUE(std::all_of(strips.heads().begin(), strips.heads().end(), [](const StripHead& h) { return h.count == 0; }));
    EXPECT_EQ(w.particles[3].x, -1.25f);
    EXPECT_EQ(w.particles[3].generation, 0u);
}

}  // namespace
}  // namespace kelvo
