// On a narrow upright file the centred GPU elevation profile of the apex and heads-up looks grows
// and rises a row above the corners' grown instruments: with every cycling element shown it rose
// onto the distances laid out above the speed dial ("LEFT" and its figures drawn over the profile).
// The distances step up clear of it, in the file and in the preview alike: the preview had kept
// the ink of a neighbour seen while another element stepped along its column, and drew "LEFT" in
// the file's place of "6.1".
#include <cmath>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/drawing/text/text_layout.h"
#include "compositor/headless/overlay_drawing.h"
#include "export_drawing.h"
#include "scenes.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = corvanta::tools::look_sheet;

struct Case {
    const char* look;
    ls::Shape file;
};

struct RisenInstrumentNeighbours : DrawsAsExported<::testing::TestWithParam<Case>> {};

TEST_P(RisenInstrumentNeighbours, TheTextsStandClearOfTheRisenProfileAndAlikeInThePreview) {
    const auto& [look, file] = GetParam();
    const auto& ride = ls::ride_of(ls::Layout::Cycling, ls::Values::PeakImperial);
    auto canvas = ls::canvas_for(ls::every_element(ls::Layout::Cycling), ls::look_named(look), ride, file, false, true);
    const float W = float(file.width), H = float(file.height);
    canvas.set_file_frame(drawing::SizeF{W, H});
    const auto inputs = ls::drawing_inputs(canvas, ride);
    SegmentStateRef segments;
    const FrameInputs frame = ls::frame_inputs(canvas, ride, segments);

    std::vector<drawing::RectF> profiles;
    for (const auto& e : frame.elements)
        if (e.visible && e.overlay_type == layout::OverlayType::ElevationGraph)
            profiles.push_back(export_element_rect(inputs, frame, export_instrument_in_room(inputs, frame, e, W, H), W, H));
    ASSERT_EQ(profiles.size(), 1u);
    const auto& profile = profiles.front();

    drawing::RecordingFrame exported({W, H});
    OverlayFrameState state;
    draw_export_overlays(inputs, state, frame, exported, OverlayPass::Composite);
    drawing::RecordingFrame preview({W, H});
    overlay::render_canvas_overlays(canvas, preview, W, H, {}, std::nullopt);
    const auto in_file = exported.ops_of<drawing::TextOp>();
    const auto in_preview = preview.ops_of<drawing::TextOp>();
    ASSERT_FALSE(in_file.empty());

    // The profile's texts are the GPU's own: every text drawn here keeps a reader's gap from it.
    constexpr float kGap = 2.0f;
    std::vector<std::string> on_profile, not_in_preview;
    std::vector<bool> matched(in_preview.size(), false);
    for (const auto& op : in_file) {
        if (const auto ink = drawing::text::ink_box(op.run);
            ink && ink->x < profile.x + profile.w + kGap && profile.x < ink->x + ink->w + kGap &&
            ink->y < profile.y + profile.h + kGap && profile.y < ink->y + ink->h + kGap)
            on_profile.push_back(fmt::format("\"{}\" at {:.1f}..{:.1f} x {:.1f}..{:.1f}", op.run.content, ink->x, ink->x + ink->w,
                                             ink->y, ink->y + ink->h));
        bool found = false;
        for (std::size_t j = 0; j < in_preview.size() && !found; ++j) {
            const auto& p = in_preview[j].run;
            if (!matched[j] && p.content == op.run.content && std::fabs(p.position.x - op.run.position.x) < 0.01f &&
                std::fabs(p.position.y - op.run.position.y) < 0.01f)
                matched[j] = found = true;
        }
        if (!found)
            not_in_preview.push_back(
                fmt::format("\"{}\" at {:.1f},{:.1f}", op.run.content, op.run.position.x, op.run.position.y));
    }
    EXPECT_TRUE(on_profile.empty()) << "on the profile at " << profile.x << "," << profile.y << " " << profile.w << "x"
                                    << profile.h << ":\n"
                                    << fmt::format("{}", fmt::join(on_profile, "\n"));
    EXPECT_TRUE(not_in_preview.empty()) << "drawn elsewhere or not at all in the preview:\n"
                                        << fmt::format("{}", fmt::join(not_in_preview, "\n"));
}

INSTANTIATE_TEST_SUITE_P(NarrowFiles, RisenInstrumentNeighbours,
                         ::testing::Values(Case{"apex", {540, 960}}, Case{"apex", {600, 1080}}, Case{"anime", {540, 960}},
                                           Case{"anime", {600, 1080}}),
                         [](const auto& info) {
                             return fmt::format("{}_{}x{}", info.param.look, info.param.file.width, info.param.file.height);
                         });

}  // namespace
}  // namespace corvanta::compositor::headless
