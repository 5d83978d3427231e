// The gradient-ring clock's seconds ring beside the look's value rings of the cycling layout: on a
// frame small enough that the value rings grow to hold their raised values (to twice their size at
// 720 lines), the clock's ring, which holds no value, kept its size in proportion to the frame and
// stood a third of theirs, 17 px across beside rings of 50.
#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "export_drawing.h"
#include "legibility_check.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;
using layout::OverlayType;

struct Drawn {
    int ring_h = 0;  // the marks' height, the texts left out
    std::vector<std::string> faults;
};

struct ClockRingSize : DrawsAsExported<::testing::TestWithParam<ls::Shape>> {
    // The cycling layout's element of that kind shown alone in the gradient-ring look, at the sample
    // moment in feet and miles.
    static Drawn draw_alone(OverlayType kind, ls::Shape shape) {
        auto elements = ls::every_element(ls::Layout::Cycling);
        std::erase_if(elements, [&](const layout::OverlayElement& e) { return e.overlay_type != kind; });
        EXPECT_EQ(elements.size(), 1u);
        const auto& ride = ls::ride_of(ls::Layout::Cycling, ls::Values::SampleImperial);
        const auto canvas = ls::canvas_for(elements, ls::look_named("gradient_ring"), ride, shape, false, true);
        Drawn out;
        const auto frame = legibility::look_at(canvas, ride, shape);
        EXPECT_TRUE(frame) << frame.error().message;
        if (!frame) return out;
        out.faults = legibility::faults(*frame);
        int y0 = frame->height, y1 = -1;
        for (int y = 0; y < frame->height; ++y)
            for (int x = 0; x < frame->width; ++x)
                if (frame->without[(std::size_t(y) * std::size_t(frame->width) + std::size_t(x)) * 4 + 3] > 0)
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
        out.ring_h = y1 >= y0 ? y1 - y0 + 1 : 0;
        return out;
    }
};

// As laid out, where no ring grows (a 1080-line landscape frame), the seconds ring is three
// quarters of the altitude ring beside it; it keeps near that share wherever theirs grow and its
// rect leaves it the room (a file 540 wide leaves too little beside its texts).
TEST_P(ClockRingSize, SecondsRingKeepsItsShareOfTheValueRings) {
    const ls::Shape shape = GetParam();
    const Drawn clock = draw_alone(OverlayType::Clock, shape);
    const Drawn altitude = draw_alone(OverlayType::FlightAltitude, shape);
    ASSERT_GT(altitude.ring_h, 0);
    EXPECT_GE(clock.ring_h, 0.6 * altitude.ring_h)
        << "the clock's ring " << clock.ring_h << " px tall beside " << altitude.ring_h;
    EXPECT_LE(clock.ring_h, 0.85 * altitude.ring_h)
        << "the clock's ring " << clock.ring_h << " px tall beside " << altitude.ring_h;
    EXPECT_TRUE(clock.faults.empty()) << fmt::format("{}", fmt::join(clock.faults, "\n"));
}

INSTANTIATE_TEST_SUITE_P(Shapes, ClockRingSize,
                         ::testing::Values(ls::kLandscape, ls::kPortrait, ls::kSquare, ls::Shape{720, 720}, ls::Shape{720, 1280},
                                           ls::Shape{960, 540}),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.width, info.param.height); });

}  // namespace
}  // namespace corvanta::compositor::headless
