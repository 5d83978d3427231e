// The export dialog's preview shows what the export will draw, the GPU looks too: the 3D Digital
// speed gauge chosen in the inspector is in the dialog's picture where the exported frame has it.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "app/state/export_session_state.h"
#include "common/review_png.h"
#include "editor_gestures.h"
#include "export_driving.h"
#include "gpu_layer_picture.h"
#include "journey_steps.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::ElementId;
using compositor::layout::OverlayType;

constexpr int kW = 640, kH = 360;

using ExportDialogLooks = GpuLayerJourney;

TEST_F(ExportDialogLooks, TheDialogsPreviewDrawsTheSpeedGaugeWhereTheExportDoes) {
    constexpr int kSeconds = 2;
    const fs::path clip = grey_clip("dialog_looks.mp4", kSeconds);
    ASSERT_FALSE(clip.empty());
    opener->duration = kSeconds;
    opener->width = kW, opener->height = kH;
    const fs::path folder = test_home() / "dialog_looks_exports";
    JourneyDriver d(journey_editor(opener, quick_exports_into(folder)));
    open_clip_and_ride(d, zenity, clip, make_gpx("dialog_looks.gpx", 60));
    const auto one_second = ruler_point(d, 1.0);
    ASSERT_TRUE(one_second);
    d.click(*one_second);

    const ElementId id = speed_gauge_in_look(d);
    ASSERT_FALSE(id == ElementId{});
    d.advance(200ms, 10ms);

    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    ASSERT_TRUE(corvanta::testing::export_dialog_open(d.state()));
    const std::string layer = "export_preview.voxel_luxe." + id.to_string();
    ASSERT_TRUE(d.find(layer)) << "the dialog's preview leaves the 3D Digital gauge out";
    const std::string picture = gpu_layer_picture(d, layer);
    const auto box = placed(d, "export_preview_box");
    ASSERT_TRUE(box && !picture.empty());
    const auto window = d.runtime().window();
    // The box has the export's shape: the video picture fills it.
    const ui::Rect video = *box;
    const auto* e = element_of(d.state(), id);
    ASSERT_TRUE(e);
    // The element's rectangle in units of the video picture.
    auto r = d.state().overlay_canvas.element_rect(*e, float(kW), float(kH), d.state().overlay_canvas.video_aspect_or_default());
    r = {r.x / kW, r.y / kH, r.w / kW, r.h / kH};
    const auto around = [&](float w, float h, float x, float y, float max_w, float max_h) {
        return Region{std::max(0, int(x + (r.x - r.w) * w)), std::max(0, int(y + (r.y - r.h) * h)),
                      std::min(int(max_w), int(x + (r.x + 2 * r.w) * w)), std::min(int(max_h), int(y + (r.y + 2 * r.h) * h))};
    };
    const InkBox shown =
        ink_box(picture, int(window.width), 4, around(video.width, video.height, video.x, video.y, window.width, window.height),
                video, [](const unsigned char* p) { return p[3] > 128 && p[0] + p[1] + p[2] > 3 * 160; });
    corvanta::testing::write_review_png_over("export_dialog_looks.png", {picture.begin(), picture.end()}, int(window.width),
                                             int(window.height), {0x40, 0x40, 0x40});
    ASSERT_FALSE(shown.empty()) << "the dialog's preview draws no speed gauge";

    const fs::path written = export_from_dialog(d);
    ASSERT_FALSE(written.empty());
    const std::string frame = frame_at(written, 1.0, kW, kH);
    ASSERT_EQ(frame.size(), std::size_t(kW) * kH * 3);
    // The frame's ink near where the dialog shows the gauge (its other overlays lie farther off).
    const Region near = editor_testing::around(shown, 0.3, kW, kH);
    const InkBox drawn = ink_box(frame, kW, 3, near, {0, 0, float(kW), float(kH)},
                                 [](const unsigned char* p) { return p[0] + p[1] + p[2] > 3 * 160; });
    ASSERT_FALSE(drawn.empty()) << "the export draws no speed gauge";
    // The dialog's picture is small: its edges are good to a few of its pixels.
    expect_same_box(shown, drawn, 4.0 / video.width, 4.0 / video.height);
}

}  // namespace
}  // namespace corvanta::app
