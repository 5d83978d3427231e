// A readout's texts set one above the other (a value over its unit or its label, a label over its
// unit) keep a clear gap, between them and from the foot of their card, as the export draws them
// at 16:9, 9:16 and 1:1, at the long day's peak in imperial units, where small cards raise their
// texts to stay legible: 4 px, as each carries a dark outline about a pixel wide. So do the texts
// and marks of one row side by side, and a readout's texts from a neighbour's card.
#include <algorithm>
#include <cmath>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/review_png.h"
#include "common/source_paths.h"
#include "compositor/drawing/text/text_layout.h"
#include "compositor/renders/canvas_registration.h"
#include "look_measures.h"
#include "preset_scenes.h"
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
    ls::Layout layout = ls::Layout::Cycling;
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

// The largest fill: the card behind the texts.
const measures::OpInk* card_of(const std::vector<measures::OpInk>& ops) {
    const measures::OpInk* card = nullptr;
    for (const auto& op : ops)
        if (op.kind == K::Fill && (!card || op.pixels.size() > card->pixels.size())) card = &op;
    return card;
}

// The pixels between two boxes across the way they stand apart; none when they overlap both ways,
// the largest gap when they stand apart both ways.
std::optional<int> gap_between(const drawing::PixelBox& a, const drawing::PixelBox& b) {
    const int across = std::max(int(b.x0) - int(a.x1), int(a.x0) - int(b.x1));
    const int down = std::max(int(b.y0) - int(a.y1), int(a.y0) - int(b.y1));
    if (across < 0 && down < 0) return std::nullopt;
    return std::max(across, down);
}

bool same_row(const drawing::PixelBox& a, const drawing::PixelBox& b) { return a.y0 < b.y1 && b.y0 < a.y1; }

// The time nearest left of a share in its row, if any.
const measures::OpInk* time_before(const std::vector<const measures::OpInk*>& times, const drawing::PixelBox& share,
                                   int width) {
    const measures::OpInk* time = nullptr;
    for (const auto* t : times) {
        const auto tb = measures::box_of(*t, width);
        if (same_row(tb, share) && tb.x0 < share.x0 && (!time || tb.x0 > measures::box_of(*time, width).x0)) time = t;
    }
    return time;
}

using measures::rimmed;

// A value's unit: the nearest smaller text after it on its line, or under it across its width.
const measures::OpInk* unit_of(const std::vector<measures::OpInk>& ops, const measures::OpInk& value, int width, bool under) {
    const auto vb = measures::box_of(value, width);
    const measures::OpInk* unit = nullptr;
    for (const auto& op : ops) {
        if (op.kind != K::Text || op.underlay || !op.run || op.pixels.empty() || !(op.run->size < value.run->size)) continue;
        const auto ub = measures::box_of(op, width);
        if (under ? (ub.y0 < vb.y0 || ub.x1 <= vb.x0 || vb.x1 <= ub.x0) : (!same_row(vb, ub) || ub.x0 < vb.x1)) continue;
        const auto key = [&](const measures::OpInk& o) {
            return under ? measures::box_of(o, width).y0 : measures::box_of(o, width).x0;
        };
        if (!unit || key(op) < key(*unit)) unit = &op;
    }
    return unit;
}

using measures::clear_between;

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
        {"gradient_ring", OverlayType::Clock, "05:08", "TIME"},
        {"gradient_ring", OverlayType::VerticalSpeed, "V/S", "ft/s"},
        {"gradient_ring", OverlayType::FlightAltitude, "ALT", "ft"},
        {"gradient_ring", OverlayType::Gradient, "GRADE", "%"},
        {"gradient_ring", OverlayType::DistanceHome, "HOME", "mi"},
        {"cyberpunk", OverlayType::Clock, "05:08", "TIME OF DAY"},
        {"cyberpunk", OverlayType::DistanceHome, "6.1", "HOME"},
        {"cyberpunk", OverlayType::Cadence, "105", "CAD"},
        {"cyberpunk", OverlayType::HeartRate, "171", "HR"},
        {"modern", OverlayType::LeanAngle, "35\u00B0", "L", ls::Layout::Motorsport},
        {"modern", OverlayType::LeanAngle, "L", "MAX 41\u00B0", ls::Layout::Motorsport},
    };
    for (const auto& s : stacks) {
        SCOPED_TRACE(fmt::format("{} {} over {}", s.look, s.upper, s.lower));
        const auto elements = ls::every_element(s.layout);
        const auto e = std::find_if(elements.begin(), elements.end(), [&](const auto& x) { return x.overlay_type == s.kind; });
        ASSERT_NE(e, elements.end());
        const auto drawn =
            measures::draw_element(*e, look_index(s.look), ls::ride_of(s.layout, ls::Values::PeakImperial), shape, false, true);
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
        const measures::OpInk* card = card_of(ops);
        if (!card) continue;
        const auto c = measures::box_of(*card, shape.width);
        if (!(c.x0 <= b.x0 && b.x1 <= c.x1 && c.y0 <= b.y0 && b.y1 <= c.y1)) continue;
        EXPECT_GE(int(c.y1) - int(b.y1), kLeastGap)
            << measures::describe(*lower, shape.width) << " at the foot of " << measures::describe(*card, shape.width);
    }
}

// A reader's gap in proportion to the frame's lines: 4 px at 1080.
void expect_time_in_zones_rows_clear(const ls::Shape shape) {
    const int least_gap = measures::readers_gap(shape.width, shape.height);
    const auto elements = ls::every_element(ls::Layout::Cycling);
    const auto e =
        std::find_if(elements.begin(), elements.end(), [](const auto& x) { return x.overlay_type == OverlayType::TimeInZones; });
    ASSERT_NE(e, elements.end());
    const auto W = std::uint32_t(shape.width);
    // Every look's rows one above another: each row's texts, casings included, a reader's gap from
    // the row under it.
    for (const char* look : {"modern", "gradient_ring", "segmented_led", "cyberpunk"}) {
        SCOPED_TRACE(look);
        const auto drawn = measures::draw_element(*e, look_index(look), ls::peak_ride(), shape, false, true);
        ASSERT_TRUE(drawn);
        const auto& ops = drawn->frame->ops();
        // A row: its zone's label (each copy a glow draws) and every text beside it no larger.
        std::vector<drawing::PixelBox> labels_at(7, drawing::PixelBox{~0u, ~0u, 0, 0});
        float label_size = 0.0f;
        for (const auto& op : ops) {
            if (op.kind != K::Text || op.underlay || !op.run || op.pixels.empty()) continue;
            const std::string& t = op.run->content;
            if (t.size() != 2 || t[0] != 'Z' || t[1] < '1' || t[1] > '7') continue;
            if (label_size == 0.0f) label_size = op.run->size;
            if (op.run->size > 1.01f * label_size) continue;  // the current zone's figure
            auto& b = labels_at[std::size_t(t[1] - '1')];
            const auto o = measures::box_of(op, shape.width);
            b = {std::min(b.x0, o.x0), std::min(b.y0, o.y0), std::max(b.x1, o.x1), std::max(b.y1, o.y1)};
        }
        std::vector<std::vector<std::uint32_t>> rows(7);
        for (const auto& op : ops) {
            if (op.kind != K::Text || op.underlay || !op.run || op.pixels.empty() || op.run->size > 1.01f * label_size) continue;
            const auto o = measures::box_of(op, shape.width);
            for (std::size_t i = 0; i < 7; ++i)
                if (labels_at[i].x1 > labels_at[i].x0 && same_row(labels_at[i], o)) {
                    const auto px = rimmed(ops, op);
                    rows[i].insert(rows[i].end(), px.begin(), px.end());
                    break;
                }
        }
        for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
            ASSERT_FALSE(rows[i].empty() || rows[i + 1].empty()) << "no Z" << i + 1 << " or Z" << i + 2 << " row";
            const int clear = clear_between(rows[i], rows[i + 1], W);
            EXPECT_GE(clear, least_gap) << "the Z" << i + 1 << " row over the Z" << i + 2 << ": " << clear << " px clear";
        }
        if (std::string_view(look) == "cyberpunk") continue;  // its rows carry no dot, times or shares
        const auto* card = card_of(ops);
        ASSERT_TRUE(card);
        const auto c = measures::box_of(*card, shape.width);
        std::vector<const measures::OpInk*> labels, times, shares;
        for (const auto& op : ops) {
            if (op.kind != K::Text || !op.mark || !op.run || op.pixels.empty()) continue;
            const std::string& t = op.run->content;
            if (t.size() == 2 && t[0] == 'Z') labels.push_back(&op);
            if (t.find(':') != std::string::npos) times.push_back(&op);
            if (!t.empty() && t.back() == '%') shares.push_back(&op);
        }
        ASSERT_FALSE(labels.empty());
        // The current zone's dot stands left of its label, inside the card.
        int label_x = shape.width;
        for (const auto* l : labels) label_x = std::min(label_x, int(measures::box_of(*l, shape.width).x0));
        const measures::OpInk* dot = nullptr;
        for (const auto& op : ops) {
            if (op.kind != K::Fill || !op.mark || &op == card) continue;
            const auto b = measures::box_of(op, shape.width);
            if (int(b.x0 + b.x1) < 2 * label_x) dot = &op;
        }
        ASSERT_TRUE(dot) << "no dot marks the current zone";
        const auto d = measures::box_of(*dot, shape.width);
        EXPECT_GE(int(d.x0) - int(c.x0), least_gap)
            << measures::describe(*dot, shape.width) << " at the edge of " << measures::describe(*card, shape.width);
        for (const auto* l : labels) {
            if (!same_row(measures::box_of(*l, shape.width), d)) continue;
            const auto room = measures::room_between(*dot, *l, shape.width);
            ASSERT_TRUE(room) << measures::describe(*dot, shape.width) << " overlaps " << measures::describe(*l, shape.width);
            EXPECT_GE(*room, least_gap) << measures::describe(*dot, shape.width) << " beside "
                                        << measures::describe(*l, shape.width);
        }
        // Each row's time keeps a gap before its share.
        ASSERT_FALSE(shares.empty());
        for (const auto* share : shares) {
            const auto sb = measures::box_of(*share, shape.width);
            const measures::OpInk* time = time_before(times, sb, shape.width);
            if (!time) continue;
            const auto room = measures::room_between(*time, *share, shape.width);
            ASSERT_TRUE(room) << measures::describe(*time, shape.width) << " overlaps "
                              << measures::describe(*share, shape.width);
            EXPECT_GE(*room, least_gap) << measures::describe(*time, shape.width) << " beside "
                                        << measures::describe(*share, shape.width);
        }
    }
}

