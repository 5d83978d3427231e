// The voxel-luxe and retro-pixel readouts' pale figures (the speed, the elevation panel's value)
// read over any footage by their own dark rim: over snow their face stands at about 1.1:1, so
// the rim alone must carry each figure's shape, wide enough to read. And nothing the figures
// spill below them (their floor reflection, their shadow) lies on the elevation graph's ink.
#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "common/source_paths.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "legibility_check.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;

struct ReadoutRimCase {
    const char* look;
    ls::Shape shape;
    ls::Values values;
};

std::vector<ReadoutRimCase> readout_rim_cases() {
    std::vector<ReadoutRimCase> out;
    for (const char* look : {"voxel_luxe", "retro_pixel"})
        for (const ls::Shape shape : {ls::kLandscape, ls::kPortrait, ls::kSquare, ls::Shape{960, 540}})
            for (const auto values : {ls::Values::PeakImperial, ls::Values::PeakMetric, ls::Values::SampleImperial})
                out.push_back({look, shape, values});
    return out;
}

struct ReadoutRimTest : ::testing::TestWithParam<ReadoutRimCase> {
    void SetUp() override {
        renders::register_readout_renders();
        renders::register_canvas_editing_routines();
        setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    }
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }
};

// The cycling layout shows both readouts (65 mph / 104 km/h, ELEV 11376 / 3467 at the peak).
TEST_P(ReadoutRimTest, TheFiguresReadOverEveryFootageAndKeepOffTheGraph) {
    const auto& c = GetParam();
    const auto look = ls::look_named(std::string_view(c.look));
    ASSERT_LT(look, ls::kLookCount);
    const auto& ride = ls::ride_of(ls::Layout::Cycling, c.values);
    const auto canvas =
        ls::canvas_for(ls::shown_elements(ls::Layout::Cycling), look, ride, c.shape, false, ls::imperial(c.values));
    const auto seen = legibility::look_at(canvas, ride, c.shape);
    ASSERT_TRUE(seen) << seen.error().message;
    // Every GPU text: the readouts' captions ("MPH", "ELEV") and each of their figures.
    std::vector<std::string> found;
    int texts = 0;
    for (const auto& t : seen->texts) {
        if (!t.from_pixels) continue;
        ++texts;
        for (const auto b : ls::kBackdrops) {
            const auto contrast = legibility::edge_contrast(*seen, t, b);
            if (!contrast || *contrast < 3.0)
                found.push_back(fmt::format("a GPU text at {}..{} x {}..{} reads at {:.2f}:1 over {}", t.box.x0, t.box.x1,
                                            t.box.y0, t.box.y1, contrast.value_or(0.0), ls::kBackdropNames[std::size_t(b)]));
        }
    }
    // Two captions and at least a figure of each readout.
    EXPECT_GE(texts, 4) << "the readouts' figures were not seen";
    // What changes with the figures below them but is not read (a reflection, a shadow) falls on
    // another element's ink as a text-like piece with other ink in it.
    for (const auto& f : legibility::layout_faults(*seen))
        if (f.find("GPU text") != std::string::npos) found.push_back(f);
    EXPECT_TRUE(found.empty()) << found.size() << " faults:\n" << fmt::format("{}", fmt::join(found, "\n"));
}

