// The sectors table's columns stand clearly apart: on its header line and on each row, every text
// keeps an em of the smaller (three word spaces) at the least from the next, as drawn, so that
// "LAST" and "CURRENT" never read as one heading. In every look, at every shape and on a small
// 960 x 540 frame, at the race's sample, its peak and the fast ring's times, in both unit systems.
// Its placeholders read wherever the table falls on the pixels, and as the motorsport layout
// ships, the table stands a reader's gap below the lap timer.
#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "compositor/renders/canvas_registration.h"
#include "export_drawing.h"
#include "legibility_check.h"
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

constexpr ls::Shape kShapes[] = {ls::kLandscape, ls::kPortrait, ls::kSquare, {960, 540}};
constexpr const char* kShapeNames[] = {"landscape", "portrait", "square", "small"};

struct MotorsportTimers : DrawsAsExported<::testing::TestWithParam<std::size_t>> {};

// A time not yet run reads "--": one thin stroke, which falling between two pixel rows left each
// at half its colour, 2.1-2.5:1 over the plate. At every quarter of a pixel the table may stand at,
// in every look, at the sample and the peak in both unit systems, every text of the table reads
// (legibility_check.h: 3:1 over dark, grey and bright footage, clear and tall enough).
TEST_P(MotorsportTimers, TheSectorTablesPlaceholdersReadWhereverItFallsOnThePixels) {
    const ls::Shape shape = kShapes[GetParam()];
    const auto table = measures::element_of(ls::Layout::Motorsport, layout::OverlayType::SectorTimes);
    ASSERT_TRUE(table);
    for (std::uint8_t look = 0; look < ls::kLookCount; ++look)
        for (const auto values : ls::kEveryValues)
            for (int quarter = 0; quarter < 4; ++quarter) {
                SCOPED_TRACE(fmt::format("{} {} moved {}/4 px down", ls::kLookNames[look], ls::kValuesNames[std::size_t(values)],
                                         quarter));
                auto e = *table;
                e.position.y += float(quarter) / 4.0f / float(shape.height);
                const auto& ride = ls::ride_of(ls::Layout::Motorsport, values);
                const auto canvas = ls::canvas_for({e}, look, ride, shape, false, ls::imperial(values));
                const auto frame = legibility::look_at(canvas, ride, shape);
                ASSERT_TRUE(frame) << frame.error().message;
                ASSERT_TRUE(std::any_of(frame->texts.begin(), frame->texts.end(), [](const auto& t) { return t.content == "--"; }))
                    << "the ride leaves no sector time to come";
                for (const auto& f : legibility::faults(*frame)) ADD_FAILURE() << f;
            }
}

// The pixels of the element drawn alone where the layout ships it, as the export draws it: the box
// of its ink (coverage of a sixth or more, past glow and shadow), ends exclusive.
drawing::PixelBox ink_of(const layout::OverlayElement& e, std::uint8_t look, const ls::Ride& ride, ls::Shape shape,
                         bool imperial) {
    const auto picture = ls::render("alone", ls::canvas_for({e}, look, ride, shape, false, imperial), ride, shape);
    EXPECT_TRUE(picture) << (picture ? "" : picture.error().message);
    drawing::PixelBox b{std::uint32_t(shape.width), std::uint32_t(shape.height), 0, 0};
    if (!picture) return b;
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x)
            if (picture->rgba[(std::size_t(y) * std::size_t(shape.width) + std::size_t(x)) * 4 + 3] >= 40)
                b = {std::min(b.x0, std::uint32_t(x)), std::min(b.y0, std::uint32_t(y)), std::max(b.x1, std::uint32_t(x + 1)),
                     std::max(b.y1, std::uint32_t(y + 1))};
    return b;
}

// Drawn small, the lap timer grows to keep its texts legible: on a 960 x 540 file its card reached
// a row into the sectors table's under it. The table's ink stands 4 px or more below the timer's
// at every shape, in every look, at the sample and the peak in both unit systems.
TEST_P(MotorsportTimers, TheSectorTableStandsAReadersGapBelowTheLapTimer) {
    const ls::Shape shape = kShapes[GetParam()];
    const auto timer = measures::element_of(ls::Layout::Motorsport, layout::OverlayType::LapTimer);
    const auto table = measures::element_of(ls::Layout::Motorsport, layout::OverlayType::SectorTimes);
    ASSERT_TRUE(timer && table);
    for (std::uint8_t look = 0; look < ls::kLookCount; ++look)
        for (const auto values : ls::kEveryValues) {
            SCOPED_TRACE(fmt::format("{} {}", ls::kLookNames[look], ls::kValuesNames[std::size_t(values)]));
            const auto& ride = ls::ride_of(ls::Layout::Motorsport, values);
            const auto above = ink_of(*timer, look, ride, shape, ls::imperial(values));
            const auto below = ink_of(*table, look, ride, shape, ls::imperial(values));
            ASSERT_TRUE(above.x0 < above.x1 && below.x0 < below.x1) << "an element drew nothing";
            ASSERT_TRUE(above.x0 < below.x1 && below.x0 < above.x1) << "the table no longer stands under the timer";
            EXPECT_GE(int(below.y0) - int(above.y1), 4)
                << "the timer's ink ends at row " << above.y1 << ", the table's starts at row " << below.y0;
        }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, MotorsportTimers, ::testing::Range<std::size_t>(0, std::size(kShapes)),
                         [](const auto& info) { return std::string(kShapeNames[info.param]); });

}  // namespace
}  // namespace corvanta::compositor::headless::sector_table