TEST_P(StackedTextsTest, TimeInZonesRowsKeepClearOfTheCardEdgeAndOfEachOther) {
    expect_time_in_zones_rows_clear(ls::kShapes[GetParam()]);
}

TEST(TimeInZonesRows, KeepClearOfTheCardEdgeAndOfEachOtherOnASmallFrame) {
    renders::register_readout_renders();
    expect_time_in_zones_rows_clear({960, 540});
}

// A ride of ten hours or more spent nearly all in the top zone: its Z7 row reads "10:08:20" or
// "99:59:59" beside "100%", the longest time beside the widest share. In every look that sets the
// rows' times and shares, each row's time keeps a reader's gap (4 px at 1080 lines) from its share,
// outlines and casings included, where a long time's casing ran up to the share's.
struct LongRideZonesTest : ::testing::TestWithParam<std::tuple<std::size_t, float>> {
    static constexpr std::array<ls::Shape, 4> kEveryShape{ls::kLandscape, ls::kPortrait, ls::kSquare, ls::Shape{960, 540}};
    void SetUp() override { renders::register_readout_renders(); }
};

TEST_P(LongRideZonesTest, EachRowsTimeKeepsAReadersGapFromItsShareRimsIncluded) {
    const auto& [shape_index, top_zone_seconds] = GetParam();
    const ls::Shape shape = kEveryShape[shape_index];
    const int least_gap = measures::readers_gap(shape.width, shape.height);
    const auto elements = ls::every_element(ls::Layout::Cycling);
    const auto e =
        std::find_if(elements.begin(), elements.end(), [](const auto& x) { return x.overlay_type == OverlayType::TimeInZones; });
    ASSERT_NE(e, elements.end());
    ls::Ride ride = ls::peak_ride();
    ASSERT_TRUE(ride.zones && ride.zones->start_time);
    telemetry::ZoneSample at;
    at.zone_seconds = {10, 10, 10, 10, 10, 10, top_zone_seconds};
    for (const float z : at.zone_seconds) at.total_seconds += z;
    at.current_zone = 7;
    auto zones = std::make_shared<telemetry::ZoneProfile>();
    zones->start_time = ride.zones->start_time;
    zones->samples = {at};
    ride.zones = std::move(zones);
    const auto W = std::uint32_t(shape.width);
    for (std::uint8_t look = 0; look < ls::kLookCount; ++look) {
        SCOPED_TRACE(ls::kLookNames[look]);
        const auto drawn = measures::draw_element(*e, look, ride, shape, false, true);
        ASSERT_TRUE(drawn);
        corvanta::testing::write_review_png_over(fmt::format("long_ride_zones_{}_{}x{}_{}h.png", ls::kLookNames[look], shape.width,
                                                             shape.height, int(top_zone_seconds / 3600.0f)),
                                                 drawn->rgba, shape.width, shape.height, {128, 128, 128});
        const auto& ops = drawn->frame->ops();
        std::vector<const measures::OpInk*> times, shares;
        for (const auto& op : ops) {
            if (op.kind != K::Text || !op.mark || !op.run || op.pixels.empty()) continue;
            const std::string& t = op.run->content;
            if (t.find(':') != std::string::npos) times.push_back(&op);
            if (!t.empty() && t.back() == '%') shares.push_back(&op);
        }
        if (times.empty()) continue;  // a look whose rows show no times (the current zone's share alone)
        bool top_row = false;
        for (const auto* share : shares) {
            const auto sb = measures::box_of(*share, shape.width);
            const measures::OpInk* time = time_before(times, sb, shape.width);
            ASSERT_TRUE(time) << "no time beside " << measures::describe(*share, shape.width);
            top_row = top_row || share->run->content == "100%";
            const int clear = clear_between(rimmed(ops, *time), rimmed(ops, *share), W);
            EXPECT_GE(clear, least_gap) << measures::describe(*time, shape.width) << " and "
                                        << measures::describe(*share, shape.width) << ": " << clear << " px clear";
        }
        EXPECT_TRUE(top_row) << "no row reads 100%";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, LongRideZonesTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, LongRideZonesTest::kEveryShape.size()),
                                            ::testing::Values(36500.0f, 359999.0f)),
                         [](const auto& info) {
                             const auto s = LongRideZonesTest::kEveryShape[std::get<0>(info.param)];
                             return fmt::format("{}x{}_{}h", s.width, s.height, int(std::get<1>(info.param) / 3600.0f));
                         });

// The cyberpunk clock's dotted row between the time and its caption keeps clear of both, where a
// small plate raises its texts to stay legible.
TEST_P(StackedTextsTest, TheCyberpunkClocksDottedRowKeepsClearOfItsTexts) {
    const ls::Shape shape = ls::kShapes[GetParam()];
    const auto elements = ls::every_element(ls::Layout::Cycling);
    const auto e =
        std::find_if(elements.begin(), elements.end(), [](const auto& x) { return x.overlay_type == OverlayType::Clock; });
    ASSERT_NE(e, elements.end());
    const auto drawn = measures::draw_element(*e, look_index("cyberpunk"), ls::peak_ride(), shape, false, true);
    ASSERT_TRUE(drawn);
    const auto& ops = drawn->frame->ops();
    const auto* time = text_op(ops, "05:08");
    const auto* caption = text_op(ops, "TIME OF DAY");
    ASSERT_TRUE(time && caption);
    const auto t = measures::box_of(*time, shape.width), c = measures::box_of(*caption, shape.width);
    const auto* card = card_of(ops);
    int dots = 0;
    for (const auto& op : ops) {
        if (op.kind != K::Fill || op.run || &op == card || op.pixels.empty()) continue;
        const auto d = measures::box_of(op, shape.width);
        if (d.y0 < t.y0 || d.y1 > c.y1) continue;
        ++dots;
        EXPECT_GE(int(d.y0) - int(t.y1), kLeastGap)
            << measures::describe(op, shape.width) << " under " << measures::describe(*time, shape.width);
        EXPECT_GE(int(c.y0) - int(d.y1), kLeastGap)
            << measures::describe(op, shape.width) << " over " << measures::describe(*caption, shape.width);
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(dots, 0) << "no dotted row between the time and its caption";
}

// A gradient-ring readout's value, its outline included, keeps a clear gap inside its ring at
// every shape in both unit systems, the long day's five figures and a small frame's raised sizes
// included, as the ring stays the size its neighbours leave it.
TEST_P(StackedTextsTest, AGradientRingsValueKeepsClearOfItsRing) {
    const ls::Shape shape = ls::kShapes[GetParam()];
    const auto elements = ls::every_element(ls::Layout::Cycling);
    const OverlayType readouts[] = {OverlayType::Elevation,   OverlayType::Power,     OverlayType::Gradient,
                                    OverlayType::Cadence,     OverlayType::HeartRate, OverlayType::VerticalSpeed,
                                    OverlayType::DistanceLeft};
    const auto W = std::uint32_t(shape.width);
    for (const bool imperial : {true, false})
        for (const auto kind : readouts) {
            SCOPED_TRACE(fmt::format("{} {}", layout::stored_name(kind), imperial ? "imperial" : "metric"));
            const auto e = std::find_if(elements.begin(), elements.end(), [&](const auto& x) { return x.overlay_type == kind; });
            ASSERT_NE(e, elements.end());
            const auto drawn = measures::draw_element(*e, look_index("gradient_ring"), ls::peak_ride(), shape, false, imperial);
            ASSERT_TRUE(drawn);
            const auto& ops = drawn->frame->ops();
            // The value: the largest text.
            const measures::OpInk* value = nullptr;
            for (const auto& op : ops)
                if (op.kind == K::Text && op.run && !op.pixels.empty() && (!value || op.run->size > value->run->size))
                    value = &op;
            ASSERT_TRUE(value) << "the readout drew no value";
            std::vector<std::uint32_t> ink = value->pixels;
            for (const auto& op : ops)
                if (op.kind == K::TextOutline && op.run && op.run->content == value->run->content)
                    ink.insert(ink.end(), op.pixels.begin(), op.pixels.end());
            int closest = 1 << 20, rings = 0;
            std::uint32_t at = 0;
            const measures::OpInk* nearest = nullptr;
            for (const auto& op : ops) {
                if (op.kind != K::Stroke || op.underlay || op.pixels.empty()) continue;
                ++rings;
                for (const auto p : op.pixels)
                    for (const auto q : ink)
                        if (const int d = std::max(std::abs(int(p % W) - int(q % W)), std::abs(int(p / W) - int(q / W)));
                            d < closest)
                            closest = d, at = p, nearest = &op;
            }
            ASSERT_GT(rings, 0) << "no ring drawn";
            EXPECT_GE(closest - 1, kLeastGap) << measures::describe(*value, shape.width) << ", outline included, against "
                                              << measures::describe(*nearest, shape.width) << " at " << at % W << "," << at / W;
        }
}

// The default layout's readouts keep clear of the cards beside them however far a small frame
// grows them: the ride's duration beside the power zones.
TEST_P(StackedTextsTest, ADefaultLayoutsTextsKeepClearOfTheCardBeside) {
    const ls::Shape shape = ls::kShapes[GetParam()];
    const auto elements = ls::every_element(ls::Layout::Cycling);
    const auto of = [&](OverlayType kind) {
        const auto e = std::find_if(elements.begin(), elements.end(), [&](const auto& x) { return x.overlay_type == kind; });
        EXPECT_NE(e, elements.end());
        return *e;
    };
    const auto text_element = of(OverlayType::RideDuration), card_element = of(OverlayType::PowerZones);
    for (std::uint8_t look = 0; look < ls::kLookCount; ++look) {
        SCOPED_TRACE(ls::kLookNames[look]);
        const auto text = measures::draw_element(text_element, look, ls::peak_ride(), shape, false, true);
        const auto card = measures::draw_element(card_element, look, ls::peak_ride(), shape, false, true);
        if (!text || !card) continue;
        const auto* elapsed = text_op(text->frame->ops(), "ELAPSED");
        // Looks that set the label letter by letter or draw it on the GPU are held by the layout tests.
        if (!elapsed) {
            EXPECT_NE(std::string_view(ls::kLookNames[look]), "modern") << "the modern readout drew no ELAPSED";
            continue;
        }
        // The card's ink as a viewer sees it: every pixel it covers past a faint glow.
        drawing::PixelBox ink{~0u, ~0u, 0, 0};
        for (std::uint32_t p = 0; p < std::uint32_t(shape.width) * std::uint32_t(shape.height); ++p)
            if (card->rgba[std::size_t(p) * 4 + 3] >= 40) {
                const std::uint32_t x = p % std::uint32_t(shape.width), y = p / std::uint32_t(shape.width);
                ink = {std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x + 1), std::max(ink.y1, y + 1)};
            }
        if (ink.x1 <= ink.x0) continue;
        const auto gap = gap_between(measures::box_of(*elapsed, shape.width), ink);
        ASSERT_TRUE(gap) << measures::describe(*elapsed, shape.width) << " lies on the power zones";
        EXPECT_GE(*gap, kLeastGap) << measures::describe(*elapsed, shape.width) << " beside the power zones [" << ink.x0 << ","
                                   << ink.y0 << " .. " << ink.x1 << "," << ink.y1 << "]";
    }
}

