// The volumetric flame on headless GL: tuning rules, one-time preparation, silence without a
// volume, and a plume rising from a distance sphere.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "common/headless_gl_test.h"
#include "core/half_float.h"
#include "kelvo/engine/engine.h"
#include "kelvo/flame/volumetric_flame.h"

namespace kelvo::flame {
namespace {

// Checks a flame effect at two levels: how its tuning becomes a uniform block, without the GL
// fixture, and what it draws into an offscreen half-float texture. In the GL tests prepare() comes
// first, because set_depth() looks up the depth texture in the engine's pool. give_sphere()
// follows when the flame is to draw, then run() clears the target, draws one frame and reads the
// pixels back. The first run() also stores the cleared picture in baseline, the reference that
// row_light() and the equality checks measure against.
constexpr float k_nan = std::numeric_limits<float>::quiet_NaN();

TEST(FlameTuning, SanitisedIntoTheUniform) {
    VolumetricFlameEffect f({});
    f.tuning.step_count = 0;
    f.tuning.intensity = k_nan;
    f.tuning.density_scale = k_nan;
    f.tuning.opacity = 4.0f;
    f.tuning.palette_b = {-20.0f, k_nan, 1.0f};
    // Sanitising happens in the returned block: 0 steps become 8 in params[2], a NaN intensity
    // becomes 0, an opacity of 4 becomes 1, and a palette component of -20 stops at -8. The time
    // passes through as params[3].
    auto u = f.uniform(2.5f);
    EXPECT_EQ(u.params, (std::array<float, 4>{8.5f, 0.025f, 8.0f, 2.5f}));
    EXPECT_EQ(u.bounds_min_intensity[3], 0.0f);
    EXPECT_EQ(u.bounds_max_opacity[3], 1.0f);
    EXPECT_EQ(u.perf_params[0], 0.5f);
    EXPECT_EQ(u.palette_b, (std::array<float, 4>{-8.0f, FlameTuning{}.palette_b[1], 1.0f, 0.0f})) << "NaN: the default";
    f.tuning.step_count = 1000;
    f.tuning.intensity = 3.0f;
    u = f.uniform(0.0f);
    // The other end of both ranges: 1000 steps are cut to 128 and an intensity of 3 to 1.
    EXPECT_EQ(u.params[2], 128.0f);
    EXPECT_EQ(u.bounds_min_intensity[3], 1.0f);
    EXPECT_TRUE(std::isnan(f.tuning.density_scale)) << "the owner's record is left alone";

    // The flame's id is our own: none of the engine's listed kinds may share it.
    for (std::uint64_t listed : {0x08146b3a44217efdull, 0x58ddbf029266c381ull, 0x897fe40564005531ull, 0x965c0b347fe6a048ull,
                                 0xfdda72b754ef616full, 0xcc7c4c035b99941eull})
        EXPECT_NE(VolumetricFlameEffect::k_id, listed);
    EXPECT_EQ(f.name(), "text_3d_volumetric_flame");

    struct Case {
        std::uint32_t w, h, hw, hh;
    };
    // Halving rounds up and never yields 0: 1921 gives 961, 3 gives 2, and both 0 and 1 give 1.
    for (const auto& c : {Case{0, 0, 1, 1}, Case{1921, 1081, 961, 541}, Case{640, 360, 320, 180}, Case{1, 3, 1, 2}})
        EXPECT_EQ(half_resolution(c.w, c.h), (std::array<std::uint32_t, 2>{c.hw, c.hh}));
}

class FlameGl : public corvanta::testing::HeadlessGlTest {
protected:
    static constexpr std::uint32_t W = 160, H = 160;

