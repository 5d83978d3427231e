// Real files through the import handlers: clips with recording times and a GPX ride end on their
// ride times.
#include <gtest/gtest.h>

#include "app/handlers/telemetry_import.h"
#include "app/handlers/video_import.h"
#include "app/state/editor_view_state.h"
#include "common/import_ride.h"
#include "sync_fixtures.h"

namespace corvanta::app {
namespace {

using namespace sync_testing;
using editor_testing::editor_state;
using editor_testing::make_clip;
using editor_testing::make_gpx;

TEST(ImportFlow, ClipsWithRecordingTimesLandOnTheirRideTimes) {
    // The ride starts at 2023-11-14T22:13:20Z; the clips were recorded 100 s and 40 s into it.
    const auto late = make_clip("rec_late.mp4", 1, "-metadata creation_time=2023-11-14T22:15:00Z");
    const auto early = make_clip("rec_early.mp4", 1, "-metadata creation_time=2023-11-14T22:14:00Z");
    ASSERT_FALSE(late.empty());
    ASSERT_FALSE(early.empty());
    AppState s = editor_state();
    s.preferences.ui.auto_sync_on_import = true;
    video_loading::handle_video_files_selected(s, PathList{late, early});
    ASSERT_EQ(s.document.timeline.clips.size(), 2u);
    corvanta::testing::import_ride(s, make_gpx("flow_ride.gpx", 600));

    ASSERT_EQ(s.document.timeline.clips.size(), 2u);
    EXPECT_EQ(s.document.timeline.clips[0].filename, "rec_early.mp4");
    EXPECT_NEAR(s.document.timeline.clips[0].timeline_start, 40.0, 1e-6);
    EXPECT_EQ(s.document.timeline.clips[1].filename, "rec_late.mp4");
    EXPECT_NEAR(s.document.timeline.clips[1].timeline_start, 100.0, 1e-6);
    ASSERT_TRUE(s.editor.status_notice);
    EXPECT_EQ(s.editor.status_notice->text, "Synced to telemetry \u2014 nudge with [ ] if needed");
    EXPECT_TRUE(s.editor.show_auto_sync_hint);
}

}  // namespace
}  // namespace corvanta::app
