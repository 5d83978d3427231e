// Every text of the default layouts reads in every look at 16:9, 9:16 and 1:1 (legibility_check.h
// holds the rules), and a few layouts that once crowded keep their room.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/source_paths.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "core/text_probe.h"
#include "legibility_check.h"
#include "look_measures.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;
using layout::OverlayType;

using K = measures::OpInk::Kind;

// One picture of the table: a layout in the look at the shape, at one moment in one unit system.
struct Scene {
    std::string name;
    ls::Layout layout;
    const ls::Ride* ride;
    bool imperial;
    bool long_names;
};

// The layout's scenes: both moments in both unit systems, and for the layouts that show them, the
// long ride and long segment names.
std::vector<Scene> scenes(ls::Layout layout) {
    std::vector<Scene> out;
    for (const auto values : ls::kEveryValues)
        out.push_back({fmt::format("{} {}", ls::kLayoutNames[std::size_t(layout)], ls::kValuesNames[std::size_t(values)]), layout,
                       &ls::ride_of(layout, values), ls::imperial(values), false});
    // Far into a long ride the distance and time readouts show more characters; a segment's name
    // comes from the user's ride and may be of any length.
    if (layout == ls::Layout::Cycling) out.push_back({"cycling long ride", ls::Layout::Cycling, &ls::long_ride(), false, false});
    if (layout == ls::Layout::NoTelemetry)
        out.push_back({"segment cards with long names", ls::Layout::NoTelemetry, &ls::cycling_ride(), false, true});
    return out;
}

// The export's renderer, its GPU looks reading the built asset root.
struct LegibilityTest : ::testing::TestWithParam<std::tuple<std::uint8_t, std::size_t, ls::Layout>> {
    void SetUp() override {
        renders::register_readout_renders();
        renders::register_canvas_editing_routines();
        setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    }
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }
};

// Every text of every default layout, at the sample moment and at a long day's peak, in both unit
// systems, as the export draws the whole frame: clear of the other texts and marks, tall enough,
// and standing out from dark, grey and bright footage.
TEST_P(LegibilityTest, EveryTextReadsOverAnyFootage) {
    const auto& [look, shape_index, layout] = GetParam();
    const ls::Shape shape = ls::kShapes[shape_index];
    std::vector<std::string> found;
    for (const auto& scene : scenes(layout)) {
        const auto canvas =
            ls::canvas_for(ls::shown_elements(scene.layout), look, *scene.ride, shape, scene.long_names, scene.imperial);
        const auto frame = legibility::look_at(canvas, *scene.ride, shape);
        ASSERT_TRUE(frame) << scene.name << ": " << frame.error().message;
        for (auto& f : legibility::faults(*frame)) found.push_back(scene.name + ": " + f);
    }
    const std::size_t shown = std::min<std::size_t>(found.size(), 60);
    EXPECT_TRUE(found.empty()) << found.size() << " faults:\n"
                               << fmt::format("{}", fmt::join(found.begin(), found.begin() + std::ptrdiff_t(shown), "\n"));
}

INSTANTIATE_TEST_SUITE_P(DefaultLayouts, LegibilityTest,
                         ::testing::Combine(::testing::Range<std::uint8_t>(0, ls::kLookCount),
                                            ::testing::Range<std::size_t>(0, std::size(ls::kShapes)),
                                            ::testing::ValuesIn(ls::kLayouts)),
                         [](const auto& info) {
                             return fmt::format("{}_{}_{}", ls::kLookNames[std::get<0>(info.param)],
                                                ls::kShapeNames[std::get<1>(info.param)],
                                                ls::kLayoutNames[std::size_t(std::get<2>(info.param))]);
                         });

// The check draws both pictures with one renderer: after a frame with its texts, the GPU looks
// draw the same frame without them while a probe hides them, as a renderer of its own does.
TEST(TextProbe, ARendererThatDrewTheTextsHidesThemNextFrame) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    const auto& ride = ls::cycling_ride();
    const std::uint8_t apex = 9;
    ASSERT_STREQ(ls::kLookNames[apex], "apex");
    const auto canvas = ls::canvas_for(ls::shown_elements(ls::Layout::Cycling), apex, ride, ls::kSquare);
    const auto seen = legibility::look_at(canvas, ride, ls::kSquare);
    ASSERT_TRUE(seen) << seen.error().message;
    struct Hiding final : text_probe::Probe {
        void drawn(text_probe::DrawnText) override {}
    } hiding;
    hiding.hide = true;
    Result<ls::Picture> alone = tl::unexpected(Error{"not drawn"});
    {
        const text_probe::Scope scope(hiding);
        alone = ls::render("without texts", canvas, ride, ls::kSquare);
    }
    ASSERT_TRUE(alone) << alone.error().message;
    ASSERT_EQ(alone->rgba.size(), seen->without.size());
    std::size_t differ = 0, texts = 0;
    for (std::size_t i = 0; i < seen->without.size(); ++i) differ += alone->rgba[i] != seen->without[i];
    for (const auto& t : seen->texts) texts += t.from_pixels;
    EXPECT_LT(differ, 100u) << "the second picture is not the frame without its texts";
    EXPECT_GT(texts, 0u) << "no GPU text came and went with the probe";
    unsetenv("KELVO_ASSETS_DIR");
}

