// The overlays-only file is the frame of the clip it goes over: a landscape, an upright and a square
// clip opened with a ride, a returning user's last export an overlays-only file at the quality, at
// the video's own aspect. The editor lays the overlays out in that frame, the dialog's preview and
// its estimate take its size, and the file the Export button writes holds it, read back by ffprobe:
// the size the video file of the same settings has (its fitted side rounded to whole blocks).
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/state/export_range.h"
#include "app/state/export_session_state.h"
#include "editor_gestures.h"
#include "journey_steps.h"
#include "menu_driving.h"
#include "preview_pictures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

struct Case {
    const char* name;
    int clip_w, clip_h;
    const char* quality;  // the dialog's RESOLUTION
    int file_w, file_h;
};

class OverlayFileFrame : public ExportJourney<Case> {};

TEST_P(OverlayFileFrame, IsTheVideoFilesFrameOfTheClip) {
    const Case& c = GetParam();
    const fs::path clip = grey_clip(fmt::format("overlay_frame_{}x{}.mp4", c.clip_w, c.clip_h), 1, c.clip_w, c.clip_h);
    ASSERT_FALSE(clip.empty());
    JourneyStart start = export_start(
        1, test_home() / fmt::format("overlay_frame_{}", c.name),
        [](preferences::AppPreferences& p) { p.export_.last_settings->format = ExportFormat::OverlayOnlyProRes4444; }, c.quality);
    opener->width = std::uint32_t(c.clip_w), opener->height = std::uint32_t(c.clip_h);
    JourneyDriver d(journey_editor(opener, start));
    open_clip_and_ride(d, zenity, clip, moving_ride("overlay_frame.gpx", telemetry::SportType::Cycling));
    const float shape = float(c.file_w) / float(c.file_h);
    // The editor lays the overlays out in the frame the remembered export writes.
    ASSERT_TRUE(d.state().overlay_canvas.video_aspect);
    EXPECT_NEAR(*d.state().overlay_canvas.video_aspect, shape, 1e-4f) << "the editor's picture is not the file's shape";

    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    ASSERT_TRUE(choose(d, "export_format", "Overlay Only - ProRes 4444 (Alpha)"));
    ASSERT_TRUE(choose(d, "export_quality", c.quality));
    ASSERT_TRUE(d.state().export_session.dialog);
    d.pump();
    const auto& dialog = *d.state().export_session.dialog;
    // The size the estimate is made for, and the frame a video file of these settings has.
    EXPECT_EQ(handlers::export_::dialog::exported_frame_size(d.state(), dialog),
              std::pair(std::uint32_t(c.file_w), std::uint32_t(c.file_h)));
    const auto video = handlers::export_::dialog::exported_picture(d.state(), dialog);
    EXPECT_EQ(std::pair(video.width, video.height), std::pair(std::uint32_t(c.file_w), std::uint32_t(c.file_h)))
        << "the video file of these settings has another frame";
    const auto& preview = d.state().export_session.preview_canvas;
    ASSERT_TRUE(preview && preview->video_aspect);
    EXPECT_NEAR(*preview->video_aspect, shape, 1e-4f) << "the dialog's preview lays the overlays out in another shape";
    const auto box = placed(d, "export_preview_box");
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->width / box->height, shape, 0.01f) << "the dialog's preview box is not the file's shape";

    const fs::path written = export_from_dialog(d);
    ASSERT_FALSE(written.empty());
    auto probe = platform::run_process({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                        "stream=width,height", "-of", "csv=p=0:s=x", written.string()});
    ASSERT_TRUE(probe && probe->exit_code == 0);
    EXPECT_EQ(probe->stdout_text, fmt::format("{}x{}\n", c.file_w, c.file_h));
}

INSTANTIATE_TEST_SUITE_P(ClipShapesAndQualities, OverlayFileFrame,
                         ::testing::Values(Case{"landscape_720p", 640, 360, "Low (720p)", 1280, 720},
                                           Case{"landscape_1080p", 640, 360, "Medium (1080p)", 1920, 1080},
                                           Case{"landscape_1440p", 640, 360, "High (1440p)", 2560, 1440},
                                           Case{"landscape_4k", 640, 360, "Ultra (4K)", 3840, 2160},
                                           Case{"upright_720p", 360, 640, "Low (720p)", 400, 720},
                                           Case{"upright_1080p", 360, 640, "Medium (1080p)", 600, 1080},
                                           Case{"upright_1440p", 360, 640, "High (1440p)", 808, 1440},
                                           Case{"upright_4k", 360, 640, "Ultra (4K)", 1208, 2160},
                                           Case{"square_720p", 480, 480, "Low (720p)", 720, 720},
                                           Case{"square_1080p", 480, 480, "Medium (1080p)", 1080, 1080},
                                           Case{"square_1440p", 480, 480, "High (1440p)", 1440, 1440},
                                           Case{"square_4k", 480, 480, "Ultra (4K)", 2160, 2160}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta::app
