// The parts of the window a partial repaint draws: every changed box is inside one of them, and
// boxes side by side (a readout and the neighbours it moved) are one part, not one each.
#include "ui/window/repaint_areas.h"

#include <gtest/gtest.h>
#include <vector>

namespace corvanta::ui {
namespace {

bool inside(const Rect& in, const Rect& outer) {
    return in.x >= outer.x && in.y >= outer.y && in.right() <= outer.right() && in.bottom() <= outer.bottom();
}

TEST(RepaintAreas, NeighboursJoinAndDistantBoxesStayApart) {
    struct Case {
        const char* name;
        std::vector<Rect> changed;
        std::vector<Rect> parts;
    };
    const Size window{1400, 900};
    const Case cases[] = {
        {"nothing", {}, {}},
        {"one box, to whole pixels", {{10.5f, 20.2f, 100, 50}}, {{10, 20, 101, 51}}},
        {"off the window", {{-50, -50, 20, 20}, {1500, 10, 10, 10}}, {}},
        {"clipped to the window", {{1390, 890, 40, 40}}, {{1390, 890, 10, 10}}},
        {"one inside another", {{0, 0, 200, 200}, {10, 10, 20, 20}}, {{0, 0, 200, 200}}},
        {"a row of neighbours", {{400, 8, 60, 20}, {460, 8, 80, 20}, {540, 8, 300, 20}}, {{400, 8, 440, 20}}},
        {"the preview and the timeline", {{250, 60, 900, 500}, {0, 700, 1400, 150}}, {{250, 60, 900, 500}, {0, 700, 1400, 150}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parts = repaint_areas(c.changed, window);
        EXPECT_EQ(parts, c.parts);
    }
}

TEST(RepaintAreas, ManyScatteredBoxesBecomeOneThatHoldsThemAll) {
    std::vector<Rect> changed;
    for (int i = 0; i < 8; ++i) changed.push_back({static_cast<float>(i * 150), static_cast<float>(i * 100), 20, 20});
    const auto parts = repaint_areas(changed, {1400, 900});
    ASSERT_EQ(parts.size(), 1u);
    for (const Rect& r : changed) EXPECT_TRUE(inside(r, parts[0]));
    // Up to six stay apart.
    changed.resize(6);
    EXPECT_EQ(repaint_areas(changed, {1400, 900}).size(), 6u);
}

}  // namespace
}  // namespace corvanta::ui
