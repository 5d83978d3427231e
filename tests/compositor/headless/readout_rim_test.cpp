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

INSTANTIATE_TEST_SUITE_P(CyclingLayout, ReadoutRimTest, ::testing::ValuesIn(readout_rim_cases()), [](const auto& info) {
    const auto& c = info.param;
    return fmt::format("{}_{}x{}_{}", c.look, c.shape.width, c.shape.height, ls::kValuesNames[std::size_t(c.values)]);
});

}  // namespace
}  // namespace corvanta::compositor::headless
