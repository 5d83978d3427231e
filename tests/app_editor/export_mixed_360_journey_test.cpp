// A project that holds a 360 recording and a regular clip: the export dialog says before Export
// that only the overlay forms can write them together, offers those, and writes one; an In/Out
// range over the regular clip alone offers every form again.
#include <gtest/gtest.h>

#include "app/state/export_session_state.h"
#include "app_editor/camera_recording.h"
#include "app_editor/dialog_export.h"
#include "app_editor/editor_gestures.h"
#include "app_editor/journey_editor.h"
#include "app_editor/menu_driving.h"
#include "video/two_lens_recording.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

constexpr std::string_view kOverlaysOnly =
    "360\u00b0 and regular clips can't be exported together as video yet: this range can be exported as an overlay only. "
    "Export the clips separately for video.";

std::vector<std::string> format_options(Driver& d) {
    ui::Node* n = d.find("export_format");
    return n ? n->options : std::vector<std::string>{};
}

TEST(ExportMixed360Journey, TheDialogOffersTheFormsThatCanWriteTheRange) {
    const fs::path exports = test_home() / "mixed_exports";
    auto opener = std::make_shared<ScriptedOpener>();
    opener->duration = 2;
    JourneyStart start;
    start.preferences = [&](preferences::AppPreferences& p) {
        remember_quick_export(p, exports);
        p.export_.last_settings->format = ExportFormat::Mp4H264;
    };
    FakeZenity zenity;
    JourneyDriver d(journey_editor(opener, start));
    const fs::path flat = make_clip("mixed_flat.mp4", 2);
    const fs::path recording =
        test::two_lens_recording(test_home() / "VID_20250802_090000_00_021.insv", 2, test::LensCoding::FastestEveryHalfSecond);
    ASSERT_FALSE(flat.empty());
    ASSERT_FALSE(recording.empty());
    append_camera_trailer(recording);
    zenity.answer_videos({flat, recording});
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 2; }));

    // The whole timeline: the overlay forms alone, the remembered MP4 left for the first of them.
    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    ASSERT_TRUE(d.state().export_session.dialog);
    EXPECT_EQ(format_options(d),
              (std::vector<std::string>{"Overlay Only - ProRes 4444 (Alpha)", "Overlay Only - PNG Sequence (Alpha)"}));
    EXPECT_EQ(d.state().export_session.dialog->format, ExportFormat::OverlayOnlyProRes4444);
    EXPECT_TRUE(d.find(kOverlaysOnly));
    const fs::path made = export_from_dialog(d);
    EXPECT_TRUE(fs::exists(made));
    ASSERT_TRUE(d.click("Done"));

    // In/Out over the regular clip alone: every form, and no word of mixing.
    const bool flat_first = d.state().document.timeline.clips.at(0).path == flat;
    const double in = flat_first ? 0.5 : 2.5, out = flat_first ? 1.5 : 3.5;
    for (const auto& [at, key] : {std::pair{in, 'i'}, std::pair{out, 'o'}}) {
        d.click(*ruler_point(d, at));
        press(d, key);
    }
    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    ASSERT_TRUE(d.state().export_session.dialog);
    EXPECT_EQ(format_options(d).size(), 5u);
    EXPECT_FALSE(d.find(kOverlaysOnly));
    // The whole timeline again, from the dialog's own range switch, with a video form picked: Export
    // waits, and the dialog says why.
    ASSERT_TRUE(choose(d, "export_format", "MP4 (H.264)"));
    ASSERT_TRUE(d.click("Whole timeline"));
    EXPECT_TRUE(d.find(kOverlaysOnly));
    d.click("export_start");
    d.advance(300ms, 50ms);
    EXPECT_FALSE(::corvanta::testing::export_running(d.state()));
    EXPECT_TRUE(d.state().export_session.status.is<ExportRunStatus::Idle>() ||
                d.state().export_session.status.is<ExportRunStatus::Completed>());
}

}  // namespace
}  // namespace corvanta::app
