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
#include "export_drawing.h"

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

struct HeadsUpGauges : DrawsAsExported<::testing::TestWithParam<std::size_t>> {};

// The cycling layout's heart-rate, power and cadence gauges, at the sample moment and the long
// day's peak in both unit systems: the tallest text each draws (its value) stands at least 1.2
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
            EXPECT_GE(tallest->cap_height, 1.2f * least)
                << "the tallest text at " << tallest->box.x0 << "," << tallest->box.y0 << " stands " << tallest->cap_height
                << " px, the least capital " << least << " px";
            for (const auto& f : legibility::faults(*frame)) ADD_FAILURE() << f;
        }
}

// The power gauge draws its last minute and its scale's ends at every shape, in both unit systems
// at the sample moment and the long day's peak: drawn small at 9:16 and 1:1, both were left out
// for want of room under the raised title and value. Its history is the ink that goes with the
// ride's per-second power (drawn without it, the gauge has none): it spans at least a quarter of
// the gauge's width (where the scale's ends stand beside a shorter bar, it stands over the bar);
// the scale's "0" and full scale are two more texts after the title and the value.
TEST_P(HeadsUpGauges, ThePowerGaugeShowsItsHistoryAndItsScalesEnds) {
    const ls::Shape shape = kGaugeShapes[GetParam()];
    const auto W = std::size_t(shape.width);
    for (const auto values : ls::kEveryValues) {
        SCOPED_TRACE(ls::kValuesNames[std::size_t(values)]);
        auto element = measures::element_of(ls::Layout::Cycling, OverlayType::Power);
        ASSERT_TRUE(element);
        element->visible = true;
        const auto& ride = ls::ride_of(ls::Layout::Cycling, values);
        ls::Ride without_history = ride;
        without_history.averaging.reset();
        const auto canvas = ls::canvas_for({*element}, anime_look(), ride, shape, false, ls::imperial(values));
        const auto frame = legibility::look_at(canvas, ride, shape);
        ASSERT_TRUE(frame) << frame.error().message;
        EXPECT_EQ(frame->texts.size(), 4u) << "the title, the value with its unit, and the scale's two ends";
        const auto with = ls::render("with", canvas, ride, shape);
        const auto bare = ls::render("without", ls::canvas_for({*element}, anime_look(), without_history, shape, false,
                                                               ls::imperial(values)),
                                     without_history, shape);
        ASSERT_TRUE(with && bare);
        std::size_t x0 = W, x1 = 0, gauge0 = W, gauge1 = 0;
        for (std::size_t p = 0; p < with->rgba.size() / 4; ++p) {
            const std::size_t x = p % W;
            if (with->rgba[p * 4 + 3] >= 64) gauge0 = std::min(gauge0, x), gauge1 = std::max(gauge1, x);
            int d = 0;
            for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(with->rgba[p * 4 + c]) - int(bare->rgba[p * 4 + c])));
            if (d > 64) x0 = std::min(x0, x), x1 = std::max(x1, x);
        }
        ASSERT_LT(gauge0, gauge1) << "no gauge drawn";
        EXPECT_GE(x1 + 1 > x0 ? x1 + 1 - x0 : 0, (gauge1 - gauge0) / 4)
            << "the history spans " << (x1 >= x0 ? x1 - x0 + 1 : 0) << " px of a gauge " << gauge1 - gauge0 + 1 << " px wide";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, HeadsUpGauges, ::testing::Range<std::size_t>(0, std::size(kGaugeShapes)),
                         [](const auto& info) { return std::string(kGaugeShapeNames[info.param]); });

}  // namespace
}  // namespace corvanta::compositor::headless