// The no-telemetry layout's result card in the segmented-LED look, drawn alone.
std::optional<measures::ElementDrawing> led_result_card(ls::Shape shape) {
    const auto elements = ls::every_element(ls::Layout::NoTelemetry);
    const auto result = std::find_if(elements.begin(), elements.end(),
                                     [](const auto& e) { return e.overlay_type == OverlayType::SegmentResult; });
    if (result == elements.end()) return std::nullopt;
    return measures::draw_element(*result, 2, ls::cycling_ride(), shape);
}

// The LED result card without statistics to show stands its lines in the middle of the room
// above its band, not crowded at its top over an empty half.
TEST(LedResultCard, WithoutStatisticsItsLinesStandInTheMiddle) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    for (const ls::Shape shape : ls::kShapes) {
        SCOPED_TRACE(fmt::format("{}x{}", shape.width, shape.height));
        const auto drawn = led_result_card(shape);
        ASSERT_TRUE(drawn);
        const auto& ops = drawn->frame->ops();
        const measures::OpInk* card = nullptr;
        for (const auto& op : ops)
            if (op.kind == K::Fill && !op.underlay && (!card || op.pixels.size() > card->pixels.size())) card = &op;
        ASSERT_TRUE(card);
        std::uint32_t first = ~0u, last = 0, band = 0;
        for (const auto& w : measures::words(ops)) {
            const auto b = measures::box_of(w, shape.width);
            if (w.run && w.run->content == "PERSONAL BEST") {
                band = b.y0;
                continue;
            }
            first = std::min(first, b.y0), last = std::max(last, b.y1);
        }
        ASSERT_GT(band, last);
        const double above = double(first) - measures::box_of(*card, shape.width).y0, below = double(band) - last;
        EXPECT_LT(below, 2.0 * above + 10.0)
            << "lines end " << below << " px above the band, start " << above << " px below the top";
    }
}

// The LED result card's badge (a disc with a trophy) stands a clear gap before its headline at
// every shape, where the card is drawn larger to stay legible.
TEST(LedResultCard, TheBadgeKeepsClearOfTheHeadline) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    for (const ls::Shape shape : ls::kShapes) {
        SCOPED_TRACE(fmt::format("{}x{}", shape.width, shape.height));
        const auto drawn = led_result_card(shape);
        ASSERT_TRUE(drawn);
        const auto& ops = drawn->frame->ops();
        const auto words = measures::words(ops);
        const auto headline =
            std::find_if(words.begin(), words.end(), [](const auto& w) { return w.run && w.run->content == "PERSONAL RECORD"; });
        ASSERT_NE(headline, words.end());
        const auto h = measures::box_of(*headline, shape.width);
        int badges = 0;
        for (const auto& op : ops) {
            if (op.run || op.kind != K::Fill || op.pixels.empty()) continue;
            const auto b = measures::box_of(op, shape.width);
            // Beside the headline, before it: the disc and the trophy on it.
            if (b.y1 <= h.y0 || b.y0 >= h.y1 || b.x0 >= h.x0 || b.x1 - b.x0 > h.y1 - h.y0 + 20) continue;
            ++badges;
            EXPECT_GE(int(h.x0) - int(b.x1), 4)
                << measures::describe(op, shape.width) << " before " << measures::describe(*headline, shape.width);
        }
        EXPECT_GT(badges, 0) << "no badge drawn before the headline";
    }
}

// Every card's texts (the readouts' plates, the segment cards') keep a clear gap from its sides in
// every shape, where a small frame raises the texts to stay legible, the long names fitted.
struct CardSidesTest : ::testing::TestWithParam<std::uint8_t> {
    void SetUp() override {
        renders::register_readout_renders();
        renders::register_canvas_editing_routines();
    }
};

TEST_P(CardSidesTest, TheirTextsKeepClearOfTheirCardsSides) {
    const std::uint8_t look = GetParam();
    const auto elements = ls::every_element(ls::Layout::NoTelemetry);
    for (const ls::Shape shape : ls::kShapes)
        for (const bool long_names : {false, true})
            for (const auto& e : elements) {
                SCOPED_TRACE(fmt::format("{}x{} {} names, {}", shape.width, shape.height, long_names ? "long" : "short",
                                         layout::stored_name(e.overlay_type)));
                const auto drawn = measures::draw_element(e, look, ls::cycling_ride(), shape, long_names);
                if (!drawn) continue;
                const auto& ops = drawn->frame->ops();
                const measures::OpInk* card = nullptr;
                for (const auto& op : ops)
                    if (op.kind == K::Fill && !op.underlay && (!card || op.pixels.size() > card->pixels.size())) card = &op;
                if (!card) continue;
                const auto c = measures::box_of(*card, shape.width);
                for (const auto& w : measures::words(ops)) {
                    const auto b = measures::box_of(w, shape.width);
                    if (b.x0 < c.x0 || b.x1 > c.x1 || b.y0 < c.y0 || b.y1 > c.y1) continue;  // not on the card
                    EXPECT_GE(std::min(int(b.x0) - int(c.x0), int(c.x1) - int(b.x1)), 4)
                        << measures::describe(w, shape.width) << " at the side of " << measures::describe(*card, shape.width);
                }
            }
}

