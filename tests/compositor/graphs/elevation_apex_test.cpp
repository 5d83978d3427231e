/*
 * Checks how an elevation line, a playhead and the view settings become the frame of the apex
 * elevation instrument. The line is first cut to a view window or an export range, and the
 * playhead, axis labels and run starts are then expressed on that cut. Most cases use an even 10
 * km climb, so an expected label or height can be worked out by hand. Missing data, gaps and
 * unusable ranges must yield placeholders or an absent position rather than a wrong one.
 */
#include "compositor/graphs/elevation_apex.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace corvanta::compositor::drawing::elevation::apex {
namespace {

using style::ElevationViewRange;

// A 10 km ride climbing evenly from 0 to 100 m, eleven points.
telemetry::ElevationSparkline ten_km() {
    // Both coordinates are fractions: x of the distance scale in metres, y between the minimum and
    // maximum height. Point 3 therefore lies at 3 km and 30 m.
    telemetry::ElevationSparkline line;
    for (int i = 0; i <= 10; ++i) line.points.push_back({i / 10.0f, i / 10.0f});
    line.min_value = 0;
    line.max_value = 100;
    line.distance_scale = 10000;
    return line;
}

ApexElevationFrame input(const std::optional<telemetry::ElevationSparkline>& line, float playhead,
                         ElevationViewRange range = ElevationViewRange::FullRide, bool imperial = false, std::size_t labels = 4,
                         float scale = 1.0f) {
    // The reading is present at 100 m and trimming is off, so the empty export range passed here
    // has no effect on the result.
    return instrument_input(line, playhead, true, 100.0, imperial, scale, range, false, {}, labels);
}

TEST(ApexElevationInput, WindowsCutTheLineAndLabelTheShownDistances) {
    struct Case {
        ElevationViewRange range;
        bool imperial;
        std::size_t labels;
        std::vector<std::string> want;
    };
    // Labels advance by a quarter of the shown distance whatever their number: five reach the end
    // of the window, four stop a step short. The 2 mile window starts at 4.195 km, or 2.6 miles,
    // and steps by 0.5 mile.
    const Case cases[] = {
        // 2 km of 10: 0.45..0.65 of the line, 4.5 km to 6.5 km
        {ElevationViewRange::Window2km, false, 5, {"4.5", "5", "5.5", "6", "6.5"}},
        // 2 miles: w = 0.3218688 from 0.4195328, labels in miles
        {ElevationViewRange::Window2km, true, 4, {"2.6", "3.1", "3.6", "4.1"}},
        {ElevationViewRange::FullRide, false, 5, {"0", "2.5", "5", "7.5", "10"}},
        // a window longer than the ride shows the whole ride
        {ElevationViewRange::Window10km, false, 4, {"0", "2.5", "5", "7.5"}},
    };
    for (const auto& c : cases) {
        const auto f = input(ten_km(), 0.5f, c.range, c.imperial, c.labels);
        EXPECT_EQ(f.axis_labels, c.want) << static_cast<int>(c.range) << " imperial " << c.imperial;
        const bool windowed = c.range == ElevationViewRange::Window2km;
        // A window begins a quarter of its width before the playhead: (0.5 - 0.45) / 0.2 = 0.25.
        // The whole ride leaves the playhead where it was.
        EXPECT_NEAR(f.progress, windowed ? 0.25f : 0.5f, 1e-5f);
        ASSERT_TRUE(f.position);
        EXPECT_FLOAT_EQ(*f.position, f.progress);
        EXPECT_EQ(f.distance_unit, c.imperial ? "MI" : "KM");
    }
}

TEST(ApexElevationInput, NoLineOrNoUsableExportRangeCarriesNoPoints) {
    const auto none = input(std::nullopt, 0.3f);
    EXPECT_TRUE(none.points.empty());
    EXPECT_TRUE(none.segment_starts.empty());
    EXPECT_FALSE(none.position);
    EXPECT_EQ(none.axis_labels, (std::vector<std::string>{"--", "--", "--", "--"}));

    // Three ways for a range to be unusable while trimming is on: marked as not available, ending
    // before it starts, or holding a NaN. None of them falls back to the whole ride.
    for (const ExportRange bad :
         {ExportRange{false, 0.1f, 0.5f}, ExportRange{true, 0.6f, 0.2f}, ExportRange{true, std::nanf(""), 0.5f}}) {
        const auto f = instrument_input(ten_km(), 0.5f, true, 100.0, false, 1.0f, ElevationViewRange::FullRide, true, bad, 4);
        EXPECT_TRUE(f.points.empty());
        EXPECT_EQ(f.axis_labels[0], "--");
    }
    // a usable range cuts the line: 2 km to 6 km, the playhead moved onto the cut
    const auto cut =
        instrument_input(ten_km(), 0.5f, true, 100.0, false, 1.0f, ElevationViewRange::FullRide, true, {true, 0.2f, 0.6f}, 5);
    EXPECT_EQ(cut.axis_labels, (std::vector<std::string>{"2", "3", "4", "5", "6"}));
    // The cut spans 0.2 to 0.6, so the playhead moves to (0.5 - 0.2) / 0.4 = 0.75.
    EXPECT_NEAR(cut.progress, 0.75f, 1e-5f);
}

TEST(ApexElevationInput, DroppedPointsAndGapsStartRunsAndHideThePlayhead) {
    auto line = ten_km();
    line.points[3].y = std::numeric_limits<float>::quiet_NaN();
    line.breaks = {7};
    auto f = input(line, 0.1f);
    // Point 3 is left out of the eleven, so later indices move down by one. Old point 4 becomes 3
    // and starts a run, and the gap at old index 7 becomes 6.
    ASSERT_EQ(f.points.size(), 10u);
    EXPECT_EQ(f.segment_starts, (std::vector<std::size_t>{3, 6}));  // after the dropped point, at the gap
    EXPECT_TRUE(f.position);
    // inside the recording gap between 0.6 and 0.7: no position, progress kept
    f = input(line, 0.65f);
    EXPECT_FALSE(f.position);
    EXPECT_FLOAT_EQ(f.progress, 0.65f);
    // a non-finite playhead reads as 0 and has no position
    f = input(ten_km(), std::numeric_limits<float>::infinity());
    EXPECT_FALSE(f.position);
    EXPECT_FLOAT_EQ(f.progress, 0.0f);
}

TEST(ApexElevationInput, ScaleStretchesAroundThePlayheadAndUnitsFollowTheSystem) {
    // scale 2 around the playhead's height 0.5: 0.3 -> 0.1, 0.9 -> 1 (clamped)
    const auto f = input(ten_km(), 0.5f, ElevationViewRange::FullRide, true, 4, 2.0f);
    EXPECT_NEAR(f.points[3].second, 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(f.points[9].second, 1.0f);
    EXPECT_NEAR(f.marker_height, 0.5f, 1e-6f);
    ASSERT_TRUE(f.elevation);
    // The reading of 100 m times 3.28084 feet. It comes from the sample and is not stretched by
    // the scale.
    EXPECT_NEAR(*f.elevation, 328.084f, 0.001f);
    EXPECT_EQ(f.elevation_unit, "FT");
    // Without a present reading the value is absent, but the unit is still filled in.
    const auto metric = instrument_input(ten_km(), 0.5f, false, 100.0, false, 1.0f, ElevationViewRange::FullRide, false, {}, 4);
    EXPECT_FALSE(metric.elevation);
    EXPECT_EQ(metric.elevation_unit, "M");
}

TEST(ApexElevationInput, ControlsTakeTheElevationLabelColour) {
    auto e = layout::OverlayElement::create(layout::OverlayType::ElevationGraph);
    e.style.voxel_luxe_label_color = "#ff0000";
    e.style.voxel_luxe_number_color = "#00ff00";
    // The general label colour is not taken over, while the general number colour is. Only the
    // colour set for elevation labels reaches the label.
    EXPECT_EQ(elevation_instrument_controls(e).label_color, std::nullopt);
    e.style.voxel_luxe_elevation_label_color = "#0000ff";
    const auto c = elevation_instrument_controls(e);
    EXPECT_EQ(c.label_color, "#0000ff");
    EXPECT_EQ(c.number_color, "#00ff00");
}

}  // namespace
}  // namespace corvanta::compositor::drawing::elevation::apex
