#include <gtest/gtest.h>
#include <limits>

#include "compositor/widgets/climb_profile.h"
#include "compositor/widgets/sync_video_strip.h"
#include "widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

using testing::bounds;
using testing::texts;

using climb_profile::ClimbMarker;
using climb_profile::ClimbSample;

const std::vector<ClimbSample> kClimb = {{0, 100, 0}, {500, 130, 6}, {1000, 190, 12}};

TEST(ClimbProfile, SummitTextAndGradeColours) {
    const std::pair<double, const char*> texts_of[] = {
        {999.6, "1000 m to summit"},  {1000.0, "1.0 km to summit"}, {850.2, "850 m to summit"},
        {1249.0, "1.2 km to summit"}, {-30.0, "0 m to summit"},
    };
    for (const auto& [m, want] : texts_of) EXPECT_EQ(climb_profile::summit_text(m), want) << m;
    EXPECT_EQ(climb_profile::grade_colour(0), (Rgba{0.3f, 0.75f, 0.25f, 0.85f}));
    EXPECT_EQ(climb_profile::grade_colour(-6), (Rgba{0.95f, 0.75f, 0.2f, 0.85f}));
    const Rgba red = climb_profile::grade_colour(20);
    EXPECT_FLOAT_EQ(red.g, 0.2f);
}

TEST(ClimbProfile, StretchesMarkersAndLabel) {
    const std::vector<ClimbMarker> markers = {{{1, 0, 0, 1}, -10.0}, {{0, 1, 0, 1}, 250.0}, {{0, 0, 1, 1}, 1000.0}};
    RecordingFrame f;
    climb_profile::draw_climb_profile(f, {0, 0, 400, 100}, kClimb, markers, 1000.0, 1000.0, 1.0f);
    // Each stretch is coloured by its grade: the topmost fill just above the plot's foot, in each half.
    const auto stretch_at = [&](float x) {
        const auto under = testing::fills_at(f, {x, 87.5f});
        EXPECT_GE(under.size(), 2u) << x;  // the card, then the stretch
        return under.empty() ? FillOp{} : under.back();
    };
    EXPECT_EQ(stretch_at(8 + 0.25f * 384).colour, climb_profile::grade_colour(6));
    EXPECT_EQ(stretch_at(8 + 0.75f * 384).colour, climb_profile::grade_colour(12));
    const auto marker = [&](Rgba colour) { return testing::fills_coloured(f, colour); };
    EXPECT_TRUE(marker(markers[0].colour).empty());  // before the climb: skipped
    const auto second = marker(markers[1].colour);
    ASSERT_EQ(second.size(), 1u);
    const RectF first = bounds(second[0].path);
    // Halfway up the first stretch: elevation 115 of 100..190.
    EXPECT_NEAR(first.x + first.w / 2, 8 + 0.25f * 384, 1e-3f);
    EXPECT_NEAR(first.y + first.h / 2, 88 - 15.0f / 90 * 68, 1e-3f);
    const auto summit = marker(markers[2].colour);
    ASSERT_EQ(summit.size(), 1u);
    const RectF last = bounds(summit[0].path);
    EXPECT_NEAR(last.y + last.h / 2, 20.0f, 1e-3f);  // at the top of the plot
    EXPECT_EQ(texts(f), (std::vector<std::string>{"0 m to summit"}));
}

TEST(ClimbProfile, DegenerateClimbs) {
    RecordingFrame one;
    climb_profile::draw_climb_profile(one, {0, 0, 400, 100}, std::span(kClimb).first(1), {}, 10.0, 20.0, 1.0f);
    // One sample: the card alone, no profile or marker on it.
    const auto card = [](const FillOp& o) { return bounds(o.path) == RectF{0, 0, 400, 100}; };
    EXPECT_EQ(testing::fills_where(one, card).size(), 1u);
    EXPECT_TRUE(testing::fills_where(one, [&](const FillOp& o) { return !card(o); }).empty());
    EXPECT_TRUE(one.ops_of<TextOp>().empty());

    const std::vector<ClimbSample> flat = {{0, 50, 0}, {0, 50, 0}};
    RecordingFrame f;
    const std::vector<ClimbMarker> at_start = {{{1, 1, 1, 1}, 0.0}};
    climb_profile::draw_climb_profile(f, {0, 0, 400, 100}, flat, at_start, std::nullopt, 0.0, 1.0f);
    EXPECT_TRUE(testing::all_finite(f));
    // A flat climb keeps its marker at the start, on the plot's floor.
    const auto marker = testing::fills_coloured(f, {1, 1, 1, 1});
    ASSERT_EQ(marker.size(), 1u);
    EXPECT_NEAR(testing::distance(testing::centre(bounds(marker[0].path)), {8, 88}), 0.0f, 1e-3f);
    EXPECT_TRUE(f.ops_of<TextOp>().empty());  // no lead distance, no label

    RecordingFrame hidden;
    climb_profile::draw_climb_profile(hidden, {0, 0, 400, 100}, kClimb, {}, 1.0, 2.0, 0.0f);
    EXPECT_TRUE(hidden.ops().empty());
}

}  // namespace
}  // namespace corvanta::compositor::drawing

