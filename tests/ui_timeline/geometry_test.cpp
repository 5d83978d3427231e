/*
 * Checks the timeline's arithmetic without sending pointer input: time to pixel mapping, stacked
 * row heights, lane packing, and the limits on zoom and scroll. Two further tests cover when a
 * playhead move discards the cached drawing, by drawing once, moving the playhead and asking
 * whether a second drawing was needed. Most expectations are plain numbers in tables, so a change
 * to a layout constant shows up as a failing named row.
 */
#include <gtest/gtest.h>

#include "common/log_capture.h"
#include "fixture.h"
#include "ui/timeline/program.h"

using namespace corvanta::test::timeline_widget;

// The position is 112 + (t - scroll) * pps: at scroll 2 and 10 px per second, 5 s lands at 112 +
// 30 = 142. A time before the scroll offset is not clamped, so 0.5 s at scroll 1 and 100 px per
// second gives 62, left of the row area.
TEST(TimelineGeometry, TimeToPixelAndBack) {
    struct Case {
        float pps;
        double scroll, t;
        float x;
    } cases[] = {
        {10, 0, 0, 112},
        {10, 0, 5, 162},
        {10, 2, 5, 142},
        {100, 1, 0.5, 62},
        // the product is rounded to f32 before the origin is added
        {3, 0, 0.1, 112.0f + 0.3f},
    };
    for (const Case& c : cases) {
        tw::TimelineCanvas canvas;
        canvas.set_zoom_and_scroll(c.scroll, c.pps);
        EXPECT_FLOAT_EQ(canvas.x_of(c.t), c.x) << c.pps << " " << c.t;
        EXPECT_NEAR(canvas.time_at(canvas.x_of(c.t)), c.t, 1e-5);
    }
}

// Each band starts where the one above ends. T is 68, plus 48 for a camera lane or 144 for an
// expanded one; S adds 40 per telemetry row, at least one. Two segment lanes put O 100 lower,
// collapsed ones 52. Two bar lanes put A 44 lower, and two animation tracks add 64 to the height.
TEST(TimelineGeometry, BandsAndContentHeight) {
    struct Case {
        const char* name;
        bool lane, expanded;
        int tracks, segment_lanes, bars_lanes, animation_tracks;
        bool collapsed;
        float T, S, O, A, height;
    } cases[] = {
        // one empty 40 px telemetry row is always reserved; no segments adds 24
        {"empty", false, false, 0, 0, 0, 0, false, 68, 108, 108, 108, 132},
        {"lane", true, false, 0, 0, 0, 0, false, 116, 156, 156, 156, 180},
        {"expanded lane", true, true, 0, 0, 0, 0, false, 212, 252, 252, 252, 276},
        {"expanded without lane", false, true, 0, 0, 0, 0, false, 68, 108, 108, 108, 132},
        {"two tracks", false, false, 2, 0, 0, 0, false, 68, 148, 148, 148, 172},
        {"segments in two lanes", false, false, 0, 2, 0, 0, false, 68, 108, 208, 208, 208},
        {"collapsed segments", false, false, 0, 3, 0, 0, true, 68, 108, 160, 160, 160},
        {"bars and animations", false, false, 1, 0, 2, 2, false, 68, 108, 108, 152, 108 + 24 + 44 + 64},
    };
    for (const Case& c : cases) {
        tw::TimelineCanvas canvas;
        canvas.has_camera_lane = c.lane;
        canvas.camera_lane_expanded = c.expanded;
        std::vector<tw::TelemetryTrackRow> rows;
        for (int i = 0; i < c.tracks; ++i) rows.push_back(track_row(static_cast<std::uint8_t>(i), 0, 10, 0, 10));
        canvas.set_telemetry_tracks(rows);
        std::vector<tw::SegmentRow> segs;
        // Identical spans cannot share a lane, so the number of segments equals the number of
        // lanes.
        for (int i = 0; i < c.segment_lanes; ++i) segs.push_back({"s", 0, 10});  // all overlapping
        canvas.set_segments(segs);
        canvas.set_segments_collapsed(c.collapsed);
        std::vector<tw::OverlayBarRow> bars;
        for (int i = 0; i < c.bars_lanes; ++i) bars.push_back({"b", static_cast<std::uint64_t>(i), 0, 10});
        canvas.set_overlay_bars(bars);
        canvas.set_animation_tracks(std::vector<tw::AnimationTrackRow>(static_cast<std::size_t>(c.animation_tracks)));
        const tw::Bands b = canvas.bands();
        EXPECT_EQ(b.T, c.T) << c.name;
        EXPECT_EQ(b.S, c.S) << c.name;
        EXPECT_EQ(b.O, c.O) << c.name;
        EXPECT_EQ(b.A, c.A) << c.name;
        // The second value of the pair is the top of the segment band, the same as S.
        EXPECT_EQ(canvas.content_height(), (std::pair<float, float>{c.height, c.S})) << c.name;
    }
}