// A small spaced label carries a dark outline about a pixel wide each side: its letters keep
// apart by more than that, so along the middle of its capitals every letter's ink (its fill and
// its outline) is a run of columns of its own or more, with clear columns between (a blob
// otherwise).
TEST_P(StackedTextsTest, TheElapsedLabelsLettersStandApartOutlinesIncluded) {
    const ls::Shape shape = ls::kShapes[GetParam()];
    const auto elements = ls::every_element(ls::Layout::Cycling);
    const auto e =
        std::find_if(elements.begin(), elements.end(), [](const auto& x) { return x.overlay_type == OverlayType::RideDuration; });
    ASSERT_NE(e, elements.end());
    for (const bool imperial : {true, false}) {
        SCOPED_TRACE(imperial ? "imperial" : "metric");
        const auto drawn = measures::draw_element(*e, look_index("modern"), ls::peak_ride(), shape, false, imperial);
        ASSERT_TRUE(drawn);
        const auto* fill = text_op(drawn->frame->ops(), "ELAPSED");
        ASSERT_TRUE(fill) << "the modern readout drew no ELAPSED";
        std::vector<std::uint32_t> ink = fill->core;
        for (const auto& op : drawn->frame->ops())
            if (op.kind == K::TextOutline && op.run && op.run->content == "ELAPSED")
                ink.insert(ink.end(), op.core.begin(), op.core.end());
        const auto box = measures::box_of(*fill, shape.width);
        // The middle half of the capitals' height, where no letter's foot or arm joins the next.
        const std::uint32_t h = box.y1 - box.y0, top = box.y0 + h / 4, bottom = box.y1 - h / 4;
        std::vector<bool> inked(std::size_t(shape.width), false);
        for (const auto p : ink) {
            const std::uint32_t x = p % std::uint32_t(shape.width), y = p / std::uint32_t(shape.width);
            if (y >= top && y < bottom) inked[x] = true;
        }
        int runs = 0;
        for (std::size_t x = 0; x < inked.size(); ++x) runs += inked[x] && (x == 0 || !inked[x - 1]);
        // Seven letters, the legs of a large A perhaps apart.
        EXPECT_GE(runs, 7) << measures::describe(*fill, shape.width) << ": its letters' ink, outlines included, runs together";
    }
}

// The editorial readouts' units, set small in spaced capitals under or after their figures ("MPH",
// "KM/H", "RPM", "FT/S"), stand as tall as the least capital a reader takes on the file (9 px at
// 1080 lines, 8 px on a 960x540 file) and read as letters: along the middle of their capitals every
// letter's ink, its outline and casing included, is a run of columns of its own, with clear columns
// between (a slash may lean on a letter beside it). On a small file the speed gauge's "MPH" ran
// together into one dark bar.
TEST(EditorialUnits, StandTheLeastCapitalWithTheirLettersApartRimsIncluded) {
    renders::register_readout_renders();
    struct Case {
        ls::Shape shape;
        float least_cap;
    };
    const Case cases[] = {{ls::kLandscape, 9.0f}, {ls::kPortrait, 9.0f}, {ls::kSquare, 9.0f}, {{960, 540}, 8.0f}};
    static constexpr std::string_view units[] = {"MPH", "KM/H", "RPM", "BPM", "W", "FT", "M", "MI", "KM", "FT/S", "M/S"};
    int seen = 0;
    for (const auto& c : cases)
        for (const bool imperial : {true, false})
            for (auto e : ls::every_element(ls::Layout::Cycling)) {
                e.visible = true;
                SCOPED_TRACE(fmt::format("{}x{} {} {}", c.shape.width, c.shape.height, layout::stored_name(e.overlay_type),
                                         imperial ? "imperial" : "metric"));
                const auto drawn = measures::draw_element(e, look_index("editorial"), ls::peak_ride(), c.shape, false, imperial);
                if (!drawn) continue;
                const auto& ops = drawn->frame->ops();
                for (const auto& fill : ops) {
                    if (fill.kind != K::Text || fill.underlay || !fill.run || fill.pixels.empty() ||
                        std::find(std::begin(units), std::end(units), fill.run->content) == std::end(units))
                        continue;
                    ++seen;
                    const std::string& unit = fill.run->content;
                    const float cap = measures::cap_height(*fill.run);
                    EXPECT_GE(cap, c.least_cap - 0.05f) << measures::describe(fill, c.shape.width) << ": capitals " << cap << " px";
                    // The letters' ink with their outline and casing: the most each changed.
                    std::vector<std::uint32_t> rims;
                    for (const auto& op : ops)
                        if (op.run && op.run->content == unit && op.run->position.x == fill.run->position.x &&
                            op.run->position.y == fill.run->position.y)
                            rims.insert(rims.end(), op.core.begin(), op.core.end());
                    const auto box = measures::box_of(fill, c.shape.width);
                    // The middle half of the capitals' height, where no letter's foot or arm joins the next.
                    const std::uint32_t h = box.y1 - box.y0, top = box.y0 + h / 4, bottom = box.y1 - h / 4;
                    std::vector<bool> inked(std::size_t(c.shape.width), false);
                    for (const auto p : rims) {
                        const std::uint32_t x = p % std::uint32_t(c.shape.width), y = p / std::uint32_t(c.shape.width);
                        if (y >= top && y < bottom) inked[x] = true;
                    }
                    int runs = 0;
                    for (std::size_t x = 0; x < inked.size(); ++x) runs += inked[x] && (x == 0 || !inked[x - 1]);
                    const auto letters = std::count_if(unit.begin(), unit.end(), [](char ch) { return ch != '/'; });
                    EXPECT_GE(runs, letters) << measures::describe(fill, c.shape.width)
                                             << ": its letters, outlines and casings included, run together";
                }
            }
    EXPECT_GT(seen, 0) << "no editorial readout drew a unit";
}

// The brightness of each pixel of the M a unit's run draws (its letters' ink over the casing, as
// a share of the brightest), row by row over the letter's ink box; empty when the run holds no M.
struct Glyph {
    int width = 0, height = 0;
    std::vector<float> light;
    [[nodiscard]] float at(int x, int y) const { return light[std::size_t(y * width + x)]; }
};
Glyph m_of(const drawing::TextRun& run, const std::vector<std::uint8_t>& rgba, int frame_width) {
    const auto at = run.content.find('M');
    if (at == std::string::npos) return {};
    const auto whole = drawing::text::layout_text(run);
    drawing::TextRun before = run, m = run;
    before.content = run.content.substr(0, at);
    before.h_align = m.h_align = drawing::HAlign::Left;
    m.content = "M";
    float pen = whole ? whole->left : run.position.x;
    if (at > 0)
        if (const auto l = drawing::text::layout_text(before)) pen += l->width + run.tracking;
    m.position.x = pen;
    const auto box = drawing::text::ink_box(m);
    if (!whole || !box) return {};
    // The box a pixel or two wide of the letter's own lit pixels; its neighbours stand further off.
    const auto light = [&](int x, int y) {
        const std::size_t i = 4 * std::size_t(y * frame_width + x);
        return (float(rgba[i]) + float(rgba[i + 1]) + float(rgba[i + 2])) / 3.0f;
    };
    const int frame_height = int(rgba.size() / (4 * std::size_t(frame_width)));
    int x0 = std::max(int(std::floor(box->x)) - 2, 0), y0 = std::max(int(std::floor(box->y)) - 1, 0);
    int x1 = std::min(int(std::ceil(box->x + box->w)) + 2, frame_width);
    int y1 = std::min(int(std::ceil(box->y + box->h)) + 1, frame_height);
    float most = 0.0f;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) most = std::fmax(most, light(x, y));
    if (!(most > 0.0f)) return {};
    const auto lit_column = [&](int x) {
        for (int y = y0; y < y1; ++y)
            if (light(x, y) >= 0.15f * most) return true;
        return false;
    };
    const auto lit_row = [&](int y) {
        for (int x = x0; x < x1; ++x)
            if (light(x, y) >= 0.15f * most) return true;
        return false;
    };
    while (x0 < x1 && !lit_column(x0)) ++x0;
    while (x1 > x0 && !lit_column(x1 - 1)) --x1;
    while (y0 < y1 && !lit_row(y0)) ++y0;
    while (y1 > y0 && !lit_row(y1 - 1)) --y1;
    Glyph g;
    g.width = x1 - x0;
    g.height = y1 - y0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) g.light.push_back(light(x, y) / most);
    return g;
}

