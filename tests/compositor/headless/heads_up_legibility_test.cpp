// The heads-up look's instruments (the speed corridor, heart rate, power, cadence and elevation
// profile, drawn on the GPU) read on a small 960 x 540 output as on the sheet's shapes: each drawn
// alone, the cycling layout's at the sample moment and at a long day's peak in both unit systems
// and far into the long ride, the race's corridor at the ring's speeds in both, every title,
// value, unit and scale figure keeps clear of the other texts and ink, stands the least size tall
// and 3:1 apart from what lies around it over dark, grey and bright footage.
// Their small labels stood 4-5 px tall on a rim under a pixel, pale over snow.
#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/review_png.h"
#include "common/source_paths.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "legibility_check.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;
using layout::OverlayType;

struct HeadsUpSmallFrame : ::testing::Test {
    void SetUp() override {
        renders::register_readout_renders();
        renders::register_canvas_editing_routines();
        setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    }
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }
};

TEST_F(HeadsUpSmallFrame, EveryInstrumentsTextsReadOverAnyFootage) {
    std::uint8_t anime = 0;
    while (anime < ls::kLookCount && std::string(ls::kLookNames[anime]) != "anime") ++anime;
    ASSERT_LT(anime, ls::kLookCount);
    constexpr ls::Shape kSmall{960, 540};
    struct Moment {
        std::string name;
        const ls::Ride* ride;
        bool imperial;
    };
    std::vector<Moment> rides;
    for (const auto values : ls::kEveryValues)
        rides.push_back({ls::kValuesNames[std::size_t(values)], &ls::ride_of(ls::Layout::Cycling, values), ls::imperial(values)});
    rides.push_back({"long ride", &ls::long_ride(), false});
    // The race's corridor at the ring's speed and at the fast ring's, on the sport's scale.
    const std::vector<Moment> races = {{"race", &ls::motorsport_ride(), false},
                                       {"race imperial", &ls::motorsport_ride(), true},
                                       {"fast race", &ls::fast_motorsport_ride(), false},
                                       {"fast race imperial", &ls::fast_motorsport_ride(), true}};
    std::vector<std::string> found;
    int drawn = 0;
    for (const auto layout : {ls::Layout::Cycling, ls::Layout::Motorsport})
        for (const auto& element : ls::every_element(layout)) {
            const auto t = element.overlay_type;
            if (t != OverlayType::SpeedGauge && t != OverlayType::HeartRate && t != OverlayType::Power &&
                t != OverlayType::Cadence && t != OverlayType::ElevationGraph)
                continue;
            ++drawn;
            for (const auto& m : layout == ls::Layout::Cycling ? rides : races) {
                const auto canvas = ls::canvas_for({element}, anime, *m.ride, kSmall, false, m.imperial);
                const auto frame = legibility::look_at(canvas, *m.ride, kSmall);
                ASSERT_TRUE(frame) << frame.error().message;
                const std::string what = fmt::format("{} {}", layout::stored_name(t), m.name);
                EXPECT_FALSE(frame->texts.empty()) << what << ": no text seen";
                std::string file = fmt::format("heads_up_960x540_{}_{}.png", layout::stored_name(t), m.name);
                std::replace(file.begin(), file.end(), ' ', '_');
                corvanta::testing::write_review_png_over(file, frame->with, kSmall.width, kSmall.height, {236, 238, 242});
                for (auto& f : legibility::faults(*frame)) found.push_back(what + ": " + f);
            }
        }
    EXPECT_EQ(drawn, 6) << "a layout lost a heads-up instrument";
    const std::size_t shown = std::min<std::size_t>(found.size(), 60);
    EXPECT_TRUE(found.empty()) << found.size() << " faults:\n"
                               << fmt::format("{}", fmt::join(found.begin(), found.begin() + std::ptrdiff_t(shown), "\n"));
}

}  // namespace
}  // namespace corvanta::compositor::headless
