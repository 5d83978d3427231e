#include <gtest/gtest.h>

#include "compositor/layout/overlay_element.h"

namespace corvanta::compositor::layout {
namespace {

TEST(VisibilityWindow, OpacityAt) {
    struct Case {
        VisibilityWindow window;
        double t;
        float expected;
    };
    const VisibilityWindow w{10, 20, 2, 2};
    const Case cases[] = {
        {w, 9.99, 0.0f},
        {w, 10, 0.0f},
        {w, 11, 0.875f},  // halfway in: 1 - 0.5^3
        {w, 12, 1.0f},    // exactly start + fade_in before end
        {w, 15, 1.0f},
        {w, 20, 1.0f},  // the fade-out runs after end
        {w, 21, 0.125f},
        {w, 22, 0.0f},               // exactly end + fade_out
        {{10, 20, 0, 0}, 10, 1.0f},  // no fade-in: jumps to 1 at start
        {{10, 20, 0, 0}, 19.999, 1.0f},
        {{10, 20, 0, 0}, 20, 0.0f},  // no fade-out: drops at end
        // End before start + fade_in: fades in until then, already part-way through the fade-out after.
        {{10, 11, 2, 2}, 11.5, 1.0f - 0.25f * 0.25f * 0.25f},
        {{10, 11, 2, 2}, 12, 0.125f},
        {{10, 11, 2, 2}, 13, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.window.opacity_at(c.t), c.expected, 1e-6f)
            << c.window.start << ".." << c.window.end << " in " << c.window.fade_in << " at " << c.t;
}

}  // namespace
}  // namespace corvanta::compositor::layout
