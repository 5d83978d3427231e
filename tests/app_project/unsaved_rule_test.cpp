// The unsaved mark compares the live document with a copy of the one last saved, part by part. It
// must say "unsaved" exactly when a save would write something else: each row is one edit of a
// reopened project, some that a save writes and some that it does not.
#include <gtest/gtest.h>

#include "app/handlers/refresh.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "common/saved_record.h"
#include "common/unsaved_mark.h"
#include "fixture.h"

namespace corvanta::app::testing {
namespace {

using corvanta::testing::take_as_saved;
using corvanta::testing::unsaved_after;

TEST(UnsavedRule, MarksExactlyTheEditsASaveWrites) {
    using ThemeType = compositor::segment_overlay::ThemeType;
    const struct {
        const char* name;
        void (*edit)(AppState&);
        bool written;
    } rows[] = {
        {"In point", [](AppState& s) { handlers::set_in_out(s.document, s.document.in_point + 0.5, s.document.out_point); },
         true},
        {"segment theme", [](AppState& s) { s.document.segment_theme.theme_type = ThemeType::LED; }, true},
        {"result hold", [](AppState& s) { s.document.segment_theme.result.duration_hold = 7.0f; }, true},
        {"ghost bar", [](AppState& s) { s.document.segment_theme.progress.show_ghost_bar ^= true; }, false},
        {"FTP", [](AppState& s) { s.document.overlay.ftp = 301; }, true},
        {"units", [](AppState& s) { s.document.overlay.unit_system ^= 1; }, true},
        {"layout", [](AppState& s) { s.document.overlay.layout.elements.front().position.x += 0.1f; }, true},
        {"segment filter", [](AppState& s) { s.document.segment_filter = project::SegmentFilter::All; }, true},
        {"segment list fold", [](AppState& s) { s.document.segments_collapsed ^= true; }, true},
        {"clip place",
         [](AppState& s) {
             s.document.clip_metadata[s.document.timeline.clips.front().id].location = std::pair{45.5, 8.5};
         },
         true},
        {"sidebar width", [](AppState& s) { s.editor.right_sidebar_width += 10; }, true},
        {"audio volume", [](AppState& s) { s.playback.audio_volume = 0.25f; }, true},
        {"animation clip", [](AppState& s) { s.document.animation_tracks.tracks.front().clips.front().duration = 3.0; }, true},
        {"clip sync status", [](AppState& s) { s.document.clip_sync_status[1] = timeline::SyncConfidence::High; }, false},
        {"timeline id counter", [](AppState& s) { s.document.timeline.next_clip_id += 5; }, false},
        {"animation id counter", [](AppState& s) { s.document.animation_tracks.next_clip_id += 5; }, false},
        {"playhead", [](AppState& s) { s.playhead_time += 1.5; }, false},
    };
    const auto fixture = make_fixture_project();
    for (const auto& row : rows) {
        AppState s = applied(fixture.project);
        ASSERT_FALSE(s.document.timeline.clips.empty());
        ASSERT_FALSE(s.document.overlay.layout.elements.empty());
        ASSERT_FALSE(s.document.animation_tracks.tracks.empty());
        take_as_saved(s);
        const corvanta::testing::Document saved = corvanta::testing::document_of(s);
        row.edit(s);
        const bool record_differs = !(corvanta::testing::document_of(s) == saved);
        EXPECT_EQ(record_differs, row.written) << row.name;
        EXPECT_EQ(unsaved_after(s), record_differs) << row.name;
    }
}

}  // namespace
}  // namespace corvanta::app::testing
