// The bottom row of the cycling layout on a 540x540 file, raised to 8 px, in the apex and heads-up
// looks: kept to one line, its instruments grew to two thirds of the size their texts need, and
// the elevation, cadence, power and heart rate texts ran past their plates and bezels ("other ink
// in its letters"), the speed dial short of the size it has at 720 wide. Every element anchored
// at the frame's foot is shown alone with the row (the distances, the ride's duration and the
// power zone card above it), at the peak in feet and miles and at the sample moment in metres;
// with CORVANTA_TEST_PNG_DIR set, the pictures over grey footage.
#include <cmath>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "backdrops.h"
#include "common/review_png.h"
#include "compositor/canvas/render_plan.h"
#include "compositor/canvas/settings_edits.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/headless/instrument_looks.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/headless/readouts.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/renders/instrument_room.h"
#include "compositor/style_records/overlay_styles.h"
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

// The row grows only in a look that raises its texts on a small square file.
bool raised_there(const char* look) {
    compositor::layout::OverlaySettings settings;
    compositor::overlay::apply_overlay_theme(settings, nullptr, ls::look_named(look));
    return compositor::style::raised_on_small_square_file(settings.styles);
}

TEST_P(SquareFileFootRow, EveryTextOfTheRowReads) {
    const auto& [look, file] = GetParam();
    if (!raised_there(look)) GTEST_SKIP() << look << " keeps its picture in proportion on this file";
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

// Each instrument of the row stands at its own growth (the speed dial as large as at 720 wide, the
// rest at the file's), a capital's height clear of the others, inside the frame, and where the
// file draws it the preview draws it too and a click takes it.
TEST_P(SquareFileFootRow, EachInstrumentStandsAtItsOwnSizeApartAlikeInPreviewFileAndClickBox) {
    const auto& [look, file] = GetParam();
    if (!raised_there(look)) GTEST_SKIP() << look << " keeps its picture in proportion on this file";
    renders::register_readout_renders();
    const auto& ride = ls::ride_of(ls::Layout::Cycling);
    auto canvas = ls::canvas_for(ls::every_element(ls::Layout::Cycling), ls::look_named(look), ride, file);
    const float W = float(file.width), H = float(file.height);
    const drawing::SizeF frame_size{W, H};
    canvas.set_file_frame(frame_size);
    const auto inputs = ls::drawing_inputs(canvas, ride);
    SegmentStateRef segments;
    const FrameInputs frame = ls::frame_inputs(canvas, ride, segments);
    const float gap = drawing::framed_legibility({0.0f, 0.0f, W, H}, frame_size, 1.0f, 1.0f).least_cap_height;

    struct Placed {
        std::string name;
        drawing::RectF rect;
    };
    std::vector<Placed> row;
    for (const auto& e : frame.elements) {
        if (!renders::stands_at_foot(e)) continue;
        const auto kind = gpu_layer_kind(inputs, e);
        const float growth =
            renders::room_growth(e, kind, effective_speedometer_style(inputs, e, instance_style(e)), frame_size, frame_size);
        if (!(growth > 1.0f)) continue;
        const std::string name(layout::display_name(e.overlay_type));
        const auto laid = renders::grows_in_room(e, kind)
                              ? export_element_rect(inputs, frame, e, W, H, std::nullopt, instrument_rect_style(kind))
                              : export_element_rect(inputs, frame, e, W, H);
        const auto placed = export_instrument_in_room(inputs, frame, e, W, H);
        const auto in_file = renders::grows_in_room(placed, kind)
                                 ? export_element_rect(inputs, frame, placed, W, H, std::nullopt, instrument_rect_style(kind))
                                 : export_element_rect(inputs, frame, placed, W, H);
        EXPECT_NEAR(in_file.w, laid.w * growth, 0.5f) << name;
        EXPECT_NEAR(in_file.h, laid.h * growth, 0.5f) << name;
        EXPECT_TRUE(in_file.x >= -0.5f && in_file.y >= -0.5f && in_file.x + in_file.w <= W + 0.5f &&
                    in_file.y + in_file.h <= H + 0.5f)
            << name << " past the frame";
        const auto preview =
            canvas.element_rect(renders::canvas_instrument_placed(canvas, e), W, H, canvas.video_aspect_or_default());
        EXPECT_NEAR(preview.x, in_file.x, 0.5f) << name;
        EXPECT_NEAR(preview.y, in_file.y, 0.5f) << name;
        EXPECT_NEAR(preview.w, in_file.w, 0.5f) << name;
        EXPECT_NEAR(preview.h, in_file.h, 0.5f) << name;
        const auto click = canvas.drawn_rect(e, W, H);
        EXPECT_TRUE(click.x <= in_file.x + 0.5f && click.y <= in_file.y + 0.5f &&
                    click.x + click.w + 0.5f >= in_file.x + in_file.w && click.y + click.h + 0.5f >= in_file.y + in_file.h)
            << name << ": the click box " << click.x << "," << click.y << " " << click.w << "x" << click.h
            << " leaves out what is drawn";
        row.push_back({name, in_file});
    }
    EXPECT_EQ(row.size(), 5u) << "the speed dial, the elevation profile, cadence, power and heart rate";
    for (std::size_t i = 0; i < row.size(); ++i)
        for (std::size_t j = i + 1; j < row.size(); ++j) {
            const auto& a = row[i].rect;
            const auto& b = row[j].rect;
            const float apart =
                std::fmax(std::fmax(b.x - (a.x + a.w), a.x - (b.x + b.w)), std::fmax(b.y - (a.y + a.h), a.y - (b.y + b.h)));
            EXPECT_GE(apart, gap - 0.5f) << row[i].name << " and " << row[j].name;
        }
}

INSTANTIATE_TEST_SUITE_P(SmallSquareFiles, SquareFileFootRow,
                         ::testing::Values(FootRowCase{"apex", {540, 540}}, FootRowCase{"anime", {540, 540}}),
                         [](const auto& info) {
                             return fmt::format("{}_{}x{}", info.param.look, info.param.file.width, info.param.file.height);
                         });

}  // namespace
}  // namespace corvanta::compositor::headless
