#include "compositor/canvas/lottie_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>

#include "common/review_png.h"
#include "common/sliding_bar_animation.h"
#include "common/source_paths.h"
#include "compositor/canvas/element_animation.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/lottie/canvas_player.h"

namespace corvanta::compositor::lottie::animation {
namespace {

std::string moving_bar() {
    std::ifstream in(std::string(corvanta::testing::fixtures_dir()) + "/lottie/moving_bar.json", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LottieCacheTest : public ::testing::Test {
protected:
    void SetUp() override { register_lottie_player(); }
    void TearDown() override { overlay::overlay_routines_mut().load_lottie = nullptr; }
    overlay::LottieCache cache;
};

TEST_F(LottieCacheTest, LoadsRendersAndReplaces) {
    EXPECT_FALSE(render_from_cache(cache, "bar", 0.5, 0, 1.0f));  // empty cache: no frame
    auto key = load_from_bytes(cache, "bar", moving_bar(), 60, 1);
    ASSERT_TRUE(key) << key.error().message;
    EXPECT_EQ(**key, "bar");
    const auto first = render_from_cache(cache, "bar", 0.5, 0, 1.0f);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 60u);
    EXPECT_FALSE(render_from_cache(cache, "other", 0.5, 0, 1.0f));

    // Loading the same key again keeps one entry holding the new animation (no cached frame yet).
    ASSERT_TRUE(load_from_bytes(cache, "bar", moving_bar(), 60, 1));
    EXPECT_EQ(cache.size(), 1u);
    const auto second = render_from_cache(cache, "bar", 0.5, 0, 1.0f);
    ASSERT_TRUE(second);
    EXPECT_NE(second->id, first->id);
}

TEST_F(LottieCacheTest, FailedLoadKeepsTheEarlierAnimation) {
    ASSERT_TRUE(load_from_bytes(cache, "bar", moving_bar(), 60, 1));
    const auto before = render_from_cache(cache, "bar", 0.5, 0, 1.0f);
    for (const std::string& bad : {std::string("not json"), moving_bar().substr(0, 40), std::string("{}")}) {
        EXPECT_FALSE(load_from_bytes(cache, "bar", bad, 60, 1)) << bad;
        const auto after = render_from_cache(cache, "bar", 0.5, 0, 1.0f);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->id, before->id);  // the same animation, still on its cached frame
    }
}

TEST_F(LottieCacheTest, InvalidateRedrawsTheSameFrame) {
    ASSERT_TRUE(load_from_bytes(cache, "bar", moving_bar(), 60, 1));
    const auto first = render_from_cache(cache, "bar", 0.5, 0, 1.0f);
    invalidate_cached_frame(cache, "missing");  // nothing happens
    EXPECT_EQ(render_from_cache(cache, "bar", 0.5, 0, 1.0f)->id, first->id);
    invalidate_cached_frame(cache, "bar");
    const auto fresh = render_from_cache(cache, "bar", 0.5, 0, 1.0f);
    EXPECT_NE(fresh->id, first->id);
    EXPECT_EQ(*fresh->pixels, *first->pixels);
}

TEST_F(LottieCacheTest, ShrunkFramesAreKeptPerFrame) {
    ASSERT_TRUE(load_from_bytes(cache, "bar", moving_bar(), 600, 10));
    const auto frame = render_from_cache(cache, "bar", 0.5, 0, 1.0f);
    const auto small = cache.scaled_frame("bar", *frame, 60, 1);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 60u);
    EXPECT_EQ(small->pixels->size(), 60u * 4);
    EXPECT_EQ(cache.scaled_frame("bar", *frame, 60, 1)->pixels, small->pixels);  // kept, not filtered again
    // Frame 15 of the bar sits at columns 150..160 of 600: column 15 of 60 after shrinking.
    EXPECT_GT((*small->pixels)[15 * 4 + 2], 100);
    EXPECT_EQ((*small->pixels)[40 * 4 + 3], 0);
    const auto later = render_from_cache(cache, "bar", 1.0, 0, 1.0f);
    EXPECT_NE(cache.scaled_frame("bar", *later, 60, 1)->pixels, small->pixels);
    EXPECT_FALSE(cache.scaled_frame("bar", *later, 0, 1));
}

TEST_F(LottieCacheTest, CountsTheFrameBuffersItHolds) {
    ASSERT_TRUE(load_from_bytes(cache, "a", moving_bar(), 100, 100));
    ASSERT_TRUE(load_from_bytes(cache, "b", moving_bar(), 100, 100));
    EXPECT_EQ(cache.frame_bytes(), 2u * 100 * 100 * 4 * 2);
    cache.unload("a");
    EXPECT_EQ(cache.frame_bytes(), 100u * 100 * 4 * 2);
}

// A 2:1 document: a white rectangle filling it.
constexpr const char* kWideDocument =
    R"({"v":"5.5.2","fr":30,"ip":0,"op":30,"w":200,"h":100,"nm":"wide","ddd":0,"assets":[],"layers":[)"
    R"({"ddd":0,"ind":1,"ty":4,"nm":"fill","sr":1,"ip":0,"op":30,"st":0,"ao":0,"bm":0,)"
    R"("ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},"a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]},)"
    R"("p":{"a":0,"k":[100,50,0]}},"shapes":[{"ty":"rc","d":1,"nm":"r","s":{"a":0,"k":[200,100]},"p":{"a":0,"k":[0,0]},)"
    R"("r":{"a":0,"k":0}},{"ty":"fl","nm":"f","c":{"a":0,"k":[1,1,1,1]},"o":{"a":0,"k":100},"r":1}]}]})";

