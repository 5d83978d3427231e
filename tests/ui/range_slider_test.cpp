/*
 * Drives a range slider through two drags and checks the messages it sends: one change for the
 * press, one for the move, then the release.
 */
#include "ui/range_slider.h"

#include <gtest/gtest.h>

#include "ui/testing/harness.h"

namespace corvanta::ui {
namespace {

using S = std::string;

TEST(RangeSlider, NearerHandleMovesAndHandlesNeverCross) {
    // 216 wide, 16 high: values 0..100 run from x 8 to x 208.
    auto make = [] {
        RangeSliderSpec s;
        s.min = 0, s.max = 100, s.low = 20, s.high = 60, s.step = 1;
        s.on_change = [](double a, double b) { return std::any(S(std::to_string(int(a)) + "-" + std::to_string(int(b)))); };
        s.on_release = std::any(S("release"));
        return column({range_slider_any(std::move(s)).width(216).id("r")});
    };
    testing::ViewHarness h(make(), {400, 100});
    // Gathers the messages of a whole gesture in order.
    auto seen = [&](std::initializer_list<InputEvent> events) {
        std::vector<S> out;
        for (const auto& e : events) {
            auto m = testing::messages_of<S>(h.input_any(e));
            out.insert(out.end(), m.begin(), m.end());
        }
        return out;
    };
    EXPECT_EQ(seen({PointerPressed{{8 + 100, 8}}, PointerMoved{{8 + 180, 8}}, PointerReleased{{8 + 180, 8}}}),
              (std::vector<S>{"20-50", "20-90", "release"}));  // 50 is nearer the high handle (60)
    // The view is not rebuilt between gestures, so this one starts from 20-60 again. At 2 px a
    // unit, 30 px is 15, nearer the low handle, and 190 px would be 95 but stops at 60.
    EXPECT_EQ(seen({PointerPressed{{8 + 30, 8}}, PointerMoved{{8 + 190, 8}}, PointerReleased{{8 + 190, 8}}}),
              (std::vector<S>{"15-60", "60-60", "release"}));  // the low handle stops at the high one
}

}  // namespace
}  // namespace corvanta::ui