std::string picture_of(const Glyph& g) {
    std::string out;
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) out += " .:-=+*#%@"[std::min(int(g.at(x, y) * 10.0f), 9)];
        out += '\n';
    }
    return out;
}

// Whether an M's V stands open between its stems: in some row its apex lit, with darker pixels
// each side of it before the stems, and above that row a dark notch between lit strokes. An H has
// no such row; the M the condensed semibold face drew at 8-9 px capitals filled its V into one
// blob (the apex half lit, its sides nearly so) and read as an H.
bool v_stands_open(const Glyph& g) {
    constexpr float kLit = 0.5f, kApart = 0.5f;
    std::vector<int> stems;
    for (int x = 0; x < g.width; ++x) {
        int lit = 0;
        for (int y = 0; y < g.height; ++y) lit += g.at(x, y) >= kLit;
        if (4 * lit >= 3 * g.height) stems.push_back(x);
    }
    if (stems.size() < 2) return false;
    // The inner edges of the outer stems.
    std::size_t first = 0, last = stems.size() - 1;
    while (first + 1 < stems.size() && stems[first + 1] == stems[first] + 1) ++first;
    while (last > 0 && stems[last - 1] == stems[last] - 1) --last;
    const int left = stems[first], right = stems[last];
    if (right - left < 4) return false;
    for (int y = 0; y < g.height; ++y) {
        int apex = left + 1;
        for (int x = left + 1; x < right; ++x)
            if (g.at(x, y) > g.at(apex, y)) apex = x;
        if (apex == left + 1 || apex == right - 1 || g.at(apex, y) < kLit + 0.1f) continue;
        float beside_left = 1.0f, beside_right = 1.0f;
        for (int x = left + 1; x < apex; ++x) beside_left = std::fmin(beside_left, g.at(x, y));
        for (int x = apex + 1; x < right; ++x) beside_right = std::fmin(beside_right, g.at(x, y));
        if (g.at(apex, y) - std::fmax(beside_left, beside_right) < kApart) continue;
        for (int above = 0; above < y; ++above)
            for (int x = left + 1; x < right; ++x) {
                if (g.at(x, above) > 0.3f) continue;
                bool lit_left = false, lit_right = false;
                for (int i = left; i < x; ++i) lit_left = lit_left || g.at(i, above) >= kLit;
                for (int i = x + 1; i <= right; ++i) lit_right = lit_right || g.at(i, above) >= kLit;
                if (lit_left && lit_right) return true;
            }
    }
    return false;
}

// An editorial unit's M reads as an M, not an H ("RPM" as "RPH", "M/S" as "H/S"): as the export
// draws every editorial readout and speed gauge with a unit, at every shape and on the small files
// down to 540 px wide, at the peak and far into the long ride (whose "100.0" distances leave their
// unit the least room), in both unit systems.
TEST(EditorialUnits, DrawTheirMAsAnM) {
    renders::register_readout_renders();
    const ls::Shape shapes[] = {ls::kLandscape, ls::kPortrait, ls::kSquare, {960, 540}, {720, 720},
                                {720, 1280},    {540, 960},    {600, 1080}, {540, 540}};
    const std::pair<const char*, const ls::Ride&> rides[] = {{"peak", ls::peak_ride()}, {"long ride", ls::long_ride()}};
    static constexpr std::string_view units[] = {"MPH", "KM/H", "RPM", "BPM", "M", "MI", "KM", "M/S"};
    int seen = 0;
    for (const auto& shape : shapes)
        for (const auto& [ride_name, ride] : rides)
            for (const bool imperial : {true, false})
                for (const auto layout : {ls::Layout::Cycling, ls::Layout::Motorsport})
                    for (auto e : ls::every_element(layout)) {
                        e.visible = true;
                        const auto drawn = measures::draw_element(e, look_index("editorial"), ride, shape, false, imperial);
                        if (!drawn) continue;
                        for (const auto& fill : drawn->frame->ops()) {
                            if (fill.kind != K::Text || fill.underlay || !fill.run || fill.pixels.empty() ||
                                std::find(std::begin(units), std::end(units), fill.run->content) == std::end(units))
                                continue;
                            const Glyph g = m_of(*fill.run, drawn->rgba, shape.width);
                            ASSERT_FALSE(g.light.empty()) << measures::describe(fill, shape.width);
                            ++seen;
                            const std::string what =
                                fmt::format("{}x{} {} {} {} '{}', capitals {:.1f} px", shape.width, shape.height, ride_name,
                                            layout::stored_name(e.overlay_type), imperial ? "imperial" : "metric",
                                            fill.run->content, measures::cap_height(*fill.run));
                            if (std::getenv("M_DUMP")) fmt::print("{}\n{}", what, picture_of(g));
                            EXPECT_TRUE(v_stands_open(g)) << what << ": its M's V is shut\n" << picture_of(g);
                        }
                    }
    EXPECT_GT(seen, 0) << "no editorial readout drew a unit with an M";
}

// A ride at one moment, in one unit system.
struct Moment {
    const char* name;
    const ls::Ride& ride;
    bool imperial;
};
// The long day's peak and the sample moment in both unit systems, and far into the long ride.
std::array<Moment, 6> every_moment() {
    return {{{"peak imperial", ls::peak_ride(), true},
             {"peak metric", ls::peak_ride(), false},
             {"sample imperial", ls::cycling_ride(), true},
             {"sample metric", ls::cycling_ride(), false},
             {"long ride imperial", ls::long_ride(), true},
             {"long ride metric", ls::long_ride(), false}}};
}

