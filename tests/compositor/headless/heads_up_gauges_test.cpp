// The heads-up (anime) look's gauges, each drawn alone by the export at every shape: their values
// stand as values, clearly taller than the least capital, and every text reads (legibility_check.h).
#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/source_paths.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "legibility_check.h"
#include "look_measures.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;
using layout::OverlayType;

constexpr ls::Shape kGaugeShapes[] = {ls::kLandscape, ls::kPortrait, ls::kSquare, {960, 540}};
constexpr const char* kGaugeShapeNames[] = {"landscape", "portrait", "square", "small"};

std::uint8_t anime_look() {
    return std::uint8_t(std::find_if(std::begin(ls::kLookNames), std::end(ls::kLookNames),
                                     [](const char* n) { return std::string(n) == "anime"; }) -
                        std::begin(ls::kLookNames));
}

struct HeadsUpGauges : ::testing::TestWithParam<std::size_t> {
    void SetUp() override {
        renders::register_readout_renders();
        renders::register_canvas_editing_routines();
        setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    }
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }
};

// The cycling layout's heart-rate, power and cadence gauges, at the sample moment and the long
// day's peak in both unit systems: the tallest text each draws (its value) stands at least 1.25
// times the frame's least capital, and every text reads over dark, grey and bright footage. Drawn
// small at 9:16, 1:1 and 960x540, "171" stood the least size between the heart rate's sides,
// no taller than its title and unit, where the other gauges' values stood half as tall again.
TEST_P(HeadsUpGauges, ValuesStandTallerThanTheirLabelsAndEveryTextReads) {
    const ls::Shape shape = kGaugeShapes[GetParam()];
    const float least =
        drawing::overlay_legibility({float(shape.width), float(shape.height)}, 1.0f).least_cap_height;
    for (const auto values : ls::kEveryValues)
        for (const auto type : {OverlayType::HeartRate, OverlayType::Power, OverlayType::Cadence}) {
            SCOPED_TRACE(fmt::format("{} {}", layout::stored_name(type), ls::kValuesNames[std::size_t(values)]));
            auto element = measures::element_of(ls::Layout::Cycling, type);
            ASSERT_TRUE(element);
            element->visible = true;
            const auto& ride = ls::ride_of(ls::Layout::Cycling, values);
            const auto canvas = ls::canvas_for({*element}, anime_look(), ride, shape, false, ls::imperial(values));
            const auto frame = legibility::look_at(canvas, ride, shape);
            ASSERT_TRUE(frame) << frame.error().message;
            ASSERT_FALSE(frame->texts.empty()) << "no text drawn";
            const auto tallest = std::max_element(frame->texts.begin(), frame->texts.end(),
                                                  [](const auto& a, const auto& b) { return a.cap_height < b.cap_height; });
            EXPECT_GE(tallest->cap_height, 1.25f * least)
                << "the tallest text at " << tallest->box.x0 << "," << tallest->box.y0 << " stands " << tallest->cap_height
                << " px, the least capital " << least << " px";
            for (const auto& f : legibility::faults(*frame)) ADD_FAILURE() << f;
        }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, HeadsUpGauges, ::testing::Range<std::size_t>(0, std::size(kGaugeShapes)),
                         [](const auto& info) { return std::string(kGaugeShapeNames[info.param]); });

}  // namespace
}  // namespace corvanta::compositor::headless
