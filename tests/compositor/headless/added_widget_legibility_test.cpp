// A widget the user adds from the Add Overlay drawer comes at the drawer's own size: a small share
// of the frame's width, so at 9:16 and 1:1 a table or card is only some 50-100 px tall and its texts
// are drawn larger to stay legible. Drawn in every look at 16:9, 9:16 and 1:1 as the export draws
// it, far into a long ride, each such widget keeps every value whole, no two texts running into each
// other, none touching a bar, and every text on its panel and tall enough.
#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/edits/overlay_edits.h"
#include "compositor/overlay_records/kelvo_records.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "look_measures.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;
using layout::OverlayType;
using K = measures::OpInk::Kind;

constexpr float kLeastCapHeight = 9.0f;
constexpr ls::Shape kSquare{1080, 1080};
constexpr ls::Shape kAddedShapes[] = {ls::kLandscape, ls::kPortrait, kSquare};

// The element Add Overlay places for the kind on a layout without one.
layout::OverlayElement added(OverlayType kind) {
    app::Document document;
    document.overlay.layout = layout::OverlayLayout::empty();
    app::edits::DocumentEdit edit(document, std::nullopt, 0.0, [](std::string_view, bool) { return true; });
    const auto id = app::edits::add_overlay(edit, kind);
    const auto& elements = document.overlay.layout.elements;
    const auto e = std::find_if(elements.begin(), elements.end(), [&](const auto& x) { return x.id == id; });
    return e != elements.end() ? *e : layout::OverlayElement::create(kind);
}

struct Case {
    OverlayType kind;
    bool motorsport;     // drawn from the four laps of the ring, else the long cycling ride
    const char* values;  // texts that must be drawn whole, in every look that draws them
    const char* looks = "";  // the looks it is drawn in, when not every look
};

// The segment cards carry the long names a user's segments may have.
constexpr Case kCases[] = {
    {OverlayType::SectorTimes, true, "19.6|20.1|+0.50|19.8"},
    {OverlayType::LapTimer, true, "0:30.0|0:59.0|0:58.7"},
    {OverlayType::TimeInZones, false, ""},
    {OverlayType::PowerZones, false, "1061"},
    {OverlayType::SegmentProgress, false, "4.0 km|Col du"},
    {OverlayType::SegmentBanner, false, "4.0 km|Mont"},
    // The rider has not set a critical power yet: the gauge asks for it.
    {OverlayType::WbalGauge, false, ""},
    // The metric readouts in their own looks: label, unit and delta raised beside the value.
    {OverlayType::AverageSpeed, false, ""},
    {OverlayType::SectionAvgSpeed, false, "", "modern|gradient_ring|segmented_led|cyberpunk|minimal|editorial|race_broadcast"},
    // A ride without power: the card says so beside its title.
    {OverlayType::NormalizedPower, false, ""},
    // The blocky profiles, whose height caption sits beside or above the bars.
    {OverlayType::ElevationGraph, false, "1207", "segmented_led|gradient_ring|cyberpunk"},
    {OverlayType::Clock, false, ""},
    // The LED graph's title above its cells, beside the reading.
    {OverlayType::HeartRateGraph, false, "", "segmented_led"},
    {OverlayType::PowerGraph, false, ""},
};

std::vector<std::string> split(std::string_view values) {
    std::vector<std::string> out;
    while (!values.empty()) {
        const auto bar = values.find('|');
        out.emplace_back(values.substr(0, bar));
        values = bar == std::string_view::npos ? std::string_view{} : values.substr(bar + 1);
    }
    return out;
}

struct AddedWidgetLegibility : ::testing::TestWithParam<std::uint8_t> {
    void SetUp() override {
        renders::register_readout_renders();
        renders::register_canvas_editing_routines();
    }
};

TEST_P(AddedWidgetLegibility, EveryTextStaysWholeApartOnItsPanelAndTallEnough) {
    const std::uint8_t look = GetParam();
    for (const auto& c : kCases) {
        if (*c.looks) {
            const auto looks = split(c.looks);
            if (std::find(looks.begin(), looks.end(), ls::kLookNames[look]) == looks.end()) continue;
        }
        const auto element = added(c.kind);
        for (const ls::Shape shape : kAddedShapes) {
            SCOPED_TRACE(fmt::format("{} {}x{}", layout::display_name(c.kind), shape.width, shape.height));
            const auto drawn =
                measures::draw_element(element, look, c.motorsport ? ls::motorsport_ride() : ls::long_ride(), shape, true);
            ASSERT_TRUE(drawn);
            const auto& ops = drawn->frame->ops();
            const auto words = measures::words(ops);
            // Every check below passes on a drawing without text: a row naming its looks draws text in them.
            if (*c.looks) {
                ASSERT_FALSE(words.empty()) << "drew no text";
            }
            std::vector<std::string> texts;
            for (const auto& w : words) texts.push_back(w.run->content);
            for (const auto& v : split(c.values))
                EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.find(v) != std::string::npos; }))
                    << v << " not drawn whole: " << fmt::format("{}", fmt::join(texts, " | "));
            for (std::size_t i = 0; i < words.size(); ++i) {
                for (std::size_t j = i + 1; j < words.size(); ++j)
                    EXPECT_FALSE(measures::texts_meet(words[i], words[j], shape.width))
                        << measures::describe(words[i], shape.width) << " meets " << measures::describe(words[j], shape.width);
                for (const auto& op : ops) {
                    if (!op.mark || op.run || (op.kind != K::Fill && op.kind != K::Stroke)) continue;
                    EXPECT_FALSE(measures::texts_meet(words[i], op, shape.width))
                        << measures::describe(words[i], shape.width) << " touches " << measures::describe(op, shape.width);
                }
            }
            // The panel: the largest shape filled under the texts, when it spans most of the drawing.
            const measures::OpInk* panel = nullptr;
            for (const auto& op : ops)
                if (op.kind == K::Fill && !op.underlay && (!panel || op.pixels.size() > panel->pixels.size())) panel = &op;
            const auto region = drawn->frame->region();
            const double area = double(region.x1 - region.x0) * double(region.y1 - region.y0);
            if (panel && double(panel->pixels.size()) > 0.6 * area) {
                const auto p = measures::box_of(*panel, shape.width);
                for (const auto& w : words) {
                    const auto b = measures::box_of(w, shape.width);
                    EXPECT_TRUE(b.x0 + 1 >= p.x0 && b.x1 <= p.x1 + 1 && b.y0 + 1 >= p.y0 && b.y1 <= p.y1 + 1)
                        << measures::describe(w, shape.width) << " runs off its panel " << measures::describe(*panel, shape.width);
                }
            }
            for (const auto& op : ops) {
                if (!op.mark || !op.run) continue;
                EXPECT_GE(measures::cap_height(*op.run), kLeastCapHeight) << measures::describe(op, shape.width);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLook, AddedWidgetLegibility, ::testing::Range<std::uint8_t>(0, ls::kLookCount),
                         [](const auto& info) { return std::string(ls::kLookNames[info.param]); });

}  // namespace
}  // namespace corvanta::compositor::headless