// An element's frame is drawn at the size its document covers in the box, never past the loaded
// size; with no box to fit it gives the loaded frame.
TEST_F(LottieCacheTest, FittedFramesAreDrawnAtTheSizeTheDocumentCoversInTheBox) {
    ASSERT_TRUE(load_from_bytes(cache, "square", corvanta::testing::kSlidingBarAnimation, 1024, 1024));
    ASSERT_TRUE(load_from_bytes(cache, "wide", kWideDocument, 1024, 1024));
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* key;
        float box_w, box_h;
        std::uint32_t w, h;
    };
    const Case cases[] = {
        {"square", 72, 72, 72, 72},                                            // the Cycling Default's box at 960x540
        {"square", 81.4f, 81.4f, 81, 81},                                      // ... at 1080x1920
        {"square", 256, 54, 54, 54},                                           // a wide box: the square fits its height
        {"square", 96, 270, 96, 96},      {"square", 3000, 2000, 1024, 1024},  // never past the loaded size
        {"square", 0.2f, 0.2f, 1, 1},     {"square", 0, 72, 1024, 1024},       // no box: the loaded frame
        {"square", kNaN, 72, 1024, 1024}, {"wide", 64, 144, 64, 32},
        {"wide", 72, 72, 72, 36},         {"wide", 768, 162, 324, 162},
    };
    for (const auto& c : cases) {
        const auto frame = cache.render_fitted(c.key, 0.5, 0, 1.0f, c.box_w, c.box_h);
        ASSERT_TRUE(frame) << c.key;
        EXPECT_EQ(std::tie(frame->width, frame->height), std::tie(c.w, c.h)) << c.key << " in " << c.box_w << "x" << c.box_h;
        ASSERT_EQ(frame->pixels->size(), std::size_t{frame->width} * frame->height * 4);
        // The document covers the frame drawn for it: none of it is left empty round it.
        EXPECT_EQ(frame->content_width + 2 * frame->content_x, frame->width) << c.key << " " << c.box_w;
        EXPECT_LE(frame->content_height + 2 * frame->content_y, frame->height) << c.key << " " << c.box_w;
        if (c.w < 1024) {
            EXPECT_EQ(frame->content_width, frame->width) << c.key << " " << c.box_w;
            EXPECT_EQ(frame->content_height, frame->height) << c.key << " " << c.box_w;
        }
    }
    EXPECT_FALSE(cache.render_fitted("missing", 0.5, 0, 1.0f, 72, 72));
}

// The element's small frame and a clip's loaded-size frame of one document each keep their own
// last frame: drawing one does not make the other draw afresh.
TEST_F(LottieCacheTest, EachSizeKeepsItsOwnLastFrame) {
    ASSERT_TRUE(load_from_bytes(cache, "bar", corvanta::testing::kSlidingBarAnimation, 1024, 1024));
    const auto small = cache.render_fitted("bar", 0.5, 0, 1.0f, 72, 72);
    const auto large = render_from_cache(cache, "bar", 0.5, 0, 1.0f);
    ASSERT_TRUE(small && large);
    EXPECT_EQ(large->width, 1024u);
    EXPECT_EQ(cache.render_fitted("bar", 0.5, 0, 1.0f, 72, 72)->id, small->id);
    EXPECT_EQ(render_from_cache(cache, "bar", 0.5, 0, 1.0f)->id, large->id);
    // A box resized through many sizes keeps only the last few; the newest still draws right.
    for (float side = 20; side < 30; ++side) (void)cache.render_fitted("bar", 0.5, 0, 1.0f, side, side);
    const auto after = cache.render_fitted("bar", 0.5, 0, 1.0f, 72, 72);
    EXPECT_EQ(after->width, 72u);
    EXPECT_EQ(*after->pixels, *small->pixels);
    // A later instant is a new frame at that size.
    const auto later = cache.render_fitted("bar", 1.5, 0, 1.0f, 72, 72);
    EXPECT_NE(later->id, after->id);
    EXPECT_NE(*later->pixels, *after->pixels);
    invalidate_cached_frame(cache, "bar");
    EXPECT_NE(cache.render_fitted("bar", 1.5, 0, 1.0f, 72, 72)->id, later->id);
}

