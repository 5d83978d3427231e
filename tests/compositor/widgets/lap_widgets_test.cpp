/*
 * Exercises the lap timer, the lap table and the sector table, from number formatting through row
 * selection to the recorded drawing. States come from small builders, are drawn into a
 * RecordingFrame and are read back as text runs found by content or by line. The row and hold
 * rules are also called directly, without drawing, so a failure there points at the rule and not
 * at the layout. Missing state shows placeholders in the timer and sector table, but leaves the
 * lap table without rows.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "compositor/drawing/fitted_text.h"
#include "compositor/drawing/text/text_layout.h"
#include "compositor/widgets/lap_formats.h"
#include "compositor/widgets/lap_timer.h"
#include "compositor/widgets/lap_times.h"
#include "compositor/widgets/sector_times.h"
#include "widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

using telemetry::CompletedLap;
using telemetry::LapState;
using testing::run_of;
using testing::texts;

// Non-finite times must print as "--", so both kinds are fed to the formatters.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Laps 1..done finished (lap i takes 80 + i seconds), `running` in progress.
LapState laps_state(std::uint16_t done, std::optional<std::uint16_t> running, std::optional<std::uint16_t> best) {
    // Previous and best lap times keep their defaults here; a test that needs them sets them
    // itself. Passing best names a lap number only. With done at 0 the list of completed laps
    // stays empty.
    LapState s;
    for (std::uint16_t i = 1; i <= done; ++i) s.completed_laps.push_back({i, 80.0 + i});
    s.lap_number = running;
    s.elapsed_in_lap = 12.34;
    s.best_lap_number = best;
    s.valid_lap_count = done;
    return s;
}

// Keeps the display order, so a window of rows can be compared as one list.
std::vector<std::uint16_t> numbers(const std::vector<lap_times::LapRow>& rows) {
    std::vector<std::uint16_t> out;
    for (const auto& r : rows) out.push_back(r.lap_number);
    return out;
}

TEST(LapFormats, LapTimeTenthsHalvesAwayAndNoHourWrap) {
    // Rounding to tenths comes before the split into minutes, so 59.96 carries to 1:00.0 and not
    // 0:60.0. Minutes run past 59: 3725.25 s is 62 minutes and 5.25 s. Negative times clamp to
    // zero, yet negative infinity still gives the placeholder.
    const std::pair<double, const char*> cases[] = {
        {83.46, "1:23.5"}, {59.96, "1:00.0"}, {599.96, "10:00.0"}, {3725.25, "62:05.3"}, {0.05, "0:00.1"},
        {-4.0, "0:00.0"},  {kNaN, "--"},      {kInf, "--"},        {-kInf, "--"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(format_lap_time(in), want) << in;
}

TEST(LapFormats, SectorTimeDropsMinutesUnderOne) {
    // The rounded value decides the form: 59.94 stays below a minute, while 59.96 rounds to 60.0
    // and gains the minutes part.
    const std::pair<double, const char*> cases[] = {
        {59.94, "59.9"}, {59.96, "1:00.0"}, {5.0, "5.0"}, {65.3, "1:05.3"}, {600.0, "10:00.0"}, {-1.0, "0.0"}, {kNaN, "--"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(format_sector_time(in), want) << in;
}

TEST(LapTimer, WithoutStateShowsPlaceholders) {
    RecordingFrame f;
    draw_lap_timer(f, {0, 0, 400, 200}, std::nullopt, 1.0f, {}, true, false);
    // The list is in drawing order, each label followed by its value, so a swapped pair fails too.
    EXPECT_EQ(texts(f), (std::vector<std::string>{"LAP --", "LIVE", "--", "LAST", "--", "BEST", "--", "OPT", "--"}));
}

TEST(LapTimer, ShowsTheStateAndSkipsThePanelWhenOff) {
    LapState s = laps_state(3, 4, 2);
    s.elapsed_in_lap = 83.46;
    s.previous_lap_time = 59.96;
    s.best_lap_time = 82.0;
    RecordingFrame f;
    draw_lap_timer(f, {10, 20, 400, 200}, s, 1.0f, {}, false, false);
    // OPT keeps its placeholder because this state sets no time for it, even with a best lap
    // present.
    EXPECT_EQ(texts(f), (std::vector<std::string>{"LAP 4", "LIVE", "1:23.5", "LAST", "1:00.0", "BEST", "1:22.0", "OPT", "--"}));
    // No panel: the accent bar is the only shape.
    ASSERT_EQ(f.ops_of<FillOp>().size(), 1u);
    EXPECT_TRUE(f.ops_of<StrokeOp>().empty());
    // The running time is 0.285 of the 200 px height, 57 px, and stands at the middle of the 400
    // px width.
    EXPECT_FLOAT_EQ(run_of(f, "1:23.5").size, 0.285f * 200);
    EXPECT_FLOAT_EQ(run_of(f, "1:23.5").position.x, 10 + 200.0f);

    RecordingFrame hidden;
    // Zero opacity records no operation at all, even with the panel switched on.
    draw_lap_timer(hidden, {0, 0, 400, 200}, s, 0.0f, {}, true, false);
    EXPECT_TRUE(hidden.ops().empty());
}

TEST(LapTimes, RowWindowKeepsTheRunningAndTheFastestLap) {
    struct Case {
        std::uint16_t done;
        std::optional<std::uint16_t> running;
        std::optional<std::uint16_t> best;
        std::uint16_t max_rows;
        std::vector<std::uint16_t> want;
    };
    // A max_rows of 0 picks the count from the size, here eight. A best lap older than the window
    // takes the place of its oldest row: 6 to 13 becomes 2, then 7 to 13. Otherwise the window
    // starts half its rows before the anchor and is pushed back inside the list, so lap 5 with
    // four rows gives 3 to 6.
    const Case cases[] = {
        {12, 13, std::nullopt, 0, {6, 7, 8, 9, 10, 11, 12, 13}},
        {12, 13, 2, 0, {2, 7, 8, 9, 10, 11, 12, 13}},
        {12, 13, 12, 0, {6, 7, 8, 9, 10, 11, 12, 13}},
        {3, 4, 1, 0, {1, 2, 3, 4}},
        {12, std::nullopt, 3, 4, {1, 2, 3, 4}},                // anchored on the best lap
        {12, std::nullopt, std::nullopt, 4, {9, 10, 11, 12}},  // on the last lap
        {12, 5, std::nullopt, 4, {3, 4, 5, 6}},                // running lap already listed
    };
    for (const auto& c : cases) {
        const auto rows = lap_times::visible_lap_rows(laps_state(c.done, c.running, c.best), 300.0f, c.max_rows);
        EXPECT_EQ(numbers(rows), c.want) << c.done << " " << c.max_rows;
    }
    // Lap 2 is the row pulled in from outside the window, and it must carry the best flag without
    // the current one. The running lap is last and shows the elapsed time, since it has no
    // finished time.
    const auto rows = lap_times::visible_lap_rows(laps_state(12, 13, 2), 300.0f, 0);
    EXPECT_TRUE(rows.front().best && !rows.front().current);
    EXPECT_TRUE(rows.back().current);
    EXPECT_DOUBLE_EQ(rows.back().time, 12.34);
}

TEST(LapTimes, RowLimitIsCappedAndAutomaticWithoutSize) {
    const LapState many = laps_state(200, 201, 1);
    // An explicit request for 25 rows is cut to 20, although 201 laps are available.
    EXPECT_EQ(lap_times::visible_lap_rows(many, 300.0f, 25).size(), 20u);
    EXPECT_EQ(lap_times::visible_lap_rows(many, 300.0f, 0).size(), 8u);
    // A zero or NaN size still yields one row; only a missing state yields none.
    EXPECT_EQ(lap_times::visible_lap_rows(many, 0.0f, 0).size(), 1u);
    EXPECT_EQ(lap_times::visible_lap_rows(many, std::nanf(""), 0).size(), 1u);
    EXPECT_TRUE(lap_times::visible_lap_rows(std::nullopt, 300.0f, 0).empty());
}

TEST(LapTimes, DrawsRowsWithMarkerAndColours) {
    ElementStyleContext style;
    // The accent differs from the white and green of the other rows, so a match on the marker row
    // can only come from the style.
    style.accent_color = {0.1f, 0.2f, 0.9f, 1.0f};
    RecordingFrame f;
    lap_times::draw_lap_times(f, {0, 0, 300, 200}, laps_state(2, 3, 1), 1.0f, style, true, 0, true, false);
    // The title heads the card, above every row, its two words on one line.
    const TextRun title = run_of(f, "LAP");
    const TextRun second = run_of(f, "TIMES");
    EXPECT_EQ(second.position.y, title.position.y);
    EXPECT_GT(second.position.x, title.position.x);
    for (const auto& t : f.ops_of<TextOp>()) {
        if (t.run.content != title.content && t.run.content != second.content) {
            EXPECT_GT(t.run.position.y, title.position.y) << t.run.content;
        }
    }
    EXPECT_EQ(run_of(f, "\u25B8 LAP 3").colour, style.accent_color);
    // Rows that are not running have no marker and use a dimmed white for the lap label.
    EXPECT_EQ(run_of(f, "LAP 1").colour, (Rgba{1, 1, 1, 0.62f}));
    // Lap 1 (81 s, the fastest) in green, in the font's tabular figures.
    const TextRun best = run_of(f, "1:21.0");
    EXPECT_EQ(best.colour, (Rgba{0.42f, 0.796f, 0.467f, 1.0f}));
    EXPECT_TRUE(best.tabular);
    // Each time ends at x + w - P, on its row's line.
    for (const char* lap : {"LAP 1", "LAP 2", "\u25B8 LAP 3"}) {
        // Two runs share the line, the lap label and its time. The last one is the time, which
        // must end at 300 - 21 = 279.
        const auto row = testing::line_at(f, run_of(f, lap).position.y);
        ASSERT_EQ(row.size(), 2u) << lap;
        EXPECT_EQ(row.back().h_align, HAlign::Right) << lap;
        EXPECT_NEAR(row.back().position.x, 300 - 0.07f * 300, 1e-3f) << lap;
    }
    // Highlight behind the running lap: the panel fill, then one row rectangle.
    EXPECT_EQ(f.ops_of<FillOp>().size(), 2u);

    // With no finished and no running lap nothing is drawn, not even the title or the panel,
    // despite full opacity.
    RecordingFrame empty;
    lap_times::draw_lap_times(empty, {0, 0, 300, 200}, laps_state(0, std::nullopt, std::nullopt), 1.0f, style, true, 0, true,
                              false);
    EXPECT_TRUE(empty.ops().empty());
}

TEST(LapTimes, NaturalSizeFollowsTheRows) {
    // A missing state and a state without laps both give no size, so a caller must test the result
    // before using it.
    EXPECT_FALSE(lap_times::natural_size(100.0f, 1.0f, 1.0f, std::nullopt, 0));
    EXPECT_FALSE(lap_times::natural_size(100.0f, 1.0f, 1.0f, laps_state(0, std::nullopt, std::nullopt), 0));
    const auto size = lap_times::natural_size(100.0f, 2.0f, 1.0f, laps_state(1, std::nullopt, 1), 0);
    ASSERT_TRUE(size);
    // One row "LAP 1" / "1:21.0": their shaped widths (the time's in tabular figures) and 1.4 rows between.
    const float RH = 9.4f;
    TextRun time;
    time.content = "1:21.0";
    time.size = 0.52f * RH;
    time.tabular = true;
    const float row = text_width("LAP 1", 0.45f * RH) + 1.4f * RH + text::layout_text(time)->width;
    // The first term is a minimum of 20.16 that does not depend on the row. Dividing by 0.86 adds
    // the 0.07 padding on both sides, and the final 2 is the second argument of natural_size.
    EXPECT_NEAR(size->first, std::fmax(0.04f * 100 * 9 * 0.56f, row) / 0.86f / 2.0f, 1e-4f);
    // The height is not divided by that argument: 9.4 + 12 + 5.64 = 27.04 for one row.
    EXPECT_NEAR(size->second, RH + 12.0f + 0.6f * RH, 1e-4f);
    const auto taller = lap_times::natural_size(100.0f, 1.0f, 1.0f, laps_state(5, 6, 1), 0);
    // Five finished laps and the running one make six rows: 56.4 + 12 + 5.64 = 74.04.
    EXPECT_NEAR(taller->second, 6 * RH + 12.0f + 0.6f * RH, 1e-4f);
}

// The order is current, previous, best. The default of 30 s lies well past the 5 s hold used
// below, so lists built without an elapsed time do not count as early in a lap.
SectorLists lists(std::vector<std::optional<double>> current, std::vector<std::optional<double>> previous,
                  std::vector<std::optional<double>> best, double elapsed = 30.0) {
    return {std::move(current), std::move(previous), std::move(best), elapsed};
}

// The texts of row i read left to right: label, previous, current, delta.
// A row's texts, its placeholders up to half a pixel off its line (they stand on whole pixel rows).
std::vector<TextRun> row_runs(const RecordingFrame& f, std::size_t i) {
    // The index starts at 0 while the labels start at S1. The row is located by its label, so the
    // label must have been drawn.
    return testing::line_at(f, run_of(f, "S" + std::to_string(i + 1)).position.y, 0.501f);
}

TEST(SectorTimes, DeltaSignAndColourBands) {
    struct Case {
        double best;
        const char* text;
        Rgba colour;
    };
    // The current time is 31.20 throughout. A gap of 0.04 stays white, a gap of 0.10 turns green
    // when faster and red when slower, and an exact tie is printed with a plus sign.
    const Case cases[] = {
        {31.24, "-0.04", {1, 1, 1, 0.95f}},
        {31.30, "-0.10", {0.42f, 0.796f, 0.467f, 1}},
        {31.10, "+0.10", {0.941f, 0.416f, 0.416f, 1}},
        {31.20, "+0.00", {1, 1, 1, 0.95f}},
    };
    for (const auto& c : cases) {
        RecordingFrame f;
        // The previous time of 31.5 would give -0.30 in every case, so the expected texts also
        // prove that the delta is taken against the best.
        draw_sector_times(f, {0, 0, 300, 200}, std::optional(lists({31.20}, {31.5}, {c.best})), 1.0f, {}, {});
        const auto row = row_runs(f, 0);
        EXPECT_EQ(row[0].content, "S1");
        EXPECT_EQ(row[1].content, "31.5");
        EXPECT_EQ(row[2].content, "31.2");
        EXPECT_EQ(row[3].content, c.text) << c.best;
        EXPECT_EQ(row[3].colour, c.colour) << c.best;
    }
}

TEST(SectorTimes, RowsFollowTheLongestListAndPlaceholdersWithoutState) {
    RecordingFrame f;
    // The previous list is the longest and sets four rows. Row 4 has neither a current nor a best
    // time, so its current and delta cells are placeholders.
    draw_sector_times(f, {0, 0, 300, 200}, std::optional(lists({1, 2}, {1, 2, 3, 4}, {1, 2, 3})), 1.0f, {}, {});
    EXPECT_EQ(run_of(f, "S4").size, 0.34f * 0.16f * 200);
    EXPECT_EQ(row_runs(f, 3)[2].content, "--");
    EXPECT_EQ(row_runs(f, 3)[3].content, "--");

    RecordingFrame none;
    draw_sector_times(none, {0, 0, 300, 200}, std::optional<SectorLists>{}, 1.0f, {}, {});
    // Without state: the title beside the column headers, then three rows of placeholders.
    EXPECT_EQ(testing::line_text(none, run_of(none, "LAST").position.y), "SECTORSLASTCURRENTBEST");
    for (std::size_t i = 0; i < 3; ++i) {
        std::vector<std::string> row;
        for (const auto& r : row_runs(none, i)) row.push_back(r.content);
        EXPECT_EQ(row, (std::vector<std::string>{"S" + std::to_string(i + 1), "--", "--", "--"})) << i;
    }
    EXPECT_EQ(texts(none).size(), 1u + 3u + 3u * 4u);  // and nothing else: no fourth row

    RecordingFrame hidden;
    draw_sector_times(hidden, {0, 0, 300, 200}, std::optional<SectorLists>{}, 0.0f, {}, {});
    EXPECT_TRUE(hidden.ops().empty());
}

TEST(SectorTimes, HoldModeShowsTheFinishedLapEarlyInTheNext) {
    SectorTimesOptions last;
    last.reference_last = true;
    // No sector of the new lap is finished at 2 s, so the finished lap's times stay on show.
    const auto held = lists({}, {30.0, 31.0}, {29.5, 31.0}, 2.0);
    EXPECT_TRUE(sector_hold_mode(held, 5.0f));
    RecordingFrame f;
    draw_sector_times(f, {0, 0, 300, 200}, std::optional(held), 1.0f, {}, last);
    const auto row = row_runs(f, 0);
    // The finished lap has moved into the current column, which leaves the last-lap column with
    // nothing to show.
    EXPECT_EQ(row[1].content, "--");
    EXPECT_EQ(row[2].content, "30.0");
    EXPECT_EQ(row[3].content, "+0.50");  // against the best, whatever the reference

    // Each of these breaks one condition: a hold of zero length, 6 s elapsed against a 5 s hold, a
    // sector already finished in the new lap, and a previous lap without any time.
    EXPECT_FALSE(sector_hold_mode(held, 0.0f));
    EXPECT_FALSE(sector_hold_mode(lists({}, {30.0}, {}, 6.0), 5.0f));
    EXPECT_FALSE(sector_hold_mode(lists({29.0}, {30.0}, {}, 2.0), 5.0f));
    EXPECT_FALSE(sector_hold_mode(lists({}, {std::nullopt}, {}, 2.0), 5.0f));
}

TEST(SectorTimes, WithoutDeltaTheColumnsMoveRight) {
    SectorTimesOptions o;
    o.show_delta = false;
    RecordingFrame f;
    // Wide enough for the one row's large times to stand apart at the look's proportions.
    draw_sector_times(f, {0, 0, 400, 100}, std::optional(lists({20.0}, {21.0}, {})), 1.0f, {}, o);
    // Three texts in the heading line and three in the only row, since no delta cell is drawn.
    EXPECT_EQ(texts(f).size(), 3u + 3u);
    const auto row = row_runs(f, 0);
    // The inner width is 400 less 32 on each side, 336. The last time stands at 0.58 of it, and
    // the current time takes the right edge at 368.
    EXPECT_FLOAT_EQ(row[1].position.x, 32 + 0.58f * 336);
    EXPECT_FLOAT_EQ(row[2].position.x, 32 + 336.0f);
}

TEST(SectorTimes, ListsFromTheLapState) {
    LapState s;
    // Only the sector flagged true reaches the current list. The other two are left out and not
    // passed on as 0.0, which would show as real times. The row count is still 3, taken from the
    // longer lists.
    s.sectors = {{true, 30.1, 0.0}, {false, 0.0, 60.0}, {false, 0.0, 90.0}};
    s.previous_lap_sector_times = {30.5, 31.0, 29.0};
    s.best_sector_times = {30.0, std::nullopt, 29.0};
    s.elapsed_in_lap = 40.0;
    const auto l = sector_lists(s);
    EXPECT_EQ(l.current, (std::vector<std::optional<double>>{30.1}));
    EXPECT_EQ(sector_row_count(l), 3u);
    EXPECT_DOUBLE_EQ(l.elapsed_in_lap, 40.0);
}

}  // namespace
}  // namespace corvanta::compositor::drawing
