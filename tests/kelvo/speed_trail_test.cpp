/*
 * Tests the particle effect from its hash up to finished frames, mostly by comparing what the GPU
 * wrote with the same sums done on the CPU. The hash gives the start layout, the layout feeds one
 * compute step, and the recipe turns an intensity into the parameters of that step. Buffers are
 * read back as plain arrays, so the tests depend on the exact layout of positions, velocities and
 * ages. The remaining tests cover how parameter documents are read, refused and bounded.
 */
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "common/review_png.h"
#include "core/json/value.h"
#include "gl_fixture.h"
#include "gpu/binding.h"
#include "kelvo/particles/particle_buffers.h"
#include "kelvo/particles/pcg3d.h"
#include "kelvo/particles/pcg3d_glsl.h"
#include "kelvo/recipes/speed_trail_recipe.h"

namespace kelvo {
namespace {

namespace json = corvanta::json;

// Reads the first count elements from the start of the buffer. The bytes are copied into a typed
// vector rather than cast in place, which avoids alignment and aliasing trouble; T must therefore
// be trivially copyable and match the shader's layout.
template <typename T>
std::vector<T> read_as(const gpu::Buffer& b, std::size_t count) {
    const auto bytes = b.read(0, count * sizeof(T));
    std::vector<T> out(count);
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
}

class KelvoParticles : public testing::GlTest {};

// The start layout is computed on the CPU and respawns on the GPU, so both hashes must give the
// same bits. Products such as i * 2654435761u wrap modulo 2^32 in C++ and in GLSL alike, which
// makes them fair inputs.
TEST_F(KelvoParticles, CpuAndShaderHashAgreeBitForBit) {
    auto program = gpu::Program::compute(
        "test::pcg3d", std::string("#version 450 core\nlayout(local_size_x = 64) in;\n") + std::string(pcg3d_glsl()) + R"(
        layout(std430, binding = 0) buffer Out { uvec4 h[]; };
        void main() {
            uint i = gl_GlobalInvocationID.x;
            h[i] = uvec4(pcg3d(uvec3(i, i * 7u + 3u, 0xc0ffee00u)), floatBitsToUint(unit_of(i * 2654435761u)));
        })");
    ASSERT_TRUE(program) << program.error().message;
    // One uvec4 of 16 bytes for each of the 4096 invocations.
    auto out = gpu::Buffer::create(4096 * 16);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, out->id());
    // 4096 / 64 = 64 groups of 64 invocations fill the buffer exactly; the group size must stay
    // equal to local_size_x above.
    program->dispatch(4096 / 64);
    const auto gpu_values = read_as<std::array<std::uint32_t, 4>>(*out, 4096);
    for (std::uint32_t i = 0; i < 4096; ++i) {
        const auto h = rand::pcg3d(i, i * 7u + 3u, 0xc0ffee00u);
        ASSERT_EQ(gpu_values[i][0], h[0]) << i;
        ASSERT_EQ(gpu_values[i][1], h[1]) << i;
        ASSERT_EQ(gpu_values[i][2], h[2]) << i;
        // The float is compared through its bits, so a difference in the last place fails too.
        ASSERT_EQ(gpu_values[i][3], std::bit_cast<std::uint32_t>(rand::unit(i * 2654435761u))) << i;
    }
}

TEST_F(KelvoParticles, InitialFillIsAPureFunctionOfTheSeed) {
    const SpawnShape square = SpawnRect{{-1, -1}, {1, 1}};
    auto set = ParticleBuffers::create(64, square, 0);
    ASSERT_TRUE(set) << set.error().message;
    auto pos = read_as<std::array<float, 4>>((*set)->pos_a, 64);
    // Fixed numbers for seed 0 catch a change in the hash or in its mapping to the square, which
    // comparing two fills with each other would miss.
    EXPECT_NEAR(pos[0][0], 0.2163, 1e-4);
    EXPECT_NEAR(pos[0][1], 0.3196, 1e-4);

    // Dirty every buffer, refill: the same bytes come back, velocity and ages zero.
    const std::vector<std::uint8_t> junk(64 * 16, 0x5a);
    // Junk in the buffers makes sure that the values read below come from initialise() and are not
    // left over from create().
    for (auto* b : {&(*set)->pos_a, &(*set)->pos_b, &(*set)->velocity, &(*set)->aux}) b->update(0, junk);
    (*set)->initialise(square, 0);
    const auto again = read_as<std::array<float, 4>>((*set)->pos_a, 64);
    EXPECT_EQ(std::memcmp(again.data(), pos.data(), 64 * 16), 0);
    for (auto v : read_as<float>((*set)->velocity, 64 * 4)) ASSERT_EQ(v, 0.0f);
    const auto aux = read_as<std::array<std::uint32_t, 4>>((*set)->aux, 64);
    for (std::uint32_t i = 0; i < 64; ++i) {
        ASSERT_EQ(aux[i][0], 0u);
        // The buffer is read as integers here, so the float 1.0 in the second word is compared by
        // its bits.
        ASSERT_EQ(aux[i][1], std::bit_cast<std::uint32_t>(1.0f));
        ASSERT_EQ(aux[i][2], rand::pcg3d(0, 0, i)[2]);
    }

    // Another high word moves every particle; degenerate shapes collapse onto one point.
    const auto other = particle_fill(64, square, 1ull << 32);
    for (std::uint32_t i = 0; i < 64; ++i) EXPECT_NE(other.positions[i], pos[i]);
    for (const auto& p : particle_fill(16, SpawnDisc{0.0f, {0.25f, -0.5f}}, 9).positions)
        EXPECT_EQ(p, (std::array<float, 4>{0.25f, -0.5f, 0, 0}));
    for (const auto& p : particle_fill(16, SpawnRect{{0.5f, 0.5f}, {0.5f, 0.5f}}, 9).positions)
        EXPECT_EQ(p, (std::array<float, 4>{0.5f, 0.5f, 0, 0}));
    // This shape yields no positions at all, yet the aux words are still filled.
    const auto origin = particle_fill(16, SpawnOrigin{}, 9);
    EXPECT_TRUE(origin.positions.empty());
    // For seed 9 and particle 3 the hash input is (9, 0, 3): low seed word, high seed word, index.
    EXPECT_EQ(origin.aux[3][2], rand::pcg3d(9, 0, 3)[2]);
}

// The compute step, on the CPU, as the shader does it.
namespace cpu {
float unit_of(std::uint32_t h) { return rand::unit(h); }
// Negative cells wrap when cast, so -1 becomes 0xffffffff. The shader has to convert in the same
// way for the two to agree left of or below zero.
float hash_scalar(int x, int y, std::uint32_t seed) {
    return unit_of(rand::pcg3d(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed)[0]);
}
// Runs from 0 to 1 with zero slope at both ends, so the noise has no kinks at cell borders.
// Halfway it gives 0.125 * (0.5 * (3 - 15) + 10) = 0.5.
float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
// Uses the form that GLSL defines for mix; a + (b - a) * t would round differently.
float mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }
// Hashes the four corners of the cell around the point and blends them, first along x and then
// along y.
float value_noise(float px, float py, std::uint32_t seed) {
    // Floor, not truncation, because the square reaches down to -1: -0.25 lies in cell -1 at
    // fraction 0.75, whereas truncation would give cell 0 and a negative fraction.
    const float fx = std::floor(px), fy = std::floor(py);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = fade(px - fx), ty = fade(py - fy);
    return mix(mix(hash_scalar(ix, iy, seed), hash_scalar(ix + 1, iy, seed), tx),
               mix(hash_scalar(ix, iy + 1, seed), hash_scalar(ix + 1, iy + 1, seed), tx), ty);
}
// Sums three layers of noise with weights 1, 0.5 and 0.25, each finer than the last and drifting
// at its own rate. At time 0.75 the first layer is shifted by w = 0.075. The particles follow the
// curl of this sum.
float potential(float x, float y, float s, float time, std::uint32_t seed) {
    const float w = 0.1f * time;
    return value_noise(x * s + w, y * s + w, seed) +
           0.5f * value_noise(x * s * 2.03f + w * 1.7f, y * s * 2.03f + w * 1.7f, seed) +
           0.25f * value_noise(x * s * 4.11f + w * 2.3f, y * s * 4.11f + w * 2.3f, seed);
}
}  // namespace cpu

