#include "compositor/renders/row_keep_clear.h"

#include <gtest/gtest.h>

#include "compositor/drawing/ink_extent.h"
#include "compositor/drawing/path.h"

namespace corvanta::compositor::renders {
namespace {

using drawing::RectF;

// A readout in the top-right corner, left of its neighbour, whose ink reaches `width` px from its
// rect's left: its figures grow and shrink as the ride goes on.
struct Row {
    drawing::InkExtent frame{{720.0f, 720.0f}};
    layout::OverlayElement readout = [] {
        auto e = layout::OverlayElement::create(layout::OverlayType::Elevation);
        e.anchor = layout::Anchor::TopRight;
        return e;
    }();
    RectF rect{540.0f, 14.0f, 72.0f, 29.0f};
    RectF neighbour{605.0f, 14.0f, 100.0f, 29.0f};

    // Where the readout's ink stands once it has stepped clear, drawing that wide.
    RectF stepped(float width) {
        const RectF neighbours[] = {neighbour};
        const RectF at = row_step(frame, readout, rect, neighbours, [&](drawing::DrawTarget& probe, const RectF& r) {
            probe.fill(drawing::Path::rectangle({r.x, r.y + 4.0f, width, 20.0f}), {1.0f, 1.0f, 1.0f, 1.0f});
        });
        return {at.x, at.y + 4.0f, width, 20.0f};
    }
};

// Each value finds its own step, whatever the figures before it were: a step kept from a narrower
// value left a wider one on its neighbour, and one kept from a wider value left a narrower one
// farther off than it needs, so threads that drew other values first drew the same frame apart.
TEST(RowStep, EachValueStepsClearByItsOwnInk) {
    constexpr float kGap = 4.0f;  // a word's space at 1080 lines
    Row row;
    for (const float width : {66.0f, 70.5f, 66.0f, 62.0f, 70.5f}) {
        const RectF ink = row.stepped(width);
        SCOPED_TRACE(testing::Message() << "ink " << width << " px wide");
        EXPECT_LE(ink.x + ink.w + kGap, row.neighbour.x) << "reaches its neighbour";
        EXPECT_GT(ink.x + ink.w + kGap + 1.0f, row.neighbour.x) << "stands farther off than a step needs";
    }
}

}  // namespace
}  // namespace corvanta::compositor::renders
