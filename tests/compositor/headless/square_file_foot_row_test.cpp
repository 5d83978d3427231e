// The bottom row of the cycling layout on a 540x540 file, raised to 8 px, in the apex and heads-up
// looks: kept to one line, its instruments grew to two thirds of the size their texts need, and
// the elevation, cadence, power and heart rate texts ran past their plates and bezels ("other ink
// in its letters"), the speed dial short of the size it has at 720 wide. Every element anchored
// at the frame's foot is shown alone with the row (the distances, the ride's duration and the
// power zone card above it), at the peak in feet and miles and at the sample moment in metres;
// with CORVANTA_TEST_PNG_DIR set, the pictures over grey footage.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "backdrops.h"
#include "common/review_png.h"
#include "export_drawing.h"
#include "legibility_check.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;
using layout::Anchor;

struct FootRowCase {
    const char* look;
    ls::Shape file;
};

struct SquareFileFootRow : DrawsAsExported<::testing::TestWithParam<FootRowCase>> {};

std::vector<layout::OverlayElement> foot_of_cycling_layout() {
    auto elements = ls::every_element(ls::Layout::Cycling);
    std::erase_if(elements, [](const layout::OverlayElement& e) {
        return e.anchor != Anchor::BottomLeft && e.anchor != Anchor::BottomCenter && e.anchor != Anchor::BottomRight;
    });
    return elements;
}

TEST_P(SquareFileFootRow, EveryTextOfTheRowReads) {
    const auto& [look, file] = GetParam();
    std::vector<std::string> found;
    for (const auto values : {ls::Values::PeakImperial, ls::Values::Sample}) {
        const auto& ride = ls::ride_of(ls::Layout::Cycling, values);
        const auto canvas =
            ls::canvas_for(foot_of_cycling_layout(), ls::look_named(look), ride, file, false, ls::imperial(values));
        const auto frame = legibility::look_at(canvas, ride, file);
        ASSERT_TRUE(frame) << frame.error().message;
        if (corvanta::testing::review_png_dir()) {
            const ls::Picture picture{"foot", frame->width, frame->height, frame->with};
            const auto path = corvanta::testing::review_png_path(
                fmt::format("foot_row_{}_{}x{}_{}.png", look, file.width, file.height, ls::kValuesNames[std::size_t(values)]));
            EXPECT_TRUE(corvanta::testing::write_premultiplied_png(*path, ls::over_backdrop(picture, ls::Backdrop::Grey),
                                                                   frame->width, frame->height));
        }
        for (auto& f : legibility::faults(*frame)) found.push_back(std::string(ls::kValuesNames[std::size_t(values)]) + ": " + f);
    }
    EXPECT_TRUE(found.empty()) << found.size() << " faults:\n" << fmt::format("{}", fmt::join(found, "\n"));
}

INSTANTIATE_TEST_SUITE_P(SmallSquareFiles, SquareFileFootRow,
                         ::testing::Values(FootRowCase{"apex", {540, 540}}, FootRowCase{"anime", {540, 540}}),
                         [](const auto& info) {
                             return fmt::format("{}_{}x{}", info.param.look, info.param.file.width, info.param.file.height);
                         });

}  // namespace
}  // namespace corvanta::compositor::headless