// The columns a run's fill lights most, and the rows: a number's glyphs are the runs of lit columns.
struct LitInk {
    std::vector<std::pair<int, int>> glyphs;  // first and last column of each
    int top = 0, bottom = 0;                  // rows, inclusive
};
LitInk lit_ink(const measures::OpInk& fill, int frame_width) {
    std::vector<int> columns;
    LitInk ink{{}, 1 << 20, -1};
    for (const auto p : fill.core) {
        const int x = int(p % std::uint32_t(frame_width)), y = int(p / std::uint32_t(frame_width));
        columns.push_back(x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
    }
    std::sort(columns.begin(), columns.end());
    for (const int x : columns)
        if (ink.glyphs.empty() || x > ink.glyphs.back().second + 1)
            ink.glyphs.emplace_back(x, x);
        else
            ink.glyphs.back().second = x;
    return ink;
}

// On the small files an editorial readout's figures read as one number over a smaller unit, as
// the export draws them, in both unit systems at the long day's peak and far into the long ride:
// no gap between two glyphs of the figures wider than half their height, the unit's letters
// shorter than the figures', and a unit set under its figures keeps a clear row between both
// outlines and casings. Raised to the least size after shrinking to a narrow readout's room, the
// figures' spacing grew with them: "-0.2" read "- 0 . 2" at 540 x 960, under a unit half as tall
// again as its figures; at 720 x 1280 the casings of "-0.2" and "FT/S" under it all but met. A long
// ride's "100.0" filled a distance readout 40 or 45 px wide (the 540 and 600 wide files) at 9 to 11
// px figures, under a 12 px unit.

TEST(EditorialReadout, OnTheSmallFilesTheFiguresReadAsOneNumberOverASmallerUnit) {
    renders::register_readout_renders();
    const ls::Shape shapes[] = {{540, 960}, {600, 1080}, {540, 540}, {720, 1280}, {720, 720}, {960, 540}};
    static constexpr std::string_view units[] = {"MPH", "KM/H", "RPM", "BPM", "W", "FT", "M", "MI", "KM", "FT/S", "M/S", "%"};
    int seen = 0;
    for (const auto& shape : shapes)
        for (const auto& m : every_moment()) {
            if (&m.ride == &ls::cycling_ride()) continue;
            for (auto e : ls::every_element(ls::Layout::Cycling)) {
                e.visible = true;
                const auto drawn = measures::draw_element(e, look_index("editorial"), m.ride, shape, false, m.imperial);
                if (!drawn) continue;
                const auto& ops = drawn->frame->ops();
                const measures::OpInk *figures = nullptr, *unit = nullptr;
                for (const auto& op : ops) {
                    if (op.kind != K::Text || op.underlay || !op.run || op.core.empty()) continue;
                    if (std::find(std::begin(units), std::end(units), op.run->content) != std::end(units))
                        unit = &op;
                    else if (op.run->font.weight == drawing::FontWeight::Light && (!figures || op.run->size > figures->run->size))
                        figures = &op;
                }
                if (!figures || !unit) continue;
                ++seen;
                const std::string what =
                    fmt::format("{}x{} {} {}: \"{}\" over \"{}\"", shape.width, shape.height, layout::stored_name(e.overlay_type),
                                m.name, figures->run->content, unit->run->content);
                const LitInk f = lit_ink(*figures, shape.width), u = lit_ink(*unit, shape.width);
                const int height = f.bottom - f.top + 1;
                int widest = 0;
                for (std::size_t i = 1; i < f.glyphs.size(); ++i)
                    widest = std::max(widest, f.glyphs[i].first - f.glyphs[i - 1].second - 1);
                if (std::getenv("EDIT_DUMP"))
                    fmt::print("{}: figures {} px tall, widest gap {}, unit {} px tall\n", what, height, widest,
                               u.bottom - u.top + 1);
                EXPECT_LE(2 * widest, height)
                    << what << ": the figures stand " << widest << " px apart, " << height << " px tall";
                EXPECT_LT(u.bottom - u.top + 1, height)
                    << what << ": the unit stands " << u.bottom - u.top + 1 << " px tall, the figures " << height;
                // Set under the figures: a clear row between their rims.
                const bool under = u.top > f.bottom && u.glyphs.front().first <= f.glyphs.back().second;
                if (under) {
                    const int clear = measures::clear_between(measures::rimmed(ops, *figures), measures::rimmed(ops, *unit),
                                                              std::uint32_t(shape.width));
                    EXPECT_GE(clear, 1) << what << ": the outlines and casings of the figures and the unit under them meet";
                }
            }
        }
    EXPECT_GT(seen, 0) << "no editorial readout drew figures and a unit";
}

// The editorial readouts of one row of the cycling layout, drawn together as the export draws them,
// set their units alike: all beside their figures or all under them, at every shape in both unit
// systems at the long day's peak and far into the long ride. Each chose on its own, so a 720 x 1280
// row read "6.1 MI" beside "7.0" over its "MI", and "105" over "RPM" beside "1013 W" and "171 BPM".
TEST(EditorialReadout, TheReadoutsOfOneRowSetTheirUnitsAlike) {
    renders::register_readout_renders();
    const ls::Shape shapes[] = {{540, 960}, {600, 1080}, {540, 540}, {720, 1280}, {720, 720},
                                {960, 540}, ls::kPortrait, ls::kSquare, ls::kLandscape};
    const std::vector<std::vector<OverlayType>> rows = {{OverlayType::HeartRate, OverlayType::Power, OverlayType::Cadence},
                                                        {OverlayType::Gradient, OverlayType::Elevation},
                                                        {OverlayType::DistanceLeft, OverlayType::DistanceHome}};
    static constexpr std::string_view units[] = {"MPH", "KM/H", "RPM", "BPM", "W", "FT", "M", "MI", "KM", "%"};
    int rows_seen = 0;
    for (const auto& shape : shapes)
        for (const auto& m : every_moment()) {
            if (&m.ride == &ls::cycling_ride()) continue;
            for (const auto& row : rows) {
                std::vector<layout::OverlayElement> elements;
                for (auto e : ls::every_element(ls::Layout::Cycling))
                    if (std::find(row.begin(), row.end(), e.overlay_type) != row.end()) {
                        e.visible = true;
                        elements.push_back(e);
                    }
                const auto drawn = measures::draw_canvas(
                    ls::canvas_for(elements, look_index("editorial"), m.ride, shape, false, m.imperial), m.ride, shape);
                ASSERT_TRUE(drawn);
                std::vector<const measures::OpInk*> figures, unit_runs;
                for (const auto& op : drawn->frame->ops()) {
                    if (op.kind != K::Text || op.underlay || !op.run || op.core.empty()) continue;
                    if (std::find(std::begin(units), std::end(units), op.run->content) != std::end(units))
                        unit_runs.push_back(&op);
                    else if (op.run->font.weight == drawing::FontWeight::Light)
                        figures.push_back(&op);
                }
                // Each unit's figures: the nearest that start left of it.
                std::string seen;
                int under = 0;
                for (const auto* u : unit_runs) {
                    const LitInk ui = lit_ink(*u, shape.width);
                    const measures::OpInk* own = nullptr;
                    int own_x = -1;
                    for (const auto* f : figures) {
                        const int x = lit_ink(*f, shape.width).glyphs.front().first;
                        if (x <= ui.glyphs.front().first && x > own_x) own = f, own_x = x;
                    }
                    ASSERT_TRUE(own) << "'" << u->run->content << "' has no figures before it";
                    const bool below = ui.top > lit_ink(*own, shape.width).bottom;
                    under += below;
                    seen += fmt::format(" \"{}\" {} \"{}\";", own->run->content, below ? "over" : "beside", u->run->content);
                }
                if (unit_runs.size() < 2) continue;
                ++rows_seen;
                EXPECT_TRUE(under == 0 || under == int(unit_runs.size()))
                    << shape.width << "x" << shape.height << " " << m.name << ":" << seen;
            }
        }
    EXPECT_GT(rows_seen, 0) << "no row of editorial readouts drew two units";
}

// Editorial Motion's readouts set their labels within their rules, as the export draws each, at every
// shape: raised on the narrow upright files "CADENCE" stood wider than its rule and started left of it.
TEST(EditorialMotion, ItsLabelsKeepWithinTheirRules) {
    renders::register_readout_renders();
    const ls::Shape shapes[] = {{540, 960}, {600, 1080}, {720, 1280}, {540, 540},  {720, 720},
                                {960, 540}, ls::kPortrait, ls::kSquare, ls::kLandscape};
    static constexpr std::string_view labels[] = {"POWER", "HEART RATE", "CADENCE", "SPEED"};
    std::size_t motion = 0;
    while (presets::kPresetNames[motion] != std::string_view("editorial_motion")) ++motion;
    int seen = 0;
    for (const auto& shape : shapes)
        for (auto e : presets::preset_at(motion).layout.elements) {
            if (e.overlay_type != OverlayType::Power && e.overlay_type != OverlayType::HeartRate &&
                e.overlay_type != OverlayType::Cadence && e.overlay_type != OverlayType::SpeedGauge)
                continue;
            e.visible = true;
            const auto drawn = measures::draw_canvas(presets::canvas_for(motion, {e}, ls::peak_ride(), shape, false, true),
                                                     ls::peak_ride(), shape);
            if (!drawn) continue;
            const measures::OpInk* label = nullptr;
            std::optional<LitInk> rule;
            for (const auto& op : drawn->frame->ops()) {
                if (op.underlay || op.core.empty()) continue;
                if (op.kind == K::Text && op.run &&
                    std::find(std::begin(labels), std::end(labels), op.run->content) != std::end(labels))
                    label = &op;
                // The rule: the widest line; the progress on it starts where it does.
                if (op.kind == K::Stroke || op.kind == K::Image) {
                    const LitInk ink = lit_ink(op, shape.width);
                    if (ink.glyphs.size() == 1 && (!rule || ink.glyphs.front().second - ink.glyphs.front().first >
                                                                 rule->glyphs.front().second - rule->glyphs.front().first))
                        rule = ink;
                }
            }
            if (!label || !rule) continue;
            ++seen;
            const LitInk l = lit_ink(*label, shape.width);
            const auto [rule_x0, rule_x1] = rule->glyphs.front();
            EXPECT_TRUE(l.glyphs.front().first >= rule_x0 && l.glyphs.back().second <= rule_x1)
                << shape.width << "x" << shape.height << " " << layout::stored_name(e.overlay_type) << ": \""
                << label->run->content << "\" spans columns " << l.glyphs.front().first << ".." << l.glyphs.back().second
                << ", its rule " << rule_x0 << ".." << rule_x1;
        }
    EXPECT_GT(seen, 0) << "no Editorial Motion readout drew a label over a rule";
}

// Editorial Motion's labels keep the frame's sides as far off on the right as on the left, as the
// export draws each, at every shape: raised on the 9:16 files "CADENCE", the readout set against the
// right side, ran to 5 or 6 px of it while "POWER" and "HEART RATE" start 20 to 39 px in.
TEST(EditorialMotion, ItsLabelsKeepTheSameMarginFromEitherSide) {
    renders::register_readout_renders();
    const ls::Shape shapes[] = {{540, 960}, {600, 1080},   {720, 1280}, {540, 540},    {720, 720},
                                {960, 540}, ls::kPortrait, ls::kSquare, ls::kLandscape};
    static constexpr std::string_view labels[] = {"POWER", "HEART RATE", "CADENCE", "SPEED"};
    std::size_t motion = 0;
    while (presets::kPresetNames[motion] != std::string_view("editorial_motion")) ++motion;
    for (const auto& shape : shapes) {
        SCOPED_TRACE(fmt::format("{}x{}", shape.width, shape.height));
        // The least margin of the labels on each side: from the left of those set left, from the
        // right of those set right.
        std::optional<int> left, right;
        std::string seen;
        for (auto e : presets::preset_at(motion).layout.elements) {
            if (e.overlay_type != OverlayType::Power && e.overlay_type != OverlayType::HeartRate &&
                e.overlay_type != OverlayType::Cadence && e.overlay_type != OverlayType::SpeedGauge)
                continue;
            e.visible = true;
            const auto drawn = measures::draw_canvas(presets::canvas_for(motion, {e}, ls::peak_ride(), shape, false, true),
                                                     ls::peak_ride(), shape);
            ASSERT_TRUE(drawn);
            for (const auto& op : drawn->frame->ops()) {
                if (op.underlay || op.core.empty() || op.kind != K::Text || !op.run ||
                    std::find(std::begin(labels), std::end(labels), op.run->content) == std::end(labels))
                    continue;
                const LitInk l = lit_ink(op, shape.width);
                const int from_left = l.glyphs.front().first, from_right = shape.width - 1 - l.glyphs.back().second;
                const bool set_right = e.anchor == layout::Anchor::TopRight;
                auto& side = set_right ? right : left;
                side = std::min(side.value_or(1 << 20), set_right ? from_right : from_left);
                seen += fmt::format(" \"{}\" {} px from the {};", op.run->content, set_right ? from_right : from_left,
                                    set_right ? "right" : "left");
            }
        }
        ASSERT_TRUE(left && right) << seen;
        // Within a pixel or two: the left labels' first letter stands a little in from its advance.
        EXPECT_GE(*right, *left - 2) << seen;
    }
}

// Whether the editorial readout drawn alone sets its unit next to its figures: beside them, its ink
// within a line's height of theirs and sharing their rows, or under them within a line's height.
// True where it draws no unit.
bool unit_next_to_figures(const overlay::OverlayCanvas& canvas, const ls::Ride& ride, ls::Shape shape, const std::string& what,
                          bool needs_unit) {
    static constexpr std::string_view units[] = {"MPH", "KM/H", "RPM", "BPM", "W", "FT", "M", "MI", "KM", "FT/S", "M/S", "%"};
    const auto drawn = measures::draw_canvas(canvas, ride, shape);
    if (!drawn) return false;
    const measures::OpInk *figures = nullptr, *unit = nullptr;
    for (const auto& op : drawn->frame->ops()) {
        if (op.kind != K::Text || op.underlay || !op.run || op.core.empty()) continue;
        if (std::find(std::begin(units), std::end(units), op.run->content) != std::end(units))
            unit = &op;
        else if (op.run->font.weight == drawing::FontWeight::Light && (!figures || op.run->size > figures->run->size))
            figures = &op;
    }
    if (!figures || !unit) {
        EXPECT_FALSE(needs_unit) << what << ": no figures or no unit drawn";
        return !needs_unit;
    }
    const LitInk f = lit_ink(*figures, shape.width), u = lit_ink(*unit, shape.width);
    const int line = f.bottom - f.top + 1;
    const int f_left = f.glyphs.front().first, f_right = f.glyphs.back().second;
    const int u_left = u.glyphs.front().first, u_right = u.glyphs.back().second;
    const bool beside = u.top <= f.bottom && u.bottom >= f.top && u_left > f_right && u_left - f_right <= line;
    const bool under = u.top > f.bottom && u.top - f.bottom <= line && u_left <= f_right + line && u_right >= f_left - line;
    EXPECT_TRUE(beside || under) << what << ": \"" << figures->run->content << "\" inks columns " << f_left << ".." << f_right
                                 << ", rows " << f.top << ".." << f.bottom << "; \"" << unit->run->content << "\" columns " << u_left
                                 << ".." << u_right << ", rows " << u.top << ".." << u.bottom;
    return true;
}

// Editorial Motion's readouts set each unit next to its figures, as the export draws each at 9:16,
// 1:1 and 16:9 at the long day's peak and the sample moment in both unit systems, in every look the
// preset can be picked over: in the tall boxes of the 9:16 file the figures shrank to the rule's
// room and the unit kept its place, "MPH" a third of the speed's box under them.
TEST(EditorialMotion, EachUnitStandsNextToItsFigures) {
    renders::register_readout_renders();
    std::size_t motion = 0;
    while (presets::kPresetNames[motion] != std::string_view("editorial_motion")) ++motion;
    for (const char* look : {"gradient_ring", "editorial", "minimal", "modern"})
        for (const auto shape : ls::kShapes)
            for (const auto& m : every_moment()) {
                if (&m.ride == &ls::long_ride()) continue;
                for (auto e : presets::preset_at(motion).layout.elements) {
                    if (e.overlay_type != OverlayType::Power && e.overlay_type != OverlayType::HeartRate &&
                        e.overlay_type != OverlayType::Cadence && e.overlay_type != OverlayType::SpeedGauge)
                        continue;
                    e.visible = true;
                    auto canvas = presets::canvas_for(motion, {e}, m.ride, shape, false, m.imperial);
                    canvas.apply_overlay_theme(look_index(look));
                    ASSERT_TRUE(unit_next_to_figures(canvas, m.ride, shape,
                                                     fmt::format("{} {}x{} {} {}", look, shape.width, shape.height,
                                                                 layout::stored_name(e.overlay_type), m.name),
                                                     true));
                }
            }
}

// So do the readouts of every preset picked in the editorial look, each element the preset shows.
TEST(EditorialReadout, EveryPresetSetsEachUnitNextToItsFigures) {
    renders::register_readout_renders();
    for (std::size_t n = 0; n < presets::kPresetCount; ++n)
        for (const auto shape : ls::kShapes)
            for (const auto& m : every_moment()) {
                if (&m.ride == &ls::cycling_ride()) continue;
                for (auto e : presets::preset_at(n).layout.elements) {
                    if (!e.visible) continue;
                    auto canvas = presets::canvas_for(n, {e}, m.ride, shape, false, m.imperial);
                    canvas.apply_overlay_theme(look_index("editorial"));
                    ASSERT_TRUE(unit_next_to_figures(canvas, m.ride, shape,
                                                     fmt::format("{} {}x{} {} {}", presets::kPresetNames[n], shape.width,
                                                                 shape.height, layout::stored_name(e.overlay_type), m.name),
                                                     false));
                }
            }
}

// The modern and heads-up looks' readouts of the cycling layout, every element shown, keep their
// texts, rims included, 4 px clear of every other element's ink, however far a small frame grows
// them: at the long day's peak and the sample moment in both unit systems, and far into the long
// ride (the rims of the elevation's "11376" stood 2-3 px from the gradient's "GRADE" at 9:16).
TEST_P(StackedTextsTest, TheModernAndHeadsUpReadoutsKeepClearOfTheirNeighbours) {
    const ls::Shape shape = ls::kShapes[GetParam()];
    const auto W = std::uint32_t(shape.width);
    const auto elements = ls::every_element(ls::Layout::Cycling);
    const auto moments = every_moment();
    // An op's pixels as a box and a lookup, once.
    struct Ink {
        const measures::OpInk* op;
        drawing::PixelBox box;
        std::size_t element;
    };
    for (const char* look : {"modern", "anime"})
        for (const auto& m : moments) {
            SCOPED_TRACE(fmt::format("{} {}", look, m.name));
            std::vector<measures::ElementDrawing> drawn;
            std::vector<std::size_t> of;
            for (std::size_t i = 0; i < elements.size(); ++i)
                if (auto d = measures::draw_element(elements[i], look_index(look), m.ride, shape, false, m.imperial)) {
                    drawn.push_back(std::move(*d));
                    of.push_back(i);
                }
            std::vector<Ink> texts, inks;
            for (std::size_t k = 0; k < drawn.size(); ++k)
                // Every pixel drawn, the dark casing laid under the texts and lines included: it
                // is the rim a viewer sees round each letter.
                for (const auto& op : drawn[k].frame->ops()) {
                    if (op.pixels.empty()) continue;
                    const Ink ink{&op, measures::box_of(op, shape.width), k};
                    inks.push_back(ink);
                    if (op.run && (op.kind == K::Text || op.kind == K::TextOutline)) texts.push_back(ink);
                }
            for (const auto& t : texts)
                for (const auto& o : inks) {
                    if (o.element == t.element) continue;
                    // Boxes farther apart than the gap cannot hold ink nearer.
                    if (const auto g = gap_between(t.box, o.box); g && *g > kLeastGap) continue;
                    int closest = 1 << 20;
                    for (const auto p : t.op->pixels)
                        for (const auto q : o.op->pixels)
                            closest =
                                std::min(closest, std::max(std::abs(int(p % W) - int(q % W)), std::abs(int(p / W) - int(q / W))));
                    EXPECT_GE(closest - 1, kLeastGap) << layout::stored_name(elements[of[t.element]].overlay_type) << "'s "
                                                      << measures::describe(*t.op, shape.width) << " against "
                                                      << layout::stored_name(elements[of[o.element]].overlay_type) << "'s "
                                                      << measures::describe(*o.op, shape.width);
                }
        }
}

// The heads-up look's instruments (drawn on the GPU, framed by their corners and sides) hold no
// neighbour's text: every text of the cycling layout's other elements, rims included, keeps 4 px
// outside the box of each instrument's drawn ink, at the long day's peak, the sample moment and far
// into the long ride in both unit systems (the long ride's Distance Left "100.0" sat under the
// elevation profile's top-left corner at 16:9).
TEST_P(StackedTextsTest, TheHeadsUpInstrumentsHoldNoNeighboursText) {
    const ls::Shape shape = ls::kShapes[GetParam()];
    const auto W = std::uint32_t(shape.width);
    const auto elements = ls::every_element(ls::Layout::Cycling);
    const auto moments = every_moment();
    const auto anime = look_index("anime");
    setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    struct Unset {
        ~Unset() { unsetenv("KELVO_ASSETS_DIR"); }
    } const unset;
    for (const auto& m : moments) {
        SCOPED_TRACE(m.name);
        std::vector<std::pair<std::size_t, drawing::PixelBox>> instruments;
        std::vector<std::pair<std::size_t, measures::ElementDrawing>> drawn;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            auto element = elements[i];
            element.visible = true;
            const auto t = element.overlay_type;
            const bool gpu = t == OverlayType::ElevationGraph || t == OverlayType::HeartRate || t == OverlayType::Power ||
                             t == OverlayType::Cadence || t == OverlayType::SpeedGauge;
            if (!gpu) {
                if (auto d = measures::draw_element(element, anime, m.ride, shape, false, m.imperial))
                    drawn.emplace_back(i, std::move(*d));
                continue;
            }
            const auto picture =
                ls::render("alone", ls::canvas_for({element}, anime, m.ride, shape, false, m.imperial), m.ride, shape);
            ASSERT_TRUE(picture) << picture.error().message;
            drawing::PixelBox box{W, std::uint32_t(shape.height), 0, 0};
            for (std::uint32_t y = 0; y < std::uint32_t(shape.height); ++y)
                for (std::uint32_t x = 0; x < W; ++x)
                    if (picture->rgba[(std::size_t(y) * W + x) * 4 + 3] >= 64)
                        box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
            if (!box.empty()) instruments.emplace_back(i, box);
        }
        ASSERT_GE(instruments.size(), 4u) << "the heads-up instruments drew nothing";
        for (const auto& [i, box] : instruments)
            for (const auto& [k, d] : drawn)
                for (const auto& op : d.frame->ops()) {
                    if (op.pixels.empty() || !op.run || (op.kind != K::Text && op.kind != K::TextOutline)) continue;
                    int inside = 0;
                    for (const auto p : op.pixels) {
                        const int x = int(p % W), y = int(p / W);
                        inside += x >= int(box.x0) - kLeastGap && x < int(box.x1) + kLeastGap && y >= int(box.y0) - kLeastGap &&
                                  y < int(box.y1) + kLeastGap;
                    }
                    EXPECT_EQ(inside, 0) << layout::stored_name(elements[k].overlay_type) << "'s "
                                         << measures::describe(op, shape.width) << " within " << kLeastGap << " px of "
                                         << layout::stored_name(elements[i].overlay_type) << "'s box " << box.x0 << "," << box.y0
                                         << " .. " << box.x1 << "," << box.y1;
                }
    }
}

