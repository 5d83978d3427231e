/*
 * Feeds PlaybackBatch values to a canvas and checks which of them force a redraw and which are
 * stored quietly. batch_at builds comparable batches and redraws applies one to a canvas with a
 * filled cache, reporting whether the cache was cleared. The tests apply a first batch to set the
 * state and then vary one thing. They share two process-wide items, the skip counter and the table
 * of overlay routines, so counts are compared relative to a starting value and the replaced
 * routine is reset at the end.
 */
#include "compositor/canvas/playback_batch.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "canvas_fixtures.h"

namespace corvanta::compositor::overlay {
namespace {

using testing::fill_base_cache;

// Two calls with equal arguments give batches that compare equal, unless the speed is NaN. The
// time goes into the segment frame, while telemetry_time is left at its default, so a test can
// vary the two separately.
PlaybackBatch batch_at(double time, double speed = 10.0) {
    PlaybackBatch b;
    telemetry::TelemetryPoint p;
    p.speed_mps = speed;
    b.sample = p;
    b.heading = 90.0;
    b.ride_progress = 0.5f;
    b.segment_frame = SegmentFrame{SegmentOverlayState{}, time};
    return b;
}

// Applies the batch to a canvas whose caches are filled; true when they were cleared.
bool redraws(OverlayCanvas& c, PlaybackBatch b) {
    // Filling comes first, so an empty cache afterwards can only be the work of this one batch.
    fill_base_cache(c);
    c.batch_update_playback(std::move(b));
    return !c.caches.base_layer.filled();
}

TEST(PlaybackBatch, UnchangedBatchesKeepTheCaches) {
    OverlayCanvas c = testing::canvas_with({testing::element(layout::OverlayType::SpeedGauge)});
    // The first batch brings a sample, heading and progress that the new canvas does not have, so
    // it must redraw. The same batch again must not.
    EXPECT_TRUE(redraws(c, batch_at(10.0)));
    const std::uint64_t skipped = playback_skip_count();
    EXPECT_FALSE(redraws(c, batch_at(10.0)));
    EXPECT_EQ(playback_skip_count(), skipped + 1);
    // Ride progress is clamped: 1.3 stored as 1, and 1 again is no change.
    auto over = batch_at(10.0);
    over.ride_progress = 1.3f;
    EXPECT_TRUE(redraws(c, over));
    EXPECT_EQ(c.ride_progress, 1.0f);
    auto one = batch_at(10.0);
    one.ride_progress = 1.0f;
    EXPECT_FALSE(redraws(c, one));
    // The telemetry time alone never redraws.
    auto timed = batch_at(10.0);
    timed.ride_progress = 1.0f;
    // The time is still stored although the redraw is skipped, as the last check shows.
    timed.telemetry_time = 99.0;
    EXPECT_FALSE(redraws(c, timed));
    EXPECT_EQ(c.telemetry_time, 99.0);
}

TEST(PlaybackBatch, TimeStepRedrawsOnlyWhatAnimatesWithTime) {
    struct Case {
        const char* name;
        void (*setup)(OverlayCanvas&, PlaybackBatch&);
        bool redraw;
    };
    // The step from 10.0 to 10.5 is short enough to be skipped, so each redraw has to come from
    // what the setup adds. Two setups change the canvas directly, and the segment one changes the
    // batch. The setup runs after the first batch, so it cannot be hidden by that batch's own
    // redraw.
    const Case cases[] = {
        {"nothing depends on time", [](OverlayCanvas&, PlaybackBatch&) {}, false},
        {"a timed element",
         [](OverlayCanvas& c, PlaybackBatch&) { c.layout.elements[0].visibility_mode = layout::VisibilityMode::Timed; }, true},
        {"an animation track", [](OverlayCanvas& c, PlaybackBatch&) { c.animation_tracks.emplace_back(); }, true},
        {"an active segment", [](OverlayCanvas&, PlaybackBatch& b) { b.segment_frame->state.active.emplace_back(); }, true},
    };
    for (const auto& k : cases) {
        OverlayCanvas c = testing::canvas_with({testing::element(layout::OverlayType::SpeedGauge)});
        c.batch_update_playback(batch_at(10.0));
        PlaybackBatch step = batch_at(10.5);
        k.setup(c, step);
        EXPECT_EQ(redraws(c, std::move(step)), k.redraw) << k.name;
        // The clock moves on in every case, including the skipped one. Otherwise the steps would
        // add up against an old time.
        EXPECT_EQ(c.current_time, 10.5) << k.name;
    }
    // More than a second moves the picture anyway.
    OverlayCanvas c = testing::canvas_with({});
    c.batch_update_playback(batch_at(10.0));
    // The layout is empty, so nothing animates and the jump of 1.5 seconds is the sole cause.
    EXPECT_TRUE(redraws(c, batch_at(11.5)));
}

TEST(PlaybackBatch, NanAndHeading) {
    OverlayCanvas c = testing::canvas_with({});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The speed is NaN in both batches, so the samples never compare equal and even an identical
    // batch redraws. The outcome is an extra redraw, not a stale picture.
    c.batch_update_playback(batch_at(10.0, nan));
    EXPECT_TRUE(redraws(c, batch_at(10.0, nan)));  // NaN never equals itself
    EXPECT_TRUE(redraws(c, batch_at(10.0, nan)));

    // Goes back to a finite speed, so that the next batch differs in its heading alone.
    c.batch_update_playback(batch_at(10.0));
    auto lost = batch_at(10.0);
    lost.heading.reset();
    EXPECT_TRUE(redraws(c, lost));
    EXPECT_FALSE(c.heading);
    // Losing the heading empties the current value but keeps the last known one, so a direction is
    // still at hand during the gap.
    EXPECT_EQ(c.last_known_heading, 90.0);
}

TEST(PlaybackBatch, EverySixtiethSkipIsLogged) {
    auto sink = std::make_shared<testing::CapturingSink>();
    log::uninstall_sink();
    ASSERT_TRUE(log::install_sink(sink));
    OverlayCanvas c = testing::canvas_with({});
    // This first batch is a real change on the new canvas. From the second on, each equal batch
    // counts as a skip.
    c.batch_update_playback(batch_at(10.0));
    // The counter is process-wide: skip until just before the next multiple of 60 has been counted.
    while (playback_skip_count() % 60 != 0 || playback_skip_count() == 0) c.batch_update_playback(batch_at(10.0));
    const std::uint64_t mark = playback_skip_count();
    // The loop may have passed a logging point itself, so its events are dropped before the one
    // skip under test.
    sink->events.clear();
    c.batch_update_playback(batch_at(10.0));  // the skip counted after `mark` is logged with `mark`
    log::uninstall_sink();
    ASSERT_EQ(sink->count("perf"), 1u);
    EXPECT_EQ(sink->events[0].message, "batch_update_playback skipped redraws (no change)");
    EXPECT_EQ(sink->events[0].fields.at(0), (std::pair<std::string, std::string>{"skipped", std::to_string(mark)}));
}

TEST(PlaybackBatch, LapStateRefitsTheLapTimesElement) {
    // The limit starts at 999, a value the checks never expect, so a routine that was not called
    // cannot pass for one that got 0 or 20.
    struct Fit {
        float base = 0, aspect = 0;
        std::uint16_t limit = 999;
    };
    // Static, so that the lambda can write to it without capturing anything.
    static Fit seen;
    overlay_routines_mut().lap_times_fitted_size = [](float base, float aspect, float, const std::optional<telemetry::LapState>&,
                                                      std::uint16_t limit) {
        seen = {base, aspect, limit};
        return std::optional<std::pair<float, float>>{{0.3f, 0.4f}};
    };
    auto lap = testing::element(layout::OverlayType::LapTimes);
    lap.style.lap_times_max_rows = 30;
    lap.size.height = 0.5f;
    OverlayCanvas c = testing::canvas_with({lap});
    telemetry::LapState state;
    state.completed_laps.resize(25);
    PlaybackBatch b = batch_at(10.0);
    b.lap_state = state;
    c.batch_update_playback(std::move(b));
    // The element asks for 30 rows and there are 25 laps, yet the routine is given 20, the upper
    // bound for the row limit. The base is the element's height of 0.5, and the aspect falls back
    // to 16:9 because no video size is set.
    EXPECT_EQ(seen.limit, 20);
    EXPECT_FLOAT_EQ(seen.base, 0.5f);
    EXPECT_FLOAT_EQ(seen.aspect, 1.7777778f);
    EXPECT_EQ(c.layout.elements[0].measured_size.value, (std::pair{0.3f, 0.4f}));

    // With no row limit set, the routine receives 0. This time the refit starts from set_lap_state
    // rather than from a batch, and it uses the video aspect now present.
    c.layout.elements[0].style.lap_times_max_rows.reset();
    c.video_aspect = 0.5625f;
    c.set_lap_state(state);
    EXPECT_EQ(seen.limit, 0);
    EXPECT_FLOAT_EQ(seen.aspect, 0.5625f);
    overlay_routines_mut().lap_times_fitted_size = nullptr;
    c.fit_lap_times_element_height();  // until the lap list's size is known, no fitted size
    // The stale size of 0.3 by 0.4 must go when no routine can supply a new one.
    EXPECT_FALSE(c.layout.elements[0].measured_size.value);
}

}  // namespace
}  // namespace corvanta::compositor::overlay
