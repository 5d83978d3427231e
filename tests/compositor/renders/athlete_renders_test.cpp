/*
 * Draws the elements that compare riders onto recording frames and reads back the operations and
 * texts. The shared fixture keeps names, colours and order in the rows and the measurements in a
 * map keyed by track id, and the renders join the two. The last two tests call the row builders
 * directly, without drawing.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "compositor/drawing/op_finders.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/athlete_rows.h"

namespace corvanta::compositor::overlay {
namespace {

using drawing::RecordingFrame;

// The first rider is Anna in red at 1520 m, a later one is Bert in blue at 1433 m. Tests below
// depend on these numbers: the gap is 87 m, and 250 W over 70 kg is 3.57 W/kg.
OverlayCanvas riders(std::size_t count) {
    OverlayCanvas c(layout::OverlayLayout::empty());
    for (std::size_t i = 0; i < count; ++i) {
        AthleteRow a;
        a.name = i == 0 ? "Anna" : "Bert";
        a.track_id = telemetry::TelemetryTrackId::new_v4();
        a.colour = i == 0 ? drawing::Rgba{1, 0, 0, 1} : drawing::Rgba{0, 0, 1, 1};
        telemetry::TelemetryPoint p;
        p.distance_m = i == 0 ? 1520.0 : 1433.0;
        p.speed_mps = 10.0 + static_cast<double>(i);
        p.power_w = 250;
        // The ids are random, so the order of the riders lives in athlete_rows alone; the id
        // merely links a row to its sample.
        c.rider_samples[a.track_id] = p;
        c.athlete_rows.push_back(a);
    }
    c.rider_weight_kg = 70.0f;
    return c;
}

TEST(AthleteRenders, NeedTwoRiders) {
    const auto element = layout::OverlayElement::create(layout::OverlayType::StatCard);
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
        const OverlayCanvas c = riders(count);
        RecordingFrame frame;
        const drawing::RectF r{0, 0, 400, 240};
        c.render_stat_card(frame, r, element, 1.0f);
        c.render_rider_board(frame, r, element, 1.0f);
        c.render_sprint_callout(frame, r, 1.0f);
        c.render_speed_trail(frame, r, 1.0f);
        c.render_ghost_delta(frame, r, 1.0f);
        c.render_climb_profile(frame, r, 1.0f);
        // All the renders share one frame. With no rider or one, an empty frame proves that none
        // of them drew; with two riders, it is enough that one of them did.
        EXPECT_EQ(frame.ops().empty(), count < 2) << count;
    }
}

TEST(AthleteRenders, ClimbProfileMarksEachRiderAndTheLeadersDistanceToTheSummit) {
    OverlayCanvas c = riders(2);
    RecordingFrame none;
    c.render_climb_profile(none, {0, 0, 400, 100}, 1.0f);
    EXPECT_TRUE(none.ops().empty()) << "no climb, nothing drawn";

    // The first number of each triple is the distance in metres. The last one, 2520, is both the
    // end of the plot's scale and the summit.
    c.climb_profile_points = {{0, 100, 0}, {1000, 150, 5}, {2520, 260, 8}};
    RecordingFrame frame;
    c.render_climb_profile(frame, {0, 0, 400, 100}, 1.0f);
    // Each rider's marker in the rider's colour at the rider's distance along the 384 px plot.
    for (const auto& [colour, metres] : {std::pair{drawing::Rgba{1, 0, 0, 1}, 1520.0f}, {drawing::Rgba{0, 0, 1, 1}, 1433.0f}}) {
        const auto marker = drawing::testing::fills_coloured(frame, colour);
        ASSERT_EQ(marker.size(), 1u) << metres;
        // The plot starts 8 px from the left edge and leaves 8 px on the right, 400 - 16 = 384.
        // Anna's marker lands at 8 + 1520 / 2520 * 384, about 239.6, and Bert's at about 226.4.
        EXPECT_NEAR(drawing::testing::centre(drawing::testing::bounds(marker[0].path)).x, 8 + metres / 2520 * 384, 1e-2f)
            << metres;
    }
    EXPECT_EQ(drawing::testing::texts(frame), (std::vector<std::string>{"1.0 km to summit"}));  // Anna at 1520 m of 2520 m
}

TEST(AthleteRenders, GhostDeltaComparesTheFirstTwo) {
    const OverlayCanvas c = riders(2);
    RecordingFrame frame;
    c.render_ghost_delta(frame, {0, 0, 400, 100}, 1.0f);
    std::vector<std::string> texts;
    for (const auto& t : frame.ops_of<drawing::TextOp>()) texts.push_back(t.run.content);
    // 1520 - 1433 = 87, and the rider with the larger distance is named as ahead.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "87 m"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Anna ahead"), texts.end());
}

TEST(AthleteRenders, StatCardSettingsFromTheElement) {
    const OverlayCanvas c = riders(2);
    auto element = layout::OverlayElement::create(layout::OverlayType::StatCard);
    element.style.stat_card_columns = std::vector{telemetry::RiderBoardColumn::WattsPerKg};
    element.style.stat_card_decimals = 5;  // used as 2
    RecordingFrame frame;
    c.render_stat_card(frame, {0, 0, 400, 240}, element, 1.0f);
    std::vector<std::string> texts;
    for (const auto& t : frame.ops_of<drawing::TextOp>()) texts.push_back(t.run.content);
    // 250 / 70 = 3.5714, so the five decimals asked for would give a longer text if they were not
    // cut to two. The rows carry no weight of their own, hence the canvas's weight is used.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "3.57"), texts.end());  // the default weight of 70 kg
}

TEST(AthleteRows, SampleAndWeightFallbacks) {
    OverlayCanvas c = riders(2);
    c.athlete_rows[0].weight_kg = 60.0f;
    c.rider_samples.erase(c.athlete_rows[1].track_id);
    // A row's own weight wins over the fallback, so 75 reaches Bert but not Anna. Losing his
    // sample does not remove Bert's row; the sample field is just empty.
    auto rows = drawing::rider_board::athlete_rows(c.athlete_rows, c.rider_samples, 75.0f);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].sample);
    EXPECT_EQ(rows[0].weight_kg, 60.0f);
    EXPECT_FALSE(rows[1].sample);
    EXPECT_EQ(rows[1].weight_kg, 75.0f);
    // Without samples or a fallback weight the builder still returns rows, and what is unknown
    // stays empty instead of turning into zero.
    rows = drawing::rider_board::athlete_rows(c.athlete_rows, {}, std::nullopt);
    EXPECT_FALSE(rows[1].weight_kg);
    EXPECT_FALSE(rows[0].sample);
}

TEST(AthleteRows, TopSpeedRows) {
    const OverlayCanvas c = riders(2);
    // Bert alone has an entry, which shows that speeds are matched by track id and not by
    // position.
    const std::map<telemetry::TelemetryTrackId, double> top{{c.athlete_rows[1].track_id, 17.5}};
    const auto rows = canvas::athlete_top_speed_rows(c.athlete_rows, top);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[0].top_speed_mps);
    EXPECT_EQ(rows[1].top_speed_mps, 17.5);
    EXPECT_EQ(rows[1].name, "Bert");
    EXPECT_TRUE(canvas::athlete_top_speed_rows(c.athlete_rows, {}).size() == 2);
}

}  // namespace
}  // namespace corvanta::compositor::overlay
