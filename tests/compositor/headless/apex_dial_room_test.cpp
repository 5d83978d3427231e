// The apex speed dial's and the heads-up flight corridor's texts read at a 720-wide file's least
// capital in the dial laid out there. An upright file narrower than that (540 x 960, 600 x 1080)
// keeps the same least capital in a smaller dial: the apex scale figures crowded, its speed cut
// under the least size and its unit ran into the window's edge; the corridor's full scale lay on
// the speed's unit ("80" on "MPH"). There the dial stands as large as at 720 wide, grown about its
// corner, in the preview where the file draws it; on every other file it stays as laid out.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "compositor/canvas/render_pass.h"
#include "compositor/canvas/render_plan.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/headless/readouts.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/renders/instrument_room.h"
#include "scenes.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = corvanta::tools::look_sheet;
namespace plan = overlay::render_plan;

struct Case {
    std::string name;
    const char* look;
    style::SpeedometerStyle dial;
    ls::Layout layout;
    ls::Shape file;
    float growth;  // of the dial's width over its width as laid out
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DialRoom : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { renders::register_readout_renders(); }
};

TEST_P(DialRoom, TheDialStandsAsLargeAsAt720WideInThePreviewAndTheFile) {
    const Case& c = GetParam();
    const auto& ride = ls::ride_of(c.layout);
    auto canvas = ls::canvas_for(ls::layout_of(c.layout).elements, ls::look_named(c.look), ride, c.file);
    const float W = float(c.file.width), H = float(c.file.height);
    canvas.set_file_frame(drawing::SizeF{W, H});
    const auto inputs = ls::drawing_inputs(canvas, ride);
    SegmentStateRef segments;
    const FrameInputs frame = ls::frame_inputs(canvas, ride, segments);

    int dials = 0;
    for (const auto& e : frame.elements) {
        if (!e.visible || gpu_layer_kind(inputs, e) != plan::kVoxelLuxeSpeedometer ||
            effective_speedometer_style(inputs, e, instance_style(e)) != c.dial)
            continue;
        ++dials;
        const auto laid = export_element_rect(inputs, frame, e, W, H);
        const auto file = export_element_rect(inputs, frame, export_instrument_in_room(inputs, frame, e, W, H), W, H);
        const auto preview =
            canvas.element_rect(renders::canvas_instrument_placed(canvas, e), W, H, canvas.video_aspect_or_default());
        EXPECT_NEAR(preview.x, file.x, 0.5f);
        EXPECT_NEAR(preview.y, file.y, 0.5f);
        EXPECT_NEAR(preview.w, file.w, 0.5f);
        EXPECT_NEAR(preview.h, file.h, 0.5f);
        EXPECT_NEAR(file.w, laid.w * c.growth, 0.5f);
        EXPECT_NEAR(file.h, laid.h * c.growth, 0.5f);
        // Grown about its corner: as far from the frame's edges, in proportion, and inside it.
        EXPECT_NEAR(file.x, laid.x * c.growth, 0.5f);
        EXPECT_NEAR(H - (file.y + file.h), (H - (laid.y + laid.h)) * c.growth, 0.5f);
        EXPECT_GE(file.x, 0.0f);
        EXPECT_LE(file.y + file.h, H);
    }
    EXPECT_EQ(dials, 1) << "the layout shows one speed dial";
}

INSTANTIATE_TEST_SUITE_P(
    Files, DialRoom, ::testing::ValuesIn([] {
        struct Dial {
            const char* look;
            style::SpeedometerStyle style;
        };
        struct File {
            const char* name;
            ls::Layout layout;
            ls::Shape shape;
            float growth;
        };
        constexpr File files[] = {{"upright_540_cycling", ls::Layout::Cycling, {540, 960}, 720.0f / 540.0f},
                                  {"upright_540_motorsport", ls::Layout::Motorsport, {540, 960}, 720.0f / 540.0f},
                                  {"upright_600_cycling", ls::Layout::Cycling, {600, 1080}, 1.2f},
                                  {"upright_600_motorsport", ls::Layout::Motorsport, {600, 1080}, 1.2f},
                                  {"upright_720_cycling", ls::Layout::Cycling, {720, 1280}, 1.0f},
                                  {"square_720_cycling", ls::Layout::Cycling, {720, 720}, 1.0f},
                                  {"square_540_cycling", ls::Layout::Cycling, {540, 540}, 720.0f / 540.0f},
                                  {"square_540_motorsport", ls::Layout::Motorsport, {540, 540}, 720.0f / 540.0f},
                                  {"wide_960_cycling", ls::Layout::Cycling, {960, 540}, 1.0f},
                                  {"upright_1080_motorsport", ls::Layout::Motorsport, {1080, 1920}, 1.0f},
                                  {"wide_1080_cycling", ls::Layout::Cycling, {1920, 1080}, 1.0f}};
        std::vector<Case> out;
        for (const auto& d :
             {Dial{"apex", style::SpeedometerStyle::ApexChronograph}, Dial{"anime", style::SpeedometerStyle::FlightCorridor}})
            for (const auto& f : files)
                out.push_back({std::string(d.look) + "_" + f.name, d.look, d.style, f.layout, f.shape, f.growth});
        return out;
    }()),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corvanta::compositor::headless
