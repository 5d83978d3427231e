#include <cmath>
#include <limits>
#include <vector>

#include "compositor/gpu_effects/offscreen_target.h"
#include "fakes.h"

namespace corvanta::compositor::gpu_effects {
namespace {

using testing::FakeLog;
using testing::GlTest;

const drawing::PointF kTopLeft{-1.0f, 1.0f};
const drawing::PointF kBottomRight{1.0f, -1.0f};

struct GaugeFixture : GlTest {
    std::shared_ptr<FakeLog> log = std::make_shared<FakeLog>();
    std::unique_ptr<AngularSideGaugePipeline> pipeline;
    telemetry::Uuid a = telemetry::Uuid::new_v4();
    telemetry::Uuid b = telemetry::Uuid::new_v4();
    void SetUp() override {
        GlTest::SetUp();
        auto p = AngularSideGaugePipeline::create(gpu::Format::Rgba8UnormSrgb, testing::gl_device(), testing::fake_gauges(log));
        ASSERT_TRUE(p) << p.error().message;
        pipeline = std::move(*p);
    }
    void prepare(std::uint8_t slot, const telemetry::Uuid& id, std::uint32_t w = 10, std::uint32_t h = 10, GaugeFrame frame = {},
                 double t = 1.0) {
        pipeline->prepare_instance(slot, id, w, h, frame, frame_ctx_at(t), kTopLeft, kBottomRight);
    }
};

TEST_F(GaugeFixture, TargetsClampAndUnchangedInputsRenderOnce) {
    prepare(0, a, 10, 10);
    EXPECT_EQ(pipeline->target_size(0, a), std::pair(16u, 16u));
    prepare(0, a, 5000, 20);
    EXPECT_EQ(pipeline->target_size(0, a), std::pair(4096u, 20u));
    EXPECT_EQ(log->renders, 2);  // a new size renders again
    prepare(0, a, 5000, 20);
    EXPECT_EQ(log->renders, 2);
    prepare(0, a, 5000, 20, {}, 2.0);  // the clock moved
    EXPECT_EQ(log->renders, 3);

    GaugeFrame nan;
    nan.value = std::numeric_limits<float>::quiet_NaN();
    prepare(0, b, 10, 10, nan);
    prepare(0, b, 10, 10, nan);
    EXPECT_EQ(log->renders, 5);

    // the same element in the export dialog keeps an instance of its own
    prepare(1, a, 10, 10);
    EXPECT_EQ(pipeline->instance_count(), 3u);
}

TEST_F(GaugeFixture, PruneAndTrimDropInstancesPerSlot) {
    prepare(0, a);
    prepare(0, b);
    prepare(1, a);
    prepare(2, a);
    const std::vector live{a};
    pipeline->prune(0, live);
    EXPECT_FALSE(pipeline->target_size(0, b));
    EXPECT_TRUE(pipeline->target_size(0, a));
    // slot 0 pruned this frame, slot 1 not: the trim drops slot 1 only; slot 2 is the export's own
    pipeline->trim();
    EXPECT_TRUE(pipeline->target_size(0, a));
    EXPECT_FALSE(pipeline->target_size(1, a));
    EXPECT_TRUE(pipeline->target_size(2, a));
    // a frame without any prune clears slot 0 as well
    pipeline->trim();
    EXPECT_FALSE(pipeline->target_size(0, a));
    EXPECT_TRUE(pipeline->target_size(2, a));
}

TEST_F(GaugeFixture, FailuresHideTheElementForThatFrameOnly) {
    prepare(0, a);
    EXPECT_TRUE(pipeline->render(0, a));
    prepare(0, a, 0, 10);  // no size: nothing drawn, the instance stays
    EXPECT_FALSE(pipeline->render(0, a));
    EXPECT_TRUE(pipeline->target_size(0, a));

    log->fail = "device lost";
    prepare(0, a, 10, 10, {}, 3.0);
    EXPECT_FALSE(pipeline->render(0, a));
    log->fail.reset();
    prepare(0, a, 10, 10, {}, 3.0);  // same inputs, but the failed frame was never stored
    EXPECT_TRUE(pipeline->render(0, a));
    EXPECT_EQ(log->renders, 3);
}

// Devices the recipes cannot run on: the GPU effects build nothing and draw nothing there.
std::vector<std::pair<const char*, gpu::AdapterInfo>> weak_devices() {
    auto old_gl = testing::gl_device();
    old_gl.minor = 3;
    auto one_group = testing::gl_device();
    one_group.limits.max_texture_units = 8;  // eight bindings: a single group
    auto no_vertex_storage = testing::gl_device();
    no_vertex_storage.limits.max_vertex_storage_blocks = 0;
    return {{"OpenGL 4.3", old_gl}, {"one bind group", one_group}, {"no vertex storage", no_vertex_storage}};
}

TEST_F(GaugeFixture, AnUnsupportedDeviceCreatesNothing) {
    for (const auto& [name, device] : weak_devices()) {
        SCOPED_TRACE(name);
        auto p = AngularSideGaugePipeline::create(gpu::Format::Rgba8UnormSrgb, device, testing::fake_gauges(log));
        ASSERT_TRUE(p);
        (*p)->prepare_instance(0, a, 10, 10, {}, frame_ctx_at(1), kTopLeft, kBottomRight);
        (*p)->prepare_instance(0, a, 10, 10, {}, frame_ctx_at(2), kTopLeft, kBottomRight);
        EXPECT_EQ((*p)->instance_count(), 0u);
        EXPECT_FALSE((*p)->render(0, a));
        EXPECT_EQ(log->renders, 0);
    }
}

// Grey under the blit; the fake's premultiplied (0.25, 0.125, 0, 0.5) over it.
std::array<float, 4> blit_over_grey(const std::function<void()>& blit) {
    auto dst = make_offscreen_target(4, 4, "test::window");
    EXPECT_TRUE(dst);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glClearNamedFramebufferfv(dst->framebuffer.id(), GL_COLOR, 0, grey);
    dst->framebuffer.bind();
    blit();
    const auto px = gpu::read_texture(dst->texture).value();
    return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f};
}

float encode(float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f; }

TEST_F(GaugeFixture, BlitAddsPremultipliedColourAndKeepsTheEdgeHue) {
    prepare(0, a, 4, 4);
    const auto plain = blit_over_grey([&] { EXPECT_TRUE(pipeline->render(0, a)); });
    EXPECT_NEAR(plain[0], 0.25f + 0.25f, 2.0f / 255);
    EXPECT_NEAR(plain[1], 0.125f + 0.25f, 2.0f / 255);
    EXPECT_NEAR(plain[2], 0.25f, 2.0f / 255);
    EXPECT_NEAR(plain[3], 1.0f, 1.0f / 255);

    // a linear output format: the straight colour (0.5, 0.25, 0) is encoded, then premultiplied
    auto linear = AngularSideGaugePipeline::create(gpu::Format::Rgba8Unorm, testing::gl_device(), testing::fake_gauges(log));
    ASSERT_TRUE(linear);
    (*linear)->prepare_instance(0, a, 4, 4, {}, frame_ctx_at(1), kTopLeft, kBottomRight);
    const auto encoded = blit_over_grey([&] { EXPECT_TRUE((*linear)->render(0, a)); });
    EXPECT_NEAR(encoded[0], encode(0.5f) * 0.5f + 0.25f, 3.0f / 255);
    EXPECT_NEAR(encoded[1], encode(0.25f) * 0.5f + 0.25f, 3.0f / 255);
    EXPECT_NEAR(encoded[2], 0.25f, 2.0f / 255);
}

struct TrailFixture : GlTest {
    std::shared_ptr<FakeLog> log = std::make_shared<FakeLog>();
    std::unique_ptr<SpeedTrailPipeline> pipeline;
    void SetUp() override {
        GlTest::SetUp();
        auto p = SpeedTrailPipeline::create(gpu::Format::Rgba8UnormSrgb, testing::gl_device(), testing::fake_trails(log));
        ASSERT_TRUE(p) << p.error().message;
        pipeline = std::move(*p);
    }
    void render(double t, std::uint32_t w = 100, float ratio = 0.5f) {
        pipeline->render(w, 40, ratio, ratio, 1.0f, frame_ctx_at(t), kTopLeft, kBottomRight);
    }
};

TEST_F(TrailFixture, AnUnsupportedDeviceDrawsNothing) {
    for (const auto& [name, device] : weak_devices()) {
        SCOPED_TRACE(name);
        auto p = SpeedTrailPipeline::create(gpu::Format::Rgba8UnormSrgb, device, testing::fake_trails(log));
        ASSERT_TRUE(p);
        (*p)->render(100, 40, 0.5f, 0.5f, 1.0f, frame_ctx_at(1), kTopLeft, kBottomRight);
        EXPECT_FALSE((*p)->blit());
        EXPECT_EQ(log->renders, 0);
    }
}

TEST_F(TrailFixture, ClampsRendersOnChangeAndRestartsHistoryGoingBack) {
    render(1.0, 5000);
    EXPECT_EQ(pipeline->target_size(), std::pair(2048u, 40u));
    render(1.0, 5000);
    EXPECT_EQ(log->renders, 1);
    render(2.0, 5000);
    EXPECT_EQ(log->resets, 0);
    render(2.0, 5000, 0.7f);  // same frame index, new speed: the history restarts first
    EXPECT_EQ(log->resets, 1);
    render(0.5, 5000);  // seek backwards
    EXPECT_EQ(log->resets, 2);
    EXPECT_EQ(log->renders, 4);
    render(0.6, 10);  // a new size starts a fresh history without a reset call
    EXPECT_EQ(pipeline->target_size(), std::pair(16u, 40u));
    EXPECT_EQ(log->resets, 2);
}

// The shade round a speck reaches a pixel at 1080 lines, in proportion to the frame the element
// lies in, in texels of its target (a clamped target is coarser), never under a texel.
TEST(TrailShade, ReachesAPixelAt1080LinesInProportion) {
    struct Case {
        const char* name;
        std::uint32_t width, height, target_width;
        drawing::PointF top_left, bottom_right;
        float texels;
    };
    const Case cases[] = {
        {"a fifth of a 1080p frame", 384, 216, 384, {-0.2f, 0.2f}, {0.2f, -0.2f}, 1.0f},
        {"a fifth of an upright 1080p frame", 216, 384, 216, {-0.2f, 0.2f}, {0.2f, -0.2f}, 1.0f},
        {"a fifth of a 2160p frame", 768, 432, 768, {-0.2f, 0.2f}, {0.2f, -0.2f}, 2.0f},
        {"a small preview", 96, 54, 96, {-0.2f, 0.2f}, {0.2f, -0.2f}, 1.0f},
        {"a 2160p frame's whole width, clamped", 3840, 1080, 2048, {-1.0f, 0.5f}, {1.0f, -0.5f}, 2.0f * 2048.0f / 3840.0f},
        {"an empty rectangle", 100, 40, 100, {0.0f, 0.0f}, {0.0f, 0.0f}, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(trail_shade_reach(c.width, c.height, c.target_width, c.top_left, c.bottom_right), c.texels, 1e-4f) << c.name;
}

TEST_F(TrailFixture, FailedRenderKeepsThePreviousImage) {
    render(1.0, 4);
    log->colour = {0.0f, 0.0f, 0.5f, 0.5f};
    log->fail = "out of memory";
    render(2.0, 4);
    // The fake fills its target with one half-opaque colour: a speck everywhere, its shade
    // under it, over the grey.
    const float grey = 0.5f * (1.0f - (0.5f + 0.5f * kSpeckShade));
    const auto px = blit_over_grey([&] { EXPECT_TRUE(pipeline->blit()); });
    EXPECT_NEAR(px[0], 0.25f + grey, 2.0f / 255);  // still the first image's red
    EXPECT_NEAR(px[2], grey, 2.0f / 255);
    log->fail.reset();
    render(2.0, 4);
    EXPECT_EQ(log->renders, 3);
    const auto next = blit_over_grey([&] { EXPECT_TRUE(pipeline->blit()); });
    EXPECT_NEAR(next[2], 0.5f + grey, 2.0f / 255);
}

}  // namespace
}  // namespace corvanta::compositor::gpu_effects