class KelvoCurlNoise : public testing::GlTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the engine is created on its GL context. A failed
        // assertion in SetUp also keeps the test body from running.
        GlTest::SetUp();
        auto e = KelvoEngine::create(gpu::Format::Rgba8Unorm);
        ASSERT_TRUE(e) << e.error().message;
        engine_ = std::move(*e);
    }
    std::unique_ptr<KelvoEngine> engine_;
};

// Follows 256 of the 1024 particles through a single step. Their starting points are computed
// again with particle_fill instead of being read from the GPU.
TEST_F(KelvoCurlNoise, OneComputeStepMatchesTheCpu) {
    CurlParams params = speed_trail_start_params(1024);
    CurlNoise effect(k_speed_trail_effect_id, params, 0x1234'5678'9abcull, SpawnRect{{-1, -1}, {1, 1}});
    const EffectSlot slots[] = {{true, &effect}};
    ASSERT_TRUE(engine_->prepare(slots, {64, 64}));
    auto target = testing::make_target(64, 64);
    FrameTarget f;
    f.resolution = {64, 64};
    f.viewport = {0, 0, 64, 64};
    const FrameTime time{0.75, 3, 1.0f / 60.0f};
    const auto start = particle_fill(1024, effect.spawn, effect.seed);
    ASSERT_TRUE(engine_->run(slots, target.view(), time, f));
    // A step reads one position buffer, writes the other and flips this flag. After the first step
    // the new positions are therefore in pos_b.
    EXPECT_FALSE(effect.particles()->a_is_current);
    const auto moved = read_as<std::array<float, 4>>(effect.particles()->pos_b, 256);
    const auto vel = read_as<std::array<float, 4>>(effect.particles()->velocity, 256);
    // The expected values use the parameters held by the effect, not the local ones passed to it.
    const auto& p = effect.curl_params;
    for (std::size_t i = 0; i < 256; ++i) {
        // Step e and time t must match the shader's. Central differences over 2 * e = 0.002
        // approximate the slopes of the potential.
        const float x = start.positions[i][0], y = start.positions[i][1], e = 1e-3f, t = 0.75f;
        const float dx =
            cpu::potential(x + e, y, p.noise_scale, t, p.seed_lo) - cpu::potential(x - e, y, p.noise_scale, t, p.seed_lo);
        const float dy =
            cpu::potential(x, y + e, p.noise_scale, t, p.seed_lo) - cpu::potential(x, y - e, p.noise_scale, t, p.seed_lo);
        // The velocity is the potential's gradient turned by a quarter: (dP/dy, -dP/dx). Such a
        // field has no divergence, so it swirls particles without gathering them.
        const float vx = dy / (2 * e) * p.speed, vy = -dx / (2 * e) * p.speed;
        ASSERT_NEAR(moved[i][0], x + vx * time.dt_seconds, 1e-5) << i;
        ASSERT_NEAR(moved[i][1], y + vy * time.dt_seconds, 1e-5) << i;
        // Dividing a small difference by 0.002 magnifies rounding: an error of 1e-7 grows to 5e-5
        // before the speed is applied. Positions are scaled by 1/60 again, so they can be held to
        // a tighter bound.
        ASSERT_NEAR(vel[i][0], vx, 2e-3) << i;
    }
}

