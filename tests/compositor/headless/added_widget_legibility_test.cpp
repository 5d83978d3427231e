// A widget the user adds from the Add Overlay drawer comes at the drawer's own size: a small share
// of the frame's width, so at 9:16 and 1:1 a table or card is only some 50-100 px tall and its texts
// are drawn larger to stay legible. Every kind the drawer offers, drawn in every look at 16:9, 9:16
// and 1:1 as the export draws it, far into a long ride, keeps every value whole, no two texts
// running into each other, none touching a bar, and every text on its panel and tall enough; and
// what it shows at 16:9 it still shows at 9:16 and 1:1.
#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/edits/overlay_edits.h"
#include "app/steps/addable_kinds.h"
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

// Texts a kind must draw whole, in every look that draws them.
struct Case {
    OverlayType kind;
    const char* values;
    const char* looks = "";  // the looks it draws text in for sure, when not every look
};

// The segment cards carry the long names a user's segments may have.
constexpr Case kCases[] = {
    {OverlayType::SectorTimes, "19.6|20.1|+0.50|19.8"},
    {OverlayType::LapTimer, "0:30.0|0:59.0|0:58.7"},
    {OverlayType::PowerZones, "1061"},
    {OverlayType::SegmentProgress, "4.0 km|Col du"},
    {OverlayType::SegmentBanner, "4.0 km|Mont"},
    {OverlayType::SectionAvgSpeed, "", "modern|gradient_ring|segmented_led|cyberpunk|minimal|editorial|race_broadcast"},
    // The blocky profiles, whose height caption sits beside or above the bars.
    {OverlayType::ElevationGraph, "1207", "segmented_led|gradient_ring|cyberpunk"},
    {OverlayType::ElevationGraph, "ELEVATION", "cyberpunk"},
    {OverlayType::ElevationGraph, "ELEV", "segmented_led"},
    {OverlayType::SectionAvgSpeed, "SECTION AVG SPEED", "race_broadcast"},
    {OverlayType::SegmentResult, "SEGMENT COMPLETE|POWER|GRADIENT|ELEV GAIN|max: 13.0%", "cyberpunk"},
    // The graphs read the ride's series: the readout over the marker in every look, the zone
    // against the rider's maximum where the look shows it.
    {OverlayType::HeartRateGraph, "180bpm"},
    {OverlayType::HeartRateGraph, "Z5", "modern|gradient_ring|segmented_led|minimal|editorial|race_broadcast"},
    {OverlayType::PowerGraph, "1061"},
    {OverlayType::PowerGraph, "Z7", "gradient_ring|segmented_led|cyberpunk"},
    {OverlayType::SpeedGraph, "km/h", "modern|gradient_ring|segmented_led|cyberpunk|minimal|race_broadcast"},
};

// Every kind the drawer offers some project: each category's kinds for any sport.
std::vector<OverlayType> drawer_kinds() {
    std::vector<OverlayType> out;
    for (std::size_t i = 0; i < layout::kOverlayTypeCount; ++i)
        if (const auto kind = layout::overlay_type_at(i); app::views::add_overlay::category_of(kind)) out.push_back(kind);
    return out;
}

bool motorsport(OverlayType kind) {
    return app::views::add_overlay::category_of(kind) == app::views::add_overlay::OverlayCategory::Motorsport;
}

