// The process-wide capture of the presented frame: its request counter, the row flip, resizes and
// the poisoned cache.
#include "compositor/voxel_luxe/scene_capture.h"

#include <gtest/gtest.h>

#include "core/panic.h"
#include "gl_fixture.h"

namespace corvanta::compositor::voxel_luxe {
namespace {

using namespace testing;

// Drives the process-wide capture against a small GL target that stands in for the window.
// presented() paints the target and leaves it bound as the read framebuffer, which is where
// capture_frame() finds its pixels, so the caller keeps the returned target alive while capturing.
// A request() sets the count of captures to come, each capture_frame() takes one off, and latest()
// hands out the newest picture. That state outlives a test, hence the reset on both sides of each
// one.
class SceneCapture : public corvanta::testing::HeadlessGlTest {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        scene_capture::reset_for_tests();
    }
    void TearDown() override { scene_capture::reset_for_tests(); }

    // A "back buffer" whose row 0 (the bottom of a window) is blue and last row red.
    Rgba8Target presented(std::uint32_t w, std::uint32_t h) {
        auto t = Rgba8Target::make(w, h);
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x) {
                // Four bytes a pixel, rows packed without padding: in a 4 x 2 picture pixel (1, 1)
                // starts at (1 * 4 + 1) * 4 = 20.
                auto* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
                p[0] = y == h - 1 ? 255 : 0;
                p[2] = y == 0 ? 255 : 0;
                p[3] = 255;
            }
        EXPECT_TRUE(t.texture.upload(px));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer.id());
        return t;
    }
};

// A request sets the count to three rather than adding to it: two requests give 3, not 6. Each of
// the three captures leaves a picture, and the next one without a request drops it.
TEST_F(SceneCapture, CapturesThreePresentsAfterTheLastRequest) {
    EXPECT_FALSE(scene_capture::latest());
    auto frame = presented(4, 2);
    scene_capture::capture_frame(4, 2, gpu::TextureFormat::Rgba8);  // nothing asked for
    EXPECT_FALSE(scene_capture::latest());

    scene_capture::request();
    scene_capture::request();  // two primitives in one frame
    EXPECT_EQ(scene_capture::pending_captures(), 3u);
    for (int present = 0; present < 3; ++present) {
        scene_capture::capture_frame(4, 2, gpu::TextureFormat::Rgba8);
        ASSERT_TRUE(scene_capture::latest()) << present;
    }
    EXPECT_EQ(scene_capture::pending_captures(), 0u);
    // This copy shares the texture, which keeps it alive once the cache lets go of it below.
    const auto scene = *scene_capture::latest();
    const auto px = gpu::read_texture(*scene.texture).value();
    EXPECT_EQ(pixel(px, 4, 1, 0), (std::array<int, 4>{255, 0, 0, 255}));  // row 0 is the top now
    EXPECT_EQ(pixel(px, 4, 1, 1), (std::array<int, 4>{0, 0, 255, 255}));

    scene_capture::capture_frame(4, 2, gpu::TextureFormat::Rgba8);  // the fourth empties it
    EXPECT_FALSE(scene_capture::latest());
    EXPECT_EQ(gpu::read_texture(*scene.texture).value(), px);  // a held copy outlives the cache
}

TEST_F(SceneCapture, ResizeMakesANewTextureAndKeepsTheOldOne) {
    auto small = presented(4, 2);
    scene_capture::request();
    scene_capture::capture_frame(4, 2, gpu::TextureFormat::Rgba8);
    const auto old = scene_capture::latest();
    ASSERT_TRUE(old);
    // Binds the larger target for reading in place of the small one. The single request covers
    // this capture and the sRGB one as well, being the second and third of its three.
    auto big = presented(8, 4);
    scene_capture::capture_frame(8, 4, gpu::TextureFormat::Rgba8);
    const auto now = scene_capture::latest();
    ASSERT_TRUE(now);
    // Compares which texture is held, not its pixels: a new size must not write into a texture
    // someone may still be reading.
    EXPECT_NE(now->texture, old->texture);
    EXPECT_EQ(now->width, 8u);
    EXPECT_EQ(old->texture->width(), 4u);
    EXPECT_EQ(pixel(gpu::read_texture(*old->texture).value(), 4, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    scene_capture::capture_frame(8, 4, gpu::TextureFormat::Rgba8Srgb);  // a format change too
    EXPECT_EQ(scene_capture::latest()->format, gpu::TextureFormat::Rgba8Srgb);
}

// One request allows three captures: the first succeeds, then the cache is poisoned and the other
// two panic. A panicking capture still takes one off the count, so the presenter gets back to
// doing nothing instead of failing forever.
TEST_F(SceneCapture, PoisonedCacheAnswersNoneAndStopsThePresenterOnlyWhenAsked) {
    auto frame = presented(4, 2);
    scene_capture::request();
    scene_capture::capture_frame(4, 2, gpu::TextureFormat::Rgba8);
    scene_capture::poison_for_tests();
    EXPECT_FALSE(scene_capture::latest());
    for (int present = 0; present < 2; ++present) {  // two requests still pending
        try {
            scene_capture::capture_frame(4, 2, gpu::TextureFormat::Rgba8);
            ADD_FAILURE() << "no panic";
        } catch (const Panic& p) {
            EXPECT_STREQ(p.what(), "scene_capture::CACHE poisoned");
        }
    }
    EXPECT_EQ(scene_capture::pending_captures(), 0u);
    // A panic here would escape the test and fail it, so this shows that the poisoned cache is
    // left alone at a count of zero.
    scene_capture::capture_frame(4, 2, gpu::TextureFormat::Rgba8);  // no request: nothing happens
}

}  // namespace
}  // namespace corvanta::compositor::voxel_luxe
