// The lap list's title reads as two words in every look, at every shape and on a small 960 x 540
// frame: between "LAP" and "TIMES" a reader's gap, 4 px at 1080 lines, with the outline and the
// dark casing round each letter included (over snow the casings closed a 2 px space: "LAPTIMES").
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "look_measures.h"
#include "scenes.h"

namespace corvanta::compositor::headless::lap_list_texts {
namespace {

namespace ls = tools::look_sheet;
using K = measures::OpInk::Kind;

// The widest run of columns between a text's first and last inked column that none of its pixels
// (rims included) reach.
int widest_clear_columns(const std::vector<std::uint32_t>& pixels, std::uint32_t width) {
    std::vector<bool> inked(width, false);
    for (const auto p : pixels) inked[p % width] = true;
    const auto first = std::find(inked.begin(), inked.end(), true);
    const auto last = std::find(inked.rbegin(), inked.rend(), true).base();
    int widest = 0, run = 0;
    for (auto it = first; it < last; ++it) {
        run = *it ? 0 : run + 1;
        widest = std::max(widest, run);
    }
    return widest;
}

TEST(LapListTexts, TheTitlesWordsStandAReadersGapApartRimsIncluded) {
    // As the editor does: the list fits itself to its rows with the export's measure.
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    constexpr ls::Shape kFrames[] = {ls::kLandscape, ls::kPortrait, ls::kSquare, {960, 540}};
    const auto e = measures::element_of(ls::Layout::Motorsport, layout::OverlayType::LapTimes);
    ASSERT_TRUE(e);
    int titles = 0;
    for (const ls::Shape shape : kFrames) {
        const auto W = std::uint32_t(shape.width);
        const int least_gap = measures::readers_gap(shape.width, shape.height);
        for (std::uint8_t look = 0; look < ls::kLookCount; ++look)
            for (const auto values : {ls::Values::Sample, ls::Values::PeakImperial}) {
                const std::string what = fmt::format("{}x{} {} {}", shape.width, shape.height, ls::kLookNames[look],
                                                     ls::kValuesNames[std::size_t(values)]);
                const auto drawn = measures::draw_element(*e, look, ls::ride_of(ls::Layout::Motorsport, values), shape, false,
                                                          ls::imperial(values));
                ASSERT_TRUE(drawn) << what;
                const auto& ops = drawn->frame->ops();
                // The title's words, set as one text or as two on its line.
                std::vector<std::uint32_t> title;
                std::string seen;
                for (const auto& op : ops) {
                    if (op.kind != K::Text || op.underlay || !op.run || op.pixels.empty()) continue;
                    const std::string& t = op.run->content;
                    if (t != "LAP TIMES" && t != "LAP" && t != "TIMES") continue;
                    const auto px = measures::rimmed(ops, op);
                    title.insert(title.end(), px.begin(), px.end());
                    seen += seen.empty() ? t : " " + t;
                }
                ASSERT_EQ(seen, "LAP TIMES") << what;
                ++titles;
                const int gap = widest_clear_columns(title, W);
                if (std::getenv("LAP_LIST_DUMP")) fmt::print("{} title gap {}\n", what, gap);
                EXPECT_GE(gap, least_gap) << what << ": the title's words stand " << gap << " px apart, rims included";
            }
    }
    EXPECT_GT(titles, 0);
}

}  // namespace
}  // namespace corvanta::compositor::headless::lap_list_texts
