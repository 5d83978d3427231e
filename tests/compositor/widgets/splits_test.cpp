/*
 * Checks how split data becomes a short on-screen table: which splits are kept, how pace and
 * change are worded, and what the looks draw with and without data. Helpers build finished splits
 * and turn them into a view through recent_splits_view. The tests draw a view into a
 * RecordingFrame and then read its text, fill and stroke operations back. Rows are found by the
 * height of a known text, so that text has to be present before its neighbours can be checked.
 */
#include "compositor/widgets/splits.h"

#include <gtest/gtest.h>
#include <limits>

#include "widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

using style::SplitsStyle;
using telemetry::Split;
using testing::run_of;
using testing::texts;

// Splits 1..n, each `delta` seconds slower than the one before, at 4 m/s.
std::vector<Split> finished(std::uint32_t n, double delta = 3.0) {
    std::vector<Split> out;
    // Split 1 has none before it, so its change is 0; with the default delta, split 2 is {2000,
    // 500, 250, 4.0, 3, 2, false}. Speed and duration stay the same whatever delta says.
    for (std::uint32_t i = 1; i <= n; ++i) out.push_back({1000.0 * i, 250.0 * i, 250.0, 4.0, i == 1 ? 0.0 : delta, i, false});
    return out;
}

SplitsView view_of(const std::vector<Split>& done, bool running) {
    telemetry::SplitsReading r{done, std::nullopt};
    // The running split takes the next number: 13 after 12 finished ones, 1 after none. Its speed
    // differs from the 4 m/s of the finished splits, so its pace text tells it apart.
    if (running) r.current = Split{0, 0, 40.0, 3.0303, 0.0, static_cast<std::uint32_t>(done.size() + 1), true};
    return recent_splits_view(r, "KM");
}

// Reads the split numbers from the drawing, in drawing order, not from the view. They are picked
// by text size alone, 0.055 of the 400-unit box, or 22, and the match is exact: if the box or the
// look's number size changes, this filter must change with it.
std::vector<std::string> numbers(const SplitsView& v) {
    RecordingFrame f;
    splits::draw_modern(f, {0, 0, 400, 400}, v, 1.0f, true, {});
    std::vector<std::string> out;
    for (const auto& t : f.ops_of<TextOp>())
        if (t.run.size == 0.055f * 400) out.push_back(t.run.content);
    return out;
}

TEST(Splits, ViewKeepsTheRecentSplitsAndTheRunningOne) {
    const auto done = finished(12);
    const SplitsView running = view_of(done, true);
    // Five rows at most, and the running split uses one of them: after 12 finished splits it
    // pushes 8 out and leaves 9 to 13. Two finished and one running give three rows, without
    // padding.
    EXPECT_EQ(numbers(running), (std::vector<std::string>{"9", "10", "11", "12", "13"}));
    EXPECT_EQ(numbers(view_of(done, false)), (std::vector<std::string>{"8", "9", "10", "11", "12"}));
    EXPECT_EQ(numbers(view_of(finished(2), true)), (std::vector<std::string>{"1", "2", "3"}));

    RecordingFrame f;
    splits::draw_modern(f, {0, 0, 400, 400}, running, 1.0f, true, {});
    // The running split's row ends in its pace and the live mark.
    const auto row = testing::line_at(f, run_of(f, "LIVE").position.y);
    // Stops here on a shorter row, where the unsigned row.size() - 2 below would wrap around.
    ASSERT_GE(row.size(), 2u);
    EXPECT_EQ(row.back().content, "LIVE");
    EXPECT_EQ(row[row.size() - 2].content, "5:30");  // 3.0303 m/s
}

TEST(Splits, PaceFormat) {
    const std::pair<double, const char*> metric[] = {
        {4.0, "4:10"},
        {3.0303, "5:30"},
        {0.8, "--:--"},
        {0.4, "--:--"},
        {1000.0 / 1200.0, "20:00"},
        {std::numeric_limits<double>::infinity(), "--:--"},
        {std::numeric_limits<double>::quiet_NaN(), "--:--"},
    };
    // At 4 m/s a kilometre takes 250 s, hence 4:10. At 0.8 m/s it takes 1250 s, past the 20:00
    // limit, hence dashes.
    for (const auto& [speed, want] : metric) EXPECT_EQ(splits::format_pace(speed, "KM"), want) << speed;
    // A mile is 1609.344 m, which takes 402.3 s at 4 m/s.
    EXPECT_EQ(splits::format_pace(4.0, "MI"), "6:42");
    EXPECT_EQ(splits::format_pace(1000.0 / 1200.4, "KM"), "20:00");  // 1200.4 s rounds to 20:00
    // 1200.6 s rounds to 1201, one second past the limit, while 1200.4 above still passes: the
    // limit holds for the rounded time.
    EXPECT_EQ(splits::format_pace(1000.0 / 1200.6, "KM"), "--:--");
}