    void SetUp() override {
        HeadlessGlTest::SetUp();
        auto e = KelvoEngine::create(gpu::Format::Rgba16Float);
        ASSERT_TRUE(e);
        engine = std::move(*e);
        auto t = gpu::Texture::create_2d(W, H, gpu::TextureFormat::Rgba16F, "test::scene");
        target.emplace(std::move(*t));
        fbo.emplace(std::move(*gpu::Framebuffer::create(*target, "test::scene")));
        FlameTargets targets;
        // Must match the name set_depth() looks up, or the tests would clear a different texture
        // from the one the flame reads.
        targets.depth = "scene_depth";
        targets.width = W;
        targets.height = H;
        flame = std::make_unique<VolumetricFlameEffect>(targets);
        // Orthographic view down +z: world x, y = 1.2 clip x, y; depth 0..1 is z -2..2.
        flame->inverse_view_projection = {1.2f, 0, 0, 0, 0, 1.2f, 0, 0, 0, 0, 4.0f, 0, 0, 0, -2.0f, 1.0f};
        flame->bounds_min = {-1.0f, -1.0f, -1.0f};
        flame->bounds_max = {1.0f, 1.0f, 1.0f};
        flame->tuning.jitter_strength = 0.0f;
    }

    void prepare() {
        EffectSlot slot{true, flame.get()};
        auto st = engine->prepare(std::span(&slot, 1), {float(W), float(H)});
        ASSERT_TRUE(st) << st.error().to_string();
        // Depth 1 is z = 2, behind the box that ends at z = 1, so by default nothing in the scene
        // hides the flame.
        set_depth(1.0f);
    }

    void set_depth(float v) {
        auto depth = engine->pool().texture("scene_depth");
        ASSERT_TRUE(depth);
        // A framebuffer with no colour target, only the depth texture, is enough for the clear,
        // which addresses it by id and needs no binding.
        auto f = gpu::Framebuffer::create_targets({}, *depth, "test::depth");
        glClearNamedFramebufferfv(f->id(), GL_DEPTH, 0, &v);
    }

    // A sphere of radius 0.3 at (0, -0.6, 0): the lower quarter of the box.
    void give_sphere() {
        VoxelLuxeSdfVolume v;
        v.resolution = {32, 32, 32};
        v.min = flame->bounds_min;
        v.max = flame->bounds_max;
        // x runs fastest, then y, then z. Samples sit at voxel centres: 32 voxels over a width of
        // 2 are 1/16 each, so index 0 lies at -0.96875 and index 31 at 0.96875. Values are
        // negative inside the sphere.
        for (std::uint32_t z = 0; z < 32; ++z)
            for (std::uint32_t y = 0; y < 32; ++y)
                for (std::uint32_t x = 0; x < 32; ++x) {
                    const float px = -1.0f + (x + 0.5f) / 16.0f, py = -1.0f + (y + 0.5f) / 16.0f, pz = -1.0f + (z + 0.5f) / 16.0f;
                    v.samples.push_back(corvanta::float_to_half(std::sqrt(px * px + (py + 0.6f) * (py + 0.6f) + pz * pz) - 0.3f));
                }
        auto up = upload_sdf_volume(v);
        ASSERT_TRUE(up) << up.error().message;
        flame->set_sdf_volume(std::make_shared<VoxelLuxeSdfTexture>(std::move(*up)));
    }

