#include "compositor/widgets/rider_widgets.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "compositor/drawing/op_finders.h"
#include "compositor/drawing/recording_frame.h"

namespace corvanta::compositor::drawing {
namespace {

using C = RiderBoardColumn;

constexpr Rgba kRed{1, 0, 0, 1};
constexpr Rgba kBlue{0, 0, 1, 1};

std::vector<TextRun> runs(const RecordingFrame& f) {
    std::vector<TextRun> out;
    for (const auto& t : f.ops_of<TextOp>()) out.push_back(t.run);
    return out;
}

const TextRun* run_with(const std::vector<TextRun>& runs, const std::string& content) {
    const auto it = std::find_if(runs.begin(), runs.end(), [&](const TextRun& r) { return r.content == content; });
    return it == runs.end() ? nullptr : &*it;
}

TEST(ComparisonCard, GapTexts) {
    struct Case {
        std::optional<double> a, b;
        const char* text;
    };
    const Case cases[] = {
        {1520.4, 1519.6, "EVEN"}, {1520, 1433, "87 m"},    {2000, 1000, "1.00 km"},
        {1999.6, 1000, "1000 m"}, {std::nullopt, 5, "--"}, {1250, 0, "1.25 km"},
    };
    for (const auto& c : cases) EXPECT_EQ(comparison_gap_text(c.a, c.b), c.text);
}

TEST(ComparisonCard, LeaderColourAndAheadLine) {
    RecordingFrame frame;
    draw_rider_comparison_card(frame, {0, 0, 400, 100}, {1520, "Anna", kRed}, {1433, "Bert", kBlue}, std::nullopt, 1.0f);
    auto texts = runs(frame);
    const TextRun* gap = run_with(texts, "87 m");
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->colour, kRed);
    EXPECT_EQ(gap->font, Font::named("Inter", FontWeight::Bold));
    EXPECT_TRUE(run_with(texts, "Anna ahead"));
    EXPECT_TRUE(run_with(texts, "vs"));

    frame.clear();
    draw_rider_comparison_card(frame, {0, 0, 400, 100}, {std::nullopt, "Anna", kRed}, {1433, "Bert", kBlue}, std::nullopt, 1.0f);
    texts = runs(frame);
    ASSERT_TRUE(run_with(texts, "--"));
    EXPECT_EQ(texts.size(), 4u);  // two names, "vs", the gap: no ahead line

    // A very narrow card keeps one character and the ellipsis.
    frame.clear();
    draw_rider_comparison_card(frame, {0, 0, 20, 100}, {1, "Alexandra", kRed}, {2, "Bartholomew", kBlue}, std::nullopt, 1.0f);
    EXPECT_TRUE(run_with(runs(frame), "A\u2026"));

    frame.clear();
    draw_rider_comparison_card(frame, {0, 0, 400, 100}, {1520, "Anna", kRed}, {1433, "Bert", kBlue}, std::nullopt, 0.0f);
    EXPECT_TRUE(frame.ops().empty());

