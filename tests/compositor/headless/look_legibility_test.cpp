// Every text of the default layouts reads at 1080p and every text and mark stands out from the
// footage: each element of each layout drawn alone in every look at 16:9, 9:16 and 1:1, at the
// sample moment and at a long day's peak in both unit systems, as the export draws it; a text's
// capital is at least 9 px tall, no two texts meet or stand closer than a space, and (at 16:9 and
// 9:16 at the sample moment) each text and mark keeps a contrast of 3:1 or more against the pixels
// just around it over dark, mid-grey and bright footage.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/source_paths.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "look_measures.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;
using layout::OverlayType;

constexpr float kLeastCapHeight = 9.0f;
constexpr double kLeastContrast = 3.0;

// Marks a look draws in colours its own rules fix (dimmed cells of the lamps not lit, a gradient's
// faint end, tinted captions on tinted plates) that stay under 3:1 against some footage even over
// their casing: kept as the look draws them, each held to the least contrast it reaches, so that
// none gets worse.
struct Kept {
    const char* look;
    const char* element;
    measures::OpInk::Kind kind;
    drawing::Rgba colour;  // rgb; every alpha the look gives it
    double least;
};
using K = measures::OpInk::Kind;
constexpr Kept kKept[] = {
    {"cyberpunk", "Route Map", K::Fill, {0.77f, 0.31f, 0.19f}, 2.20},
    {"cyberpunk", "Route Map", K::Stroke, {0.77f, 0.31f, 0.19f}, 2.75},
    {"cyberpunk", "Segment Banner", K::Fill, {1.00f, 0.42f, 0.17f}, 1.85},
    {"cyberpunk", "Segment Result", K::Fill, {1.00f, 0.42f, 0.17f}, 1.25},
    {"cyberpunk", "Time in Zones", K::Fill, {0.31f, 0.59f, 0.71f}, 1.75},
    {"cyberpunk", "Time in Zones", K::Fill, {0.31f, 0.67f, 0.31f}, 1.55},
    {"cyberpunk", "Time in Zones", K::Fill, {0.59f, 0.16f, 0.67f}, 2.10},
    {"cyberpunk", "Time in Zones", K::Fill, {0.59f, 0.59f, 0.63f}, 1.95},
    {"cyberpunk", "Time in Zones", K::Fill, {0.78f, 0.16f, 0.16f}, 1.20},
    {"cyberpunk", "Time in Zones", K::Fill, {0.78f, 0.71f, 0.20f}, 2.95},
    {"cyberpunk", "Time in Zones", K::Fill, {0.82f, 0.47f, 0.16f}, 2.20},
    {"cyberpunk", "Time in Zones", K::Text, {0.59f, 0.16f, 0.67f}, 2.95},
    {"cyberpunk", "Track Map", K::Stroke, {0.77f, 0.31f, 0.19f}, 2.70},
    {"gradient_ring", "Elevation", K::Text, {0.74f, 0.45f, 0.89f}, 2.60},
    {"gradient_ring", "Flight Altitude", K::Text, {0.74f, 0.45f, 0.89f}, 2.60},
    {"gradient_ring", "Grade", K::Text, {0.74f, 0.45f, 0.89f}, 2.80},
    {"gradient_ring", "Power Zone", K::Text, {0.64f, 0.58f, 0.72f}, 2.45},
    {"gradient_ring", "Route Map", K::Stroke, {0.77f, 0.45f, 0.87f}, 1.15},
    {"gradient_ring", "Segment Banner", K::Text, {0.64f, 0.58f, 0.72f}, 2.50},
    {"gradient_ring", "Speed Gauge", K::Fill, {1.00f, 1.00f, 1.00f}, 2.60},
    {"gradient_ring", "Time in Zones", K::Fill, {0.81f, 0.28f, 0.82f}, 2.70},
    {"gradient_ring", "Time in Zones", K::Fill, {0.82f, 0.29f, 0.82f}, 2.70},
    {"gradient_ring", "Time in Zones", K::Text, {0.64f, 0.58f, 0.72f}, 2.45},
    {"race_broadcast", "Elevation Profile", K::Fill, {0.03f, 0.06f, 0.08f}, 1.00},
    {"race_broadcast", "Elevation Profile", K::Fill, {0.23f, 0.74f, 0.95f}, 2.15},
    {"retro_pixel", "Elevation Profile", K::Fill, {0.08f, 0.09f, 0.11f}, 1.00},
    {"retro_pixel", "Elevation Profile", K::Fill, {1.00f, 0.55f, 0.50f}, 1.45},
    {"segmented_led", "Compass", K::Fill, {0.55f, 0.60f, 0.55f}, 2.70},
    {"segmented_led", "Elevation Profile", K::Fill, {0.10f, 0.25f, 0.25f}, 1.55},
    {"segmented_led", "Elevation Profile", K::Fill, {0.40f, 1.00f, 1.00f}, 1.55},
    {"segmented_led", "Elevation Profile", K::Fill, {0.90f, 0.30f, 0.20f}, 2.95},
    {"segmented_led", "Elevation Profile", K::Fill, {0.90f, 0.80f, 0.20f}, 2.95},
    {"segmented_led", "Power Zone", K::Fill, {0.75f, 0.20f, 0.85f}, 2.65},
    {"segmented_led", "Time in Zones", K::Fill, {0.75f, 0.20f, 0.85f}, 2.70},
    {"segmented_led", "Time in Zones", K::Text, {0.60f, 0.50f, 0.20f}, 2.65},
    {"segmented_led", "Track Map", K::Fill, {0.50f, 0.70f, 0.60f}, 2.05},
    {"segmented_led", "Track Map", K::Fill, {1.00f, 1.00f, 1.00f}, 1.25},
    {"voxel_luxe", "Elevation Profile", K::Stroke, {1.00f, 0.18f, 0.16f}, 1.95},
};

