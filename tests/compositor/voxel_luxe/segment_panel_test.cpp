// The Pixel Segment panel's frames and texts along a segment's life.
#include "compositor/voxel_luxe/segment_panel.h"

#include <gtest/gtest.h>

namespace corvanta::compositor::voxel_luxe {
namespace {

namespace so = segment_overlay::state;

// Builds a segment entry in a chosen phase, always running from 100 s to 400 s over 1000 m, and
// checks what the panel shows at a given time. pixel_segment_panel_content() answers nothing when
// there is no panel to draw, otherwise a pair of the panel's content and a number that goes with
// it. The tests walk through the phases in order: entering, active, then finished and leaving.
so::SegmentOverlayEntry riding(so::SegmentPhase phase) {
    so::SegmentOverlayEntry e;
    e.name = "Col du Test";
    e.phase = std::move(phase);
    e.start_time = 100.0;
    e.end_time = 400.0;
    e.start_distance = 0.0;
    e.end_distance = 1000.0;
    e.distance = 1000.0f;
    return e;
}

TEST(PixelSegmentPanel, EnteringThenSteady) {
    const so::SegmentOverlayState state;
    const auto e = riding(so::Entering{100.0});
    const auto intro = pixel_segment_panel_content(state, e, 102.5, std::nullopt, true, true);
    ASSERT_TRUE(intro);
    // 2.5 s after entering at 100 s is frame 60, so the motion runs at 24 frames a second.
    EXPECT_EQ(intro->first.motion, (PixelSegmentPanelMotion{PixelSegmentPanelMotion::Kind::Entering, 60}));
    EXPECT_EQ(intro->second, 1.0f);
    EXPECT_EQ(intro->first.marquee_step, 30u);

    const auto active = riding(so::Active{100.0});
    const auto steady = pixel_segment_panel_content(state, active, 103.0, 500.0, true, true);
    ASSERT_TRUE(steady);
    EXPECT_EQ(steady->first.motion.kind, PixelSegmentPanelMotion::Kind::Steady);
    // Once active, the second value is passed on unchanged from the state's own progress().
    EXPECT_EQ(steady->second, state.progress(active, 103.0, 500.0).first);
}

TEST(PixelSegmentPanel, HalfWayWithoutGhost) {
    const so::SegmentOverlayState state;
    const auto active = riding(so::Active{100.0});
    ASSERT_EQ(state.progress(active, 110.0, 500.0).second, 0.5f);  // 500 m of 1000
    const auto c = pixel_segment_panel_content(state, active, 110.0, 500.0, true, false);
    ASSERT_TRUE(c);
    // Half of the 56 columns that a finished segment fills.
    EXPECT_EQ(c->first.you_columns, 28u);
    // Absent rather than zero, so that no second bar is drawn from a made-up value.
    EXPECT_FALSE(c->first.pr_columns);
    EXPECT_EQ(c->first.percent_text, "50%");
    EXPECT_EQ(c->first.elapsed_text, "0:10");
    EXPECT_FALSE(c->first.delta_text);
}

TEST(PixelSegmentPanel, FinishedEntryExitsThenGoes) {
    const so::SegmentOverlayState state;
    so::Completed done;
    done.finished_at = 400.0;
    done.result.elapsed = 300.0f;
    done.result.delta_vs_previous_pr = -3.0f;
    const auto e = riding(done);
    const auto exiting = pixel_segment_panel_content(state, e, 401.4, std::nullopt, true, true);
    ASSERT_TRUE(exiting);
    // 1.4 s after the finish is 1.4 * 24 = 33.6, cut down to frame 33.
    EXPECT_EQ(exiting->first.motion, (PixelSegmentPanelMotion{PixelSegmentPanelMotion::Kind::Exiting, 33}));
    EXPECT_EQ(exiting->first.percent_text, "100%");
    EXPECT_EQ(exiting->first.you_columns, 56u);
    EXPECT_EQ(exiting->first.elapsed_text, "5:00");
    EXPECT_TRUE(exiting->first.delta_text);
    // The exit lasts 1.5 s with its end excluded: 401.4 still draws, 401.5 doesn't.
    EXPECT_FALSE(pixel_segment_panel_content(state, e, 401.5, std::nullopt, true, true));
    // With the last argument false there is no exit at all; the panel is gone 0.1 s after the
    // finish.
    EXPECT_FALSE(pixel_segment_panel_content(state, e, 400.1, std::nullopt, true, false));
}

// Fractions of a second are dropped, not rounded, and negative times read as zero. Hours appear
// from 3600 s on, and only then are the minutes padded: 3723 = 3600 + 2 * 60 + 3 gives 1:02:03.
TEST(PixelSegmentPanel, ElapsedTexts) {
    EXPECT_EQ(panel_elapsed_text(59.9), "0:59");
    EXPECT_EQ(panel_elapsed_text(425.0), "7:05");
    EXPECT_EQ(panel_elapsed_text(3600.0), "1:00:00");
    EXPECT_EQ(panel_elapsed_text(3723.0), "1:02:03");
    EXPECT_EQ(panel_elapsed_text(-4.0), "0:00");
}

}  // namespace
}  // namespace corvanta::compositor::voxel_luxe
