// A clip of another shape shows between bars in the file, its overlays laid out in its picture.
// The apex instruments of the bottom row stand where the file draws them in the preview too: grown
// as on a file of the picture's shape (an upright or square picture 720 wide raises their texts),
// not as on the whole file, and inside the picture.
#include <gtest/gtest.h>

#include "compositor/canvas/render_pass.h"
#include "compositor/canvas/render_plan.h"
#include "compositor/headless/instrument_looks.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/headless/voxel_luxe_looks.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/renders/graph_renders.h"
#include "compositor/renders/instrument_room.h"
#include "scenes.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = corvanta::tools::look_sheet;
namespace plan = overlay::render_plan;

constexpr std::uint8_t kApex = 9;
constexpr ls::Shape kFile{720, 1280};

struct Case {
    const char* name;
    int clip_w, clip_h;  // the clip under the instant; the file's own shape when it fills the frame
    bool grows;
};

// The clip's picture as the export frames it: letterboxed in the middle of the frame.
std::optional<ReferenceViewport> clip_picture(int clip_w, int clip_h) {
    const double aspect = double(clip_w) / clip_h, frame = double(kFile.width) / kFile.height;
    if (std::int64_t(clip_w) * kFile.height == std::int64_t(clip_h) * kFile.width) return std::nullopt;
    const double w = aspect > frame ? 1.0 : aspect / frame, h = aspect > frame ? frame / aspect : 1.0;
    ReferenceViewport v;
    v.width = std::uint32_t(clip_w), v.height = std::uint32_t(clip_h);
    v.origin_x = float(-(1.0 - w) / 2.0 / w), v.origin_y = float(-(1.0 - h) / 2.0 / h);
    v.extent_x = float(1.0 / w), v.extent_y = float(1.0 / h);
    return v;
}

class InstrumentsInClipPicture : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { renders::register_readout_renders(); }
};

TEST_P(InstrumentsInClipPicture, ThePreviewPlacesEachWhereTheFileDrawsIt) {
    const Case& c = GetParam();
    const auto& ride = ls::ride_of(ls::Layout::Cycling);
    auto canvas = ls::canvas_for(ls::shown_elements(ls::Layout::Cycling), kApex, ride, kFile);
    const float W = float(kFile.width), H = float(kFile.height);
    canvas.set_file_frame(drawing::SizeF{W, H});
    canvas.video_aspect = float(c.clip_w) / float(c.clip_h);
    const auto inputs = ls::drawing_inputs(canvas, ride);
    SegmentStateRef segments;
    FrameInputs frame = ls::frame_inputs(canvas, ride, segments);
    frame.picture = clip_picture(c.clip_w, c.clip_h);
    const auto picture = picture_rect(frame, W, H).value_or(drawing::RectF{0.0f, 0.0f, W, H});
    // The canvas at the file's size, as the paused preview shows the file.
    const auto shown = overlay::layout_framing(canvas).rect(W, H);
    ASSERT_NEAR(shown.w, picture.w, 0.5f);
    ASSERT_NEAR(shown.h, picture.h, 0.5f);

    int instruments = 0;
    for (const auto& e : frame.elements) {
        const auto kind = gpu_layer_kind(inputs, e);
        if (!renders::grows_in_bottom_row(e, kind) || kind != plan::kApexInstrument) continue;
        ++instruments;
        SCOPED_TRACE(std::string(layout::display_name(e.overlay_type)));
        const auto style = instrument_rect_style(kind);
        const auto laid = export_element_rect(inputs, frame, e, W, H, std::nullopt, style);
        const auto file = export_element_rect(inputs, frame, export_instrument_in_room(inputs, frame, e, W, H), W, H, std::nullopt, style);
        const auto look = apex_instrument_look(renders::canvas_graph_inputs(canvas), e);
        ASSERT_TRUE(look);
        const auto placed = place_look_in_video(*look, e.id, renders::canvas_instrument_placed(canvas, e), shown,
                                                shown.w / shown.h, style, 1.0f, {});
        ASSERT_TRUE(placed);
        const auto& preview = placed->rect;
        EXPECT_NEAR(preview.x, file.x, 0.5f);
        EXPECT_NEAR(preview.y, file.y, 0.5f);
        EXPECT_NEAR(preview.w, file.w, 0.5f);
        EXPECT_NEAR(preview.h, file.h, 0.5f);
        if (c.grows)
            EXPECT_GT(file.w, laid.w * 1.2f) << "the texts are raised in a picture 720 wide: the instrument grows";
        else
            EXPECT_NEAR(file.w, laid.w, 0.01f) << "nothing is raised past its share in a wide picture";
        EXPECT_GE(file.x, picture.x - 0.5f);
        EXPECT_GE(file.y, picture.y - 0.5f);
        EXPECT_LE(file.x + file.w, picture.x + picture.w + 0.5f);
        EXPECT_LE(file.y + file.h, picture.y + picture.h + 0.5f) << "the instrument reaches into the bars";
    }
    EXPECT_GE(instruments, 3) << "the apex cycling layout's bottom row holds cadence, power and heart rate";
}

INSTANTIATE_TEST_SUITE_P(UprightFile, InstrumentsInClipPicture,
                         ::testing::Values(Case{"filling_the_frame", 720, 1280, true}, Case{"three_four_clip", 480, 640, true},
                                           Case{"square_clip", 720, 720, true}, Case{"landscape_clip", 640, 360, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta::compositor::headless