    std::vector<float> read() const {
        const auto bytes = gpu::read_texture(*target).value();
        std::vector<float> out(bytes.size() / 2);
        // Each channel is two bytes, low byte first, so the 160 x 160 RGBA picture gives 102400
        // floats.
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = corvanta::half_to_float(static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
        return out;
    }

    std::vector<float> run(double t = 1.0) {
        const float base[4] = {0.2f, 0.3f, 0.4f, 1.0f};
        // Clearing before each draw keeps light from one run out of the next, so successive runs
        // can be compared.
        glClearNamedFramebufferfv(fbo->id(), GL_COLOR, 0, base);
        // Taken after the clear and before the engine draws. Reading it back matters because 0.2
        // has no exact half-float form: comparing with the literals would show a difference where
        // nothing was drawn.
        if (baseline.empty()) baseline = read();
        EffectSlot slot{true, flame.get()};
        FrameTarget frame;
        frame.resolution = {float(W), float(H)};
        frame.viewport = {0, 0, float(W), float(H)};
        auto st = engine->run(std::span(&slot, 1), {fbo->id(), W, H}, {t, 1, 1.0f / 60.0f}, frame);
        EXPECT_TRUE(st) << st.error().message;
        return read();
    }

    // Mean light the flame added to the rows y0 .. y1.
    float row_light(const std::vector<float>& px, std::uint32_t y0, std::uint32_t y1) const {
        double sum = 0.0;
        for (std::uint32_t y = y0; y < y1; ++y)
            for (std::uint32_t x = 0; x < W; ++x) {
                const std::size_t i = (std::size_t{y} * W + x) * 4;
                // Red, green and blue are summed and alpha is left out, so the result is the
                // three-channel sum per pixel. It needs an earlier run() to have filled baseline,
                // and y1 above y0 for the division.
                sum += (px[i] - baseline[i]) + (px[i + 1] - baseline[i + 1]) + (px[i + 2] - baseline[i + 2]);
            }
        return static_cast<float>(sum / ((y1 - y0) * W));
    }

    std::unique_ptr<KelvoEngine> engine;
    std::optional<gpu::Texture> target;
    std::optional<gpu::Framebuffer> fbo;
    std::unique_ptr<VolumetricFlameEffect> flame;
    std::vector<float> baseline;  // the cleared scene colour as stored
};

TEST_F(FlameGl, PreparesOnceAndDrawsNothingWithoutAVolume) {
    prepare();
    // The second call goes straight to the effect after the engine has already prepared it; it
    // must succeed without building the GPU objects again.
    ASSERT_TRUE(flame->prepare({engine->pool(), engine->globals_layout(), gpu::Format::Rgba16Float}));
    EXPECT_EQ(flame->gpu_builds(), 1u);
    const auto px = run();
    EXPECT_EQ(flame->draws(), 0u);
    // Exact zero is a fair demand, since both pictures are read back from the same half-float
    // texture.
    EXPECT_EQ(row_light(px, 0, H), 0.0f);
}

TEST_F(FlameGl, PlumeRisesFromTheSphere) {
    prepare();
    give_sphere();
    const auto px = run();
    EXPECT_EQ(flame->draws(), 1u);
    // Optional dump for viewing: raw RGBA floats, written only when the variable is set. A file
    // that can't be opened doesn't fail the test.
    if (const char* dir = std::getenv("CORVANTA_TEST_PNG_DIR")) {
        std::FILE* f = std::fopen((std::string(dir) + "/flame_sphere.f32").c_str(), "wb");
        if (f) {
            std::fwrite(px.data(), sizeof(float), px.size(), f);
            std::fclose(f);
        }
    }
    // Sphere rows: world y -0.9 .. -0.3 is rows 100 .. 140; above it rows 40 .. 100, below 140 .. 147.
    const float above = row_light(px, 40, 100), below = row_light(px, 141, 147), sphere = row_light(px, 100, 140);
    EXPECT_GT(above + sphere, 0.01f) << "the flame adds light";
    EXPECT_GT(above, below) << "the plume rises above the sphere";
    // The flame hugs the sphere where it is drawn, and the top of the box stays dark: a picture
    // turned upside down would light the top rows instead.
    EXPECT_GT(sphere, 0.0f);
    // Rows 0 to 40 are world y above 0.6. The limit is relative to the light at the sphere, so it
    // holds whatever the overall brightness.
    EXPECT_LT(row_light(px, 0, 40), 0.1f * sphere);
    for (float v : px) ASSERT_TRUE(std::isfinite(v));
}

TEST_F(FlameGl, ZeroIntensityOrNearerDepthLeavesTheSceneAlone) {
    prepare();
    give_sphere();
    // Compares each stored float exactly. The argument run() finishes before the body executes, so
    // baseline is filled even on the first call.
    auto unchanged = [&](const std::vector<float>& px) { return px == baseline; };
    flame->tuning.intensity = 0.0f;
    EXPECT_TRUE(unchanged(run()));
    // The control case: the same scene does change at full intensity, so the silence before it
    // came from the intensity and the silence after it comes from the depth.
    flame->tuning.intensity = 1.0f;
    EXPECT_FALSE(unchanged(run()));
    set_depth(0.1f);  // z = -1.6, in front of the box
    EXPECT_TRUE(unchanged(run()));
}

}  // namespace
}  // namespace kelvo::flame