    // With a reference gap a delta mark shows whether the riders drew apart.
    frame.clear();
    draw_rider_comparison_card(frame, {0, 0, 400, 100}, {1520, "Anna", kRed}, {1433, "Bert", kBlue}, 50.0, 1.0f);
    // The mark sits right of the gap, at 88 % of the width and 60 % of the height: green, they drew apart.
    const auto mark = testing::fills_where(frame, [](const FillOp& o) {
        const RectF b = testing::bounds(o.path);
        return testing::contains(b, {352, 60}) && b.w < 40;
    });
    ASSERT_EQ(mark.size(), 1u);
    EXPECT_EQ(mark[0].colour, (Rgba{0.3f, 0.8f, 0.4f, 1.0f}));
}

TEST(SprintCallout, RanksRidersBySpeed) {
    struct Case {
        const char* name;
        std::vector<SprintEntry> entries;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"no speeds: the card only", {{std::nullopt, "A", kRed}, {std::nullopt, "B", kBlue}}, {}},
        {"two riders", {{10.0, "Anna", kRed}, {12.5, "Bert", kBlue}}, {"TOP SPEED", "45", "km/h", "Bert", "Anna", "36"}},
        {"rounding", {{8.47, "Anna", kRed}, {8.49, "Bert", kBlue}}, {"TOP SPEED", "31", "km/h", "Bert", "Anna", "30"}},
        {"equal speeds keep the given order",
         {{10, "Anna", kRed}, {10, "Bert", kBlue}},
         {"TOP SPEED", "36", "km/h", "Anna", "Bert", "36"}},
        {"five riders: leader and three",
         {{1, "E", kRed}, {2, "D", kRed}, {3, "C", kRed}, {4, "B", kRed}, {5, "A", kRed}},
         {"TOP SPEED", "18", "km/h", "A", "B", "14", "C", "11", "D", "7"}},
        {"a 13-character leader name",
         {{10, "Alexanderfors", kRed}, {1, "B", kBlue}},
         {"TOP SPEED", "36", "km/h", "Alexanderfo\u2026", "B", "4"}},
        {"a 12-character leader name",
         {{10, "Alexanderfor", kRed}, {1, "B", kBlue}},
         {"TOP SPEED", "36", "km/h", "Alexanderfor", "B", "4"}},
    };
    for (const auto& c : cases) {
        RecordingFrame frame;
        draw_sprint_callout(frame, {0, 0, 400, 200}, c.entries, 1.0f);
        std::vector<std::string> texts;
        for (const auto& r : runs(frame)) texts.push_back(r.content);
        EXPECT_EQ(texts, c.texts) << c.name;
        EXPECT_EQ(frame.ops_of<FillOp>().size(), 1u + (c.texts.size() > 4 ? (c.texts.size() - 4) / 2 : 0)) << c.name;
    }
    RecordingFrame frame;
    const SprintEntry two[] = {{10.0, "Anna", kRed}, {12.5, "Bert", kBlue}};
    draw_sprint_callout(frame, {0, 0, 400, 200}, two, 0.0f);
    EXPECT_TRUE(frame.ops().empty());
    // The leader's speed in the leader's colour.
    draw_sprint_callout(frame, {0, 0, 400, 200}, two, 1.0f);
    EXPECT_EQ(run_with(runs(frame), "45")->colour, kBlue);
    // A narrow card still shows one character and the ellipsis in the ranking.
    frame.clear();
    const SprintEntry narrow[] = {{10.0, "Anna", kRed}, {5.0, "Bartholomew", kBlue}};
    draw_sprint_callout(frame, {0, 0, 60, 200}, narrow, 1.0f);
    EXPECT_TRUE(run_with(runs(frame), "B\u2026"));
}

RiderBoardRow rider(std::string name, Rgba colour, std::optional<double> speed, std::optional<std::uint16_t> power,
                    std::optional<float> weight = 70.0f) {
    RiderBoardRow r;
    if (speed || power) {
        telemetry::TelemetryPoint p;
        p.speed_mps = speed;
        p.power_w = power;
        r.sample = p;
    }
    r.name = std::move(name);
    r.weight_kg = weight;
    r.colour = colour;
    return r;
}

