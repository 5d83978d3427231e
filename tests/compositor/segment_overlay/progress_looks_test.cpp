/*
 * Checks the progress bar looks by drawing each into a RecordingFrame and inspecting the texts,
 * colours, shapes and order it recorded. The tests start from the same progress values, with the
 * ghost and the deltas unset, and add only what a case is about. Small helpers then find runs by
 * their whole text and fills by their exact colour. Expected sizes are worked out from one card of
 * 1000 x 100, and a frame that is drawn into twice is cleared in between.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "compositor/drawing/op_finders.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/segment_overlay/components/progress.h"
#include "compositor/segment_overlay/fixtures.h"

namespace corvanta::compositor::segment_overlay::components::progress {
namespace {

using drawing::FillOp;
using drawing::RecordingFrame;
using drawing::TextOp;
using test::segments::entry;

// With a height of 100, a part sized as a fraction of the height reads straight off as pixels:
// 0.57 h is 57.
const RectF kRect{0, 0, 1000, 100};

// 65.9 s is chosen so that cutting (1:05) and rounding (1:06) give different texts.
ProgressValues values(float p) {
    ProgressValues v;
    v.progress = p;
    v.elapsed = 65.9f;
    return v;
}

// Kept in draw order with repeats, so a test can also count how often a text is drawn.
std::vector<std::string> texts(const RecordingFrame& f) {
    std::vector<std::string> out;
    for (const auto& t : f.ops_of<TextOp>()) out.push_back(t.run.content);
    return out;
}
// Returns the first copy drawn, or null when no run has this text.
const TextOp* find_text(const std::vector<TextOp>& ops, const std::string& s) {
    const auto it = std::find_if(ops.begin(), ops.end(), [&](const TextOp& t) { return t.run.content == s; });
    return it == ops.end() ? nullptr : &*it;
}
// Matches a whole run, not a part of one: "1:05" is not found inside a longer text.
bool has_text(const RecordingFrame& f, const std::string& s) {
    const auto all = texts(f);
    return std::find(all.begin(), all.end(), s) != all.end();
}
// Fills of exactly this colour.
std::size_t fills_of(const RecordingFrame& f, const Rgba& c) {
    const auto fills = f.ops_of<FillOp>();
    // The match is exact, alpha included, so it finds a fill only if the look passes the colour on
    // unchanged. A faded copy of the same colour is not counted.
    return static_cast<std::size_t>(std::count_if(fills.begin(), fills.end(), [&](const FillOp& o) { return o.colour == c; }));
}

TEST(TextFormats, ElapsedTruncatedAndDistancePair) {
    // 3599.9 s stays 59:59 because fractions are cut before the hour form is chosen, and a
    // negative time is held at zero.
    EXPECT_EQ(elapsed_text(65.9f), "1:05");
    EXPECT_EQ(elapsed_text(3599.9f), "59:59");
    EXPECT_EQ(elapsed_text(3600.0f), "1:00:00");
    EXPECT_EQ(elapsed_text(-3.0f), "0:00");
    // The first figure is the share covered, 0.5 x 3200 m = 1600 m.
    EXPECT_EQ(distance_pair_text(0.5f, 3200.0f, true), "1.6 km / 3.2 km");
}

// ---- LED ------------------------------------------------------------------------------------

const SegmentColors& led_colours() { return led_preset().colors; }
// Turns a theme's stored colour into the type that recorded fills hold, so that the two can be
// compared.
Rgba rgba(const SerializableColor& c) { return {c.r, c.g, c.b, c.a}; }

TEST(LedProgress, OneRowLightsWholeCellsRoundedUp) {
    const auto& config = led_preset().progress;
    const Rgba lit = rgba(led_colours().progress_fill);
    // Cells round up but the percentage rounds to nearest: 0.555 of ten cells is 5.55, so six
    // light, and 55.5 reads 56%. At 0.05 half a cell already lights a whole one, while exactly 0
    // lights none.
    const struct {
        float p;
        std::size_t lit;
        const char* percent;
    } cases[] = {{0.0f, 0, "0%"}, {0.05f, 1, "5%"}, {0.555f, 6, "56%"}, {1.0f, 10, "100%"}};
    for (const auto& c : cases) {
        RecordingFrame f;
        draw_led_progress(f, entry(), config, led_colours(), kRect, values(c.p));
        EXPECT_EQ(fills_of(f, lit), c.lit) << c.p;
        EXPECT_TRUE(has_text(f, c.percent)) << c.p;
        // Without a ghost there is a single row, which needs no label to say whose it is.
        EXPECT_FALSE(has_text(f, "YOU"));
    }
}

// The cells not lit stay visible against the card over any footage: laid over the card's panel
// (the first fill) over black and over white footage, an unlit cell keeps a contrast of 1.4:1 or
// more against the panel around it, in the one-row and the two-row meters.
TEST(LedProgress, UnlitCellsShowOverDarkAndBrightFootage) {
    // Ordinary source-over blending: the top colour weighted by its alpha plus what lies under it
    // weighted by the rest.
    const auto over = [](const Rgba& top, std::array<float, 3> under) {
        for (int c = 0; c < 3; ++c) under[std::size_t(c)] = (&top.r)[c] * top.a + under[std::size_t(c)] * (1.0f - top.a);
        return under;
    };
    // Relative luminance as WCAG defines it: each sRGB channel is made linear first, then
    // weighted, giving 0 for black and 1 for white.
    const auto luminance = [](const std::array<float, 3>& rgb) {
        const auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * lin(rgb[0]) + 0.7152f * lin(rgb[1]) + 0.0722f * lin(rgb[2]);
    };
    for (const bool ghost : {false, true}) {
        auto v = values(0.3f);
        // Setting a ghost is what switches the meter to two rows.
        if (ghost) v.ghost = 0.2f;
        RecordingFrame f;
        draw_led_progress(f, entry(), led_preset().progress, led_colours(), kRect, v);
        const auto fills = f.ops_of<FillOp>();
        ASSERT_FALSE(fills.empty());
        const Rgba lit = rgba(led_colours().progress_fill);
        std::size_t unlit = 0;
        // Starts at 1 because fill 0 is the panel that the cells are measured against.
        for (std::size_t i = 1; i < fills.size(); ++i) {
            const auto& o = fills[i];
            // Lit cells of the rider and of the ghost are skipped; whatever is left is taken to be
            // an unlit cell.
            if (o.colour == lit || o.colour == Rgba{0.5f, 0.55f, 0.65f, 0.9f}) continue;
            ++unlit;
            for (const std::array<float, 3> footage : {std::array<float, 3>{0, 0, 0}, std::array<float, 3>{1, 1, 1}}) {
                const auto panel = over(fills.front().colour, footage);
                const float a = luminance(panel), b = luminance(over(o.colour, panel));
                // The WCAG contrast ratio puts the lighter luminance on top. Which of the two is
                // lighter can change with the footage, hence the max and min.
                EXPECT_GE((std::fmax(a, b) + 0.05f) / (std::fmin(a, b) + 0.05f), 1.4f)
                    << (ghost ? "two rows" : "one row") << ", over " << (footage[0] > 0.5f ? "white" : "black");
            }
        }
        // Keeps the loop from passing with nothing to check. At 0.3 three of ten cells are lit and
        // seven are not; the ghost's row at 0.2 adds eight more, making 15.
        EXPECT_GE(unlit, ghost ? 15u : 7u);
    }
}

TEST(LedProgress, TwoRowsShowTenthsOfACell) {
    auto v = values(0.57f);
    v.ghost = 0.3f;
    RecordingFrame f;
    draw_led_progress(f, entry(), led_preset().progress, led_colours(), kRect, v);
    const Rgba lit = rgba(led_colours().progress_fill);
    const auto fills = f.ops_of<FillOp>();
    std::vector<float> widths;  // of the rider's lit shapes, in order
    for (const auto& o : fills)
        if (o.colour == lit) {
            // A shape's width is taken from the extent of its path points, starting from limits
            // that the first point is bound to replace.
            float lo = 1e9f, hi = -1e9f;
            for (const auto& p : o.path.points()) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
            widths.push_back(hi - lo);
        }
    ASSERT_EQ(widths.size(), 6u);  // cells 0..4 full, cell 5 a bar
    // Ten cells share 800 px with nine gaps of 12 px: (800 - 108) / 10 = 69.2 px each. Progress
    // 0.57 is 5.7 cells, so the sixth bar is 0.7 x 69.2 = 48.44 px wide.
    const float cell = (800.0f - 9.0f * 12.0f) / 10.0f;
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(widths[i], cell, 1e-3f);
    EXPECT_NEAR(widths[5], 0.7f * cell, 1e-2f);
    EXPECT_TRUE(has_text(f, "YOU"));
    EXPECT_TRUE(has_text(f, "PR"));
    EXPECT_EQ(fills_of(f, Rgba{0.5f, 0.55f, 0.65f, 0.9f}), 3u);  // the ghost's three full cells
}

TEST(LedProgress, RightHandTextFollowsTheFirstRuleOn) {
    auto config = led_preset().progress;
    auto v = values(0.5f);
    v.kom_delta = -4.0f;
    RecordingFrame f;
    // The first rule switched on owns the place even when it has no value to show: neither the KOM
    // delta nor the elapsed time steps in.
    draw_led_progress(f, entry(), config, led_colours(), kRect, v);  // PR delta rule on, no PR delta
    EXPECT_FALSE(has_text(f, "KOM -0:04"));
    EXPECT_FALSE(has_text(f, "1:05"));
    // The cells still turn ahead-green from the KOM delta.
    EXPECT_EQ(fills_of(f, rgba(led_colours().delta_ahead)), 5u);
    // With the PR rule off, the KOM rule is the first one on and its delta appears.
    config.show_delta_pr = false;
    f.clear();
    draw_led_progress(f, entry(), config, led_colours(), kRect, v);
    EXPECT_TRUE(has_text(f, "KOM -0:04"));
    config.show_delta_kom = false;
    // With both delta rules off the elapsed time is shown. The KOM delta is still -4, yet the
    // cells take the behind colour, so a PR delta that is set decides the colour before the KOM
    // one, whatever the switches say.
    v.pr_delta = 0.0f;
    f.clear();
    draw_led_progress(f, entry(), config, led_colours(), kRect, v);
    const auto elapsed = f.ops_of<TextOp>();
    ASSERT_TRUE(find_text(elapsed, "1:05"));
    EXPECT_EQ(fills_of(f, rgba(led_colours().delta_behind)), 5u);  // a delta of 0 is behind
}

// ---- dual bar ---------------------------------------------------------------------------------

TEST(DualBarProgress, SmallDeltasReadEven) {
    const Rgba accent{1, 0.42f, 0.208f, 1};
    // Under half a second either way reads EVEN in a muted white. 0.5 rounds up to one second, so
    // it is the first delta to get a sign and a colour.
    const struct {
        float delta;
        const char* text;
        Rgba colour;
    } cases[] = {{0.4f, "EVEN", {1, 1, 1, 0.55f}},
                 {-0.4f, "EVEN", {1, 1, 1, 0.55f}},
                 {0.5f, "+0:01", {1.0f, 0.271f, 0.227f, 1}},
                 {-12.0f, "-0:12", {0.188f, 0.82f, 0.345f, 1}}};
    for (const auto& c : cases) {
        auto v = values(0.5f);
        v.pr_delta = c.delta;
        RecordingFrame f;
        draw_dual_bar_progress(f, entry(), modern_preset().progress, kRect, v, accent);
        const auto ops = f.ops_of<TextOp>();
        const auto* t = find_text(ops, c.text);
        ASSERT_TRUE(t) << c.delta;
        EXPECT_EQ(t->run.colour, c.colour) << c.delta;
    }
}

TEST(DualBarProgress, GhostTrackAndTimes) {
    auto v = values(0.5f);
    RecordingFrame f;
    draw_dual_bar_progress(f, entry(), modern_preset().progress, kRect, v, {1, 0.42f, 0.208f, 0.5f});
    // No ghost: the PR time in the ghost's time column; elapsed twice with show_elapsed on.
    const auto all = texts(f);
    // 5:00 is the fixture's PR time of 300 s.
    EXPECT_EQ(std::count(all.begin(), all.end(), "5:00"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "1:05"), 2);
    // The accent comes in at alpha 0.5 and the label must keep that, not be made opaque.
    EXPECT_EQ(find_text(f.ops_of<TextOp>(), "YOU")->run.colour.a, 0.5f);  // the accent's own alpha
}

// ---- modern -----------------------------------------------------------------------------------

TEST(ModernProgress, MarkersOnlyInsideTheirRanges) {
    const Rgba accent{1, 0.42f, 0.208f, 1};
    // 0.02 itself is still outside the range, so the marker first appears at 0.021. It is hidden
    // near the start, and the ghost, fixed at 0.02, stays hidden in all three runs.
    for (const float p : {0.0f, 0.02f, 0.021f}) {
        auto v = values(p);
        v.ghost = 0.02f;
        RecordingFrame f;
        draw_modern_progress(f, entry(), modern_preset().progress, kRect, v, accent);
        // The marker is the only triangle in the accent colour drawn with three quadratic corners.
        const auto fills = f.ops_of<FillOp>();
        // The marker is known by its shape, since other fills may share its colour: three rounded
        // corners mean three quadratic curves in the path.
        const bool marker = std::any_of(fills.begin(), fills.end(), [](const FillOp& o) {
            return std::count(o.path.verbs().begin(), o.path.verbs().end(), drawing::PathVerb::QuadTo) == 3;
        });
        EXPECT_EQ(marker, p > 0.02f) << p;
        EXPECT_FALSE(has_text(f, "PR")) << p;  // ghost at 0.02: hidden
    }
}

TEST(ModernProgress, DeltaPillColoursAndTexts) {
    auto v = values(0.5f);
    // A delta of exactly 0 is set, not missing, so the pill is drawn. It reads +0:00 in the behind
    // colour, where the dual bar would say EVEN.
    v.pr_delta = 0.0f;
    RecordingFrame f;
    draw_modern_progress(f, entry(), modern_preset().progress, kRect, v, {1, 0.42f, 0.208f, 1});
    const auto ops = f.ops_of<TextOp>();
    ASSERT_TRUE(find_text(ops, "+0:00"));
    EXPECT_EQ(find_text(ops, "+0:00")->run.colour, (Rgba{1.0f, 0.271f, 0.227f, 1}));
    // Half of the fixture's 1 km; below a kilometre the figure switches to metres.
    ASSERT_TRUE(find_text(ops, "500 m / 1.0 km"));
    EXPECT_TRUE(find_text(ops, "1:05"));
}

TEST(ModernProgress, NarrowFillIsOneCircle) {
    RecordingFrame f;
    // The bar starts at (10, 20), is 14 px high and 10 px wide, so the disc's centre is at 10 + 10
    // / 2 = 15 and 20 + 14 / 2 = 27.
    fill_gradient_bar(f, 10, 20, 14, 7, 10, {1, 0, 0, 1}, {0, 0, 1, 1}, 0.5f, 0.8f);
    // A 10 px fill no wider than its two 7 px caps: one disc across it in the start colour, nothing else.
    const auto disc = drawing::testing::fills_centred_at(f, {15, 27});
    ASSERT_EQ(disc.size(), 1u);
    EXPECT_EQ(drawing::testing::bounds(disc[0].path).w, 10.0f);
    // The start colour's alpha of 1 times the 0.8 passed last.
    EXPECT_EQ(disc[0].colour, (Rgba{1, 0, 0, 0.8f}));
    EXPECT_EQ(f.ops().size(), 1u);
    f.clear();
    fill_gradient_bar(f, 0, 0, 14, 7, 100, {1, 0, 0, 1}, {0, 0, 1, 1}, 1.0f, 1.0f);
    // The body in the start colour, one slice per 4 px of the 86 px span between the caps, and the end
    // cap over them in the end colour.
    const auto body =
        drawing::testing::fills_where(f, [](const FillOp& o) { return drawing::testing::bounds(o.path).w == 100.0f; });
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0].colour, (Rgba{1, 0, 0, 1}));
    const auto slices = drawing::testing::fills_where(f, [](const FillOp& o) {
        const auto b = drawing::testing::bounds(o.path);
        // The span between the caps runs from 7 to 93. The width limit keeps out the 100 px body
        // and the 14 px end cap, which also have this height.
        return b.x >= 7.0f && b.x < 93.0f && b.h == 14.0f && b.w < 10.0f;
    });
    // 86 / 4 = 21.5, and only whole slices are counted, giving 21.
    EXPECT_EQ(slices.size(), 21u);
    const auto cap = drawing::testing::fills_centred_at(f, {93, 7});
    ASSERT_EQ(cap.size(), 1u);
    EXPECT_EQ(drawing::testing::bounds(cap[0].path).w, 14.0f);
    EXPECT_EQ(cap[0].colour, (Rgba{0, 0, 1, 1}));
    // The cap must come after the slices, so that its round edge covers where they end.
    for (const auto& s : slices) EXPECT_LT(drawing::testing::draw_index(f, s), drawing::testing::draw_index(f, cap[0]));
}

// ---- cyberpunk --------------------------------------------------------------------------------

TEST(CyberpunkProgress, MarkersDeltaAndNarrowPanels) {
    const auto& config = cyberpunk_preset().progress;
    // At 0 the rider has no marker either, so both labels are missing from this first draw.
    auto v = values(0.0f);
    v.pr_delta = 0.0f;
    v.ghost = 1.0f;  // rounds to n: no ghost marker
    RecordingFrame f;
    draw_cyberpunk_progress(f, entry(), config, kRect, v, std::nullopt);
    EXPECT_FALSE(has_text(f, "YOU"));
    EXPECT_FALSE(has_text(f, "PR"));
    const auto ops = f.ops_of<TextOp>();
    ASSERT_TRUE(find_text(ops, "+0:00 vs PR"));
    EXPECT_EQ(find_text(ops, "+0:00 vs PR")->run.colour, (Rgba{1.0f, 0.271f, 0.227f, 1}));
    EXPECT_EQ(find_text(ops, "Col")->run.font.family, (drawing::Font::named("Rajdhani", drawing::FontWeight::Bold).family));

    // The rider's marker does show at the far end, unlike the ghost's at the same value.
    v.progress = 1.0f;
    f.clear();
    draw_cyberpunk_progress(f, entry(), config, kRect, v, std::nullopt);
    EXPECT_TRUE(has_text(f, "YOU"));

    f.clear();
    // A panel 20 px wide leaves no room for a segment, and then the delta is dropped along with
    // the markers.
    draw_cyberpunk_progress(f, entry(), config, {0, 0, 20, 200}, v, std::nullopt);  // no segment fits
    EXPECT_FALSE(has_text(f, "YOU"));
    EXPECT_FALSE(has_text(f, "+0:00 vs PR"));
}

// ---- gradient ---------------------------------------------------------------------------------

TEST(GradientProgress, PillWidthAndModernDeltaColours) {
    const auto palette = drawing::AccentPalette::from_accent({0.65f, 0.45f, 0.95f, 1});
    // The delta colours are fixed and do not follow the accent, though the rest of the look is
    // drawn from its palette.
    const struct {
        float delta;
        const char* text;
        Rgba colour;
    } cases[] = {{5.0f, "+0:05", {0.98f, 0.27f, 0.27f, 1}}, {-5.0f, "-0:05", {0.45f, 0.9f, 0.7f, 1}}};
    for (const auto& c : cases) {
        auto v = values(0.5f);
        v.pr_delta = c.delta;
        RecordingFrame f;
        draw_gradient_progress(f, entry(), modern_preset().progress, modern_preset().colors, kRect, v, palette);
        const auto ops = f.ops_of<TextOp>();
        ASSERT_TRUE(find_text(ops, c.text));
        EXPECT_EQ(find_text(ops, c.text)->run.colour, c.colour);
        // The pill is the fill at 0.25 alpha of that colour: 0.57 h wide.
        const auto fills = f.ops_of<FillOp>();
        // The pill is found by colour: the text's red, green and blue at a quarter of the alpha. A
        // missing pill stops the test before its path is read.
        const auto pill = std::find_if(fills.begin(), fills.end(), [&](const FillOp& o) {
            return o.colour == Rgba{c.colour.r, c.colour.g, c.colour.b, 0.25f};
        });
        ASSERT_NE(pill, fills.end());
        float lo = 1e9f, hi = -1e9f;
        for (const auto& p : pill->path.points()) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
        EXPECT_NEAR(hi - lo, 57.0f, 1e-3f);
    }
}

// Which colour of the accent palette each part of the gradient look is drawn in, pinned by the
// formula behind it (hue H and saturation S of the accent).
TEST(GradientProgress, PaletteSlotsByFormula) {
    const Rgba accent{0.65f, 0.45f, 0.95f, 1};
    const auto hsl = drawing::rgb_to_hsl(accent);
    // Builds an expected colour from the accent's hue with a given saturation, lightness and
    // alpha.
    const auto from = [&](float s, float l, float a) {
        auto c = drawing::hsl_to_rgb(hsl.h, s, l);
        c.a = a;
        return c;
    };
    const auto palette = drawing::AccentPalette::from_accent(accent);
    auto v = values(0.5f);
    v.ghost = 0.5f;
    RecordingFrame f;
    draw_gradient_progress(f, entry(), modern_preset().progress, modern_preset().colors, kRect, v, palette);
    const auto fills = f.ops_of<FillOp>();
    // Colours that went through HSL and back carry rounding errors, so they are compared within
    // 1e-4 instead of exactly.
    const auto near = [](const Rgba& a, const Rgba& b) {
        return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
               std::abs(a.a - b.a) < 1e-4f;
    };
    const auto box = [](const FillOp& o) {
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const auto q : o.path.points())
            x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
        return RectF{x0, y0, x1 - x0, y1 - y0};
    };
    // Each part by its place on the 1000 x 100 card: the bar at 0.16 h in, 0.42 h down, 0.16 h tall.
    const auto with_bounds = [&](RectF want) {
        return std::find_if(fills.begin(), fills.end(), [&](const FillOp& o) {
            const RectF b = box(o);
            return std::abs(b.x - want.x) < 1e-2f && std::abs(b.y - want.y) < 1e-2f && std::abs(b.w - want.w) < 1e-2f &&
                   std::abs(b.h - want.h) < 1e-2f;
        });
    };
    // The track is 1000 - 2 x 16 = 968 px wide, so half progress fills 484 px.
    const float fw = 0.5f * 968.0f;
    // The halo stands 2 px outside the card and the glow 1.2 px outside the fill: 16 - 1.2 = 14.8
    // and 484 + 2.4 = 486.4. Most saturations scale with the accent's own, but the card's 0.25 is
    // fixed.
    const struct {
        const char* part;
        RectF bounds;
        Rgba want;
    } slots[] = {
        {"halo behind the card", {-2, -2, 1004, 104}, from(0.8f * hsl.s, 0.55f, 0.08f)},
        {"card", {0, 0, 1000, 100}, from(0.25f, 0.12f, 0.85f)},
        {"track", {16, 42, 968, 16}, from(0.6f * hsl.s, 0.55f, 0.12f)},
        {"glow under the fill", {14.8f, 40.8f, fw + 2.4f, 18.4f}, from(0.9f * hsl.s, 0.65f, 0.35f * 0.5f)},
    };
    for (const auto& s : slots) {
        const auto it = with_bounds(s.bounds);
        ASSERT_NE(it, fills.end()) << s.part;
        EXPECT_TRUE(near(it->colour, s.want)) << s.part;
    }
    // The ghost's pin points up at the ghost's place, under the bar.
    const auto pin = std::find_if(fills.begin(), fills.end(), [&](const FillOp& o) {
        const RectF b = box(o);
        // The bar ends at 42 + 16 = 58, so anything lower is under it. The ghost at 0.5 puts the
        // pin's centre at 16 + 484 = 500.
        return b.y > 58.0f && std::abs(b.x + b.w / 2 - (16 + fw)) < 1e-2f;
    });
    ASSERT_NE(pin, fills.end());
    // A fixed low saturation at lightness 0.97 keeps the pin almost white whatever the accent.
    EXPECT_TRUE(near(pin->colour, from(0.1f, 0.97f, 0.9f)));
}

}  // namespace
}  // namespace corvanta::compositor::segment_overlay::components::progress