TEST_F(KelvoCurlNoise, ParticlesPastTheirLifetimeRespawnInTheSquare) {
    CurlParams params = speed_trail_start_params(300);
    // Shorter than the frame time of 1/60 = 0.0167 s, so every particle expires within the one
    // step.
    params.lifetime = 0.01f;
    // The start disc lies around (3, 3) with radius 0.1, wholly outside the square. A particle
    // found within -1 to 1 must have respawned, and it did so in the square and not in its start
    // shape.
    CurlNoise effect(1, params, 5, SpawnDisc{0.1f, {3.0f, 3.0f}});
    const EffectSlot slots[] = {{true, &effect}};
    ASSERT_TRUE(engine_->prepare(slots, {64, 64}));
    auto target = testing::make_target(64, 64);
    FrameTarget f;
    f.resolution = {64, 64};
    f.viewport = {0, 0, 64, 64};
    ASSERT_TRUE(engine_->run(slots, target.view(), {0.0, 1, 1.0f / 60.0f}, f));
    const auto pos = read_as<std::array<float, 4>>(effect.particles()->pos_b, 300);
    const auto aux = read_as<std::array<float, 4>>(effect.particles()->aux, 300);
    for (std::size_t i = 0; i < 300; ++i) {
        ASSERT_LE(std::fabs(pos[i][0]), 1.0f);
        ASSERT_LE(std::fabs(pos[i][1]), 1.0f);
        ASSERT_EQ(aux[i][0], 0.0f);
    }
    // Groups hold 256 particles and the count is rounded up, so that the 257th particle still gets
    // a group.
    EXPECT_EQ(CurlNoise::workgroups(1), 1u);
    EXPECT_EQ(CurlNoise::workgroups(256), 1u);
    EXPECT_EQ(CurlNoise::workgroups(257), 2u);
}

