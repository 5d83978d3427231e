/*
 * Checks the summaries worked out from a ride, such as zones, training load and work, on a made-up
 * hour of steady riding. Data moves in two stages: refresh_all_derived_profiles builds the
 * profiles from the track and the thresholds, then refresh_overlay_canvas_at samples them at one
 * timeline second for the canvas. A test that changes a threshold or the track's offset has to run
 * both in that order, or the canvas still shows the old values. Of the training series, slot 0
 * counts from the start of the ride and slot 1 from the In point.
 */
#include "app/handlers/derived_profiles.h"

#include <gtest/gtest.h>

#include "app/handlers/refresh.h"
#include "app/handlers/undo.h"
#include "app/project_io/handler_calls.h"
#include "app/state/derived_profiles.h"
#include "app_editor/editor_fixtures.h"

namespace corvanta::app {
namespace {

using editor_testing::editor_state;

// An hour at 1 Hz: steady 250 W with a zero every tenth second, heart rate, heading north.
telemetry::TelemetryTrack steady_ride() {
    std::vector<telemetry::TelemetryPoint> points;
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    for (int i = 0; i < 3600; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        // One step is about 10 m of latitude, so the ride goes at roughly 10 m/s. With 0.1 m of
        // climb per step the slope is about 1 %.
        p.latitude = 46.0 + i * 0.00009;
        p.longitude = 7.0;
        p.elevation_m = 500.0 + 0.1 * i;
        // Nine seconds at 250 W and one at zero average 225 W, which is 0.225 kJ for each second
        // of the ride.
        p.power_w = static_cast<std::uint16_t>(i % 10 == 0 ? 0 : 250);
        p.heart_rate_bpm = 150;
        points.push_back(p);
    }
    return telemetry::TelemetryTrack::from_points(std::move(points));
}

class DerivedProfiles : public ::testing::Test {
public:
    AppState s = editor_state();
    void SetUp() override {
        s.document.track_manager.add_track(telemetry::TelemetryTrackEntry::create(steady_ride(), {}));
        auto& o = s.document.overlay;
        // The threshold equals the riding power, so every pedalling second falls in the same zone.
        o.ftp = 250;
        o.cp = 250;
        o.w_prime = 20000;
        // The export range starts ten minutes into the ride, which keeps the two training series
        // apart.
        handlers::set_in_out(s.document, 600, 3600);
        handlers::refresh_all_derived_profiles(s);
        handlers::refresh_overlay_canvas_at(s, 1805);  // between coasting fixes (every tenth second)
    }
};

TEST_F(DerivedProfiles, ThePlayheadShowsEveryProfile) {
    const auto& c = s.overlay_canvas;
    // Seconds without power are left out of the zone time: 0.9 * 1805 = 1624.5.
    ASSERT_TRUE(c.zone_sample);
    // The riding time so far, all of it at FTP: zone 4.
    EXPECT_NEAR(c.zone_sample->total_seconds, 1624.5f, 2.0f);
    // The array counts from 0, so index 3 holds zone 4.
    EXPECT_NEAR(c.zone_sample->zone_seconds[3], c.zone_sample->total_seconds, 1.0f);
    EXPECT_EQ(c.zone_sample->current_zone, 4);
    ASSERT_TRUE(c.training_samples[0]);
    EXPECT_NEAR(c.training_samples[0]->normalized_power, 240.0f, 15.0f);
    EXPECT_TRUE(c.training_stress_value.present);
    // Counted from the export range start: about half the work of the whole ride so far.
    ASSERT_TRUE(c.training_samples[1]);
    // Of the 1805 s ridden, 1205 lie after the In point at 600, a share of 0.668.
    EXPECT_NEAR(c.training_samples[1]->work_kj, c.training_samples[0]->work_kj * 2.0f / 3.0f,
                0.05f * c.training_samples[0]->work_kj);
    for (std::size_t i = 2; i < 6; ++i) EXPECT_TRUE(c.training_samples[i]) << i;
    ASSERT_TRUE(c.wbal_sample);
    EXPECT_TRUE(c.pace_sample);
    EXPECT_TRUE(c.grade_sample);
    EXPECT_TRUE(c.elevation_summary_sample);
    ASSERT_TRUE(c.display_averaging);
    EXPECT_TRUE(c.power_series);
}

TEST_F(DerivedProfiles, ThresholdsDecideWhatIsBuilt) {
    const auto& c = s.overlay_canvas;
    // An FTP of 0 counts as not set.
    s.document.overlay.ftp = 0;
    s.document.overlay.w_prime.reset();
    // The first refresh drops the profiles and the second drops their samples from the canvas; c
    // is a reference, so it sees the result.
    handlers::refresh_all_derived_profiles(s);
    handlers::refresh_overlay_canvas_at(s, 1800);
    EXPECT_FALSE(s.derived_profiles.zones);
    EXPECT_FALSE(s.derived_profiles.wbal);
    EXPECT_FALSE(s.derived_profiles.training[0]);
    EXPECT_FALSE(s.derived_profiles.training[1]);
    EXPECT_TRUE(s.derived_profiles.training[2]);  // the zero-counting series need no FTP
    EXPECT_FALSE(c.zone_sample);
    EXPECT_FALSE(c.training_samples[0]);
    EXPECT_FALSE(c.wbal_sample);
}

TEST_F(DerivedProfiles, WholeRideScopesNeedNoExportSeries) {
    auto& st = s.document.overlay.styles;
    using compositor::style::CumulativeScope;
    // The series from the In point is built only while some scope asks for it, so all five have to
    // be switched to the whole ride.
    st.average_power_scope = st.normalized_power_scope = st.tss_scope = st.kilojoules_scope = st.variability_index_scope =
        CumulativeScope::WholeRide;
    handlers::refresh_training_stress_profile(s);
    EXPECT_TRUE(s.derived_profiles.training[0]);
    EXPECT_FALSE(s.derived_profiles.training[1]);
    // One element counting from the export range brings the series back.
    auto& element = s.document.overlay.layout.elements.emplace_back();
    // The element carries a style of its own, and its one scope is enough although the document's
    // styles still say whole ride.
    element.overlay_type = compositor::layout::OverlayType::TrainingStress;
    element.style.tss_scope = CumulativeScope::ExportedRange;
    handlers::refresh_training_stress_profile(s);
    EXPECT_TRUE(s.derived_profiles.training[1]);
}

// The ride moved 20 minutes ahead of the timeline, with and without a drift correction: the summaries
// count what was ridden up to where the ride is at the playhead, and the export range from where the
// ride is at the In point.
TEST_F(DerivedProfiles, ARideMovedAgainstTheTimelineIsCountedInItsOwnClock) {
    // Both passes use the same track, so the second adds the drift correction to the offset
    // already set.
    for (const bool drift : {false, true}) {
        SCOPED_TRACE(drift ? "drift corrected" : "moved only");
        auto& entry = s.document.track_manager.entries.at(0);
        // With this offset alone, timeline second 1805 is second 3005 of the ride, and the In
        // point at 600 is second 1800.
        entry.offset_seconds = -1200;
        if (drift) entry.drift_correction = telemetry::TelemetryDriftCorrection{0.0, 3600.0, 36.0};
        handlers::refresh_all_derived_profiles(s);
        handlers::refresh_overlay_canvas_at(s, 1805);
        // Both times come from the track's own conversion, so the expectations below hold with and
        // without drift.
        const double at = entry.track_time(1805), in = entry.track_time(600);
        const auto& d = s.derived_profiles;
        const auto& c = s.overlay_canvas;
        ASSERT_TRUE(d.training[0] && c.training_samples[0]);
        const auto whole = d.training[0]->sample_at(at);
        ASSERT_TRUE(whole);
        EXPECT_NEAR(c.training_samples[0]->work_kj, whole->work_kj, 0.5f);
        EXPECT_NEAR(whole->work_kj, 0.225 * at, 2.0);  // 250 W nine seconds in ten
        ASSERT_TRUE(c.training_samples[1]);
        // The series are running totals, so the work since the In point is the difference of two
        // samples. Without drift that is 1205 s, or about 271 kJ.
        EXPECT_NEAR(c.training_samples[1]->work_kj, whole->work_kj - d.training[0]->sample_at(in)->work_kj, 1.0f);
        ASSERT_TRUE(c.zone_sample);
        EXPECT_NEAR(c.zone_sample->total_seconds, 0.9 * at, 3.0);
    }
}

TEST_F(DerivedProfiles, UndoOfAThresholdRebuildsTheProfiles) {
    // The snapshot has to be taken before the change, since undo returns to what it holds.
    handlers::undo::push_undo_snapshot(s, "Change FTP");
    s.document.overlay.ftp = 0;
    handlers::refresh_all_derived_profiles(s);
    // Without this check the test could pass with zones that were never dropped.
    ASSERT_FALSE(s.derived_profiles.zones);
    // No refresh is called after this, so undo itself has to rebuild both the profiles and the
    // canvas.
    handlers::undo::undo(s);
    EXPECT_EQ(s.document.overlay.ftp, 250);
    EXPECT_TRUE(s.derived_profiles.zones);
    EXPECT_TRUE(s.overlay_canvas.zone_sample);
}

TEST(DerivedProfilesEmpty, NoTracksLeaveEverySlotEmpty) {
    AppState s = editor_state();
    // The threshold is set so that the missing track, not a missing FTP, is what leaves the zones
    // empty.
    s.document.overlay.ftp = 250;
    handlers::refresh_all_derived_profiles(s);
    handlers::refresh_overlay_canvas_at(s, 10);
    EXPECT_FALSE(s.derived_profiles.averaging);
    EXPECT_FALSE(s.derived_profiles.zones);
    for (const auto& t : s.derived_profiles.training) EXPECT_FALSE(t);
    EXPECT_FALSE(s.derived_profiles.pace);
    EXPECT_FALSE(s.overlay_canvas.zone_sample);
    // With no track to convert for, the timeline time comes back unchanged.
    EXPECT_DOUBLE_EQ(handlers::active_track_time(s.document, 12.5), 12.5);
}

}  // namespace
}  // namespace corvanta::app