// A layout at one moment, in one unit system: the cycling layout at the long day's peak, the
// sample moment and far into the long ride, the race at its sample and, with `fast_races`, at
// the fast ring's speed, each in both unit systems.
struct LayoutMoment {
    const char* name;
    ls::Layout layout;
    const ls::Ride& ride;
    bool imperial;
};
std::vector<LayoutMoment> layout_moments(bool fast_races) {
    std::vector<LayoutMoment> out = {
        {"peak imperial", ls::Layout::Cycling, ls::peak_ride(), true},
        {"peak metric", ls::Layout::Cycling, ls::peak_ride(), false},
        {"sample imperial", ls::Layout::Cycling, ls::cycling_ride(), true},
        {"sample metric", ls::Layout::Cycling, ls::cycling_ride(), false},
        {"long ride imperial", ls::Layout::Cycling, ls::long_ride(), true},
        {"long ride metric", ls::Layout::Cycling, ls::long_ride(), false},
        {"race imperial", ls::Layout::Motorsport, ls::motorsport_ride(), true},
        {"race metric", ls::Layout::Motorsport, ls::motorsport_ride(), false},
    };
    if (fast_races) {
        out.push_back({"fast race imperial", ls::Layout::Motorsport, ls::fast_motorsport_ride(), true});
        out.push_back({"fast race metric", ls::Layout::Motorsport, ls::fast_motorsport_ride(), false});
    }
    return out;
}