// A document is taken whole or not at all: after each refusal the parameters must equal the
// earlier ones.
TEST_F(KelvoCurlNoise, ParameterDocumentsAreCheckedAndCountsBounded) {
    CurlNoise effect(1, speed_trail_start_params(100), 5, SpawnRect{{-1, -1}, {1, 1}});
    const EffectSlot slots[] = {{true, &effect}};
    ASSERT_TRUE(engine_->prepare(slots, {32, 32}));
    const auto before = effect.curl_params;

    auto doc = *effect.params();
    doc.erase("seed_hi");
    EXPECT_EQ(effect.set_params(doc).error().to_string(), "prepare failed: CurlParams: missing field `seed_hi`");
    EXPECT_EQ(effect.curl_params, before);

    doc = *effect.params();
    // 4000000000 still fits in 32 bits, so reading succeeds and it is the limit of 1000000 that
    // refuses it.
    doc.set("particle_count", json::Value(std::uint64_t{4'000'000'000}));
    EXPECT_EQ(effect.set_params(doc).error().to_string(), "prepare failed: CurlParams: particle_count above 1000000");
    EXPECT_EQ(effect.curl_params, before);

    // A count raised between prepares is held to the prepared set; a zero count to one particle.
    doc.set("particle_count", json::Value(std::uint64_t{5000}));
    doc.set("seed_hi", json::Value(std::uint64_t{7}));
    ASSERT_TRUE(effect.set_params(doc));
    // seed_hi is the upper half of the 64-bit seed, so setting it must change the seed as well as
    // the parameters.
    EXPECT_EQ(effect.seed >> 32, 7u);
    EXPECT_EQ(effect.live_count(), 100u);
    auto target = testing::make_target(32, 32);
    FrameTarget f;
    f.resolution = {32, 32};
    f.viewport = {0, 0, 32, 32};
    ASSERT_TRUE(engine_->run(slots, target.view(), {0.1, 1, 1.0f / 60.0f}, f));
    // The shader must be given the bounded count too: 5000 would reach past buffers made for 100
    // particles.
    EXPECT_EQ(read_as<CurlParams>(*effect.params_uniform(), 1)[0].particle_count, 100u);
    effect.curl_params.particle_count = 0;
    EXPECT_EQ(effect.live_count(), 1u);
}

// Both effects share seed, parameters and start shape and differ in their id and the last
// constructor argument. With no velocity field supplied, the second one blends half its curl with
// zero, while the first ignores fluid_blend.
TEST_F(KelvoCurlNoise, NullVelocityFieldHalvesTheCurlAtHalfBlend) {
    CurlParams params = speed_trail_start_params(512);
    params.fluid_blend = 0.5f;
    CurlNoise standalone(1, params, 77, SpawnRect{{-1, -1}, {1, 1}});
    CurlNoise role(2, params, 77, SpawnRect{{-1, -1}, {1, 1}}, true);
    FrameTarget f;
    f.resolution = {32, 32};
    f.viewport = {0, 0, 32, 32};
    auto target = testing::make_target(32, 32);
    std::vector<std::array<float, 4>> velocities[2];
    CurlNoise* effects[] = {&standalone, &role};
    for (int i = 0; i < 2; ++i) {
        // One engine serves both effects in turn, so what it holds for the first is dropped before
        // the second is prepared.
        engine_->invalidate();
        const EffectSlot slots[] = {{true, effects[i]}};
        auto prepared = engine_->prepare(slots, {32, 32});
        ASSERT_TRUE(prepared) << prepared.error().to_string();
        ASSERT_TRUE(engine_->run(slots, target.view(), {0.5, 1, 1.0f / 60.0f}, f));
        velocities[i] = read_as<std::array<float, 4>>(effects[i]->particles()->velocity, 512);
    }
    for (std::size_t i = 0; i < 512; ++i) {
        ASSERT_NEAR(velocities[1][i][0], 0.5f * velocities[0][i][0], 1e-5) << i;
        ASSERT_NEAR(velocities[1][i][1], 0.5f * velocities[0][i][1], 1e-5) << i;
    }
}

// Checks the reader by itself. The limit of 1000000 particles belongs to set_params, so 2^32 - 1
// is accepted here.
TEST(KelvoCurlParams, ReadingRules) {
    const auto base = write_curl_params(speed_trail_start_params(20000));
    struct Case {
        const char* what;
        std::function<json::Value()> make;
        std::string error;  // empty: reads
    };
    // Makes a function that edits a fresh copy of base, so no case sees another's change. The edit
    // is captured by value because the lambda passed in is gone by the time the case runs.
    auto edited = [&](auto&& f) {
        return [&, f] {
            auto v = base;
            f(v);
            return v;
        };
    };
    const std::vector<Case> cases = {
        {"unknown key skipped", edited([](json::Value& v) { v.set("note", json::Value("x")); }), ""},
        {"first missing key named", edited([](json::Value& v) {
             // Both fields are missing, and the error names seed_hi because it is declared before
             // fluid_blend.
             v.erase("seed_hi");
             v.erase("fluid_blend");
         }),
         "missing field `seed_hi`"},
        {"fraction count", edited([](json::Value& v) { v.set("particle_count", json::Value(1.5)); }),
         "invalid type: floating point `1.5`, expected u32"},
        {"negative count", edited([](json::Value& v) { v.set("particle_count", json::Value(std::int64_t{-1})); }),
         "invalid value: integer `-1`, expected u32"},
        {"count 2^32", edited([](json::Value& v) { v.set("particle_count", json::Value(std::uint64_t{1} << 32)); }),
         "invalid value: integer `4294967296`, expected u32"},
        {"count 2^32 - 1", edited([](json::Value& v) { v.set("particle_count", json::Value(std::uint64_t{0xffffffff})); }), ""},
        {"three colours", edited([](json::Value& v) {
             v.set("color", json::Value(json::Value::Array{1.0, 1.0, 1.0}));
         }),
         "invalid length 3, expected an array of length 4"},
        {"five colours", edited([](json::Value& v) {
             v.set("color", json::Value(json::Value::Array{1.0, 1.0, 1.0, 1.0, 1.0}));
         }),
         "invalid length 5, expected fewer elements in array"},
        {"integer scale", edited([](json::Value& v) { v.set("noise_scale", json::Value(2)); }), ""},
        {"eight values", [] { return json::Value(json::Value::Array(8, json::Value(1))); },
         "invalid length 8, expected struct CurlParams with 9 elements"},
        {"not a record", [] { return json::Value("x"); }, "invalid type: string \"x\", expected struct CurlParams"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = read_curl_params(c.make());
        if (c.error.empty()) {
            ASSERT_TRUE(r) << r.error().message;
        } else {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().message, c.error);
        }
    }
    // Array form in declared order; written records read back equal.
    json::Value::Array values;
    // Relies on the object keeping its members in declared order, which the key list below pins:
    // the array form has no names to go by.
    for (const auto& m : base.as_object()) values.push_back(m.value);
    EXPECT_EQ(*read_curl_params(json::Value(values)), speed_trail_start_params(20000));
    auto with_note = base;
    with_note.set("note", json::Value("x"));
    // An unknown key is skipped on reading and so does not survive a round trip.
    EXPECT_EQ(write_curl_params(*read_curl_params(with_note)), base);
    EXPECT_EQ(read_curl_params(base)->noise_scale, 3.0f);
    std::vector<std::string> keys;
    for (const auto& m : base.as_object()) keys.push_back(m.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"noise_scale", "speed", "lifetime", "particle_size", "color", "particle_count",
                                              "seed_lo", "seed_hi", "fluid_blend"}));
}

// Intensity 0 gives a tenth of the base count, 20000 becoming 2000, and intensity 1 all of it. A
// tenth of 500 would be 50, but the count stays at 500. An intensity of 7 acts like 1.
TEST(KelvoSpeedTrail, IntensityTable) {
    struct Case {
        float intensity;
        std::uint32_t base;
        std::uint32_t count;
        float speed, noise;
        std::array<float, 4> colour;
    };
    const Case cases[] = {
        {0.0f, 20000, 2000, 0.25f, 2.2f, {0.35f, 0.6f, 1.0f, 0.35f}},
        {1.0f, 20000, 20000, 1.4f, 4.5f, {1.0f, 0.45f, 0.18f, 0.7f}},
        {0.0f, 500, 500, 0.25f, 2.2f, {0.35f, 0.6f, 1.0f, 0.35f}},
        {1.0f, 500, 500, 1.4f, 4.5f, {1.0f, 0.45f, 0.18f, 0.7f}},
        {7.0f, 20000, 20000, 1.4f, 4.5f, {1.0f, 0.45f, 0.18f, 0.7f}},
    };
    for (const auto& c : cases) {
        const auto p = speed_trail_params({c.intensity, {}}, c.base);
        EXPECT_EQ(p.particle_count, c.count);
        EXPECT_FLOAT_EQ(p.speed, c.speed);
        EXPECT_FLOAT_EQ(p.noise_scale, c.noise);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(p.color[i], c.colour[i]);
        EXPECT_EQ(p.seed_lo, 0xc0ffee00u);
    }
    // Values out of range are replaced, not passed on. Size and blue are low-end values and are
    // read at intensity 0, while lifetime_high takes effect at intensity 1 and needs a second
    // call.
    TrailStyle bad;
    bad.size_low = 0.0f;
    bad.lifetime_high = -1.0f;
    bad.start_blue = 2.0f;
    bad.opacity = std::nanf("");
    const auto p = speed_trail_params({0.0f, bad}, 100);
    EXPECT_FLOAT_EQ(p.particle_size, 0.005f);
    EXPECT_FLOAT_EQ(speed_trail_params({1.0f, bad}, 100).lifetime, 2.2f);
    EXPECT_FLOAT_EQ(p.color[2], 1.0f);
    EXPECT_FLOAT_EQ(p.color[3], 0.35f);
}

class KelvoSpeedTrailRender : public testing::GlTest {};

// Builds a new recipe and target on each call, so that no particle state carries over between
// runs, and returns the picture after the last frame. EXPECT is used because ASSERT cannot be used
// in a function that returns a value.
std::vector<std::uint8_t> trail_frames(std::uint64_t seed, float intensity, int frames) {
    auto recipe = SpeedTrailRecipe::create(gpu::Format::Rgba8Unorm, seed, k_speed_trail_particles);
    EXPECT_TRUE(recipe);
    auto target = testing::make_target(640, 360);
    FrameTarget f;
    f.resolution = {640, 360};
    f.viewport = {0, 0, 640, 360};
    f.clear_color = std::array<double, 4>{0, 0, 0, 0};
    for (int i = 0; i < frames; ++i) {
        auto r = (*recipe)->render(target.view(), {i / 60.0, std::uint64_t(i), 1.0f / 60.0f}, f, {intensity, {}});
        EXPECT_TRUE(r) << r.error();
    }
    return target.read();
}

TEST_F(KelvoSpeedTrailRender, SameSeedSameFrames) {
    const auto a = trail_frames(k_speed_trail_seed, 0.5f, 10);
    const auto b = trail_frames(k_speed_trail_seed, 0.5f, 10);
    EXPECT_EQ(a, b);
    std::size_t lit = 0;
    // Counts alpha bytes above zero. Two blank pictures would also be equal, so this shows that
    // the comparison above means something.
    for (std::size_t i = 3; i < a.size(); i += 4) lit += a[i] > 0;
    EXPECT_GT(lit, 1000u);  // particles were drawn
    EXPECT_NE(a, trail_frames(k_speed_trail_seed + 1, 0.5f, 10));
}

TEST_F(KelvoSpeedTrailRender, ResetRestartsTheLayout) {
    auto recipe = SpeedTrailRecipe::create(gpu::Format::Rgba8Unorm, 42, 600);
    ASSERT_TRUE(recipe);
    (*recipe)->reset();  // before the first render: nothing to restart
    auto target = testing::make_target(64, 64);
    FrameTarget f;
    f.resolution = {64, 64};
    f.viewport = {0, 0, 64, 64};
    ASSERT_TRUE((*recipe)->render(target.view(), {0.0, 0, 1.0f / 60.0f}, f, {1.0f, {}}));
    auto& effect = (*recipe)->effect();
    (*recipe)->reset();
    // The render has moved the current positions to pos_b. Reset must both switch back to pos_a
    // and refill it with the layout of seed 42.
    EXPECT_TRUE(effect.particles()->a_is_current);
    const auto fill = particle_fill(600, effect.spawn, 42);
    const auto pos = read_as<std::array<float, 4>>(effect.particles()->pos_a, 600);
    EXPECT_EQ(std::memcmp(pos.data(), fill.positions.data(), 600 * 16), 0);
}

}  // namespace
}  // namespace kelvo
