/*
 * Checks how animation clips are drawn into an exported frame: when they show, how opaque they are
 * and where their square lands. Each drawing test fills the fixture's tracks, then draws one
 * moment into a recording frame and reads back the image operations. The placement test instead
 * asks for the clip's rectangle directly, without drawing.
 */
#include "compositor/headless/animation_clips.h"

#include <gtest/gtest.h>

#include "compositor/canvas/canvas_fixtures.h"
#include "compositor/drawing/recording_frame.h"

namespace corvanta::compositor::headless {
namespace {

using drawing::ImageOp;

project::AnimationClip clip(std::string animation, double start, double duration) {
    project::AnimationClip c;
    c.animation_id = std::move(animation);
    c.start_time = start;
    c.duration = duration;
    c.position = {0.5f, 0.5f};
    c.size = 0.25f;
    c.speed = 1.0f;
    c.opacity = 0.8f;
    return c;
}

class ExportClips : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on without its
    // animation.
    void SetUp() override { ASSERT_TRUE(cache.load("sticker", "{}", 64, 64)); }
    std::vector<ImageOp> draw(double t, const std::optional<ReferenceViewport>& viewport = std::nullopt) {
        // Without this, operations from earlier draws would add to the counts when a test draws
        // several times.
        frame.clear();
        draw_animation_clips(frame, tracks, t, cache, viewport);
        return frame.ops_of<ImageOp>();
    }
    overlay::testing::FakeLottieLoader loader;
    overlay::LottieCache cache;
    std::vector<project::AnimationTrack> tracks;
    drawing::RecordingFrame frame{{1920, 1080}};
};

TEST_F(ExportClips, FadesTimeAndSquare) {
    auto c = clip("sticker", 10, 10);
    c.fade_in = 1;
    c.fade_out = 1;
    c.speed = 2;
    tracks.resize(1);
    tracks[0].visible = true;
    tracks[0].clips = {c};

    auto ops = draw(10.5);
    ASSERT_EQ(ops.size(), 1u);
    // Halfway through the one-second fade in, the eased factor is 1 - 0.5³ = 0.875; halfway
    // through the fade out it is 0.5³ = 0.125.
    EXPECT_NEAR(ops[0].options.opacity, 0.8f * 0.875f, 1e-6);
    // The side is 0.25 of the width, 480; centred on (960, 540), the corner is (720, 300).
    EXPECT_EQ(ops[0].dst, (drawing::RectF{720, 300, 480, 480}));
    EXPECT_NEAR(draw(19.5)[0].options.opacity, 0.8f * 0.125f, 1e-6);
    ASSERT_EQ(draw(13).size(), 1u);
    EXPECT_DOUBLE_EQ(loader.last->last_time, 6.0);  // speed 2, 3 s in
    EXPECT_TRUE(draw(20).empty());                  // the end itself: faded out to nothing
    EXPECT_TRUE(draw(20.01).empty());
}

TEST_F(ExportClips, HiddenTracksAndMissingAnimationsDrawNothingAndStopNothing) {
    tracks.resize(2);
    tracks[0].visible = false;
    tracks[0].clips = {clip("sticker", 0, 5)};
    tracks[1].visible = true;
    // The unloaded clip comes first, so the second is drawn only if a miss doesn't end the loop.
    tracks[1].clips = {clip("not-loaded", 0, 5), clip("sticker", 0, 5)};
    const auto ops = draw(1);
    ASSERT_EQ(ops.size(), 1u);  // only the visible track's loaded clip
    EXPECT_FLOAT_EQ(ops[0].options.opacity, 0.8f);
}

TEST_F(ExportClips, ReferenceViewportPlacesTheSquare) {
    // the right half of a 1920 x 1080 reference, exported at 960 x 1080
    const ReferenceViewport v{1920, 1080, 0.5f, 0.0f, 0.5f, 1.0f};
    auto c = clip("sticker", 0, 5);
    c.position = {0.75f, 0.5f};
    // The centre is 0.75 * 1920 - 960 = 480 across, less half the 480 side: 240. Half the output
    // size halves every number.
    EXPECT_EQ(export_clip_rect(c, 960, 1080, v), (drawing::RectF{240, 300, 480, 480}));
    EXPECT_EQ(export_clip_rect(c, 480, 540, v), (drawing::RectF{120, 150, 240, 240}));
}

}  // namespace
}  // namespace corvanta::compositor::headless
