#include "compositor/renders/row_keep_clear.h"

#include <gtest/gtest.h>
#include <vector>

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

// A readout of a bottom corner's row on a 960 x 540 file, beside an instrument centred on that
// edge: where its ink stands after row_step, for the neighbours as drawn.
struct BackCase {
    const char* name;
    layout::Anchor corner;
    RectF ink;                   // its own, where it is laid out
    std::vector<RectF> nearer;   // its row neighbours nearer the corner
    std::vector<RectF> farther;  // readouts farther from the corner, drawn standing
    float x;                     // where its ink starts once stepped
};

TEST(RowStep, ARowTooLongBesideACentredInstrumentStepsBackAsOne) {
    const RectF instrument{368.0f, 356.0f, 226.0f, 163.0f};
    const RectF home{206.0f, 376.0f, 93.0f, 24.0f}, left{287.0f, 376.0f, 85.0f, 24.0f};
    // A speed dial's box in the corner under the row, and one whose top reaches beside it.
    const RectF dial_below{28.8f, 405.0f, 172.8f, 118.0f}, dial_beside{28.8f, 399.0f, 172.8f, 124.0f};
    const BackCase cases[] = {
        {"fits beside it", layout::Anchor::BottomLeft, {287.0f, 376.0f, 77.0f, 24.0f}, {}, {}, 287.0f},
        {"steps back a word's space clear of it", layout::Anchor::BottomLeft, left, {}, {}, 279.0f},
        // Stepped clear of its neighbour onto the instrument, it has no place clear of both.
        {"stays where its neighbour leaves it", layout::Anchor::BottomLeft, left, {home}, {}, 303.0f},
        {"gives way to the one beyond it", layout::Anchor::BottomLeft, home, {}, {left}, 182.0f},
        {"gives way over a dial below its row", layout::Anchor::BottomLeft, home, {dial_below}, {left}, 182.0f},
        {"keeps clear of a dial beside it", layout::Anchor::BottomLeft, home, {dial_beside}, {left}, 206.0f},
        {"mirrored in the right corner", layout::Anchor::BottomRight, {596.0f, 376.0f, 80.0f, 24.0f}, {}, {}, 598.0f},
        {"the one beyond on another row", layout::Anchor::BottomLeft, home, {}, {{287.0f, 300.0f, 85.0f, 24.0f}}, 206.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drawing::InkExtent frame{{960.0f, 540.0f}};
        auto readout = layout::OverlayElement::create(layout::OverlayType::DistanceLeft);
        readout.anchor = c.corner;
        const RowBehind behind{{instrument}, c.farther, c.nearer};
        const RectF at = row_step(
            frame, readout, c.ink, c.nearer,
            [&](drawing::DrawTarget& probe, const RectF& r) {
                probe.fill(drawing::Path::rectangle({r.x, r.y, r.w, r.h}), {1.0f, 1.0f, 1.0f, 1.0f});
            },
            behind);
        EXPECT_FLOAT_EQ(at.x, c.x);
    }
}

}  // namespace
}  // namespace corvanta::compositor::renders
