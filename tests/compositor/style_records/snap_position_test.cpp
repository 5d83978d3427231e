/*
 * Runs snap_position over a table of positions and checks where each lands, which guide is
 * reported and whether it counts as snapped. Guides are tried before the grid, and a position that
 * meets neither is clamped to 0..1. Only the x axis receives guides, so the y axis must never
 * report one.
 */
#include <gtest/gtest.h>
#include <vector>

#include "compositor/style_records/snap_config.h"

namespace corvanta::compositor::style {
namespace {

TEST(SnapPosition, GuidesGridAndClamp) {
    struct Case {
        const char* name;
        SnapConfig config;
        float x;
        std::vector<float> guides;
        float expected;
        std::optional<float> guide;
        bool snapped;
    };
    const SnapConfig on{true, 0.05f, 0.02f, true};
    const SnapConfig no_grid{true, 0.0f, 0.02f, true};
    const Case cases[] = {
        {"guide within the threshold", on, 0.508f, {0.5f}, 0.5f, 0.5f, true},
        {"exactly the threshold from a guide", {true, 0.0f, 0.25f, true}, 0.75f, {0.5f}, 0.75f, std::nullopt, false},
        {"exactly the threshold from a grid line", {true, 0.5f, 0.25f, true}, 0.75f, {}, 1.0f, std::nullopt, true},
        {"first of two equal guides", on, 0.5f, {0.49f, 0.51f}, 0.49f, 0.49f, true},
        {"guide wins over a nearer grid line", on, 0.101f, {0.115f}, 0.115f, 0.115f, true},
        {"outside 0..1 snapping nowhere is clamped", no_grid, 1.7f, {}, 1.0f, std::nullopt, false},
        {"below 0 is clamped", no_grid, -0.3f, {}, 0.0f, std::nullopt, false},
        {"disabled returns the value unchanged", {false, 0.05f, 0.02f, true}, 1.7f, {1.0f}, 1.7f, std::nullopt, false},
        {"no guide within 0.01", {true, 0.05f, 0.01f, true}, 0.5125f, {0.5f, 0.525f}, 0.5125f, std::nullopt, false},
    };
    for (const auto& c : cases) {
        // The same coordinate goes to both axes, but the y guide list is empty.
        const SnapResult r = c.config.snap_position(c.x, c.x, c.guides, {});
        EXPECT_NEAR(r.position.first, c.expected, 1e-6) << c.name;
        EXPECT_EQ(r.guide_x, c.guide) << c.name;
        EXPECT_EQ(r.snapped_x, c.snapped) << c.name;
        EXPECT_FALSE(r.guide_y) << c.name;  // the y axis had no guides
    }
}

}  // namespace
}  // namespace corvanta::compositor::style