TEST(Splits, ChangeColumn) {
    struct Case {
        double delta;
        std::uint32_t number;
        const char* text;
        Rgba colour;
    };
    // The change is rounded to whole seconds: 0.4 becomes 0 and gives the faint dash, 0.5 becomes
    // 1 with a red up arrow for a slower split, and -2.6 becomes 3 with a green down arrow in
    // place of the sign. Split 1 has nothing to compare with, so even 9.0 gives the dash.
    const Case cases[] = {
        {0.4, 2, "\u2014", {1, 1, 1, 0.35f}},
        {-0.4, 2, "\u2014", {1, 1, 1, 0.35f}},
        {0.5, 2, "\u2191 1s", {0.941f, 0.416f, 0.416f, 1}},
        {-2.6, 2, "\u2193 3s", {0.42f, 0.796f, 0.467f, 1}},
        {9.0, 1, "\u2014", {1, 1, 1, 0.35f}},
    };
    for (const auto& c : cases) {
        SplitsView v;
        v.unit_label = "KM";
        v.recent.push_back({1000, 250, 250, 4.0, c.delta, c.number, false});
        RecordingFrame f;
        splits::draw_modern(f, {0, 0, 400, 400}, v, 1.0f, true, {});
        // The delta closes the split's row.
        EXPECT_EQ(testing::line_at(f, run_of(f, c.text).position.y).back().content, c.text) << c.delta;
        EXPECT_EQ(run_of(f, c.text).colour, c.colour) << c.delta;
    }
    // The cyberpunk look has its own arrows.
    SplitsView v;
    v.unit_label = "KM";
    v.recent.push_back({1000, 250, 250, 4.0, -2.6, 2, false});
    RecordingFrame f;
    splits::draw_cyberpunk(f, {0, 0, 400, 400}, v, 1.0f, true, {});
    EXPECT_EQ(testing::line_at(f, run_of(f, "\u25BC 3s").position.y).back().content, "\u25BC 3s");
}

TEST(Splits, PlaceholdersPerLook) {
    struct Case {
        SplitsStyle look;
        std::optional<SplitsView> view;
        const char* line;
    };
    SplitsView miles;
    miles.unit_label = "MI";
    // Without a view the unit falls back to KM; a view without splits still supplies its own.
    const Case cases[] = {
        {SplitsStyle::Modern, std::nullopt, "Awaiting KM 1"},       {SplitsStyle::Minimal, miles, "Awaiting MI 1"},
        {SplitsStyle::GradientRing, miles, "Awaiting MI 1"},        {SplitsStyle::Cyberpunk, std::nullopt, "AWAITING KM 1"},
        {SplitsStyle::SegmentedLed, std::nullopt, "AWAITING KM 1"},
    };
    for (const auto& c : cases) {
        RecordingFrame f;
        // The background flag is false here, yet a panel is expected from every look listed,
        // Minimal included.
        draw_splits(f, {0, 0, 400, 300}, c.view, 1.0f, c.look, {0.6f, 0.4f, 0.9f, 1}, false, {});
        // The title on top, the placeholder line below it.
        const TextRun title = run_of(f, "SPLITS");
        for (const auto& t : f.ops_of<TextOp>()) {
            if (t.run.content != "SPLITS") {
                EXPECT_GT(t.run.position.y, title.position.y) << t.run.content;
            }
        }
        EXPECT_FALSE(testing::runs_of(f, c.line).empty()) << static_cast<int>(c.look);
        EXPECT_FALSE(f.ops_of<FillOp>().empty()) << "placeholders always draw their panel";
    }
}

TEST(Splits, DispatchAndBackgroundRules) {
    const auto v = std::optional(view_of(finished(3), true));
    for (const auto look : {SplitsStyle::Modern, SplitsStyle::Minimal, SplitsStyle::GradientRing, SplitsStyle::SegmentedLed,
                            SplitsStyle::Cyberpunk, SplitsStyle::ThreeDDigital}) {
        RecordingFrame hidden;
        draw_splits(hidden, {0, 0, 400, 300}, v, 0.0f, look, {}, true, {});
        EXPECT_TRUE(hidden.ops().empty());
        RecordingFrame shown;
        draw_splits(shown, {0, 0, 400, 300}, v, 1.0f, look, {0.6f, 0.4f, 0.9f, 1}, true, {});
        // This look draws nothing even at full opacity with splits to show; the other five must
        // show the running row.
        if (look == SplitsStyle::ThreeDDigital) {
            EXPECT_TRUE(shown.ops().empty());
        } else {
            const auto t = texts(shown);
            EXPECT_NE(std::find(t.begin(), t.end(), "LIVE"), t.end()) << static_cast<int>(look);
            EXPECT_TRUE(testing::all_finite(shown));
        }
    }
    // Minimal never draws the panel: its first shape is the first row's divider.
    RecordingFrame minimal;
    draw_splits(minimal, {0, 0, 400, 300}, v, 1.0f, SplitsStyle::Minimal, {}, true, {});
    EXPECT_TRUE(minimal.ops_of<StrokeOp>().empty());
    RecordingFrame modern;
    draw_splits(modern, {0, 0, 400, 300}, v, 1.0f, SplitsStyle::Modern, {}, true, {});
    // The background flag is on in both drawings, so one stroke against none comes from the look.
    EXPECT_EQ(modern.ops_of<StrokeOp>().size(), 1u);
}

}  // namespace
}  // namespace corvanta::compositor::drawing
