/*
 * Drives the segment tracker with hand-picked frame times and checks which segments are entering,
 * active or completed after each one. A segment moves from its banner to the active phase, and
 * then to a result that expires, purely by the times passed to update, so the order and spacing of
 * those calls is the input under test. The entry and result builders are also checked directly,
 * for comparison labels and celebrations.
 */
#include "export/service/segment_tracker/segment_tracker.h"

#include <gtest/gtest.h>
#include <limits>

#include "compositor/segment_overlay/theme_presets.h"

namespace corvanta::export_::service::segment_tracker {
namespace {

namespace so = compositor::segment_overlay;

ExportSegment window(double start, double end, std::string name = "Col") {
    ExportSegment s;
    s.name = std::move(name);
    s.start_time_seconds = start;
    s.end_time_seconds = end;
    s.distance = 1000;
    s.elapsed_time = 100;
    return s;
}

so::SegmentOverlayTheme theme() {
    auto t = so::modern_preset();
    t.banner.duration_in = 0.5f;
    t.banner.duration_hold = 2.0f;
    t.result.duration_in = 0.5f;
    t.result.duration_hold = 3.0f;
    t.result.duration_out = 0.5f;
    return t;
}

TEST(SegmentTracker, WindowBoundsAndPointWindows) {
    // Both bounds are inclusive, so a window from 10 to 10 is matched by a frame at exactly 10.0.
    // The second window lies wholly between the frames at 19.99 and 20.02, and a segment no frame
    // ever entered produces no result either.
    SegmentTracker tracker({window(10, 10), window(20, 20.01)}, theme());
    tracker.update(9.99);
    EXPECT_TRUE(tracker.state().active.empty());
    tracker.update(10.0);  // exactly the point window
    ASSERT_EQ(tracker.state().active.size(), 1u);
    tracker.update(10.0 + 1.0 / 30);
    EXPECT_TRUE(tracker.state().active.empty());
    EXPECT_EQ(tracker.state().completed.size(), 1u);
    tracker.update(19.99);
    EXPECT_TRUE(tracker.state().completed.empty());  // the first result has expired
    tracker.update(20.02);                           // a window shorter than a frame falls between two frames
    EXPECT_TRUE(tracker.state().active.empty());
    EXPECT_TRUE(tracker.state().completed.empty());
}

TEST(SegmentTracker, BannerPromotionAndResultExpiry) {
    SegmentTracker tracker({window(10, 20)}, theme());
    tracker.update(10.0);
    ASSERT_TRUE(tracker.state().active[0].entering());
    tracker.update(12.49);
    EXPECT_TRUE(tracker.state().active[0].entering());
    // 10.0 plus the 2.5 s banner. Active carries the time of the promotion.
    tracker.update(12.5);
    EXPECT_EQ(tracker.state().active[0].phase, so::state::SegmentPhase(so::state::Active{12.5}));
    tracker.update(20.0);  // still inside
    EXPECT_EQ(tracker.state().active.size(), 1u);
    // Finished at 20.0 + a frame; measure the expiry from the finish.
    SegmentTracker t2({window(10, 19.99)}, theme());
    t2.update(10.0);
    t2.update(20.0);
    ASSERT_EQ(t2.state().completed.size(), 1u);
    // The time between the frames at 10.0 and 20.0, not the window's own 9.99 s nor the
    // elapsed_time of 100. The result then lasts 4.0 s from the finish, so it is still there at
    // 23.96 and gone at 24.0.
    EXPECT_FLOAT_EQ(t2.state().completed[0].completed()->result.elapsed, 10.0f);
    t2.update(23.96);
    EXPECT_EQ(t2.state().completed.size(), 1u);
    t2.update(24.0);
    EXPECT_TRUE(t2.state().completed.empty());
}

TEST(SegmentTracker, StartingInsideAWindowAndOverlaps) {
    SegmentTracker tracker({window(0, 30, "A"), window(5, 12, "B"), window(40, 50, "C")}, theme());
    tracker.update(6.0);  // the export's first frame is inside A and B
    ASSERT_EQ(tracker.state().active.size(), 2u);
    EXPECT_EQ(tracker.state().active[0].name, "A");
    EXPECT_EQ(tracker.state().active[1].name, "B");
    // Entering is stamped with the first frame seen, 6.0, not with the window's start at 0, so the
    // banner plays in full even when an export begins mid-segment.
    EXPECT_EQ(tracker.state().active[0].phase, so::state::SegmentPhase(so::state::Entering{6.0}));
    tracker.update(13.0);
    EXPECT_EQ(tracker.state().active.size(), 1u);
    EXPECT_EQ(tracker.state().completed.at(0).name, "B");
}

TEST(SegmentTracker, ComparisonLabelsAndFirstPr) {
    auto pr = window(0, 10);
    pr.is_pr = true;
    pr.second_best_time = 120;
    // The copy keeps second_best_time, so it carries both comparison times; for a ride that is not
    // the PR, the PR time is the one labelled.
    auto other = pr;
    other.is_pr = false;
    other.pr_elapsed_time = 110;
    EXPECT_EQ(export_segment_entry(pr, 0).pr_ghost->label, "2nd");
    EXPECT_EQ(export_segment_entry(other, 0).pr_ghost->label, "PR");
    EXPECT_FALSE(export_segment_entry(window(0, 1), 0).pr_ghost);  // no comparison data

    const so::CelebrationMode automatic{so::CelebrationMode::Kind::Auto, std::nullopt};
    const auto first = export_segment_result(pr, 10.5, automatic);
    EXPECT_TRUE(first.first_pr);
    EXPECT_FALSE(first.delta_vs_previous_pr);
    EXPECT_EQ(first.celebration.kind, so::CelebrationMode::Kind::Full);
    // 120 ridden against a PR of 110 gives +10, and positive means slower. The elapsed time passed
    // in counts, not the segment's own 100, which would give -10.
    const auto slower = export_segment_result(other, 120.0, automatic);
    EXPECT_EQ(slower.delta_vs_previous_pr, 10.0f);
    EXPECT_FALSE(slower.first_pr);
    EXPECT_EQ(slower.celebration.kind, so::CelebrationMode::Kind::None);
}

TEST(SegmentTracker, NaNBoundsNeverMatch) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Every ordered comparison with NaN is false, so a test for being inside the window rejects
    // these, while one phrased as "not outside" would accept them. The index 2 expected below is
    // the position in this list, with the unmatched windows still counted.
    SegmentTracker tracker({window(nan, 10), window(0, nan), window(0, 10)}, theme());
    tracker.update(5.0);
    ASSERT_EQ(tracker.state().active.size(), 1u);
    EXPECT_EQ(tracker.state().active[0].segment_index, 2u);
    tracker.update(nan);  // a frame time that is not a number leaves every window
    EXPECT_TRUE(tracker.state().active.empty());
}

}  // namespace
}  // namespace corvanta::export_::service::segment_tracker
