// The offline map's "Offline" badge stands clear of the route: a reader's gap (4 px at 1080 lines)
// between its plate and the route's stroke, casing included. On a small map at 9:16 and 1:1 the
// badge, raised to stay legible, stood over the route's rise at the top corner.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

#include "compositor/renders/canvas_registration.h"
#include "look_measures.h"
#include "scenes.h"

namespace corvanta::compositor::headless::offline_badge {
namespace {

namespace ls = tools::look_sheet;
using K = measures::OpInk::Kind;

TEST(OfflineMapBadge, StandsAReadersGapFromTheRoute) {
    renders::register_readout_renders();
    const auto m = measures::element_of(ls::Layout::Cycling, layout::OverlayType::TileMap);
    ASSERT_TRUE(m);
    int badges = 0;
    for (const ls::Shape shape : ls::kShapes) {
        const int W = shape.width;
        const int least_gap = measures::readers_gap(shape.width, shape.height);
        measures::each_cycling_drawing(*m, shape, [&](const std::string& what, const auto& drawn) {
            if (!drawn) return;  // a look whose map the GPU draws
            const auto& ops = drawn->frame->ops();
            const measures::OpInk* word = nullptr;
            for (const auto& op : ops)
                if (op.kind == K::Text && !op.underlay && op.run && op.run->content == "Offline" && !op.pixels.empty())
                    word = &op;
            if (!word) return;
            // The plate: the smallest fill holding the word.
            const auto t = measures::box_of(*word, W);
            const measures::OpInk* plate = nullptr;
            for (const auto& op : ops) {
                if (op.kind != K::Fill || op.underlay || op.pixels.empty()) continue;
                const auto b = measures::box_of(op, W);
                if (b.x0 <= t.x0 && b.y0 <= t.y0 && t.x1 <= b.x1 && t.y1 <= b.y1 &&
                    (!plate || op.pixels.size() < plate->pixels.size()))
                    plate = &op;
            }
            ASSERT_TRUE(plate) << what << ": no plate under the badge's word";
            ++badges;
            const auto p = measures::box_of(*plate, W);
            int clear = 1 << 20;
            for (const auto& op : ops) {
                if (op.kind != K::Stroke) continue;
                for (const auto px : op.pixels) {
                    const int x = int(px) % W, y = int(px) / W;
                    const int dx = std::max({int(p.x0) - x, x - (int(p.x1) - 1), 0});
                    const int dy = std::max({int(p.y0) - y, y - (int(p.y1) - 1), 0});
                    clear = std::min(clear, std::max(dx, dy) - 1);
                }
            }
            EXPECT_GE(clear, least_gap) << what << ": the route stands " << clear << " px from " << measures::describe(*plate, W);
        });
    }
    EXPECT_GT(badges, 0) << "no look drew the offline badge";
}

}  // namespace
}  // namespace corvanta::compositor::headless::offline_badge
