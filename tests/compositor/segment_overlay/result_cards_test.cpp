/*
 * Draws segment result cards into a RecordingFrame and checks the recorded text and fill
 * operations, so positions, colours and paint order compare as plain numbers. The pill test calls
 * `choose_pill` directly. The card tests go through `draw`, which picks one of two looks, and then
 * find operations by text, alpha or bounds. The dispatch tests enter a level higher, at
 * `draw_segment_result_theme`, where the theme type selects the look and the card is scaled or
 * grown. Operations stay in paint order, so it matters whether a copy is found first or last.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/op_finders.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/segment_overlay/components/result.h"
#include "compositor/segment_overlay/components/theme_dispatch.h"
#include "compositor/segment_overlay/fixtures.h"

namespace corvanta::compositor::segment_overlay::components::result {
namespace {

using drawing::FillOp;
using drawing::RecordingFrame;
using drawing::TextOp;

// A 1000 x 1000 card turns fractions of its size into readable coordinates: 0.383 h is y = 383.
constexpr RectF kCard{0, 0, 1000, 1000};
// The half alpha is deliberate input for the opacity checks: drawn at opacity 0.8 it must come out
// as 0.5 x 0.8 = 0.4.
constexpr Rgba kAccent{0.2f, 0.4f, 1.0f, 0.5f};
const auto kPalette = drawing::AccentPalette::from_accent({0.9f, 0.3f, 0.5f, 1});

SegmentResult result(bool pr, bool kom) {
    SegmentResult r;
    // A tenth short of an hour separates truncating from rounding: truncated it reads "59:59",
    // rounded it would read "1:00:00".
    r.elapsed = 3599.9f;
    r.is_pr = pr;
    r.is_kom = kom;
    return r;
}
ResultConfig config(bool improvement) {
    ResultConfig c;
    c.show_improvement = improvement;
    return c;
}

enum class LookKind { Gradient, Modern };
// Gradient is given the palette and Modern the bare accent colour, so expectations written in
// terms of `kAccent` hold for Modern alone.
RecordingFrame draw(LookKind look, const SegmentResult& r, bool improvement = true, float opacity = 1.0f) {
    RecordingFrame f;
    if (look == LookKind::Gradient)
        draw_gradient_result(f, test::segments::entry(), r, config(improvement), kCard, opacity, kPalette, std::nullopt);
    else
        draw_modern_result(f, test::segments::entry(), r, config(improvement), kCard, opacity, kAccent, std::nullopt);
    return f;
}

// The pointer aims into `ops`, so the vector must outlive it. A caller that passes a temporary may
// use the result only within the same expression.
const TextOp* find(const std::vector<TextOp>& ops, std::string_view s) {
    // The last copy: glow and shadow copies come first.
    const auto it = std::find_if(ops.rbegin(), ops.rend(), [&](const TextOp& t) { return t.run.content == s; });
    return it == ops.rend() ? nullptr : &*it;
}
// Counts glow and shadow copies too, so a text with three glow copies counts as 4 and a plain one
// as 1.
std::size_t count(const std::vector<TextOp>& ops, std::string_view s) {
    return static_cast<std::size_t>(std::count_if(ops.begin(), ops.end(), [&](const TextOp& t) { return t.run.content == s; }));
}
// Width of the fill drawn with this alpha (the pill is the only fill at 0.18).
float width_of_fill_with_alpha(const RecordingFrame& f, float a) {
    // The first fill whose alpha matches wins, so this works only while no earlier fill shares
    // that alpha. With no match the width is 0, which fails a width expectation instead of passing
    // unnoticed.
    for (const auto& op : f.ops_of<FillOp>()) {
        if (std::fabs(op.colour.a - a) > 1e-5f) continue;
        const auto pts = op.path.points();
        // The width runs from the leftmost to the rightmost path point, whatever order the outline
        // visits them in.
        const auto [lo, hi] = std::minmax_element(pts.begin(), pts.end(), [](auto& p, auto& q) { return p.x < q.x; });
        return hi->x - lo->x;
    }
    return 0.0f;
}

// One result is changed step by step, so each expectation depends on the fields left over from the
// lines above it.
TEST(ResultPill, ChoiceFollowsKomThenPrThenFirstAttempt) {
    auto r = result(true, true);
    r.delta_vs_kom = -2.0f;
    r.delta_vs_previous_pr = 5.0f;
    EXPECT_EQ(choose_pill(r), (Pill{Pill::Kind::Delta, "vs KOM", -2.0f}));
    // Still a KOM, but without a KOM delta to show, so the choice falls back to the PR delta.
    r.delta_vs_kom.reset();
    EXPECT_EQ(choose_pill(r), (Pill{Pill::Kind::Delta, "vs PR", 5.0f}));
    r.is_kom = false;
    r.delta_vs_kom = -2.0f;  // only a KOM compares with the KOM time
    EXPECT_EQ(choose_pill(r)->label, "vs PR");
    // A difference this small counts as equal, and the kind changes from Delta to Matched.
    r.delta_vs_previous_pr = 0.0004f;
    EXPECT_EQ(choose_pill(r)->kind, Pill::Kind::Matched);
    r.is_kom = true;
    // The KOM delta gets the same tolerance, and on the negative side as well: -0.0004 is a match,
    // not a win.
    r.delta_vs_kom = -0.0004f;
    EXPECT_EQ(choose_pill(r)->kind, Pill::Kind::Matched);
    // No delta is set here; a delta would have to be absent for the first-attempt pill to be the
    // natural choice.
    auto first = result(true, false);
    first.first_pr = true;
    EXPECT_EQ(choose_pill(first)->kind, Pill::Kind::FirstAttempt);
    // Neither a delta nor a first PR: the optional is empty and there is no pill.
    EXPECT_FALSE(choose_pill(result(false, false)));
}

TEST(ResultCard, KomWinsOverPrInBothLooks) {
    for (const auto look : {LookKind::Gradient, LookKind::Modern}) {
        const auto texts = draw(look, result(true, true)).ops_of<TextOp>();
        EXPECT_EQ(count(texts, "Personal Record"), 0u);
        EXPECT_EQ(count(texts, "Personal Best"), 0u);
        // Headline and ribbon.
        EXPECT_GE(count(texts, "King of the Mountain"), 2u);
        ASSERT_TRUE(find(texts, "59:59"));
        // The time in gold, its three glow copies first.
        EXPECT_EQ(count(texts, "59:59"), 4u);
        // The two looks use different golds, told apart here by the green channel. `find` returns
        // the last copy, the text on top of its glow.
        EXPECT_EQ(find(texts, "59:59")->run.colour.g, look == LookKind::Gradient ? 0.78f : 0.84f);
    }
}

TEST(ResultCard, NoAchievementCentresTheHeadlineWithoutIconOrRibbon) {
    for (const auto look : {LookKind::Gradient, LookKind::Modern}) {
        const auto f = draw(look, result(false, false));
        const auto texts = f.ops_of<TextOp>();
        const auto* head = find(texts, "Segment Complete");
        ASSERT_TRUE(head);
        EXPECT_EQ(head->run.h_align, drawing::HAlign::Center);
        // Half of the 1000-wide card, which holds only if no icon takes room beside the headline.
        EXPECT_FLOAT_EQ(head->run.position.x, 500.0f);
        // A single copy each means no ribbon repeats the headline and no glow lies under the time.
        EXPECT_EQ(count(texts, "Segment Complete"), 1u);
        EXPECT_EQ(count(texts, "59:59"), 1u);
        EXPECT_EQ(count(texts, "King of the Mountain") + count(texts, "Personal Best"), 0u);
        // Only the card itself (and the gradient's outer glow) is filled.
        EXPECT_EQ(f.ops_of<FillOp>().size(), look == LookKind::Gradient ? 2u : 1u);
    }
}

TEST(ResultCard, PillsAndTheTableMoveTheRunningTop) {
    auto r = result(false, false);
    // An engaged comparison brings in the table, even with one row filled. Each pair holds this
    // ride's value first and the record's second.
    r.comparison = state::SegmentResultSummary{};
    r.comparison->power = {250.0f, 240.0f};
    // Too large for a match yet less than a whole second, so the pill must still appear and its
    // time reads "+0:00".
    r.delta_vs_previous_pr = 0.3f;
    // Without the pill the table header sits at 0.383 h + 0.036 h.
    const auto plain = draw(LookKind::Modern, r, false).ops_of<TextOp>();
    ASSERT_TRUE(find(plain, "This Ride"));
    EXPECT_NEAR(find(plain, "This Ride")->run.position.y, 383.0f + 36.0f, 1e-2f);
    EXPECT_FALSE(find(plain, "vs PR"));
    // With it, the pill adds 0.1122 h.
    const auto pilled = draw(LookKind::Modern, r, true).ops_of<TextOp>();
    // The pill pushes the table down by its own slot: 383 + 112.2 + 36 = 531.2, against 419
    // without it.
    EXPECT_NEAR(find(pilled, "This Ride")->run.position.y, 383.0f + 112.2f + 36.0f, 1e-2f);
    const auto* value = find(pilled, "+0:00");
    ASSERT_TRUE(value);
    // The colour follows the unrounded delta: 0.3 s slower is red although the digits show zero.
    EXPECT_EQ(value->run.colour, (Rgba{1.0f, 0.271f, 0.227f, 1.0f}));
}

TEST(ResultCard, MatchedPillIsWiderAndGreen) {
    auto r = result(false, false);
    r.delta_vs_previous_pr = 0.0004f;
    const auto matched = draw(LookKind::Modern, r);
    EXPECT_TRUE(find(matched.ops_of<TextOp>(), "Matched PR!"));
    // The matched pill is 15 % wider than the plain one: 1.15 x 350 = 402.5.
    EXPECT_NEAR(width_of_fill_with_alpha(matched, 0.18f), 1.15f * 350.0f, 0.5f);
    r.delta_vs_previous_pr = -4.0f;
    const auto faster = draw(LookKind::Modern, r);
    EXPECT_NEAR(width_of_fill_with_alpha(faster, 0.18f), 350.0f, 0.5f);
    EXPECT_TRUE(find(faster.ops_of<TextOp>(), "vs PR"));
}

// Each metric has its own idea of better. A heart rate 5 lower is green, while power 10 lower is
// red.
TEST(ResultCard, TableRowsCompareWithTheRightSense) {
    auto r = result(false, false);
    r.comparison = state::SegmentResultSummary{};
    r.comparison->heart_rate = {150.0f, 155.0f};
    // The difference of 0.3 rounds to "+0", and a delta that shows as zero takes the muted colour
    // rather than green or red.
    r.comparison->cadence = {90.3f, 90.0f};
    r.comparison->power = {240.0f, 250.0f};
    const Rgba green{0.188f, 0.82f, 0.345f, 1};
    const Rgba red{1.0f, 0.271f, 0.227f, 1};
    const Rgba muted{1, 1, 1, 0.35f};
    const auto texts = draw(LookKind::Modern, r).ops_of<TextOp>();
    const struct {
        const char* text;
        Rgba colour;
    } cases[] = {{"-5", green}, {"+0", muted}, {"-10", red}, {"150 bpm", {1, 1, 1, 0.95f}}, {"155 bpm", {1, 1, 1, 0.55f}}};
    // The last two cases tell the columns apart by alpha: this ride's value at 0.95, the record's
    // at 0.55.
    for (const auto& c : cases) {
        const auto* t = find(texts, c.text);
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(t->run.colour, c.colour) << c.text;
    }
}

TEST(ResultCard, MissingRowKeepsItsSlotEmpty) {
    auto r = result(false, false);
    r.comparison = state::SegmentResultSummary{};
    // Only this ride's value is present, so the row is drawn but has nothing to be compared with.
    r.comparison->heart_rate = {150.0f, std::nullopt};
    const auto texts = draw(LookKind::Gradient, r).ops_of<TextOp>();
    EXPECT_FALSE(find(texts, "Power"));
    EXPECT_FALSE(find(texts, "Cadence"));
    const auto* hr = find(texts, "Heart Rate");
    const auto* head = find(texts, "This Ride");
    ASSERT_TRUE(hr && head);
    // Slot 1: header + 0.06 h + 0.074 h, centred in the row.
    EXPECT_NEAR(hr->run.position.y, head->run.position.y + 60.0f + 74.0f + (74.0f - 33.0f) / 2.0f, 1e-2f);
    EXPECT_TRUE(find(texts, "150 bpm"));
    EXPECT_EQ(count(texts, "+0") + count(texts, "-5"), 0u);  // no delta without both values
}

TEST(ResultCard, ModernTrophyKeepsFullAlphaUnderAHalfAlphaAccent) {
    auto r = result(true, false);
    r.first_pr = true;
    // The opacity of 0.8 differs from the accent's 0.5, so a colour that takes the wrong alpha
    // shows up: accent texts give 0.4, the trophy 0.8.
    const auto f = draw(LookKind::Modern, r, true, 0.8f);
    const auto texts = f.ops_of<TextOp>();
    EXPECT_FLOAT_EQ(find(texts, "Personal Record")->run.colour.a, 0.4f);
    EXPECT_FLOAT_EQ(find(texts, "59:59")->run.colour.a, 0.4f);
    EXPECT_FLOAT_EQ(find(texts, "First Attempt")->run.colour.a, 0.4f);
    const auto fills = f.ops_of<FillOp>();
    const Rgba trophy{1.0f, 0.84f, 0.0f, 0.8f};
    // Exact equality on all four channels, and exactly one such fill: a trophy faded by the
    // accent's alpha would have 0.4 and not be counted.
    EXPECT_EQ(std::count_if(fills.begin(), fills.end(), [&](const FillOp& o) { return o.colour == trophy; }), 1);
    // The ribbon under its text takes the accent with its own alpha.
    const auto label = find(texts, "Personal Best");
    ASSERT_TRUE(label);
    // The ribbon is found by geometry: the fills whose bounds contain the label's position. The
    // card body lies there too, so the last one, painted on top, is the ribbon.
    const auto ribbon = drawing::testing::fills_where(
        f, [&](const FillOp& o) { return drawing::testing::contains(drawing::testing::bounds(o.path), label->run.position); });
    ASSERT_FALSE(ribbon.empty());
    EXPECT_EQ(ribbon.back().colour, (Rgba{0.2f, 0.4f, 1.0f, 0.4f}));  // the topmost fill under it
    EXPECT_LT(drawing::testing::draw_index(f, ribbon.back()), drawing::testing::draw_index(f, *label));
}

constexpr ThemeType kThemeTypes[] = {ThemeType::Modern,    ThemeType::Gradient, ThemeType::LED,
                                     ThemeType::Cyberpunk, ThemeType::Minimal,  ThemeType::RetroPixel};

// A 9:16 frame with a card in its lower left, its texts raised to `least_cap_height`.
RecordingFrame portrait_card(ThemeType type, const SegmentResult& r, float least_cap_height) {
    RecordingFrame f({1080, 1920});
    ResultConfig c;
    c.width_fraction = 0.9f;
    c.height_fraction = 0.9f;
    drawing::Legibility legibility;
    legibility.least_cap_height = least_cap_height;
    // The card draws into `target`, which `draw_legibly` supplies, and not straight into `f`; the
    // least cap height reaches the texts by that route.
    drawing::draw_legibly(f, legibility, [&](drawing::DrawTarget& target) {
        drawing::draw_segment_result_theme(target, test::segments::entry(), r, c, {}, {40, 1400, 400, 300}, 1.0f, 1.0f, type,
                                           nullptr, 0.0, kAccent, {0, 1, 0, 1}, std::nullopt);
    });
    return f;
}

// The card's body: its widest fill.
drawing::RectF body_of(const RecordingFrame& f) {
    // Starts empty, so a frame without fills yields a zero rectangle. The strict `>` keeps the
    // earliest of several equally wide fills.
    drawing::RectF body{};
    for (const auto& op : f.ops_of<FillOp>())
        if (const auto b = drawing::testing::bounds(op.path); b.w > body.w) body = b;
    return body;
}

// Texts raised so far that they fit no card the frame could hold: the card grows as far as the
// frame allows and no further. The cyberpunk card counts only its figures, which fit longer.
TEST(ResultDispatch, CardWhoseTextsNeverFitStaysInsideTheFrame) {
    for (const ThemeType type : kThemeTypes) {
        SCOPED_TRACE(static_cast<int>(type));
        const auto f = portrait_card(type, result(true, true), type == ThemeType::Cyberpunk ? 250.0f : 100.0f);
        const auto body = body_of(f);
        EXPECT_GE(body.x, 0.0f);
        EXPECT_GE(body.y, 0.0f);
        EXPECT_LE(body.x + body.w, 1080.0f);
        EXPECT_LE(body.y + body.h, 1920.0f);
        // The bound is about 866 (1080 x 0.9 x 0.9 x 0.99), while the element itself is just 400
        // wide. Without this check a card that did not grow would pass the four limits above.
        EXPECT_GT(body.w, 0.99f * 0.9f * 1080.0f * 0.9f) << "grown to the frame's width";
    }
}

// The growth a thread keeps follows what the card shows and how large its texts are drawn: a card
// drawn again after others is drawn as it was the first time.
TEST(ResultDispatch, CardDrawnAgainAfterOthersIsDrawnTheSame) {
    auto long_time = result(true, false);
    // One second short of ten hours, and with a long delta besides, so this card needs more room
    // than `plain` at the same text size.
    long_time.elapsed = 35999.0f;
    long_time.delta_vs_previous_pr = -1234.5f;
    struct Step {
        const SegmentResult* result;
        float least_cap_height;
    };
    const auto plain = result(false, false);
    // The second half repeats the first, so step i and step i - 3 are the same card with two
    // others drawn in between.
    const Step steps[] = {{&plain, 0.0f}, {&plain, 30.0f}, {&long_time, 30.0f},
                          {&plain, 0.0f}, {&plain, 30.0f}, {&long_time, 30.0f}};
    for (const ThemeType type : kThemeTypes) {
        SCOPED_TRACE(static_cast<int>(type));
        std::vector<std::vector<drawing::DrawOp>> drawn;
        for (const auto& step : steps) drawn.push_back(portrait_card(type, *step.result, step.least_cap_height).ops());
        // Guards the comparison below: if raised texts did not change the card, kept growth could
        // not leak from one step into another and the test would prove nothing.
        EXPECT_NE(body_of(portrait_card(type, plain, 0.0f)), body_of(portrait_card(type, plain, 30.0f)))
            << "raised texts grow the card";
        for (std::size_t i = 3; i < std::size(steps); ++i) EXPECT_TRUE(drawn[i] == drawn[i - 3]) << "step " << i;
    }
}

TEST(ResultDispatch, ScaledCardInTheThemeLook) {
    const auto r = result(false, false);
    const auto draw_theme = [&](ThemeType type) {
        RecordingFrame f;
        ResultConfig c;
        c.width_fraction = 0.5f;
        c.height_fraction = 0.5f;
        // Scale 0.8 on a width fraction of 0.5 gives 1000 x 0.5 x 0.8 = 400, centred at x = 300.
        drawing::draw_segment_result_theme(f, test::segments::entry(), r, c, {}, {0, 0, 1000, 1000}, 0.8f, 1.0f, type, nullptr,
                                           0.0, kAccent, {0, 1, 0, 1}, std::nullopt);
        return f;
    };
    const auto minimal = draw_theme(ThemeType::Minimal);
    // Despite the variable's name, these are the texts of the Minimal card.
    const auto modern = minimal.ops_of<TextOp>();
    ASSERT_TRUE(find(modern, "Segment Complete"));
    // A 400-wide card centred in the element, ending below its time without an effort table: its
    // body centred on the element's middle, the headline 0.048 x 400 below the body's top.
    std::optional<drawing::RectF> body;
    // The body is recognised by its left edge and width. The first match is kept, so later fills
    // of the same width do not replace it.
    for (const auto& op : minimal.ops_of<drawing::FillOp>()) {
        const auto b = drawing::testing::bounds(op.path);
        if (std::fabs(b.x - 300.0f) < 0.5f && std::fabs(b.w - 400.0f) < 0.5f && !body) body = b;
    }
    ASSERT_TRUE(body);
    EXPECT_LT(body->h, 300.0f) << "no empty table room";
    EXPECT_NEAR(body->y + body->h / 2.0f, 500.0f, 1e-3f);
    EXPECT_NEAR(find(modern, "Segment Complete")->run.position.y, body->y + 19.2f, 1e-3f);
    EXPECT_EQ(find(modern, "Segment Complete")->run.colour.r, 1.0f);
    const auto gradient = draw_theme(ThemeType::Gradient).ops_of<TextOp>();
    // A different headline colour shows that the theme type really led to another look.
    EXPECT_NE(find(gradient, "Segment Complete")->run.colour.r, 1.0f);
}

}  // namespace
}  // namespace corvanta::compositor::segment_overlay::components::result
