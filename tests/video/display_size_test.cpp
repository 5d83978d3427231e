// The software renderer draws the preview's frames at the size the preview shows them (the
// converter scales once); a stitched or full-size view asks for the source's own pixels again.
#include "video/mpv/display_size.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "video/clips.h"
#include "video/mpv/filters.h"
#include "video/mpv/video.h"

namespace corvanta::video::mpv {
namespace {

using namespace std::chrono_literals;

TEST(DisplaySize, RenderSizeKeepsTheSourceShapeAndNeverGrows) {
    struct Case {
        const char* name;
        DisplaySize source;
        std::optional<DisplaySize> shown;
        DisplaySize expected;
    };
    const Case cases[] = {
        {"nothing shown: the source", {1920, 1080}, std::nullopt, {1920, 1080}},
        {"a box of the same shape", {1920, 1080}, DisplaySize{960, 540}, {960, 540}},
        {"a wide box: the height decides", {1920, 1080}, DisplaySize{1200, 500}, {889, 500}},
        {"a tall box: the width decides", {1920, 1080}, DisplaySize{800, 900}, {800, 450}},
        {"larger than the source", {1280, 720}, DisplaySize{1920, 1080}, {1280, 720}},
        {"a portrait clip", {1080, 1920}, DisplaySize{900, 500}, {281, 500}},
        {"a sliver keeps 16 pixels", {1920, 1080}, DisplaySize{1920, 4}, {16, 16}},
        {"an empty box: the source", {1920, 1080}, DisplaySize{0, 0}, {1920, 1080}},
        {"an empty source", {0, 0}, DisplaySize{640, 360}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(render_size_for(c.source, c.shown), c.expected);
    }
}

// Renders until a frame arrives (or 10 s pass).
bool render_one(MpvVideo& v) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until) {
        auto f = v.render_frame();
        EXPECT_TRUE(f) << (f ? "" : f.error().message);
        if (!f) return false;
        (void)v.poll_events();
        if (*f) {
            EXPECT_EQ((*f)->size(), std::size_t{v.frame_size().first} * v.frame_size().second * 4);
            return true;
        }
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

TEST(DisplaySize, TheSoftwareRendererDrawsAtTheShownSize) {
    const auto clip = test::generated_clip(1280, 720, 2);
    ASSERT_FALSE(clip.empty());
    auto v = MpvVideo::open_clip_software(clip, false, false, 0, PlayerOptions{"null"});
    ASSERT_TRUE(v) << v.error().message;
    MpvVideo& video = **v;

    note_preview_display_size(DisplaySize{640, 400});
    ASSERT_TRUE(video.seek(std::chrono::milliseconds(500)));
    ASSERT_TRUE(render_one(video));
    EXPECT_EQ(video.frame_size(), std::make_pair(640u, 360u));
    EXPECT_EQ(video.render_size(), std::make_pair(1280u, 720u));  // the picture itself is unchanged

    note_preview_display_size(std::nullopt);  // a stitched view: every pixel again
    ASSERT_TRUE(video.seek(std::chrono::milliseconds(1000)));
    ASSERT_TRUE(render_one(video));
    EXPECT_EQ(video.frame_size(), std::make_pair(1280u, 720u));
}

// The player's frames go around a small pool of buffers: once the preview shows the picture
// smaller, none of them may keep room for the source's own size (33 MB each for a 4K clip).
TEST(DisplaySize, NoBufferKeepsTheSourceSizeOnceThePictureIsShownSmaller) {
    const auto clip = test::generated_clip(1280, 720, 2);
    ASSERT_FALSE(clip.empty());
    auto v = MpvVideo::open_clip_software(clip, false, false, 0, PlayerOptions{"null"});
    ASSERT_TRUE(v) << v.error().message;
    MpvVideo& video = **v;
    const std::size_t shown_bytes = std::size_t{640} * 360 * 4;
    const auto frames_hold_only_the_shown_picture = [&](int first_ms) {
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(video.seek(std::chrono::milliseconds(first_ms + 100 * i)));
            const auto until = std::chrono::steady_clock::now() + 10s;
            FrameBytes frame;
            while (!frame && std::chrono::steady_clock::now() < until) {
                auto f = video.render_frame();
                ASSERT_TRUE(f) << f.error().message;
                (void)video.poll_events();
                if (*f)
                    frame = *f;
                else
                    std::this_thread::sleep_for(2ms);
            }
            ASSERT_TRUE(frame) << "no frame after a seek to " << first_ms + 100 * i << " ms";
            EXPECT_EQ(frame->size(), shown_bytes);
            EXPECT_LE(frame->capacity(), shown_bytes) << "frame " << i;
        }
    };

    note_preview_display_size(DisplaySize{640, 400});
    frames_hold_only_the_shown_picture(100);

    note_preview_display_size(std::nullopt);  // every pixel again, then smaller once more
    ASSERT_TRUE(video.seek(std::chrono::milliseconds(1500)));
    ASSERT_TRUE(render_one(video));
    note_preview_display_size(DisplaySize{640, 400});
    frames_hold_only_the_shown_picture(900);
    note_preview_display_size(std::nullopt);
}

}  // namespace
}  // namespace corvanta::video::mpv
