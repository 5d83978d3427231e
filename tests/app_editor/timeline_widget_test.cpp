// The timeline widget in the editor: imports and undo feed its rows, and its gestures move the
// playhead through the timeline messages.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/telemetry_import.h"
#include "app/handlers/timeline.h"
#include "app/handlers/undo.h"
#include "app/handlers/video_import.h"
#include "app/message_access.h"
#include "app/state/editor_view_state.h"
#include "app/views/editor_views.h"
#include "common/import_ride.h"
#include "editor_fixtures.h"
#include "ui/testing/harness.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

TEST(TimelineWidget, ImportsAndUndoFeedTheRows) {
    AppState s = editor_state();
    video_loading::handle_video_files_selected(s, PathList{make_clip("w1.mp4", 1), make_clip("w2.mp4", 1)});
    const auto& tc = s.editor.timeline_canvas;
    ASSERT_EQ(tc.clip_rows.size(), 2u);
    EXPECT_EQ(tc.clip_rows[1].id, s.document.timeline.clips[1].id);
    EXPECT_EQ(tc.active_clip, s.document.active_clip);
    EXPECT_DOUBLE_EQ(tc.video_duration, 20.0);
    EXPECT_TRUE(tc.telemetry_tracks.empty());

    corvanta::testing::import_ride(s, make_gpx("w.gpx", 30));
    ASSERT_EQ(tc.telemetry_tracks.size(), 1u);
    EXPECT_EQ(tc.telemetry_tracks[0].id, s.document.track_manager.entries[0].id);
    ASSERT_TRUE(tc.telemetry_tracks[0].track);
    EXPECT_EQ(tc.telemetry_tracks[0].track->points.size(), s.document.track_manager.entries[0].track.points.size());
    EXPECT_NEAR(tc.total_duration(), 30.0, 1.0);  // the telemetry outlasts the clips

    // A nudge moves the row; its undo moves it back. The row's track stays readable after the
    // live tracks were replaced.
    handlers::telemetry::nudge_offset(s, 1.0);
    EXPECT_DOUBLE_EQ(tc.telemetry_tracks[0].offset, 1.0);
    const auto kept = tc.telemetry_tracks[0].track;
    handlers::undo::undo(s);
    EXPECT_DOUBLE_EQ(tc.telemetry_tracks[0].offset, 0.0);
    EXPECT_EQ(kept->points.size(), s.document.track_manager.entries[0].track.points.size());
}

TEST(TimelineWidget, PanelPressOnTheRulerScrubsThePlayhead) {
    AppState s = editor_state();
    s.editor.tour_manager.mark_completed("editor");
    video_loading::handle_video_files_selected(s, PathList{make_clip("p1.mp4", 1)});
    s.editor.timeline_canvas.fit_request_ = false;  // a known zoom: 10 px per second from the header's edge
    s.editor.timeline_canvas.set_zoom_and_scroll(0, 10);

    ui::testing::ViewHarness h(views::view_root(s));
    EXPECT_FALSE(h.exists("timeline.scrub"));
    const auto area = h.rect("timeline.widget");
    ASSERT_TRUE(area);
    const ui::Point at{area->x + ui::timeline::content_origin + 40, area->y + 10};
    auto sent = ui::testing::messages_of<Message>(h.input_any(ui::PointerMoved{at}));
    auto pressed = ui::testing::messages_of<Message>(h.input_any(ui::PointerPressed{at, ui::MouseButton::Left}));
    sent.insert(sent.end(), pressed.begin(), pressed.end());
    const TimelineMessage* scrub = nullptr;
    for (const auto& m : sent)
        if (const auto* t = get_if<Message::Timeline>(&m); t && holds<TimelineMessage::ScrubTo>(t->message)) scrub = &t->message;
    ASSERT_TRUE(scrub);
    EXPECT_NEAR(get_alt<TimelineMessage::ScrubTo>(*scrub).time, 4.0, 0.05);

    (void)handlers::timeline::handle_timeline_message(s, *scrub);
    EXPECT_NEAR(s.playhead_time, 4.0, 0.05);
    EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.position, s.playhead_time);
}

}  // namespace
}  // namespace corvanta::app