// What the element shows drawn from its frame at its own size, against the loaded 1024 frame shrunk
// into the same box: the same picture, its edges drawn at the box's own pixels.
TEST_F(LottieCacheTest, TheFrameAtItsSizeShowsThePictureTheLoadedFrameShrunkShowed) {
    ASSERT_TRUE(load_from_bytes(cache, "bar", corvanta::testing::kSlidingBarAnimation, 1024, 1024));
    struct Case {
        const char* name;
        int W, H;
        compositor::drawing::RectF box;
    };
    const Case cases[] = {
        {"cycling_960x540", 960, 540, {820.8f, 37.8f, 72.0f, 72.0f}},
        {"cycling_1080x1920", 1080, 1920, {30.2f, 1500.6f, 81.0f, 81.0f}},
        {"wide_box", 640, 360, {100.0f, 50.0f, 256.0f, 54.0f}},
        {"large", 1920, 1080, {600.0f, 200.0f, 400.0f, 400.0f}},
    };
    for (const auto& c : cases) {
        for (const double t : {0.2, 1.1}) {
            const auto draw = [&](bool fitted) {
                auto frame = compositor::drawing::PreviewFrame::create(c.W, c.H);
                EXPECT_TRUE(frame);
                frame->clear();
                const auto image = fitted ? cache.render_fitted("bar", t, 0, 1.0f, c.box.w, c.box.h)
                                          : render_from_cache(cache, "bar", t, 0, 1.0f);
                EXPECT_TRUE(image);
                if (image) compositor::overlay::draw_element_animation(*frame, *image, c.box, 1.0f);
                const auto view = frame->pixels();
                std::vector<std::uint8_t> rgba(std::size_t(c.W) * c.H * 4);
                for (int y = 0; y < c.H; ++y)
                    for (int x = 0; x < c.W; ++x) {
                        const auto* p = view.data + std::size_t(y) * view.stride + std::size_t(x) * 4;
                        auto* q = &rgba[(std::size_t(y) * c.W + x) * 4];
                        q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = p[3];
                    }
                return rgba;
            };
            const auto before = draw(false);
            const auto now = draw(true);
            int largest = 0;
            double total = 0;
            std::size_t inked = 0, moved = 0;
            for (std::size_t i = 0; i < now.size(); i += 4) {
                int d = 0;
                for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(int(now[i + k]) - int(before[i + k])));
                if (now[i + 3] || before[i + 3]) ++inked, total += d;
                if (d > 2) ++moved;
                largest = std::max(largest, d);
            }
            const double mean = inked ? total / double(inked) : 0.0;
            std::printf("%s t=%.1f: largest difference %d, mean over the inked pixels %.2f, %zu of %zu inked differ by > 2\n",
                        c.name, t, largest, mean, moved, inked);
            EXPECT_LT(mean, 2.0) << c.name << " t=" << t;
            // Only edges move: a pixel's worth round the bar and the ground.
            EXPECT_LT(double(moved), 0.12 * double(inked)) << c.name << " t=" << t;
            if (const auto path =
                    corvanta::testing::review_png_path(c.name + std::string("_t") + std::to_string(int(t * 10)) + ".png")) {
                std::vector<std::uint8_t> both(before.size() * 2);
                for (int y = 0; y < c.H; ++y) {
                    std::copy_n(&before[std::size_t(y) * c.W * 4], c.W * 4, &both[std::size_t(y) * c.W * 8]);
                    std::copy_n(&now[std::size_t(y) * c.W * 4], c.W * 4, &both[std::size_t(y) * c.W * 8 + c.W * 4]);
                }
                corvanta::testing::write_premultiplied_png(*path, both, c.W * 2, c.H);
            }
        }
    }
}

}  // namespace
}  // namespace corvanta::compositor::lottie::animation