std::string upper(std::string_view t) {
    std::string out(t);
    for (auto& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

// A text cut with an ellipsis: only a segment's name, which the user's ride gives at any length, may
// be; every label, value and unit the program writes shows whole.
bool a_cut_name(std::string_view t) {
    constexpr std::string_view kEllipsis = "\u2026";
    if (!t.ends_with(kEllipsis)) return true;
    t.remove_suffix(kEllipsis.size());
    while (t.ends_with(' ')) t.remove_suffix(1);
    if (t.empty()) return false;
    for (const bool long_names : {false, true}) {
        const auto cards = ls::segment_cards({}, ls::cycling_ride().time, long_names);
        for (const auto* list : {&cards.active, &cards.completed})
            for (const auto& entry : *list)
                if (upper(entry.name).starts_with(upper(t))) return true;
    }
    return false;
}

std::vector<std::string> cut_texts(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const auto& t : texts)
        if (!a_cut_name(t)) out.push_back(t);
    return out;
}

// The words of a text, split at spaces.
std::vector<std::string_view> words_of(std::string_view t) {
    std::vector<std::string_view> out;
    while (!t.empty()) {
        const auto space = t.find(' ');
        if (space != 0) out.push_back(t.substr(0, space));
        t = space == std::string_view::npos ? std::string_view{} : t.substr(space + 1);
    }
    return out;
}

// The texts drawn at 16:9 that a narrower shape does not draw whole: a text is whole when drawn as
// it is, or when each of its words is drawn as a word of its own (a text set on two lines).
std::vector<std::string> lost_texts(const std::vector<std::string>& landscape, const std::vector<std::string>& texts) {
    std::vector<std::string_view> drawn;
    for (const auto& t : texts)
        for (const auto w : words_of(t)) drawn.push_back(w);
    std::vector<std::string> lost;
    for (const auto& t : landscape) {
        if (std::find(texts.begin(), texts.end(), t) != texts.end()) continue;
        // A name already cut at 16:9 may be cut further.
        if (t.ends_with("\u2026") && a_cut_name(t)) continue;
        const auto ws = words_of(t);
        if (!std::all_of(ws.begin(), ws.end(), [&](auto w) { return std::find(drawn.begin(), drawn.end(), w) != drawn.end(); }))
            lost.push_back(t);
    }
    return lost;
}

// Every text a viewer can read: the words, and the faint captions drawn in any colour.
std::vector<std::string> texts_of(const std::vector<measures::OpInk>& ops) {
    std::vector<std::string> out;
    for (const auto& w : measures::words(ops)) out.push_back(w.run->content);
    for (const auto& op : ops)
        if (op.run && op.kind == K::Text && !op.mark && !op.underlay && !op.core.empty() && op.run->content.size() > 1 &&
            std::find(out.begin(), out.end(), op.run->content) == out.end())
            out.push_back(op.run->content);
    return out;
}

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

bool in_looks(const char* looks, std::uint8_t look) {
    if (!*looks) return true;
    const auto names = split(looks);
    return std::find(names.begin(), names.end(), ls::kLookNames[look]) != names.end();
}

TEST_P(AddedWidgetLegibility, EveryTextStaysWholeApartOnItsPanelAndTallEnough) {
    const std::uint8_t look = GetParam();
    for (const OverlayType kind : drawer_kinds()) {
        const auto element = added(kind);
        std::vector<std::string> landscape;
        for (const ls::Shape shape : ls::kShapes) {
            SCOPED_TRACE(fmt::format("{} {}x{}", layout::display_name(kind), shape.width, shape.height));
            const auto drawn =
                measures::draw_element(element, look, motorsport(kind) ? ls::motorsport_ride() : ls::long_ride(), shape, true);
            bool wants_text = false;
            for (const auto& c : kCases) wants_text |= c.kind == kind && *c.looks && in_looks(c.looks, look);
            // A kind that draws nothing without the data the scene lacks (other riders, a drone).
            if (!drawn) {
                EXPECT_FALSE(wants_text) << "drew nothing";
                continue;
            }
            const auto& ops = drawn->frame->ops();
            const auto words = measures::words(ops);
            // Every check below passes on a drawing without text: a row naming its looks draws text in them.
            if (wants_text) {
                ASSERT_FALSE(words.empty()) << "drew no text";
            }
            const auto texts = texts_of(ops);
            const auto drew = [&](std::string_view v) {
                return std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.find(v) != std::string::npos; });
            };
            for (const auto& c : kCases) {
                if (c.kind != kind || !in_looks(c.looks, look)) continue;
                for (const auto& v : split(c.values))
                    EXPECT_TRUE(drew(v)) << v << " not drawn whole: " << fmt::format("{}", fmt::join(texts, " | "));
            }
            EXPECT_EQ(cut_texts(texts), std::vector<std::string>{}) << "cut: " << fmt::format("{}", fmt::join(texts, " | "));
            // What 16:9 shows, the narrower shapes show: every label, value and unit whole.
            if (shape.width == ls::kLandscape.width && shape.height == ls::kLandscape.height) {
                landscape = texts;
            } else {
                EXPECT_EQ(lost_texts(landscape, texts), std::vector<std::string>{})
                    << "drawn at 16:9, not whole here: " << fmt::format("{}", fmt::join(texts, " | "));
            }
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
                        << measures::describe(w, shape.width) << " runs off its panel "
                        << measures::describe(*panel, shape.width);
                }
            }
            for (const auto& op : ops) {
                if (!op.mark || !op.run) continue;
                EXPECT_GE(measures::cap_height(*op.run), kLeastCapHeight) << measures::describe(op, shape.width);
            }
        }
    }
}