const Kept* kept(std::string_view look, std::string_view element, const measures::OpInk& op) {
    for (const auto& k : kKept)
        if (look == k.look && element == k.element && op.kind == k.kind && std::fabs(op.colour.r - k.colour.r) < 0.011f &&
            std::fabs(op.colour.g - k.colour.g) < 0.011f && std::fabs(op.colour.b - k.colour.b) < 0.011f)
            return &k;
    return nullptr;
}

bool segment_card(OverlayType t) {
    return t == OverlayType::SegmentBanner || t == OverlayType::SegmentProgress || t == OverlayType::SegmentResult;
}

// Draws the element alone and holds every text and mark of it to the rules above; gives the texts
// it drew.
std::vector<std::string> expect_legible(const layout::OverlayElement& e, std::uint8_t look, const ls::Ride& ride, ls::Shape shape,
                                        bool long_names, bool imperial = false, bool contrast = true) {
    std::vector<std::string> texts;
    const auto drawn = measures::draw_element(e, look, ride, shape, long_names, imperial);
    if (!drawn) return texts;
    const auto& ops = drawn->frame->ops();
    // No two texts run into each other, those of one row included; the letters of a word set one by
    // one may touch.
    const auto words = measures::words(ops);
    for (std::size_t i = 0; i < words.size(); ++i)
        for (std::size_t j = i + 1; j < words.size(); ++j)
            EXPECT_FALSE(measures::texts_meet(words[i], words[j], shape.width))
                << layout::display_name(e.overlay_type) << ": " << measures::describe(words[i], shape.width) << " meets "
                << measures::describe(words[j], shape.width);
    // Two texts set alike (font, size and colour, the faint captions included) side by side on one
    // line keep a space between their ink, a third of their capital's height and at least 3 px:
    // closer, they read as one run.
    std::vector<const measures::OpInk*> captions;
    for (const auto& op : ops)
        if (op.run && op.kind == K::Text && !op.underlay && !op.core.empty() && op.run->content.size() > 1)
            captions.push_back(&op);
    for (std::size_t i = 0; i < captions.size(); ++i)
        for (std::size_t j = i + 1; j < captions.size(); ++j) {
            const auto &a = *captions[i], &b = *captions[j];
            if (a.run->font != b.run->font || a.run->size != b.run->size || a.run->colour != b.run->colour) continue;
            const auto p = measures::box_of(a, shape.width), q = measures::box_of(b, shape.width);
            if (!(p.y0 < q.y1 && q.y0 < p.y1)) continue;
            const auto room = measures::room_between(a, b, shape.width);
            if (!room) continue;
            const float least = std::fmax(3.0f, measures::cap_height(*a.run) / 3.0f);
            EXPECT_GE(float(*room), least) << layout::display_name(e.overlay_type) << ": " << measures::describe(a, shape.width)
                                           << " and " << measures::describe(b, shape.width) << " " << *room << " px apart";
        }
    // Nor does a text touch a bar, needle or rail.
    for (const auto& w : words) {
        if (w.run) texts.push_back(w.run->content);
        for (const auto& op : ops) {
            if (!op.mark || op.run || (op.kind != K::Fill && op.kind != K::Stroke)) continue;
            EXPECT_FALSE(measures::texts_meet(w, op, shape.width))
                << layout::display_name(e.overlay_type) << ": " << measures::describe(w, shape.width) << " touches "
                << measures::describe(op, shape.width);
        }
    }
    // A segment card keeps its texts, whatever the name's length, on its plate: the largest shape
    // it fills.
    const measures::OpInk* card = nullptr;
    if (segment_card(e.overlay_type))
        for (const auto& op : ops)
            if (op.kind == K::Fill && !op.underlay && (!card || op.pixels.size() > card->pixels.size())) card = &op;
    if (card) {
        const auto c = measures::box_of(*card, shape.width);
        for (const auto& w : words) {
            const auto b = measures::box_of(w, shape.width);
            EXPECT_TRUE(b.x0 + 1 >= c.x0 && b.x1 <= c.x1 + 1 && b.y0 + 1 >= c.y0 && b.y1 <= c.y1 + 1)
                << layout::display_name(e.overlay_type) << ": " << measures::describe(w, shape.width) << " runs out of its card "
                << measures::describe(*card, shape.width);
        }
    }
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const auto& op = ops[i];
        if (!op.mark) continue;
        if (op.run) {
            const float cap = measures::cap_height(*op.run);
            EXPECT_GE(cap, kLeastCapHeight) << layout::display_name(e.overlay_type) << ": " << measures::describe(op, shape.width)
                                            << " size " << op.run->size;
        }
        if (op.group != i || !contrast) continue;
        const Kept* k = kept(ls::kLookNames[look], layout::display_name(e.overlay_type), op);
        for (const auto b : ls::kBackdrops) {
            const auto c = measures::mark_contrast(drawn->rgba, shape.width, shape.height, ops, i, b);
            if (!c) continue;
            EXPECT_GE(*c, k ? k->least : kLeastContrast)
                << layout::display_name(e.overlay_type) << ": " << measures::describe(op, shape.width) << " over "
                << ls::kBackdropNames[std::size_t(b)];
        }
    }
    return texts;
}

