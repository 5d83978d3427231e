// The animation's placeholder keeps its "Animation" label inside its plate: the label's dark
// casing stops short of the plate's outline, with plate between them. On the 720 px wide square and
// upright files the raised label ran from edge to edge of its plate, its casing over the outline on
// both sides.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

#include "compositor/renders/canvas_registration.h"
#include "look_measures.h"
#include "scenes.h"

namespace corvanta::compositor::headless::animation_placeholder {
namespace {

namespace ls = tools::look_sheet;
using K = measures::OpInk::Kind;

TEST(AnimationPlaceholder, ItsLabelsCasingKeepsInsideThePlatesOutline) {
    renders::register_readout_renders();
    const auto element = measures::element_of(ls::Layout::Cycling, layout::OverlayType::Lottie);
    ASSERT_TRUE(element);
    constexpr ls::Shape shapes[] = {{1920, 1080}, {1080, 1920}, {1080, 1080}, {960, 540}, {720, 720},
                                    {720, 1280},  {540, 960},   {600, 1080},  {540, 540}};
    int labels = 0;
    for (const ls::Shape shape : shapes) {
        const auto W = std::uint32_t(shape.width);
        measures::each_cycling_drawing(*element, shape, [&](const std::string& what, const auto& drawn) {
            if (!drawn) return;
            const auto& ops = drawn->frame->ops();
            const measures::OpInk* label = nullptr;
            const measures::OpInk* outline = nullptr;
            for (const auto& op : ops) {
                if (op.underlay || op.pixels.empty()) continue;
                if (op.kind == K::Text && op.run && op.run->content == "Animation") label = &op;
                if (op.kind == K::Stroke) outline = &op;
            }
            if (!label) return;
            ASSERT_TRUE(outline) << what << ": no outline round the label";
            ++labels;
            const int clear = measures::clear_between(measures::rimmed(ops, *label), outline->pixels, W);
            EXPECT_GE(clear, 1) << what << ": the label's casing stands " << clear << " px from the plate's outline";
        });
    }
    EXPECT_GT(labels, 0) << "no look drew the placeholder's label";
}

}  // namespace
}  // namespace corvanta::compositor::headless::animation_placeholder
