// A readout's texts set one above the other (a value over its unit or its label, a label over its
// unit) keep a clear gap, between them and from the foot of their card, as the export draws them
// at 16:9, 9:16 and 1:1, at the long day's peak in imperial units, where small cards raise their
// texts to stay legible: 4 px, as each carries a dark outline about a pixel wide.
#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "compositor/renders/canvas_registration.h"
#include "look_measures.h"
#include "scenes.h"

namespace corvanta::compositor::headless::stacked_texts {
namespace {

namespace ls = tools::look_sheet;
using layout::OverlayType;
using K = measures::OpInk::Kind;

constexpr int kLeastGap = 4;

struct Stack {
    const char* look;
    OverlayType kind;
    const char* upper;
    const char* lower;
};

std::uint8_t look_index(std::string_view name) {
    for (std::uint8_t i = 0; i < ls::kLookCount; ++i)
        if (name == ls::kLookNames[i]) return i;
    return 0;
}

const measures::OpInk* text_op(const std::vector<measures::OpInk>& ops, std::string_view content) {
    for (const auto& op : ops)
        if (op.kind == K::Text && op.run && op.run->content == content && !op.pixels.empty()) return &op;
    return nullptr;
}

struct StackedTextsTest : ::testing::TestWithParam<std::size_t> {
    void SetUp() override { renders::register_readout_renders(); }
};

TEST_P(StackedTextsTest, AValueOrLabelAndTheUnitUnderItKeepAGap) {
    const ls::Shape shape = ls::kShapes[GetParam()];
    const Stack stacks[] = {
        {"race_broadcast", OverlayType::VerticalSpeed, "-0.2", "FT/S"},
        {"race_broadcast", OverlayType::DistanceHome, "6.1", "MI"},
        {"race_broadcast", OverlayType::Elevation, "11376", "FT"},
        {"race_broadcast", OverlayType::Cadence, "105", "RPM"},
        {"gradient_ring", OverlayType::Cadence, "CAD", "rpm"},
        {"gradient_ring", OverlayType::Elevation, "ELEV", "ft"},
        {"gradient_ring", OverlayType::HeartRate, "HR", "bpm"},
        {"cyberpunk", OverlayType::DistanceHome, "6.1", "HOME"},
        {"cyberpunk", OverlayType::Cadence, "105", "CAD"},
        {"cyberpunk", OverlayType::HeartRate, "171", "HR"},
    };
    const auto elements = ls::every_element(ls::Layout::Cycling);
    for (const auto& s : stacks) {
        SCOPED_TRACE(fmt::format("{} {} over {}", s.look, s.upper, s.lower));
        const auto e = std::find_if(elements.begin(), elements.end(), [&](const auto& x) { return x.overlay_type == s.kind; });
        ASSERT_NE(e, elements.end());
        const auto drawn = measures::draw_element(*e, look_index(s.look), ls::peak_ride(), shape, false, true);
        ASSERT_TRUE(drawn);
        const auto& ops = drawn->frame->ops();
        const auto* upper = text_op(ops, s.upper);
        const auto* lower = text_op(ops, s.lower);
        ASSERT_TRUE(upper && lower) << "the readout drew no " << s.upper << " or no " << s.lower;
        const auto room = measures::room_between(*upper, *lower, shape.width);
        const auto a = measures::box_of(*upper, shape.width), b = measures::box_of(*lower, shape.width);
        // Corner to corner they cannot meet; boxes that overlap both ways do.
        const bool apart_both_ways = (a.y1 <= b.y0 || b.y1 <= a.y0) && (a.x1 <= b.x0 || b.x1 <= a.x0);
        if (!apart_both_ways) {
            ASSERT_TRUE(room) << measures::describe(*upper, shape.width) << " overlaps "
                              << measures::describe(*lower, shape.width);
            EXPECT_GE(*room, kLeastGap) << measures::describe(*upper, shape.width) << " over "
                                        << measures::describe(*lower, shape.width);
        }
        // A card behind them (the largest fill under both) keeps the lower text off its edge.
        const measures::OpInk* card = nullptr;
        for (const auto& op : ops)
            if (op.kind == K::Fill && (!card || op.pixels.size() > card->pixels.size())) card = &op;
        if (!card) continue;
        const auto c = measures::box_of(*card, shape.width);
        if (!(c.x0 <= b.x0 && b.x1 <= c.x1 && c.y0 <= b.y0 && b.y1 <= c.y1)) continue;
        EXPECT_GE(int(c.y1) - int(b.y1), kLeastGap)
            << measures::describe(*lower, shape.width) << " at the foot of " << measures::describe(*card, shape.width);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, StackedTextsTest, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return ls::kShapeNames[info.param]; });

}  // namespace
}  // namespace corvanta::compositor::headless::stacked_texts