// Every element of the default layouts, as the layout places it, at the sample moment and at a long
// day's peak in both unit systems, shows at 9:16 and 1:1 every text it shows at 16:9.
struct DefaultLayoutTexts : ::testing::TestWithParam<std::tuple<ls::Layout, std::uint8_t, ls::Values>> {
    void SetUp() override {
        renders::register_readout_renders();
        renders::register_canvas_editing_routines();
    }
};

TEST_P(DefaultLayoutTexts, EveryTextDrawnAt16By9IsDrawnWholeAtEveryShape) {
    const auto& [which, look, values] = GetParam();
    for (const auto& e : ls::every_element(which))
        for (const bool long_names : {false, true}) {
            const auto t = e.overlay_type;
            if (long_names && t != OverlayType::SegmentBanner && t != OverlayType::SegmentProgress &&
                t != OverlayType::SegmentResult)
                continue;
            std::vector<std::string> landscape;
            for (const ls::Shape shape : ls::kShapes) {
                SCOPED_TRACE(fmt::format("{} {}x{}{}", layout::display_name(e.overlay_type), shape.width, shape.height,
                                         long_names ? " long segment names" : ""));
                const auto drawn =
                    measures::draw_element(e, look, ls::ride_of(which, values), shape, long_names, ls::imperial(values));
                const auto texts = drawn ? texts_of(drawn->frame->ops()) : std::vector<std::string>{};
                EXPECT_EQ(cut_texts(texts), std::vector<std::string>{}) << "cut: " << fmt::format("{}", fmt::join(texts, " | "));
                if (shape.width == ls::kLandscape.width && shape.height == ls::kLandscape.height) {
                    landscape = texts;
                    continue;
                }
                EXPECT_EQ(lost_texts(landscape, texts), std::vector<std::string>{})
                    << "drawn at 16:9, not whole here: " << fmt::format("{}", fmt::join(texts, " | "));
            }
        }
}

INSTANTIATE_TEST_SUITE_P(EveryLook, AddedWidgetLegibility, ::testing::Range<std::uint8_t>(0, ls::kLookCount),
                         [](const auto& info) { return std::string(ls::kLookNames[info.param]); });

constexpr ls::Layout kMeasuredLayouts[] = {ls::Layout::Cycling, ls::Layout::Motorsport, ls::Layout::NoTelemetry};

INSTANTIATE_TEST_SUITE_P(DefaultLayouts, DefaultLayoutTexts,
                         ::testing::Combine(::testing::ValuesIn(kMeasuredLayouts),
                                            ::testing::Range<std::uint8_t>(0, ls::kLookCount), ::testing::ValuesIn(ls::kValues)),
                         [](const auto& info) {
                             return fmt::format("{}_{}_{}", ls::kLayoutNames[std::size_t(std::get<0>(info.param))],
                                                ls::kLookNames[std::get<1>(info.param)],
                                                ls::kValuesNames[std::size_t(std::get<2>(info.param))]);
                         });

}  // namespace
}  // namespace corvanta::compositor::headless