TEST(StatCard, LayoutOfFiveRows) {
    RecordingFrame frame;
    const StatColumnSettings settings{{C::Speed, C::WattsPerKg, C::Power, C::HeartRate, C::Cadence}, false, 0};
    draw_stat_card(frame, {0, 0, 400, 240}, rider("Anna", kRed, 10.0, 300, std::nullopt), rider("Bert", kBlue, 10.0, 200),
                   settings, 1.0f);
    const auto texts = runs(frame);
    const TextRun* speed = run_with(texts, "36");
    ASSERT_TRUE(speed);
    EXPECT_NEAR(speed->size, 16.4496f, 1e-3);  // 0.46 of the 35.76 row
    EXPECT_NEAR(speed->position.y, 52.8f + 0.37f * 35.76f, 1e-3);
    const TextRun* unit = run_with(texts, "km/h");
    ASSERT_TRUE(unit);
    EXPECT_NEAR(unit->size, 10.8567f, 1e-3);
    // Anna has no weight: her W/kg is the muted dash, and Bert's value fills that row's bar.
    const TextRun* dash = run_with(texts, "\u2014");
    ASSERT_TRUE(dash);
    EXPECT_EQ(dash->colour, (Rgba{0.6f, 0.62f, 0.66f, 1.0f}));
    // Bars: five tracks; power split 0.6 into two pieces; equal speeds split in the middle; W/kg all Bert.
    const auto fills = frame.ops_of<FillOp>();
    const auto bert_fills =
        std::count_if(fills.begin(), fills.end(), [](const FillOp& f) { return f.colour == times_alpha(kBlue, 0.82f); });
    EXPECT_EQ(bert_fills, 3);  // speed half, the whole W/kg bar, power part
    const TextRun* vs = run_with(texts, "VS");
    ASSERT_TRUE(vs);
    EXPECT_NEAR(vs->position.y, 26.4f, 1e-4);
}

TEST(StatCard, ImperialLabelsAndNothingWithoutColumns) {
    RecordingFrame frame;
    draw_stat_card(frame, {0, 0, 400, 240}, rider("A", kRed, 10.0, 1), rider("B", kBlue, 10.0, 1),
                   {{C::Speed, C::Elevation, C::Temperature}, true, 0}, 1.0f);
    const auto texts = runs(frame);
    for (const char* label : {"mph", "ft", "\u00b0F"}) EXPECT_TRUE(run_with(texts, label)) << label;
    frame.clear();
    draw_stat_card(frame, {0, 0, 400, 240}, rider("A", kRed, 1.0, 1), rider("B", kBlue, 1.0, 1), {{}, false, 0}, 1.0f);
    EXPECT_TRUE(frame.ops().empty());
}

TEST(RiderBoard, RowsCellsAndRules) {
    RecordingFrame frame;
    std::vector<RiderBoardRow> rows{rider("Anna", kRed, 10.0, 280),
                                    rider(std::string(40, 'B'), kBlue, std::nullopt, std::nullopt)};
    const StatColumnSettings eight{
        {C::Speed, C::WattsPerKg, C::Power, C::HeartRate, C::Cadence, C::Grade, C::Elevation, C::Temperature}, false, 0};
    rider_board::draw_rider_board(frame, {0, 0, 1000, 300}, rows, eight, 1.0f);
    const auto texts = runs(frame);
    // Eight columns: the name column ends at L + 0.28 of the inner width.
    const TextRun* rider_header = run_with(texts, "RIDER");
    ASSERT_TRUE(rider_header);
    EXPECT_NEAR(rider_header->position.x, 32.0f, 1e-4);
    // The rider without a sample shows the muted dash in every column.
    const auto dashes = std::count_if(texts.begin(), texts.end(), [](const TextRun& r) {
        return r.content == "\u2014" && r.colour == Rgba{0.6f, 0.62f, 0.66f, 1.0f};
    });
    EXPECT_EQ(dashes, 8 + 5);  // and Anna lacks heart rate, cadence, grade, elevation and temperature
    // A long name is cut, ending in the ellipsis.
    const auto long_name = std::find_if(texts.begin(), texts.end(), [](const TextRun& r) { return r.content.starts_with("BB"); });
    ASSERT_NE(long_name, texts.end());
    EXPECT_TRUE(long_name->content.ends_with("\u2026"));
    // Header rule plus one rule between the two rows, none after the last.
    EXPECT_EQ(frame.ops_of<StrokeOp>().size(), 1u + 1u + 1u);  // the card's rim, the header rule, one row rule

    frame.clear();
    rider_board::draw_rider_board(frame, {0, 0, 1000, 300}, {}, eight, 1.0f);
    EXPECT_TRUE(frame.ops().empty());
}

}  // namespace
}  // namespace corvanta::compositor::drawing