namespace corvanta::compositor::widgets {
namespace {

using compositor::drawing::RecordingFrame;
using compositor::drawing::TextOp;
using compositor::drawing::testing::texts;

using compositor::drawing::FillOp;
using compositor::drawing::RectF;
using compositor::drawing::testing::bounds;

using compositor::drawing::testing::fills_with_bounds;

// The ruler's ticks, 1 px wide, from height top and h tall, left to right.
std::vector<FillOp> ticks(const RecordingFrame& f, float top, float h) {
    auto row = compositor::drawing::testing::fills_in_row(f, top, h);
    std::erase_if(row, [](const FillOp& o) { return bounds(o.path).w != 1.0f; });
    return row;
}

TEST(SyncVideoStrip, TimeTextsAndSteps) {
    const std::pair<double, const char*> cases[] = {
        {59.9, "0:59"},      {247.0, "4:07"}, {4000.0, "1:06:40"},
        {3729.0, "1:02:09"}, {-5.0, "0:00"},  {std::numeric_limits<double>::quiet_NaN(), "0:00"},
    };
    for (const auto& [t, want] : cases) EXPECT_EQ(strip_time_text(t), want) << t;
    const std::pair<double, double> steps[] = {{95, 5}, {4000, 300}, {7201, 600}, {601, 60}, {121, 10}, {30, 1}};
    for (const auto& [d, s] : steps) EXPECT_EQ(strip_ruler_step(d), s) << d;
}

TEST(SyncVideoStrip, RulerLabelsTheMajorTicks) {
    RecordingFrame f;
    SyncVideoStrip{"Video", 30.0, 95.0}.draw(f, {800, 36});
    EXPECT_EQ(texts(f), (std::vector<std::string>{"Video", "0:30 / 1:35", "0:25", "0:50", "1:15"}));
    // A tick every 5 s of the 95, each fifth a tall one, then the bar up to the playhead at 30 s.
    const auto majors = ticks(f, 4, 32);
    ASSERT_EQ(majors.size(), 4u);
    for (std::size_t k = 0; k < majors.size(); ++k)
        EXPECT_NEAR(bounds(majors[k].path).x, 25.0f * static_cast<float>(k) / 95.0f * 800.0f, 1e-3f) << k;
    EXPECT_EQ(ticks(f, 28, 8).size(), 16u);
    const float p = 30.0f / 95.0f * 800.0f;
    EXPECT_EQ(fills_with_bounds(f, {0, 33, p, 3}).size(), 1u);      // the progress bar
    EXPECT_EQ(fills_with_bounds(f, {p - 1, 0, 2, 36}).size(), 1u);  // the playhead
}

TEST(SyncVideoStrip, DurationsThatAreNotNumbersEndTheRuler) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const double d : {0.0, inf, std::numeric_limits<double>::quiet_NaN(), 1e15, -5.0}) {
        RecordingFrame f;
        SyncVideoStrip{"Video", 12.0, d}.draw(f, {300, 36});
        EXPECT_LE(f.ops().size(), 2u + 300u + 3u + 8u) << d;
        EXPECT_TRUE(compositor::drawing::testing::all_finite(f)) << d;
    }
    RecordingFrame zero;
    SyncVideoStrip{"Video", 12.0, 0.0}.draw(zero, {300, 36});
    // No duration: a single major tick and the playhead, both at the start.
    const auto majors = ticks(zero, 4, 32);
    ASSERT_EQ(majors.size(), 1u);
    EXPECT_EQ(bounds(majors[0].path).x, 0.0f);
    EXPECT_TRUE(ticks(zero, 28, 8).empty());
    EXPECT_EQ(fills_with_bounds(zero, {-1, 0, 2, 36}).size(), 1u);
}

}  // namespace
}  // namespace corvanta::compositor::widgets
