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

}  // namespace
}  // namespace corvanta::video::mpv
