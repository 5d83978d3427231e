// The preview's canvas keeps to the frame the export writes: its texts stand as tall as the file's
// where the canvas is the file's size, and scaled with it where the canvas is larger. A small file
// raises its least capitals past the proportional size, so a preview laid out in proportion to its
// own size drew other pictures than the file it was showing.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "scenes.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = corvanta::tools::look_sheet;
using layout::OverlayType;

struct Run {
    std::string content;
    float x, y, size;
};

std::vector<Run> runs_of(const drawing::RecordingFrame& frame) {
    std::vector<Run> out;
    for (const auto& op : frame.ops_of<drawing::TextOp>())
        out.push_back({op.run.content, op.run.position.x, op.run.position.y, op.run.size});
    return out;
}

struct Case {
    ls::Shape file;
    float window;  // the canvas's size over the file's
};

// The cycling layout's elements of these kinds, as shown.
std::vector<layout::OverlayElement> cycling_elements_of(std::initializer_list<OverlayType> kinds) {
    std::vector<layout::OverlayElement> elements;
    for (const auto& e : ls::shown_elements(ls::Layout::Cycling))
        for (const auto kind : kinds)
            if (e.overlay_type == kind) elements.push_back(e);
    return elements;
}

// The texts the export writes into the file and those a canvas of the file's size times `window`
// draws, in one look.
std::pair<std::vector<Run>, std::vector<Run>> file_and_canvas_texts(const std::vector<layout::OverlayElement>& elements,
                                                                    std::uint8_t look, ls::Shape file, float window) {
    const auto& ride = ls::ride_of(ls::Layout::Cycling);
    const float W = float(file.width) * window, H = float(file.height) * window;
    auto canvas = ls::canvas_for(elements, look, ride, file);
    canvas.set_file_frame(drawing::SizeF{float(file.width), float(file.height)});
    const auto inputs = ls::drawing_inputs(canvas, ride);
    SegmentStateRef segments;
    const FrameInputs frame = ls::frame_inputs(canvas, ride, segments);
    drawing::RecordingFrame exported({float(file.width), float(file.height)});
    OverlayFrameState state;
    draw_export_overlays(inputs, state, frame, exported, OverlayPass::Composite);
    drawing::RecordingFrame preview({W, H});
    overlay::render_canvas_overlays(canvas, preview, W, H, {}, std::nullopt);
    return {runs_of(exported), runs_of(preview)};
}

template <typename P>
class FramePreviewOf : public ::testing::TestWithParam<P> {
protected:
    void SetUp() override {
        renders::register_readout_renders();
        renders::register_canvas_editing_routines();
    }
};
using FileFramePreview = FramePreviewOf<Case>;

// The readouts and cards of the cycling layout in every 2-D look, drawn by the export into the file
// and by the canvas at the file's size times the window's: at the file's size every text at the
// same place and size, on a larger canvas every text as tall as the file's scaled.
TEST_P(FileFramePreview, TheCanvasDrawsTheFilesTextsScaled) {
    const auto [file, window] = GetParam();
    const auto elements = cycling_elements_of({OverlayType::Cadence, OverlayType::Power, OverlayType::HeartRate,
                                               OverlayType::Elevation, OverlayType::Gradient, OverlayType::TimeInZones});
    ASSERT_GE(elements.size(), 4u);
    for (std::uint8_t look = 0; look < 7; ++look) {
        SCOPED_TRACE(ls::kLookNames[look]);
        const auto [a, b] = file_and_canvas_texts(elements, look, file, window);
        ASSERT_EQ(a.size(), b.size());
        ASSERT_FALSE(a.empty());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].content, b[i].content) << i;
            if (window == 1.0f) {
                EXPECT_NEAR(a[i].size, b[i].size, 0.01f) << a[i].content;
                EXPECT_NEAR(a[i].x, b[i].x, 0.01f) << a[i].content;
                EXPECT_NEAR(a[i].y, b[i].y, 0.01f) << a[i].content;
            } else {
                // A few marks keep whole pixels at any size (hairlines, their gaps): a larger
                // canvas shows the file's texts within a tenth of their size scaled.
                EXPECT_NEAR(a[i].size * window, b[i].size, 0.1f * a[i].size * window) << a[i].content;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SmallFiles, FileFramePreview,
                         ::testing::Values(Case{{960, 540}, 1.0f}, Case{{960, 540}, 2.0f}, Case{{1280, 720}, 1.0f},
                                           Case{{1280, 720}, 1.5f}, Case{{1920, 1080}, 1.0f}, Case{{1920, 1080}, 2.0f}),
                         [](const auto& info) {
                             return fmt::format("{}x{}_window_{}", info.param.file.width, info.param.file.height,
                                                int(info.param.window * 10));
                         });