// A bar occupies its lane from start minus fade-in to end plus fade-out, and two bars share a lane
// as long as these spans do not overlap.
TEST(TimelineGeometry, LanePacking) {
    tw::TimelineCanvas canvas;
    // the first bar ends at 10 + 1 fade-out = 11; the second starts at 12 - 1 fade-in = 11: they touch
    canvas.set_overlay_bars({{"a", 0, 2, 10, 0, 1}, {"b", 1, 12, 20, 1, 0}});
    EXPECT_EQ(canvas.overlay_lanes().count, 1u);
    // Starting a billionth of a second earlier is already an overlap, so the comparison has no
    // tolerance.
    canvas.set_overlay_bars({{"a", 0, 2, 10, 0, 1}, {"b", 1, 12 - 1e-9, 20, 1, 0}});
    EXPECT_EQ(canvas.overlay_lanes().count, 2u);

    // sorted by start, equal starts keep list order, each into the first free lane
    canvas.set_segments({{"late", 30, 40}, {"x", 0, 20}, {"y", 0, 5}, {"z", 6, 25}});
    const tw::LaneAssignment lanes = canvas.segment_lanes();
    EXPECT_EQ(lanes.count, 2u);
    // Pairs of list index and lane, in order of start. x takes lane 0 until 20 and y lane 1 until
    // 5; z starts at 6, when only lane 1 is free; late starts at 30 and goes back to lane 0.
    const std::vector<std::pair<std::size_t, std::size_t>> expected{{1, 0}, {2, 1}, {3, 1}, {0, 0}};
    EXPECT_EQ(lanes.lanes, expected);
    canvas.set_segments({});
    // An empty list still counts one lane, although the band table gives it no height between S
    // and O.
    EXPECT_EQ(canvas.segment_lanes().count, 1u);
}

// At a tenth of a pixel per second the playhead crosses seconds without moving a pixel: the
// drawing is kept only while its badge still reads the playhead's time.
TEST(TimelineGeometry, PlayheadUnderOnePixelRedrawsWhenItsBadgeReadsAnotherTime) {
    struct Case {
        const char* name;
        bool centiseconds;
        double from, to;
        bool redraws;
    } cases[] = {
        {"same second", false, 3.5, 3.99, false},
        {"next second", false, 3.97, 4.0, true},
        {"same centisecond", true, 3.97, 3.974, false},
        {"next centisecond", true, 3.97, 3.98, true},
        {"back a second", false, 4.2, 3.9, true},
    };
    const tw::TimelineInteraction idle;
    for (const Case& c : cases) {
        tw::TimelineCanvas canvas = three_clips();
        // At this zoom the largest move in the table, 0.49 s, is 0.049 px, so distance alone would
        // not cause a redraw.
        canvas.set_zoom(0.1f);
        canvas.set_playhead_centiseconds(c.centiseconds);
        canvas.set_playhead(c.from);
        ASSERT_TRUE(tw::ensure_drawn(canvas, idle, 1000, 300, 1)) << c.name;
        canvas.set_playhead(c.to);
        // ensure_drawn returns true only if it had to draw, which the fill count confirms: one for
        // the first drawing, two after a redraw.
        EXPECT_EQ(tw::ensure_drawn(canvas, idle, 1000, 300, 1), c.redraws) << c.name;
        EXPECT_EQ(canvas.cache.fills(), c.redraws ? 2u : 1u) << c.name;
        if (!c.redraws) continue;
        // what is shown is the drawing of the playhead where it is now
        tw::TimelineCanvas fresh = canvas;
        // The copy has to draw for itself; if it took over the finished drawing, the comparison
        // below would prove nothing.
        ASSERT_TRUE(tw::ensure_drawn(fresh, idle, 1000, 300, 1)) << c.name;
        EXPECT_TRUE(tw::cached_pixels(canvas) == tw::cached_pixels(fresh)) << c.name;
    }
}