// The elevation panel's "ELEV" reads with a V, not a U: its sides close in down the letter, two
// thirds of the way down standing no more than three quarters as far apart as at its top (a U
// keeps its width to its foot). The glyph model's V stood upright for five of its seven rows and
// read "ELEU".
TEST_F(ReadoutRimTest, TheVoxelLuxeElevationCaptionsVNarrowsDownItsHeight) {
    const auto look = ls::look_named(std::string_view("voxel_luxe"));
    ASSERT_LT(look, ls::kLookCount);
    const auto& ride = ls::ride_of(ls::Layout::Cycling, ls::Values::PeakImperial);
    for (const ls::Shape shape : {ls::kLandscape, ls::kPortrait, ls::kSquare, ls::Shape{960, 540}}) {
        SCOPED_TRACE(fmt::format("{}x{}", shape.width, shape.height));
        const auto canvas = ls::canvas_for(ls::shown_elements(ls::Layout::Cycling), look, ride, shape, false, true);
        const auto seen = legibility::look_at(canvas, ride, shape);
        ASSERT_TRUE(seen) << seen.error().message;
        const auto named = std::find(seen->laid_out.begin(), seen->laid_out.end(), "ELEV");
        ASSERT_NE(named, seen->laid_out.end()) << "no ELEV caption";
        const auto id = std::uint16_t(1 + (named - seen->laid_out.begin()));
        const int W = seen->width;
        // The caption's lit pixels (its letters' faces, brighter than half its brightest) by column.
        const auto light = [&](std::size_t i) {
            return int(seen->with[4 * i]) + int(seen->with[4 * i + 1]) + int(seen->with[4 * i + 2]);
        };
        int most = 0;
        for (std::size_t i = 0; i < seen->laid_out_at.size(); ++i)
            if (seen->laid_out_at[i] == id) most = std::max(most, light(i));
        ASSERT_GT(most, 0);
        const auto lit = [&](int x, int y) {
            const auto i = std::size_t(y) * std::size_t(W) + std::size_t(x);
            return seen->laid_out_at[i] == id && 2 * light(i) >= most;
        };
        int x0 = W, x1 = -1, y0 = seen->height, y1 = -1;
        for (int y = 0; y < seen->height; ++y)
            for (int x = 0; x < W; ++x)
                if (lit(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        ASSERT_GE(x1, x0);
        // The last letter: the lit columns right of the last clear column.
        const auto column_lit = [&](int x) {
            for (int y = y0; y <= y1; ++y)
                if (lit(x, y)) return true;
            return false;
        };
        int v0 = x1;
        while (v0 > x0 && column_lit(v0 - 1)) --v0;
        const auto width_at = [&](int y) {
            int a = x1 + 1, b = v0 - 1;
            for (int x = v0; x <= x1; ++x)
                if (lit(x, y)) a = std::min(a, x), b = std::max(b, x);
            return std::max(b - a + 1, 0);
        };
        int top = 0, v_top = y1, v_bottom = y0;
        for (int y = y0; y <= y1; ++y)
            if (width_at(y) > 0) v_top = std::min(v_top, y), v_bottom = std::max(v_bottom, y);
        for (int y = v_top; y <= v_top + (v_bottom - v_top) / 4; ++y) top = std::max(top, width_at(y));
        const int lower = width_at(v_top + 2 * (v_bottom - v_top) / 3);
        std::string rows;
        for (int y = v_top; y <= v_bottom; ++y) {
            for (int x = v0; x <= x1; ++x) rows += lit(x, y) ? '#' : '.';
            rows += '\n';
        }
        EXPECT_LE(4 * lower, 3 * top) << "the V is " << top << " px wide at its top and " << lower
                                      << " px two thirds down: it reads as a U\n"
                                      << rows;
    }
}

// On the narrow upright files the figures stand about 12 px tall and a "1"'s stem is a pixel or
// two across: each "1" keeps a single lit stem down its middle. The rim on the stem's own pixels
// left it no face and closed its outline into a box: "11376" read "00376".
TEST_F(ReadoutRimTest, TheVoxelLuxeOnesKeepOneLitStemOnNarrowFiles) {
    const auto look = ls::look_named(std::string_view("voxel_luxe"));
    ASSERT_LT(look, ls::kLookCount);
    struct Moment {
        const char* name;
        const ls::Ride* ride;
        bool imperial;
    };
    const Moment moments[] = {
        {"peak_imperial", &ls::ride_of(ls::Layout::Cycling, ls::Values::PeakImperial), true},
        {"peak_metric", &ls::ride_of(ls::Layout::Cycling, ls::Values::PeakMetric), false},
        {"long_ride_imperial", &ls::long_ride(), true},
        {"long_ride", &ls::long_ride(), false},
    };
    int ones = 0;
    for (const ls::Shape shape : {ls::Shape{540, 960}, ls::Shape{600, 1080}})
        for (const auto& m : moments) {
            SCOPED_TRACE(fmt::format("{}x{} {}", shape.width, shape.height, m.name));
            const auto canvas = ls::canvas_for(ls::shown_elements(ls::Layout::Cycling), look, *m.ride, shape, false, m.imperial);
            const auto seen = legibility::look_at(canvas, *m.ride, shape);
            ASSERT_TRUE(seen) << seen.error().message;
            const int W = seen->width;
            for (std::size_t t = 0; t < seen->laid_out.size(); ++t) {
                const auto& text = seen->laid_out[t];
                if (text.find('1') == std::string::npos) continue;
                const auto id = std::uint16_t(1 + t);
                const auto light = [&](std::size_t i) {
                    return int(seen->with[4 * i]) + int(seen->with[4 * i + 1]) + int(seen->with[4 * i + 2]);
                };
                int most = 0, x0 = W, x1 = -1, y0 = seen->height, y1 = -1;
                for (std::size_t i = 0; i < seen->laid_out_at.size(); ++i)
                    if (seen->laid_out_at[i] == id) most = std::max(most, light(i));
                // A figure's face: brighter than half the text's brightest.
                const auto lit = [&](int x, int y) {
                    const auto i = std::size_t(y) * std::size_t(W) + std::size_t(x);
                    return seen->laid_out_at[i] == id && 2 * light(i) >= most;
                };
                for (int y = 0; y < seen->height; ++y)
                    for (int x = 0; x < W; ++x)
                        if (lit(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                if (x1 < x0) continue;
                const auto column_lit = [&](int x) {
                    for (int y = y0; y <= y1; ++y)
                        if (lit(x, y)) return true;
                    return false;
                };
                // The figures, left to right, as runs of lit columns; a single clear column (a
                // bevel's edge along a corner) stays within its figure.
                std::vector<std::pair<int, int>> glyphs;
                for (int x = x0; x <= x1; ++x) {
                    if (!column_lit(x)) continue;
                    if (!glyphs.empty() && glyphs.back().second >= x - 2)
                        glyphs.back().second = x;
                    else
                        glyphs.emplace_back(x, x);
                }
                std::string figures = text;
                std::erase_if(figures, [](char c) { return c == ',' || c == '.' || c == ' '; });
                if (glyphs.size() != figures.size()) {
                    std::string rows;
                    for (int y = y0; y <= y1; ++y) {
                        for (int x = x0; x <= x1; ++x) rows += lit(x, y) ? '#' : '.';
                        rows += '\n';
                    }
                    ADD_FAILURE() << "\"" << text << "\" shows " << glyphs.size() << " lit figures:\n" << rows;
                    continue;
                }
                for (std::size_t g = 0; g < glyphs.size(); ++g) {
                    if (figures[g] != '1') continue;
                    ++ones;
                    const auto [a, b] = glyphs[g];
                    int top = y1, bottom = y0;
                    for (int y = y0; y <= y1; ++y)
                        for (int x = a; x <= b; ++x)
                            if (lit(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
                    std::string rows;
                    for (int y = top; y <= bottom; ++y) {
                        for (int x = a; x <= b; ++x) rows += lit(x, y) ? '#' : '.';
                        rows += '\n';
                    }
                    // The stem's rows, clear of the flag above and the foot below.
                    const int h = bottom - top + 1;
                    for (int y = top + h / 4; y <= bottom - h / 4; ++y) {
                        int strokes = 0;
                        for (int x = a; x <= b; ++x)
                            if (lit(x, y) && (x == a || !lit(x - 1, y))) ++strokes;
                        EXPECT_EQ(strokes, 1) << "the \"1\" at figure " << g << " of \"" << text << "\" shows " << strokes
                                              << " lit strokes " << (y - top) << " rows down:\n"
                                              << rows;
                        if (strokes != 1) break;
                    }
                }
            }
        }
    EXPECT_GT(ones, 0) << "no \"1\" was drawn";
}

INSTANTIATE_TEST_SUITE_P(CyclingLayout, ReadoutRimTest, ::testing::ValuesIn(readout_rim_cases()), [](const auto& info) {
    const auto& c = info.param;
    return fmt::format("{}_{}x{}_{}", c.look, c.shape.width, c.shape.height, ls::kValuesNames[std::size_t(c.values)]);
});

}  // namespace
}  // namespace corvanta::compositor::headless