// Every element of the cycling layout a user can switch on, on a 540 x 540 file, drawn by the export
// and by a canvas of the file's size: every text where the file has it. The modern, retro pixel and
// voxel luxe looks draw Time in Zones in its compact form there, and the cyberpunk and LED altitude
// steps up clear of the vertical speed under it.
class SmallSquareFilePreview : public FramePreviewOf<const char*> {};

TEST_P(SmallSquareFilePreview, TheCanvasSetsEveryTextWhereTheFileHasIt) {
    const std::uint8_t look = ls::look_named(GetParam());
    const auto [a, b] = file_and_canvas_texts(ls::shown_elements(ls::Layout::Cycling), look, {540, 540}, 1.0f);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].content, b[i].content) << i;
        EXPECT_NEAR(a[i].size, b[i].size, 0.01f) << a[i].content;
        EXPECT_NEAR(a[i].x, b[i].x, 0.01f) << a[i].content;
        EXPECT_NEAR(a[i].y, b[i].y, 0.01f) << a[i].content;
    }
}

INSTANTIATE_TEST_SUITE_P(SquareFile540, SmallSquareFilePreview,
                         ::testing::Values("modern", "retro_pixel", "voxel_luxe", "cyberpunk", "segmented_led"),
                         [](const auto& info) { return std::string(info.param); });

// The readouts and the elevation graph of the cycling layout drawn by a canvas far smaller than the
// file, as the export dialog's box shows it: every text along its row where the file's stands,
// scaled, within half the canvas's pixel. The readouts of
// a small file's rows step apart; stepped there by the canvas's own whole pixels, and at least
// three of them apart, they stood 2 to 6 px nearer the frame's middle than the file's (the
// upright cadence 6 px, and the minimal elevation graph with them).
class SmallCanvasFileFrame : public FileFramePreview {};

TEST_P(SmallCanvasFileFrame, TheCanvasSetsTheFilesTextsWhereTheFileHasThem) {
    const auto [file, window] = GetParam();
    const auto elements = cycling_elements_of({OverlayType::Cadence, OverlayType::Power, OverlayType::HeartRate,
                                               OverlayType::Elevation, OverlayType::Gradient, OverlayType::ElevationGraph});
    ASSERT_GE(elements.size(), 5u);
    for (const std::uint8_t look : {0, 1, 4}) {
        SCOPED_TRACE(ls::kLookNames[look]);
        const auto [a, b] = file_and_canvas_texts(elements, look, file, window);
        ASSERT_EQ(a.size(), b.size());
        ASSERT_FALSE(a.empty());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].content, b[i].content) << i;
            // Within half the canvas's pixel: the grade's "%" stands on whole pixels of its own.
            EXPECT_NEAR(a[i].x * window, b[i].x, 0.5f) << "\"" << a[i].content << "\" at x " << a[i].x << " in the file";
        }
    }
}

// The dialog's boxes: 124 x 220 for an upright file, 280 x 158 for a wide one.
INSTANTIATE_TEST_SUITE_P(DialogBoxes, SmallCanvasFileFrame,
                         ::testing::Values(Case{{720, 1280}, 124.0f / 720.0f}, Case{{1280, 720}, 280.0f / 1280.0f},
                                           Case{{1080, 1920}, 124.0f / 1080.0f}),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.file.width, info.param.file.height); });

}  // namespace
}  // namespace corvanta::compositor::headless
