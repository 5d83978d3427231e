// The export dialog's preview is the file's frame: a 640 x 360 clip and, after it, an upright
// 360 x 640 one, with the speed gauge in its Angular Side Gauge look. With the playhead on the
// upright clip the file is still landscape (the first clip's shape) and shows the upright picture
// pillarboxed with its overlays inside; the dialog's preview has that shape, the video picture
// under the overlays, and the gauge where the file draws it.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "app/state/export_session_state.h"
#include "common/review_png.h"
#include "editor_gestures.h"
#include "export_driving.h"
#include "gpu_layer_picture.h"
#include "journey_steps.h"
#include "menu_driving.h"
#include "preview_pictures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::ElementId;

constexpr int kSeconds = 2;
constexpr int kW = 1280, kH = 720;  // the quick export's 720p of the landscape first clip

using ExportPreviewFrame = GpuLayerJourney;

TEST_F(ExportPreviewFrame, OnAnUprightSecondClipTheDialogShowsTheLandscapeFileWithTheGauge) {
    const fs::path wide = grey_clip("preview_frame_wide.mp4", kSeconds, 640, 360);
    const fs::path upright = grey_clip("preview_frame_upright.mp4", kSeconds, 360, 640);
    ASSERT_FALSE(wide.empty());
    ASSERT_FALSE(upright.empty());
    const fs::path folder = test_home() / "preview_frame_exports";
    JourneyDriver d(journey_editor(opener, quick_exports_into(folder)));
    opener->duration = kSeconds;
    opener->width = 640, opener->height = 360;
    open_clip_and_ride(d, zenity, wide, moving_ride("preview_frame.gpx", telemetry::SportType::Cycling, 8.0));
    opener->width = 360, opener->height = 640;
    zenity.answer_video(upright);
    ASSERT_TRUE(d.click("+ Add Clip"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 2; }));
    const ElementId id = speed_gauge_in_look(d, "Angular Side Gauge");
    ASSERT_FALSE(id == ElementId{}) << "no Angular Side Gauge in the speed gauge's inspector";

    const double cut = d.state().document.timeline.clips.at(1).timeline_start;
    const auto inside = ruler_point(d, cut + 1.0);
    ASSERT_TRUE(inside);
    d.click(*inside);
    d.advance(200ms, 10ms);
    ASSERT_NEAR(d.state().overlay_canvas.video_aspect_or_default(), 360.0f / 640.0f, 1e-3f)
        << "the editor shows the upright clip";
    const double at = d.state().overlay_canvas.current_time;

    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    ASSERT_TRUE(corvanta::testing::export_dialog_open(d.state()));
    d.pump();
    const auto box = placed(d, "export_preview_box");
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->width / box->height, 16.0f / 9.0f, 0.02f)
        << "the preview takes the upright clip's shape, the file's is 16:9";
    EXPECT_TRUE(d.find("export_preview.video")) << "the preview draws no video under the overlays";

    const std::string layer = "export_preview.gauge." + id.to_string();
    ASSERT_TRUE(d.find(layer)) << "the dialog's preview leaves the angular gauge out";
    const std::string picture = gpu_layer_picture(d, layer);
    ASSERT_FALSE(picture.empty());
    const auto window = d.runtime().window();
    corvanta::testing::write_review_png_over("export_preview_frame.png", {picture.begin(), picture.end()}, int(window.width),
                                             int(window.height), {0x40, 0x40, 0x40});
    const Region in_box{int(box->x), int(box->y), int(box->x + box->width), int(box->y + box->height)};
    const InkBox shown = ink_box(picture, int(window.width), 4, in_box, *box,
                                 [](const unsigned char* p) { return p[3] > 128 && p[0] + p[1] + p[2] > 3 * 100; });
    ASSERT_FALSE(shown.empty()) << "the dialog's preview draws no gauge";
    // The upright picture is the middle 9/16 x 9/16 of the landscape frame; the gauge lies in it.
    const double side = (1.0 - (9.0 / 16.0) * (9.0 / 16.0)) / 2.0;
    EXPECT_GE(shown.x0, side - 0.02);
    EXPECT_LE(shown.x1, 1.0 - side + 0.02);

    // The overlay form draws the same 16:9 frame with no picture, the gauge where its file draws
    // it: in the upright clip's picture, as over the video, so that it lies over that clip in
    // another editor. Back at H.264 the upright picture is shown again.
    const auto inked = [](const unsigned char* p) { return p[3] > 128 && p[0] + p[1] + p[2] > 3 * 100; };
    ASSERT_TRUE(choose(d, "export_format", "Overlay Only - ProRes 4444 (Alpha)"));
    d.pump();
    const auto overlay_box = placed(d, "export_preview_box");
    ASSERT_TRUE(overlay_box);
    EXPECT_NEAR(overlay_box->width / overlay_box->height, 16.0f / 9.0f, 0.02f);
    EXPECT_FALSE(d.find("export_preview.video")) << "an overlay-only file has no video under its overlays";
    const std::string overlay_picture = gpu_layer_picture(d, layer);
    const InkBox overlay_shown = ink_box(overlay_picture, int(window.width), 4,
                                         {int(overlay_box->x), int(overlay_box->y), int(overlay_box->x + overlay_box->width),
                                          int(overlay_box->y + overlay_box->height)},
                                         *overlay_box, inked);
    ASSERT_FALSE(overlay_shown.empty());
    expect_same_box(shown, overlay_shown, 4.0 / box->width, 4.0 / box->height);
    const fs::path overlays = export_from_dialog(d);
    ASSERT_FALSE(overlays.empty());
    const std::string overlay_frame = frame_at(overlays, at, kW, kH);
    ASSERT_EQ(overlay_frame.size(), std::size_t(kW) * kH * 3);
    const InkBox overlay_drawn = ink_box(overlay_frame, kW, 3, around(overlay_shown, 0.3, kW, kH),
                                         {0, 0, float(kW), float(kH)},
                                         [](const unsigned char* p) { return p[0] + p[1] + p[2] > 3 * 100; });
    ASSERT_FALSE(overlay_drawn.empty()) << "the overlay-only file draws no gauge there";
    expect_same_box(overlay_shown, overlay_drawn, 4.0 / box->width, 4.0 / box->height);
    ASSERT_TRUE(d.click("Done"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.export_session.dialog; }, std::chrono::seconds(2)));

    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    ASSERT_TRUE(corvanta::testing::export_dialog_open(d.state()));
    ASSERT_TRUE(choose(d, "export_format", "MP4 (H.264)"));
    d.pump();
    EXPECT_TRUE(d.find("export_preview.video"));
    EXPECT_NEAR(d.state().export_session.preview_canvas->video_aspect_or_default(), 360.0f / 640.0f, 1e-3f);

    const fs::path written = export_from_dialog(d);
    ASSERT_FALSE(written.empty());
    const std::string frame = frame_at(written, at, kW, kH);
    ASSERT_EQ(frame.size(), std::size_t(kW) * kH * 3);
    // The grey picture is 0x40: the gauge's ink near where the dialog shows it is what is brighter.
    const Region near = around(shown, 0.3, kW, kH);
    const InkBox drawn = ink_box(frame, kW, 3, near, {0, 0, float(kW), float(kH)},
                                 [](const unsigned char* p) { return p[0] + p[1] + p[2] > 3 * 100; });
    ASSERT_FALSE(drawn.empty()) << "the file draws no gauge there";
    expect_same_box(shown, drawn, 4.0 / box->width, 4.0 / box->height);
}

}  // namespace
}  // namespace corvanta::app
