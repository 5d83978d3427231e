// A camera's 360 recording opened through the editor's own Open Video button, with no sidecar
// files beside it: the camera data comes from the recording's trailer. The file dialog is
// answered by the stand-in `zenity` and the preview player is scripted.
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "camera_recording.h"
#include "common/editor_window.h"
#include "editor_fixtures.h"
#include "journey_editor.h"
#include "panoweld/rig/rig.h"
#include "ui/testing/harness.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

TEST(Recording360Journey, ARecordingWithoutSidecarsIsReadFromItsOwnTrailer) {
    struct Case {
        const char* name;
        bool with_trailer;
    };
    const Case cases[] = {{"VID_20240601_101500_00_007.insv", true}, {"VID_20240601_111500_00_008.insv", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path recording = camera_recording(c.name, c.with_trailer);
        ASSERT_FALSE(fs::exists(fs::path(recording).replace_extension(".meta.json")));
        FakeZenity zenity;
        zenity.answer_video(recording);
        auto opener = std::make_shared<ScriptedOpener>();
        JourneyDriver d(journey_editor(opener));
        ASSERT_TRUE(d.click("Open Video"));
        const auto settled = [&] {
            return d.state().camera.rigs.count(recording) || d.state().camera.failed_recordings.count(recording);
        };
        ASSERT_TRUE(run_until(d, [&](const AppState&) { return settled(); }));
        ASSERT_EQ(d.state().document.timeline.clips.size(), 1u);
        ASSERT_TRUE(d.state().document.timeline.clips[0].reframe);  // shown as a 360 clip either way
        const auto& notice = d.state().editor.status_notice;
        if (c.with_trailer) {
            const auto& rig = d.state().camera.rigs.at(recording);
            EXPECT_EQ(rig->meta.dst_width, 480);
            EXPECT_TRUE(rig->has_motion);                            // 1200 motion samples from the trailer
            EXPECT_EQ(d.state().camera.recording_times.size(), 1u);  // the camera's first GPS time
            EXPECT_FALSE(notice && notice->kind == NoticeKind::Error) << notice->text;
        } else {
            ASSERT_TRUE(notice);
            EXPECT_EQ(notice->text, fmt::format("Couldn't read the 360 camera data in \"{}\"", c.name));
        }
    }
}

}  // namespace
}  // namespace corvanta::app
