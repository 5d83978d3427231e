// The compass's texts (the card's letters, the heading's degrees and its point under them) stand a
// reader's gap apart with their rims, the outline and the dark casing round each letter included:
// 4 px at 1080 lines, in every look's dial, at every shape and on a small 960 x 540 frame, at
// every value set ("75°" and its "E" stood with their rims 2 px apart).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "compositor/renders/canvas_registration.h"
#include "look_measures.h"
#include "scenes.h"

namespace corvanta::compositor::headless::compass_texts {
namespace {

namespace ls = tools::look_sheet;
using K = measures::OpInk::Kind;

using measures::rimmed;

using measures::clear_between;

TEST(CompassTexts, StandAReadersGapApartRimsIncluded) {
    renders::register_readout_renders();
    constexpr ls::Shape kFrames[] = {ls::kLandscape, ls::kPortrait, ls::kSquare, {960, 540}};
    const auto c = measures::element_of(ls::Layout::Cycling, layout::OverlayType::Compass);
    ASSERT_TRUE(c);
    auto element = *c;
    element.visible = true;
    int pairs = 0;
    for (const ls::Shape shape : kFrames) {
        const auto W = std::uint32_t(shape.width);
        const int least_gap = measures::readers_gap(shape.width, shape.height);
        measures::each_cycling_drawing(element, shape, [&](const std::string& what, const auto& drawn) {
            ASSERT_TRUE(drawn) << what;
            const auto& ops = drawn->frame->ops();
            std::vector<const measures::OpInk*> texts;
            for (const auto& op : ops)
                if (op.kind == K::Text && !op.underlay && op.run && !op.pixels.empty()) texts.push_back(&op);
            std::vector<std::vector<std::uint32_t>> rims;
            for (const auto* t : texts) rims.push_back(rimmed(ops, *t));
            for (std::size_t i = 0; i < texts.size(); ++i)
                for (std::size_t j = i + 1; j < texts.size(); ++j) {
                    // Boxes farther apart than the gap cannot hold ink nearer.
                    const auto a = measures::box_of(*texts[i], shape.width), b = measures::box_of(*texts[j], shape.width);
                    const int across = std::max(int(b.x0) - int(a.x1), int(a.x0) - int(b.x1));
                    const int down = std::max(int(b.y0) - int(a.y1), int(a.y0) - int(b.y1));
                    if (std::max(across, down) > least_gap + 8) continue;
                    ++pairs;
                    const int clear = clear_between(rims[i], rims[j], W);
                    if (std::getenv("COMPASS_DUMP"))
                        fmt::print("{} '{}' '{}' {}\n", what, texts[i]->run->content, texts[j]->run->content, clear);
                    EXPECT_GE(clear, least_gap) << what << ": " << measures::describe(*texts[i], shape.width) << " and "
                                                << measures::describe(*texts[j], shape.width) << ", rims included";
                }
        });
    }
    EXPECT_GT(pairs, 0) << "no two of the compass's texts stood near each other";
}

}  // namespace
}  // namespace corvanta::compositor::headless::compass_texts
