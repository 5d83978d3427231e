// A 360 recording the preview cannot fully show says what is wrong with the file, and the notice
// stays until the user dismisses it.
#include <gtest/gtest.h>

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
    };
    const Case cases[] = {
        {"VID_20250716_101530_00_001.insv",
         "\"VID_20250716_101530_00_001.insv\": the rear lens cannot be decoded from 0:03, so the preview shows grey in its "
         "place from there."},
        // The scripted player refuses files named "broken", as the player refuses a file it cannot load.
        {"VID_broken_00_002.insv", "Failed to open video: Invalid data found when processing input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path recording = test::two_lens_recording(test_home() / c.name, 5, 1, 3.0);
        ASSERT_FALSE(recording.empty());
        append_camera_trailer(recording);  // the camera's own data reads, so only the damage is told
        auto opener = std::make_shared<ScriptedOpener>();
        opener->duration = 5;
        FakeZenity zenity;
        JourneyDriver d(journey_editor(opener));
        zenity.answer_video(recording);
        ASSERT_TRUE(d.click("Open Video"));
        const auto shown = [&](const AppState& s) {
            return s.editor.status_notice && s.editor.status_notice->text.find(c.said) != std::string::npos;
        };
        ASSERT_TRUE(run_until(d, shown)) << (d.state().editor.status_notice ? d.state().editor.status_notice->text : "no notice");
        d.advance(12s, 100ms);  // past every timed notice
        EXPECT_TRUE(shown(d.state())) << "the notice went by itself";
        ASSERT_TRUE(d.click("toast.close"));
        EXPECT_FALSE(d.state().editor.status_notice);
    }
}

}  // namespace
}  // namespace corvanta::app