INSTANTIATE_TEST_SUITE_P(EveryLook, CardSidesTest, ::testing::Range<std::uint8_t>(0, ls::kLookCount),
                         [](const auto& info) { return std::string(ls::kLookNames[info.param]); });

// Time in Zones drawn larger to stay legible spaces its lines by the drawn sizes: the title clear
// of the first row, the glowing bar of the current zone clear of its time.
TEST(TimeInZonesCard, TheTitleAndTheCurrentBarKeepApartFromTheRows) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    const auto elements = ls::every_element(ls::Layout::Cycling);
    const auto zones =
        std::find_if(elements.begin(), elements.end(), [](const auto& e) { return e.overlay_type == OverlayType::TimeInZones; });
    ASSERT_NE(zones, elements.end());
    for (const std::uint8_t look : {0, 1, 2})
        for (const ls::Shape shape : ls::kShapes) {
            SCOPED_TRACE(fmt::format("{} {}x{}", ls::kLookNames[look], shape.width, shape.height));
            const auto drawn = measures::draw_element(*zones, look, ls::cycling_ride(), shape);
            ASSERT_TRUE(drawn);
            const auto& ops = drawn->frame->ops();
            const auto words = measures::words(ops);
            const auto word = [&](std::string_view content, bool last) {
                const measures::OpInk* found = nullptr;
                for (const auto& w : words)
                    if (w.run && w.run->content == content && (last || !found)) found = &w;
                return found;
            };
            const auto* title = word("TIME IN ZONES", false);
            const auto* first_row = word("Z1", false);
            ASSERT_TRUE(title && first_row);
            EXPECT_LE(measures::box_of(*title, shape.width).y1 + 2, measures::box_of(*first_row, shape.width).y0)
                << measures::describe(*title, shape.width) << " over " << measures::describe(*first_row, shape.width);
            // The ride spends every second in Z7: its time is the total, drawn last.
            const measures::OpInk* z7_time = nullptr;
            for (const auto& w : words)
                if (w.run && w.run->content.find(':') != std::string::npos) z7_time = &w;
            ASSERT_TRUE(z7_time);
            const auto t = measures::box_of(*z7_time, shape.width);
            for (std::size_t i = 0; i < ops.size(); ++i) {
                const auto& op = ops[i];
                if (op.run || op.kind != K::Fill || op.pixels.empty()) continue;
                const auto b = measures::box_of(op, shape.width);
                if (b.y1 <= t.y0 || b.y0 >= t.y1 || b.x0 >= t.x0 || b.x1 > t.x1) continue;  // not beside it, or its plate
                EXPECT_LE(b.x1 + 4, t.x0) << measures::describe(op, shape.width) << " meets "
                                          << measures::describe(*z7_time, shape.width);
            }
        }
}

// The G-force dial's title keeps a space above the scale at the outer ring's top, drawn larger to
// stay legible, at every shape: 4 px, as each carries a dark outline a pixel wide.
TEST(GForceDial, TheTitleKeepsASpaceAboveTheScale) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    const auto elements = ls::every_element(ls::Layout::Motorsport);
    const auto g =
        std::find_if(elements.begin(), elements.end(), [](const auto& e) { return e.overlay_type == OverlayType::GForce; });
    ASSERT_NE(g, elements.end());
    int dials = 0;
    for (std::uint8_t look = 0; look < ls::kLookCount; ++look)
        for (const ls::Shape shape : ls::kShapes) {
            SCOPED_TRACE(fmt::format("{} {}x{}", ls::kLookNames[look], shape.width, shape.height));
            const auto drawn = measures::draw_element(*g, look, ls::motorsport_ride(), shape);
            ASSERT_TRUE(drawn);
            const auto words = measures::words(drawn->frame->ops());
            const measures::OpInk *title = nullptr, *scale = nullptr;
            for (const auto& w : words) {
                if (w.run->content == "G-FORCE") title = &w;
                // The scale's upper label: the higher of the two.
                if (w.run->content == "1.5 g" &&
                    (!scale || measures::box_of(w, shape.width).y0 < measures::box_of(*scale, shape.width).y0))
                    scale = &w;
            }
            // The looks without a scale at the ring's top.
            if (!title || !scale) continue;
            ++dials;
            const auto t = measures::box_of(*title, shape.width), s = measures::box_of(*scale, shape.width);
            EXPECT_GE(int(s.y0) - int(t.y1), 4)
                << measures::describe(*title, shape.width) << " over " << measures::describe(*scale, shape.width);
        }
    EXPECT_GT(dials, 0) << "no look drew the dial's title and scale";
}

}  // namespace
}  // namespace corvanta::compositor::headless
