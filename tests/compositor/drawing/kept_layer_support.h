#pragma once
// Checking a drawing that keeps parts from frame to frame against the same drawing made afresh.
#include <cstdint>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>
#include <vector>

#include "compositor/drawing/pixel_support.h"

namespace corvanta::compositor::drawing::testing {

// Draws each of `steps` in turn, as kept layers give it, and expects the pixels a thread of its own
// (which has kept nothing) draws afresh. With `fades` each step is a tenth dimmer than the one before.
template <typename Steps, typename Draw>
void expect_each_step_as_drawn_afresh(const Steps& steps, const Draw& draw, float opacity, bool fades, std::uint32_t width) {
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const float o = fades ? opacity * (1.0f - 0.1f * static_cast<float>(i)) : opacity;
        std::vector<std::uint8_t> afresh;
        std::thread([&] { afresh = draw(steps[i], o); }).join();
        EXPECT_EQ(differences(draw(steps[i], o), afresh, width), "");
    }
}

}  // namespace corvanta::compositor::drawing::testing
