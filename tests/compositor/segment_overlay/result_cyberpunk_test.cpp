/*
 * Checks the cyberpunk result card, mostly from the operations it records: its fitted shape, its
 * pill, its header colour and the three stat columns with their bars of cells. `draw` renders on a
 * card of the design size, and `cells` then recovers one column's bar from the fills by position,
 * so lit and unlit cells can be counted. `build_stat_columns` is also called directly, which
 * separates the wording of the columns from their drawing.
 */
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "compositor/drawing/recording_frame.h"
#include "compositor/segment_overlay/components/result.h"
#include "compositor/segment_overlay/fixtures.h"
#include "compositor/widgets/cyberpunk_segments.h"

namespace corvanta::compositor::segment_overlay::components::result::cyberpunk {
namespace {

using drawing::FillOp;
using drawing::RecordingFrame;
using drawing::TextOp;

SegmentResult result(bool pr, bool kom, std::optional<float> delta) {
    SegmentResult r;
    r.elapsed = 3599.9f;
    r.is_pr = pr;
    r.is_kom = kom;
    r.delta_vs_previous_pr = delta;
    return r;
}
RecordingFrame draw(const SegmentResult& r, const SegmentOverlayEntry& e = test::segments::entry()) {
    RecordingFrame f;
    // 420 x 240 is exactly 1.75:1, so nothing is shrunk or centred and the scale is 1. The
    // coordinates in the tests below rely on that.
    draw_cyberpunk_result(f, e, r, {0, 0, 420, 240}, 1.0f, std::nullopt);
    return f;
}
// Takes the first copy of a text, in paint order.
const TextOp* find(const std::vector<TextOp>& ops, std::string_view s) {
    const auto it = std::find_if(ops.begin(), ops.end(), [&](const TextOp& t) { return t.run.content == s; });
    return it == ops.end() ? nullptr : &*it;
}
// Cells of the bar row standing on y = 178 (s = 1), left to right: the lit ones from 172, the
// unlit ones the look's light foot.
std::vector<FillOp> cells(const RecordingFrame& f, float xi) {
    std::vector<FillOp> out;
    for (const auto& op : f.ops_of<FillOp>()) {
        const auto p = op.path.points();
        const auto [lo, hi] = std::minmax_element(p.begin(), p.end(), [](auto& a, auto& b) { return a.x < b.x; });
        // y grows downwards, so the largest y is the foot of the shape.
        const auto foot = std::max_element(p.begin(), p.end(), [](auto& a, auto& b) { return a.y < b.y; })->y;
        // The foot selects the bar row and the x range one column, a third of 374 wide. The small
        // slack on the left absorbs float error in the column's start.
        if (std::fabs(foot - 178.0f) < 1e-3f && lo->x >= xi - 1e-3f && hi->x <= xi + 374.0f / 3.0f) out.push_back(op);
    }
    return out;
}
bool unlit(const FillOp& cell) { return cell.colour == drawing::kUnlitSegmentEdge; }

TEST(CyberpunkCard, FitsToOneSeventyFiveToOne) {
    // The wide box is limited by its height: 400 x 1.75 = 700, leaving 150 on each side. The tall
    // one is limited by its width: 420 / 1.75 = 240, leaving 80 above and below.
    const struct { RectF in, out; } cases[] = {{{0, 0, 1000, 400}, {150, 0, 700, 400}}, {{0, 0, 420, 400}, {0, 80, 420, 240}}};
    for (const auto& c : cases) EXPECT_EQ(fit_card(c.in), c.out);
}

TEST(CyberpunkCard, PillFollowsTheKindOfCard) {
    const Rgba green{0.188f, 0.82f, 0.345f, 1};
    const Rgba red{1.0f, 0.271f, 0.227f, 1};
    // For a card that is not a PR the sign of the delta is kept, and a delta of exactly 0 falls on
    // the slower side: plus sign and red. A missing delta means no pill.
    const struct {
        bool pr, kom;
        std::optional<float> delta;
        const char* text;  // nullptr: no pill
        Rgba colour;
    } cases[] = {
        {true, false, 12.0f, "-0:12 vs PR", green},  // a PR's stored positive delta reads faster
        {false, false, 0.0f, "+0:00 vs PR", red},
        {false, false, -5.0f, "-0:05 vs PR", green},
        {false, false, std::nullopt, nullptr, {}},
    };
    for (const auto& c : cases) {
        const auto f = draw(result(c.pr, c.kom, c.delta));
        const auto texts = f.ops_of<TextOp>();
        // Searching by the ending finds the pill whatever its sign and time, so a wrong text fails
        // the comparison below with both strings shown.
        const auto it = std::find_if(texts.begin(), texts.end(), [](auto& t) { return t.run.content.ends_with("vs PR"); });
        if (!c.text) {
            EXPECT_EQ(it, texts.end());
            EXPECT_EQ(f.ops_of<drawing::StrokeOp>().size(), 1u);  // the border only: no pill box
            continue;
        }
        ASSERT_NE(it, texts.end());
        EXPECT_EQ(it->run.content, c.text);
        EXPECT_EQ(it->run.colour, c.colour) << c.text;
    }
}

TEST(CyberpunkCard, KomWinsAndTheTimeReadsTruncated) {
    const auto texts = draw(result(true, true, 3.0f)).ops_of<TextOp>();
    ASSERT_TRUE(find(texts, "KOM!"));
    EXPECT_FALSE(find(texts, "NEW PR!"));
    // The gold, lightened for its small letters.
    const auto header = find(texts, "SEGMENT COMPLETE")->run.colour;
    EXPECT_NEAR(header.r, 1.0f, 1e-3f);
    EXPECT_NEAR(header.g, 0.898f, 1e-3f);
    EXPECT_NEAR(header.b, 0.35f, 1e-3f);
    EXPECT_NEAR(header.a, 1.0f, 1e-3f);
    EXPECT_TRUE(find(texts, "59:59"));
}

TEST(CyberpunkStats, ColumnsAndTheirBars) {
    auto e = test::segments::entry();
    // 1200 m at 6 % climbs 72 m, which is 236.2 ft and reads "236".
    e.distance = 1200.0f;
    e.average_grade = 6.0f;
    e.maximum_grade = 8.24f;
    auto r = result(false, false, std::nullopt);
    const auto plain = build_stat_columns(e, r);
    ASSERT_EQ(plain.size(), 3u);
    // Without a comparison the power value is an em dash and has no line below it.
    EXPECT_EQ(plain[0].value, "\u2014");
    EXPECT_TRUE(plain[0].sub_text.empty());
    EXPECT_EQ(plain[1].value, "+6.0");
    EXPECT_EQ(plain[1].sub_text, "max: 8.2%");
    EXPECT_EQ(plain[2].value, "236");
    EXPECT_EQ(plain[2].sub_text, "72m");
    EXPECT_EQ(plain[2].unit, "FT");
    r.comparison = state::SegmentResultSummary{};
    // Only the record's power is known: this ride's then reads "0" instead of the dash, and the
    // record appears below.
    r.comparison->power = {std::nullopt, 250.0f};
    const auto cols = build_stat_columns(e, r);
    EXPECT_EQ(cols[0].value, "0");
    EXPECT_EQ(cols[0].sub_text, "PR: 250W");

    const auto f = draw(r, e);
    // Power: 17 unlit cells and a tick at the right edge of the 15th.
    const auto power = cells(f, 16.0f);
    ASSERT_EQ(power.size(), 17u);
    for (const auto& c : power) EXPECT_TRUE(unlit(c));
    const auto fills = f.ops_of<FillOp>();
    const Rgba tick{1, 1, 1, 0.55f};
    const auto it = std::find_if(fills.begin(), fills.end(), [&](auto& o) { return o.colour == tick; });
    ASSERT_NE(it, fills.end());
    // Cells are 4 wide and repeat every 6, so the 15th starts at 16 + 84 = 100 and the tick stands
    // at 104.
    EXPECT_NEAR(it->path.points()[0].x, 16.0f + 6.0f * 14 + 4.0f, 1e-3f);
    // Elevation gain of 72 m lights round(0.144 x 17) = 2 cells.
    const auto gain = cells(f, 16.0f + 2 * 374.0f / 3.0f);
    ASSERT_EQ(gain.size(), 17u);
    EXPECT_EQ(std::count_if(gain.begin(), gain.end(), [](auto& c) { return !unlit(c); }), 2);
}

TEST(CyberpunkStats, GradientBarLightsByGradeSize) {
    // The size of the grade counts, not its sign: -5 lights 6 cells. At -0.3 the bar rounds down
    // to none, and 20 fills all 17.
    const struct {
        float grade;
        int lit;
        float r;  // band red
    } cases[] = {{-5.0f, 6, 0.4f}, {-0.3f, 0, 0.0f}, {20.0f, 17, 1.0f}, {1.0f, 1, 0.7f}};
    for (const auto& c : cases) {
        auto e = test::segments::entry();
        e.average_grade = c.grade;
        const auto f = draw(result(false, false, std::nullopt), e);
        const auto bar = cells(f, 16.0f + 374.0f / 3.0f);
        ASSERT_EQ(bar.size(), 17u);
        const auto lit = std::count_if(bar.begin(), bar.end(), [](auto& o) { return !unlit(o); });
        EXPECT_EQ(lit, c.lit) << c.grade;
        // With nothing lit the first cell has the unlit colour, so there is no band colour to
        // compare.
        if (lit) {
            EXPECT_FLOAT_EQ(bar.front().colour.r, c.r) << c.grade;
        }
    }
    auto flat = test::segments::entry();
    flat.average_grade = 0.0f;
    // A flat grade has no sign, unlike the "+6.0" of a climb.
    EXPECT_EQ(build_stat_columns(flat, {})[1].value, "0.0");
}

TEST(CyberpunkDashes, WholeDashesOnly) {
    RecordingFrame f;
    draw_dashed_line(f, 0, 0, 374.0f, 1.0f, 1.0f, {1, 1, 1, 1});
    EXPECT_EQ(f.ops().size(), 46u);  // the count is the behaviour: 46 whole dashes fit, no part-dash at the end
    f.clear();
    // A negative length draws nothing. The frame was cleared first, so the 46 dashes above do not
    // count here.
    draw_dashed_line(f, 0, 0, -3.0f, 1.0f, 1.0f, {1, 1, 1, 1});
    EXPECT_TRUE(f.ops().empty());
}

}  // namespace
}  // namespace corvanta::compositor::segment_overlay::components::result::cyberpunk
