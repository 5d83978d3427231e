// A 360 recording the preview cannot fully show says what is wrong with the file, and the notice
// stays until the user dismisses it.
#include <gtest/gtest.h>

#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app_editor/camera_recording.h"
#include "app_editor/journey_editor.h"
#include "video/two_lens_recording.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

TEST(Damaged360Journey, WhatIsWrongWithTheRecordingStaysUntilDismissed) {
    struct Case {
        const char* name;
        std::string said;
        bool camera_data = true;  // else a passing notice that the camera data cannot be read covers it first
        double broken_from = 3.0;
        test::LensCoding coding = test::LensCoding::NoBFrames;
    };
    const std::string lens = ": the rear lens cannot be decoded from 0:03, so the preview shows grey in its place from there.";
    const Case cases[] = {
        {"VID_20250716_101530_00_001.insv", "\"VID_20250716_101530_00_001.insv\"" + lens},
        {"VID_20250716_101530_00_003.insv", "\"VID_20250716_101530_00_003.insv\"" + lens, false},
        // As cameras code their lenses, with B-frames: broken in its last second only.
        {"VID_20250716_101530_00_004.insv",
         "\"VID_20250716_101530_00_004.insv\": the rear lens cannot be decoded from 0:04, so the preview shows grey in its "
         "place from there.",
         true, 4.5, test::LensCoding::BFrames},
        // The scripted player refuses files named "broken", as the player refuses a file it cannot load.
        {"VID_broken_00_002.insv", "Failed to open video: Invalid data found when processing input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path recording = test::two_lens_recording(test_home() / c.name, 5, 1, c.broken_from, c.coding);
        ASSERT_FALSE(recording.empty());
        if (c.camera_data) append_camera_trailer(recording);
        auto opener = std::make_shared<ScriptedOpener>();
        opener->duration = 5;
        FakeZenity zenity;
        JourneyDriver d(journey_editor(opener));
        zenity.answer_video(recording);
        ASSERT_TRUE(d.click("Open Video"));
        const auto shown = [&](const AppState& s) {
            return s.editor.status_notice && s.editor.status_notice->text.find(c.said) != std::string::npos;
        };
        const auto settled = [&](const AppState& s) {
            return s.camera.rigs.count(recording) || s.camera.failed_recordings.count(recording) ||
                   s.document.timeline.clips.empty();
        };
        ASSERT_TRUE(run_until(d, [&](const AppState& s) { return settled(s) && s.editor.status_notice; }));
        d.advance(12s, 100ms);  // past every timed notice
        EXPECT_TRUE(shown(d.state())) << "the notice went by itself";
        ASSERT_TRUE(d.click("toast.close"));
        EXPECT_FALSE(d.state().editor.status_notice);
    }
}

}  // namespace
}  // namespace corvanta::app
