// A ride whose times span decades, picked in File > Import Telemetry... beside a clip: the window
// says the file was refused or cut and over what span, and the ride no longer fills the timeline.
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app_editor/journey_editor.h"
#include "app_editor/journey_steps.h"
#include "app_editor/menu_driving.h"
#include "telemetry/importers/hostile_times.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// Each case writes its crafted file to disk, drives a fresh editor through the same clicks a user
// makes, and checks the notice first, then the imported ride. A failed ASSERT ends the whole test,
// so the cases after it do not run.
TEST(RecordingSpanJourney, TheWindowSaysWhatASpanOfDecadesCost) {
    struct Case {
        const char* file;
        const char* notice;  // the whole text in the window
        NoticeKind kind;
        // Also picks the branch below: with 0 the test expects no track at all and never reads
        // ride_seconds.
        std::size_t points;   // of the imported ride, 0: none imported
        double ride_seconds;  // the ride's length on the timeline
    };
    const Case cases[] = {
        {"centuries_apart.gpx",
         "centuries_apart.gpx spans 561 years (1700-01-01 to 2261-01-01); one recording covers at most 30 days, so this is no "
         "single ride.",
         NoticeKind::Error, 0, 0},
        {"midnight_every_other_row.vbo",
         "midnight_every_other_row.vbo spans 699 days (2024-05-01 to 2026-04-01); one recording covers at most 30 days, so "
         "this is no single ride.",
         NoticeKind::Error, 0, 0},
        {"first_fix_of_1970.gpx",
         "Telemetry imported with a warning: first_fix_of_1970.gpx spans 54.3 years (1970-01-01 to 2024-05-01), longer than "
         "one recording: the 30 days holding most of its points are kept, 1 point outside them left out",
         NoticeKind::Warning, 21, 20},
    };
    const fs::path clip = make_clip("recording_span.mp4", 1);
    ASSERT_FALSE(clip.empty());
    const auto files = test::hostile_times::crafted();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto file = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.name == std::string(c.file); });
        // Must hold before file is dereferenced below; a case whose name is not among the crafted
        // files stops here.
        ASSERT_NE(file, files.end());
        const fs::path ride = test_home() / c.file;
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the import reads them; binary mode keeps them exactly as crafted.
        std::ofstream(ride, std::ios::binary) << file->bytes;

        auto opener = std::make_shared<ScriptedOpener>();
        FakeZenity zenity;
        // A new editor for each case: a notice or track left by the case before cannot satisfy the
        // waits below.
        JourneyDriver d(journey_editor(opener));
        zenity.answer_video(clip);
        zenity.answer_telemetry(ride);
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.timeline.clips.empty(); }));
        ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
        // Waits for kind and whole text together, so another notice shown on the way does not end
        // the wait; if it never comes, the failure prints the last one.
        ASSERT_TRUE(run_until(d, [&](const AppState& s) {
            return s.editor.status_notice && s.editor.status_notice->kind == c.kind && s.editor.status_notice->text == c.notice;
        })) << (d.state().editor.status_notice ? d.state().editor.status_notice->text : "no notice");
        d.advance(100ms, 10ms);
        EXPECT_TRUE(d.find(c.notice) != nullptr) << "the notice is not in the window";

        const auto& entries = d.state().document.track_manager.entries;
        // A refused file must leave neither a track nor a ride length on the timeline.
        if (c.points == 0) {
            EXPECT_TRUE(entries.empty());
            EXPECT_FALSE(d.state().editor.timeline_canvas.telemetry_duration);
            continue;
        }
        // Fatal, because entries[0] is read next.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].track.points.size(), c.points);
        ASSERT_TRUE(d.state().editor.timeline_canvas.telemetry_duration);
        // The 21 kept points run 20 s from first to last; with the 1970 point still among them the
        // length would be some 54 years.
        EXPECT_NEAR(*d.state().editor.timeline_canvas.telemetry_duration, c.ride_seconds, 1e-6);
    }
}

}  // namespace
}  // namespace corvanta::app
