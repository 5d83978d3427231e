// The sectors table's columns stand clearly apart: on its header line and on each row, every text
// keeps an em of the smaller (three word spaces) at the least from the next, as drawn, so that
// "LAST" and "CURRENT" never read as one heading. In every look, at every shape and on a small
// 960 x 540 frame, at the race's sample, its peak and the fast ring's times, in both unit systems.
#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "compositor/renders/canvas_registration.h"
#include "look_measures.h"
#include "scenes.h"

namespace corvanta::compositor::headless::sector_table {
namespace {

namespace ls = tools::look_sheet;
using K = measures::OpInk::Kind;

struct Race {
    const char* name;
    const ls::Ride& ride;
    bool imperial;
};

TEST(SectorTable, ItsColumnsStandClearlyApart) {
    renders::register_readout_renders();
    constexpr ls::Shape kFrames[] = {ls::kLandscape, ls::kPortrait, ls::kSquare, {960, 540}};
    const Race races[] = {{"sample metric", ls::motorsport_ride(), false},
                          {"sample imperial", ls::motorsport_ride(), true},
                          {"peak imperial", ls::ride_of(ls::Layout::Motorsport, ls::Values::PeakImperial), true},
                          {"fast metric", ls::fast_motorsport_ride(), false}};
    const auto elements = ls::every_element(ls::Layout::Motorsport);
    const auto e = std::find_if(elements.begin(), elements.end(),
                                [](const auto& x) { return x.overlay_type == layout::OverlayType::SectorTimes; });
    ASSERT_NE(e, elements.end());
    int lines = 0;
    for (const ls::Shape shape : kFrames)
        for (std::uint8_t look = 0; look < ls::kLookCount; ++look)
            for (const auto& race : races) {
                const std::string what =
                    fmt::format("{}x{} {} {}", shape.width, shape.height, ls::kLookNames[look], race.name);
                const auto drawn = measures::draw_element(*e, look, race.ride, shape, false, race.imperial);
                ASSERT_TRUE(drawn) << what;
                std::vector<const measures::OpInk*> texts;
                for (const auto& op : drawn->frame->ops())
                    if (op.kind == K::Text && !op.underlay && op.run && !op.pixels.empty()) texts.push_back(&op);
                // Texts side by side on one line, left to right: a line's texts share its middle row.
                const auto middle = [&](const measures::OpInk* t) {
                    const auto b = measures::box_of(*t, shape.width);
                    return (int(b.y0) + int(b.y1)) / 2;
                };
                for (const auto* a : texts) {
                    const measures::OpInk* next = nullptr;
                    const auto ab = measures::box_of(*a, shape.width);
                    for (const auto* b : texts) {
                        const auto bb = measures::box_of(*b, shape.width);
                        if (b == a || bb.x0 < ab.x0 || (bb.x0 == ab.x0 && b < a)) continue;
                        if (!(bb.y0 < ab.y1 && ab.y0 < bb.y1) || std::abs(middle(a) - middle(b)) * 4 > int(ab.y1 - ab.y0))
                            continue;
                        if (!next || bb.x0 < measures::box_of(*next, shape.width).x0) next = b;
                    }
                    if (!next) continue;
                    ++lines;
                    const auto nb = measures::box_of(*next, shape.width);
                    // An em of the smaller: three word spaces, as a table's columns stand.
                    const double least = std::min(a->run->size, next->run->size);
                    EXPECT_GE(double(int(nb.x0) - int(ab.x1)), least)
                        << what << ": " << measures::describe(*a, shape.width) << " and "
                        << measures::describe(*next, shape.width);
                }
            }
    EXPECT_GT(lines, 0) << "the table drew no two texts side by side";
}

}  // namespace
}  // namespace corvanta::compositor::headless::sector_table