// A minimal or editorial readout's unit stands a reader's gap after its value, both outlines
// included, at every shape, both unit systems, the sample, the peak and the long ride: "6.1" and
// "mi" stood with their outlines a pixel or two apart and read as one word, as "1013" and "W" did.
TEST_P(StackedTextsTest, TheMinimalAndEditorialUnitsStandClearOfTheirValues) {
    const ls::Shape shape = ls::kShapes[GetParam()];
    const auto W = std::uint32_t(shape.width);
    const auto moments = layout_moments(false);
    int pairs = 0;
    for (const char* look : {"minimal", "editorial"})
        for (const auto& m : moments)
            for (const auto& e : ls::every_element(m.layout)) {
                const auto drawn = measures::draw_element(e, look_index(look), m.ride, shape, false, m.imperial);
                if (!drawn) continue;
                const auto& ops = drawn->frame->ops();
                for (const auto& value : ops) {
                    if (value.kind != K::Text || value.underlay || !value.run || value.pixels.empty()) continue;
                    const measures::OpInk* unit = unit_of(ops, value, shape.width, false);
                    if (!unit) continue;
                    ++pairs;
                    const int clear = clear_between(rimmed(ops, value), rimmed(ops, *unit), W);
                    if (std::getenv("STACKED_DUMP"))
                        fmt::print("{} unit {} {} '{}' '{}' {}\n", look, m.name, layout::stored_name(e.overlay_type),
                                   value.run->content, unit->run->content, clear);
                    EXPECT_GE(clear, kLeastGap)
                        << m.name << " " << layout::stored_name(e.overlay_type) << ": " << measures::describe(value, shape.width)
                        << " and " << measures::describe(*unit, shape.width);
                }
            }
    EXPECT_GT(pairs, 0) << "no minimal or editorial readout drew a unit after its value";
}

// The lean panel's texts under its pivot (the lean, its side and the maximum) stand a reader's gap
// apart, casings included, and the maximum as far from the panel's foot: in every look that draws
// the panel, at every value set.
TEST_P(StackedTextsTest, TheLeanPanelsTextsStandAReadersGapApart) {
    const ls::Shape shape = ls::kShapes[GetParam()];
    const auto W = std::uint32_t(shape.width);
    const auto elements = ls::every_element(ls::Layout::Motorsport);
    const auto e =
        std::find_if(elements.begin(), elements.end(), [](const auto& x) { return x.overlay_type == OverlayType::LeanAngle; });
    ASSERT_NE(e, elements.end());
    int panels = 0;
    for (std::uint8_t look = 0; look < ls::kLookCount; ++look)
        for (const auto values : ls::kEveryValues) {
            const auto drawn =
                measures::draw_element(*e, look, ls::ride_of(ls::Layout::Motorsport, values), shape, false, ls::imperial(values));
            if (!drawn) continue;
            const auto& ops = drawn->frame->ops();
            const measures::OpInk *lean = nullptr, *side = nullptr, *max = nullptr;
            for (const auto& op : ops) {
                if (op.kind != K::Text || op.underlay || !op.run || op.pixels.empty()) continue;
                const std::string& t = op.run->content;
                if (t.starts_with("MAX"))
                    max = &op;
                else if (t == "L" || t == "R" || t == "CENTER")
                    side = &op;
                else if (t.ends_with("\u00B0"))
                    lean = &op;
            }
            if (!lean || !side || !max) continue;
            ++panels;
            const std::string what = fmt::format("{} {}", ls::kLookNames[look], ls::kValuesNames[std::size_t(values)]);
            const auto side_px = rimmed(ops, *side);
            EXPECT_GE(clear_between(rimmed(ops, *lean), side_px, W), kLeastGap)
                << what << ": " << measures::describe(*lean, shape.width) << " over " << measures::describe(*side, shape.width);
            const auto max_px = rimmed(ops, *max);
            EXPECT_GE(clear_between(side_px, max_px, W), kLeastGap)
                << what << ": " << measures::describe(*side, shape.width) << " over " << measures::describe(*max, shape.width);
            const measures::OpInk* card = card_of(ops);
            if (!card) continue;
            const auto c = measures::box_of(*card, shape.width);
            std::uint32_t foot = 0;
            for (const auto p : max_px) foot = std::max(foot, p / W);
            EXPECT_GE(int(c.y1) - 1 - int(foot) - 1, kLeastGap) << what << ": " << measures::describe(*max, shape.width)
                                                                << " at the foot of " << measures::describe(*card, shape.width);
        }
    EXPECT_GT(panels, 0) << "no look drew the lean panel's three texts";
}

// Every two texts a minimal, editorial or race-broadcast readout draws stand apart, fills,
// outlines and casings included: a reader's gap where one stands over the other, and clear ink
// where they share a line, in both layouts at every value set and far into the long ride.
TEST_P(StackedTextsTest, TheMinimalEditorialAndRaceBroadcastTextsStandApart) {
    const ls::Shape shape = ls::kShapes[GetParam()];
    const auto W = std::uint32_t(shape.width);
    constexpr int kLeastBeside = 2;
    const auto moments = layout_moments(true);
    struct Rim {
        const measures::OpInk* text;
        std::vector<std::uint32_t> pixels;
        drawing::PixelBox box;
    };
    int pairs = 0;
    for (const char* look : {"minimal", "editorial", "race_broadcast"})
        for (const auto& m : moments)
            for (const auto& e : ls::every_element(m.layout)) {
                // The segment cards are laid out by the looks' shared cards, the compass's heading
                // and letters by the compass checks among the fine marks.
                if (e.overlay_type == OverlayType::SegmentBanner || e.overlay_type == OverlayType::SegmentProgress ||
                    e.overlay_type == OverlayType::SegmentResult || e.overlay_type == OverlayType::Compass)
                    continue;
                const auto drawn = measures::draw_element(e, look_index(look), m.ride, shape, false, m.imperial);
                if (!drawn) continue;
                const auto& ops = drawn->frame->ops();
                std::vector<Rim> rims;
                for (const auto& op : ops) {
                    if (op.kind != K::Text || op.underlay || !op.run || op.pixels.empty()) continue;
                    const bool seen = std::any_of(rims.begin(), rims.end(), [&](const Rim& r) {
                        return r.text->run->content == op.run->content && r.text->run->position.x == op.run->position.x &&
                               r.text->run->position.y == op.run->position.y;
                    });
                    if (seen) continue;
                    Rim r{&op, rimmed(ops, op), {W, ~0u, 0, 0}};
                    for (const auto p : r.pixels)
                        r.box = {std::min(r.box.x0, p % W), std::min(r.box.y0, p / W), std::max(r.box.x1, p % W + 1),
                                 std::max(r.box.y1, p / W + 1)};
                    rims.push_back(std::move(r));
                }
                for (std::size_t i = 0; i < rims.size(); ++i)
                    for (std::size_t j = i + 1; j < rims.size(); ++j) {
                        const auto &a = rims[i], &b = rims[j];
                        const auto g = gap_between(a.box, b.box);
                        if (g && *g > kLeastGap) continue;
                        // A text's own shadow or glow, drawn again a pixel or two off.
                        if (!g && a.text->run->content == b.text->run->content) continue;
                        ++pairs;
                        const bool stacked = a.box.x0 < b.box.x1 && b.box.x0 < a.box.x1 && !same_row(a.box, b.box);
                        const int clear = clear_between(a.pixels, b.pixels, W);
                        if (std::getenv("STACKED_DUMP"))
                            fmt::print("{} {} {} {} '{}' '{}' {} {}\n", ls::kShapeNames[GetParam()], look, m.name,
                                       layout::stored_name(e.overlay_type), a.text->run->content, b.text->run->content,
                                       stacked ? "stacked" : "beside", clear);
                        EXPECT_GE(clear, stacked ? kLeastGap : kLeastBeside)
                            << look << " " << m.name << " " << layout::stored_name(e.overlay_type) << ": "
                            << measures::describe(*a.text, shape.width) << (stacked ? " over " : " beside ")
                            << measures::describe(*b.text, shape.width);
                    }
            }
    EXPECT_GT(pairs, 0) << "no two texts of these looks stood near each other";
}