TEST(TimelineGeometry, PlayheadUnderOnePixelKeepsTheDrawing) {
    tw::TimelineCanvas canvas = three_clips();
    const tw::TimelineInteraction idle;
    ASSERT_TRUE(tw::ensure_drawn(canvas, idle, 1000, 300, 1));
    corvanta::test::LogCapture logs;
    canvas.set_playhead(0.05);  // half a pixel at 10 px/s
    EXPECT_TRUE(canvas.cache.valid());
    EXPECT_FALSE(tw::ensure_drawn(canvas, idle, 1000, 300, 1));
    // Distance is measured from the playhead of the last drawing, not from the previous call;
    // otherwise a run of small steps would never redraw.
    canvas.set_playhead(0.1);  // one pixel in total since the last clear
    EXPECT_FALSE(canvas.cache.valid());
    EXPECT_TRUE(tw::ensure_drawn(canvas, idle, 1000, 300, 1));
    EXPECT_EQ(canvas.cache.fills(), 2u);
    // no viewport known yet: never logs, even far off screen
    canvas.set_playhead(1e6);
    EXPECT_TRUE(logs.with_message("timeline playhead position is outside visible viewport").empty());

    canvas.viewport = tw::Viewport{0, 0, 1000, 300};
    // The playhead already stands at 1e6, so the check runs on each call and not just when the
    // value changes.
    canvas.set_playhead(1e6);
    const auto events = logs.with_message("timeline playhead position is outside visible viewport");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].target, "timeline_debug");
    // The width left for the rows: 1000 less the 112 px header.
    EXPECT_EQ(events[0].field("viewport_width"), "888");
    // Back in view at x 142: the capture keeps earlier events, so a count still at 1 means nothing
    // new was logged.
    canvas.set_playhead(3);
    EXPECT_EQ(logs.with_message("timeline playhead position is outside visible viewport").size(), 1u);
}

TEST(TimelineGeometry, DerivedDurationsAndZoomLimits) {
    tw::TimelineCanvas canvas;
    // A NaN video length must not spread into the total, which is the longer of the video and the
    // telemetry's end.
    canvas.video_duration = std::nan("");
    canvas.telemetry_duration = 50;
    canvas.telemetry_offset = -5;  // a negative offset counts as 0
    EXPECT_EQ(canvas.total_duration(), 50);
    canvas.video_duration = 80;
    EXPECT_EQ(canvas.total_duration(), 80);
    // Zooming out stops when the content fills three quarters of the width: 800 / (80 * 4/3) = 7.5
    // px per second.
    EXPECT_FLOAT_EQ(canvas.min_zoom(800), 800.0f / (80.0f * 1.3333334f));
    EXPECT_EQ(canvas.min_zoom(0), 0.01f);
    // 800 px at 20 px per second show 40 s, which leaves 40 of the 80 s to scroll. A zoom of 0
    // gives 0 and not a division by zero.
    EXPECT_DOUBLE_EQ(canvas.max_scroll(800, 20), 40);
    EXPECT_EQ(canvas.max_scroll(800, 0), 0);
    canvas.fit_to_width(800);
    // Fitting leaves 2% free: at 9.8 px per second, 80 s take 784 of the 800 px.
    EXPECT_FLOAT_EQ(canvas.pixels_per_second, 800 * 0.98f / 80);
    EXPECT_EQ(canvas.scroll_offset, 0);
}
