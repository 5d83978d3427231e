// The splits rows are read at the track's own time.
#include <gtest/gtest.h>

#include "app/handlers/derived_profiles.h"
#include "app/handlers/refresh.h"
#include "app/state/derived_profiles.h"
#include "app_editor/editor_fixtures.h"
#include "compositor/renders/motorsport_renders.h"

namespace corvanta::app {
namespace {

using editor_testing::editor_state;

// Twenty minutes at 1 Hz covering exactly 10 m a second: a kilometre every 100 s, twelve in all.
telemetry::TelemetryTrack northward_ride() {
    std::vector<telemetry::TelemetryPoint> points;
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    for (int i = 0; i <= 1200; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        p.latitude = 46.0 + i * 0.00009;
        p.longitude = 7.0;
        p.distance_m = 10.0 * i;
        points.push_back(p);
    }
    return telemetry::TelemetryTrack::from_points(std::move(points));
}

class LapsAndSplits : public ::testing::Test {
public:
    AppState s = editor_state();
    void SetUp() override {
        auto track = northward_ride();
        const auto start = track.start_time;
        s.document.track_manager.add_track(telemetry::TelemetryTrackEntry::create(std::move(track), {}));
        s.document.overlay.unit_system = 0;
        handlers::refresh_all_derived_profiles(s);
        // Four numbered laps of a minute each.
        std::vector<telemetry::LapProfileLap> laps;
        for (std::uint16_t n = 1; n <= 4; ++n) laps.push_back({{}, 60.0, 60.0 * (n - 1), 60.0 * n, n, true});
        s.derived_profiles.laps =
            std::make_shared<const telemetry::LapProfile>(telemetry::LapProfile::from_laps(std::move(laps), start));
    }
    void seek_to(double t) {
        s.playhead_time = t;
        handlers::refresh_overlay_canvas_at(s, t);
    }
};

TEST_F(LapsAndSplits, RecentSplitsKeepFourWithOneInProgressElseFive) {
    struct Case {
        double track_time;
        std::vector<std::uint32_t> recent;
        std::optional<std::uint32_t> current;
    };
    const Case cases[] = {{350, {1, 2, 3}, 4}, {750, {4, 5, 6, 7}, 8}, {5000, {8, 9, 10, 11, 12}, std::nullopt}};
    // The widgets read the rows from the splits profile the import built.
    ASSERT_TRUE(s.derived_profiles.splits);
    const auto& splits = *s.derived_profiles.splits;
    for (const auto& c : cases) {
        const auto rows = compositor::renders::recent_splits_at(splits, c.track_time, false);
        std::vector<std::uint32_t> numbers;
        for (const auto& split : rows.recent) numbers.push_back(split.number);
        EXPECT_EQ(numbers, c.recent) << c.track_time;
        EXPECT_EQ(rows.current ? std::optional(rows.current->number) : std::nullopt, c.current) << c.track_time;
        EXPECT_EQ(rows.unit_label, "KM");
    }
    EXPECT_EQ(compositor::renders::recent_splits_at(splits, 350, true).unit_label, "MI");
}

TEST_F(LapsAndSplits, TheCanvasReadsSplitsAtTheTracksOwnTime) {
    s.document.track_manager.entries.front().offset_seconds = 50;  // the ride starts 50 s into the timeline
    seek_to(400);
    ASSERT_TRUE(s.overlay_canvas.lap_time);
    EXPECT_DOUBLE_EQ(*s.overlay_canvas.lap_time, 350);  // where the laps, pace and grade are read
    EXPECT_FALSE(s.overlay_canvas.lap_state);           // the four laps ended at 240 s
    seek_to(200);
    ASSERT_TRUE(s.overlay_canvas.lap_state);
    EXPECT_EQ(s.overlay_canvas.lap_state->lap_number, 3);
}

}  // namespace
}  // namespace corvanta::app