// A race-broadcast readout's unit under its value keeps a reader's gap from it, both outlines and
// casings included: every readout of both layouts, at every value set.
TEST_P(StackedTextsTest, TheRaceBroadcastUnitsStandClearUnderTheirValues) {
    const ls::Shape shape = ls::kShapes[GetParam()];
    const auto W = std::uint32_t(shape.width);
    int pairs = 0;
    for (const auto layout : {ls::Layout::Cycling, ls::Layout::Motorsport})
        for (const auto values : ls::kEveryValues)
            for (const auto& e : ls::every_element(layout)) {
                const auto drawn = measures::draw_element(e, look_index("race_broadcast"), ls::ride_of(layout, values), shape,
                                                          false, ls::imperial(values));
                if (!drawn) continue;
                const auto& ops = drawn->frame->ops();
                for (const auto& value : ops) {
                    if (value.kind != K::Text || value.underlay || !value.run || !value.run->tabular || value.pixels.empty())
                        continue;
                    const measures::OpInk* unit = unit_of(ops, value, shape.width, true);
                    if (!unit) continue;
                    ++pairs;
                    const int clear = clear_between(rimmed(ops, value), rimmed(ops, *unit), W);
                    EXPECT_GE(clear, kLeastGap)
                        << ls::kValuesNames[std::size_t(values)] << " " << layout::stored_name(e.overlay_type) << ": "
                        << measures::describe(value, shape.width) << " over " << measures::describe(*unit, shape.width);
                }
            }
    EXPECT_GT(pairs, 0) << "no race-broadcast readout drew a unit under its value";
}

// The cyberpunk result card's column labels, on one line, stand a column's gap apart: twice a
// word's space at the least, as drawn, so that "GRADIENT" and "ELEV GAIN" never read as one run of
// words; and each label stands a reader's gap, casings included, over the value and unit of its
// column (their casings touched at 9:16 and 1:1): in both unit systems, at the sample and at the
// peak, with long segment names too, at every shape and on a small 960 x 540 frame.
TEST_P(StackedTextsTest, TheCyberpunkResultCardsColumnLabelsStandApart) {
    const ls::Shape shape = ls::kShapes[GetParam()];
    const auto elements = ls::every_element(ls::Layout::Cycling);
    const auto e = std::find_if(elements.begin(), elements.end(),
                                [](const auto& x) { return x.overlay_type == OverlayType::SegmentResult; });
    ASSERT_NE(e, elements.end());
    constexpr ls::Shape kSmall{960, 540};
    for (const ls::Shape frame : {shape, kSmall}) {
        if (GetParam() != 0 && frame.width == kSmall.width) continue;
        const auto W = std::uint32_t(frame.width);
        for (const auto values : ls::kEveryValues)
            for (const bool long_names : {false, true}) {
                auto element = *e;
                element.visible = true;
                const auto drawn = measures::draw_element(element, look_index("cyberpunk"),
                                                          ls::ride_of(ls::Layout::Cycling, values), frame, long_names,
                                                          ls::imperial(values));
                ASSERT_TRUE(drawn);
                const auto& ops = drawn->frame->ops();
                const auto where = [&] {
                    return fmt::format("{}x{} {}{}", frame.width, frame.height, ls::kValuesNames[std::size_t(values)],
                                       long_names ? " long names: " : ": ");
                };
                const char* labels[] = {"POWER", "GRADIENT", "ELEV GAIN"};
                for (std::size_t i = 0; i + 1 < std::size(labels); ++i) {
                    const auto* left = text_op(ops, labels[i]);
                    const auto* right = text_op(ops, labels[i + 1]);
                    ASSERT_TRUE(left && right) << labels[i] << " or " << labels[i + 1] << " not drawn";
                    const auto a = measures::box_of(*left, frame.width), b = measures::box_of(*right, frame.width);
                    const double least = 2.0 * std::min(left->run->size, right->run->size) / 3.0;
                    EXPECT_GE(double(int(b.x0) - int(a.x1)), least)
                        << where() << measures::describe(*left, frame.width) << " and " << measures::describe(*right, frame.width);
                }
                // Under each label: the texts below it that reach into its columns (the value, its unit
                // a word's space after it, the note under the bar).
                for (const char* name : labels) {
                    const auto* label = text_op(ops, name);
                    ASSERT_TRUE(label);
                    const auto lb = measures::box_of(*label, frame.width);
                    int under = 0;
                    for (const auto& op : ops) {
                        if (op.kind != K::Text || op.underlay || !op.run || op.pixels.empty() || &op == label) continue;
                        const auto b = measures::box_of(op, frame.width);
                        if (b.y0 < lb.y1 || b.x1 <= lb.x0 || lb.x1 <= b.x0) continue;
                        ++under;
                        EXPECT_GE(clear_between(rimmed(ops, *label), rimmed(ops, op), W), kLeastGap)
                            << where() << measures::describe(*label, frame.width) << " over " << measures::describe(op, frame.width);
                    }
                    EXPECT_GT(under, 0) << where() << "nothing drawn under " << name;
                }
            }
    }
}

// A segment card's name and the line under it stand a reader's gap apart, the name's shadow and
// both casings included, in both unit systems, with long names too, at every shape and on a small
// 960 x 540 frame: the default banner's "4.0 km   8.1% avg" ("2.5 mi   8.1% avg") in every look
// that draws it, the cyberpunk progress card's "2.0 km / 4.0 km" (they stood 0-1 px apart,
// the progress card's -1 to 3), the cyberpunk banner's "4.0 km" and "8.1% avg" (0-3 px) and the
// LED banner's "4.0 km   +8.1% AVG" (1-3 px).
TEST_P(StackedTextsTest, TheSegmentCardsNamesAndTheLineUnderStandApart) {
    const ls::Shape shape = ls::kShapes[GetParam()];
    const auto elements = ls::every_element(ls::Layout::Cycling);
    struct Case {
        OverlayType kind;
        const char* only_look;  // none: every look
        bool (*is_line)(std::string_view);
    };
    const Case cases[] = {
        {OverlayType::SegmentBanner, nullptr,
         [](std::string_view t) { return t.ends_with("% avg") && t.find("   ") != std::string_view::npos; }},
        {OverlayType::SegmentProgress, "cyberpunk",
         [](std::string_view t) {
             constexpr auto kNone = std::string_view::npos;
             return t.find(" / ") != kNone && (t.find(" km") != kNone || t.find(" mi") != kNone);
         }},
        // The distance and the average grade drawn apart.
        {OverlayType::SegmentBanner, "cyberpunk",
         [](std::string_view t) {
             return (t.ends_with(" km") || t.ends_with(" mi") || t.ends_with("% avg")) && t.find("   ") == std::string_view::npos;
         }},
        {OverlayType::SegmentBanner, "segmented_led",
         [](std::string_view t) { return t.ends_with("% AVG") && t.find("   ") != std::string_view::npos; }},
    };
    constexpr ls::Shape kSmall{960, 540};
    for (const auto& c : cases) {
        const auto e = std::find_if(elements.begin(), elements.end(), [&](const auto& x) { return x.overlay_type == c.kind; });
        ASSERT_NE(e, elements.end());
        int pairs = 0;
        for (const ls::Shape frame : {shape, kSmall}) {
            if (GetParam() != 0 && frame.width == kSmall.width) continue;
            const auto W = std::uint32_t(frame.width);
            for (std::uint8_t look = 0; look < ls::kLookCount; ++look) {
                if (c.only_look && std::string_view(c.only_look) != ls::kLookNames[look]) continue;
                for (const bool imperial : {true, false})
                    for (const bool long_names : {false, true}) {
                        auto element = *e;
                        element.visible = true;
                        const auto drawn = measures::draw_element(element, look, ls::cycling_ride(), frame, long_names, imperial);
                        if (!drawn) continue;
                        const auto& ops = drawn->frame->ops();
                        for (const auto& line : ops) {
                            if (line.kind != K::Text || line.underlay || !line.run || line.pixels.empty() ||
                                !c.is_line(line.run->content))
                                continue;
                            // The name: the nearest text over the line across its columns.
                            const auto lb = measures::box_of(line, frame.width);
                            const measures::OpInk* name = nullptr;
                            for (const auto& op : ops) {
                                if (op.kind != K::Text || op.underlay || !op.run || op.pixels.empty() || &op == &line) continue;
                                const auto b = measures::box_of(op, frame.width);
                                if (b.y1 > lb.y0 + 2 || b.x1 <= lb.x0 || lb.x1 <= b.x0) continue;
                                if (!name || b.y1 > measures::box_of(*name, frame.width).y1) name = &op;
                            }
                            if (!name) continue;
                            // The name's ink with its shadow drawn under it, where it stands or a hair off.
                            std::vector<std::uint32_t> name_px;
                            for (const auto& op : ops)
                                if ((op.kind == K::Text || op.kind == K::TextOutline) && op.run &&
                                    op.run->content == name->run->content)
                                    name_px.insert(name_px.end(), op.pixels.begin(), op.pixels.end());
                            ++pairs;
                            const int clear = clear_between(name_px, rimmed(ops, line), W);
                            EXPECT_GE(clear, kLeastGap)
                                << ls::kLookNames[look] << " " << layout::stored_name(c.kind) << " " << frame.width << "x"
                                << frame.height << " " << (imperial ? "imperial" : "metric")
                                << (long_names ? " long names: " : ": ") << measures::describe(*name, frame.width) << " over "
                                << measures::describe(line, frame.width);
                        }
                    }
            }
        }
        EXPECT_GT(pairs, 0) << layout::stored_name(c.kind) << ": no name drawn over its line";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, StackedTextsTest, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return ls::kShapeNames[info.param]; });

}  // namespace
}  // namespace corvanta::compositor::headless::stacked_texts