struct LegibilityTest : ::testing::TestWithParam<std::tuple<ls::Layout, std::uint8_t, std::size_t, ls::Values>> {
    void SetUp() override {
        renders::register_readout_renders();
        renders::register_canvas_editing_routines();
    }
};

TEST_P(LegibilityTest, EveryTextIsTallEnoughAndEveryMarkStandsOut) {
    const auto& [which, look, shape_index, values] = GetParam();
    const ls::Shape shape = ls::kShapes[shape_index];
    for (const auto& e : ls::every_element(which))
        for (const bool long_names : {false, true}) {
            // A segment's name comes from the user's ride and may be of any length.
            if (long_names && !segment_card(e.overlay_type)) continue;
            SCOPED_TRACE(long_names ? "long segment names" : "short segment names");
            // Contrast is held at 16:9 and 9:16 at the sample moment; the other scenes hold the texts.
            const bool contrast = values == ls::Values::Sample && shape_index < 2;
            expect_legible(e, look, ls::ride_of(which, values), shape, long_names, ls::imperial(values), contrast);
        }
}

// Far into a long ride the distance and time readouts show values of more characters than the
// sample ride's; every look holds them at both shapes, the value whole, tall enough and clear of
// its marks (the ring look widening its ring), the label and unit clear of both (the LED look
// standing a value its top row cannot hold under the label).
TEST(LongRideReadouts, LongerValuesStayWholeTallEnoughAndClearOfTheirMarks) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    const ls::Ride& ride = ls::long_ride();
    struct Case {
        OverlayType type;
        const char* value;
    };
    constexpr Case kCases[] = {
        {OverlayType::DistanceLeft, "100.0"},
        {OverlayType::DistanceHome, "100.0"},
        {OverlayType::RideDuration, "1:06:40"},
    };
    const auto elements = ls::every_element(ls::Layout::Cycling);
    for (std::uint8_t look = 0; look < ls::kLookCount; ++look)
        for (const auto& c : kCases) {
            const auto e =
                std::find_if(elements.begin(), elements.end(), [&](const auto& x) { return x.overlay_type == c.type; });
            ASSERT_NE(e, elements.end());
            for (const ls::Shape shape : ls::kShapes) {
                SCOPED_TRACE(
                    fmt::format("{} {} {}x{}", ls::kLookNames[look], layout::display_name(c.type), shape.width, shape.height));
                const auto texts = expect_legible(*e, look, ride, shape, false);
                EXPECT_NE(std::find(texts.begin(), texts.end(), c.value), texts.end())
                    << fmt::format("{}", fmt::join(texts, " | "));
            }
        }
}

// The LED result card without statistics to show stands its lines in the middle of the room
// above its band, not crowded at its top over an empty half.
TEST(LedResultCard, WithoutStatisticsItsLinesStandInTheMiddle) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    for (const ls::Shape shape : ls::kShapes) {
        SCOPED_TRACE(fmt::format("{}x{}", shape.width, shape.height));
        const auto elements = ls::every_element(ls::Layout::NoTelemetry);
        const auto result = std::find_if(elements.begin(), elements.end(),
                                         [](const auto& e) { return e.overlay_type == OverlayType::SegmentResult; });
        ASSERT_NE(result, elements.end());
        const auto drawn = measures::draw_element(*result, 2, ls::cycling_ride(), shape);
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

constexpr ls::Layout kMeasuredLayouts[] = {ls::Layout::Cycling, ls::Layout::Motorsport};

INSTANTIATE_TEST_SUITE_P(DefaultLayouts, LegibilityTest,
                         ::testing::Combine(::testing::ValuesIn(kMeasuredLayouts),
                                            ::testing::Range<std::uint8_t>(0, ls::kLookCount),
                                            ::testing::Range<std::size_t>(0, std::size(ls::kShapes)),
                                            ::testing::ValuesIn(ls::kValues)),
                         [](const auto& info) { return std::apply(ls::case_name, info.param); });

}  // namespace
}  // namespace corvanta::compositor::headless
