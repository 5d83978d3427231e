// The player is the clock: ticks move the playhead, hand over between clips, refresh the
// overlays at most every 66 ms; scrubbing seeks once per completed seek; times typed and In/Out.
#include "app/handlers/playback.h"

#include <gtest/gtest.h>

#include "app/handlers/document_views.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/scrub.h"
#include "app/handlers/telemetry_import.h"
#include "app/handlers/video_import.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "common/import_ride.h"
#include "editor_fixtures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using handlers::playback::platforms::handle_playback_message;
namespace controls = handlers::playback::controls;

// Two 10 s clips imported through the scripted player, with a fake clock.
struct TwoClips {
    // Declared before s because members are built in the order they are declared, and s is made
    // from the opener. The tests read the log of seeks through it.
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    AppState s = editor_state(opener);
    // Starts a second ahead of the real clock and then moves only when a test adds to it, so
    // elapsed time in these tests is exact.
    MonoClock::time_point clock = MonoClock::now() + std::chrono::seconds(1);
    TwoClips() {
        // The lambda holds this object's address, so a copied or moved TwoClips would leave s.now
        // reading the first object's clock. Each test keeps its own in place.
        s.now = [this] { return clock; };
        // The clips lie end to end, the first at [0, 10) and the second at [10, 20) on the
        // timeline.
        video_loading::handle_video_files_selected(s, PathList{make_clip("p1.mp4", 1), make_clip("p2.mp4", 1)});
    }
    // Looks the player up on each call, because handing over to another clip replaces it; a
    // reference kept across a handover would point at the retired one. Needs a loaded player, as
    // the pointer is dereferenced unchecked.
    testing::ScriptedPlayer& player() { return testing::scripted(*s.playback.player); }
};

TEST(PlaybackTick, EndOfClipThresholds) {
    // The values for 25 and 60 fps fit one and a half frames plus 5 ms: 1.5 / 25 + 0.005 = 0.065
    // and 1.5 / 60 + 0.005 = 0.03. The same sum would give 1.505 at 1 fps and 0.01125 at 240 fps,
    // which are held to 0.08 and 0.02. A rate of 0 gets the upper bound.
    const std::pair<double, double> cases[] = {{25, 0.065}, {60, 0.03}, {1, 0.08}, {240, 0.02}, {0, 0.08}};
    for (const auto& [fps, want] : cases) EXPECT_NEAR(controls::end_of_clip_threshold(fps), want, 1e-12) << fps;
}

TEST(PlaybackTick, PlayerClockMovesThePlayheadAndHandsOverToTheNextClip) {
    TwoClips f;
    handle_playback_message(f.s, PlaybackMessage::TogglePlayback{});
    ASSERT_EQ(f.s.playback.state, PlaybackState::Playing);
    EXPECT_FALSE(f.s.playback.player->paused());

    // Setting pos stands in for the video playing on; the playhead follows only when a tick reads
    // it.
    f.player().pos = 4.25;
    handle_playback_message(f.s, PlaybackMessage::VideoFrameTick{});
    EXPECT_DOUBLE_EQ(f.s.playhead_time, 4.25);
    EXPECT_DOUBLE_EQ(f.s.editor.timeline_canvas.position, 4.25);

    f.player().pos = 10 - 0.04;  // within the 30 fps threshold of the end
    handle_playback_message(f.s, PlaybackMessage::VideoFrameTick{});
    EXPECT_EQ(f.s.document.active_clip, f.s.document.timeline.clips[1].id);
    // The playhead lands on the second clip's start, not on the 9.96 the first player had reached,
    // so the 0.04 s cut off the end leaves no gap.
    EXPECT_DOUBLE_EQ(f.s.playhead_time, 10.0);
    EXPECT_EQ(f.s.playback.state, PlaybackState::Playing);
    EXPECT_TRUE(f.s.playback.retired_player);
    handle_playback_message(f.s, PlaybackMessage::VideoFrameTick{});
    EXPECT_FALSE(f.s.playback.retired_player);  // dropped by the next tick, off the UI thread

    // This is now the second clip's player, and its position counts from that clip's own start:
    // 9.99 here is 19.99 on the timeline. With no clip to follow, the tick stops playback instead
    // of handing over.
    f.player().pos = 9.99;  // the last clip runs out
    handle_playback_message(f.s, PlaybackMessage::VideoFrameTick{});
    EXPECT_EQ(f.s.playback.state, PlaybackState::Stopped);
}

TEST(PlaybackTick, OverlaysRefreshAtMostEvery66ms) {
    TwoClips f;
    corvanta::testing::import_ride(f.s, make_gpx("tick.gpx", 60));
    handle_playback_message(f.s, PlaybackMessage::TogglePlayback{});
    struct Step {
        int advance_ms;
        double position;
        bool refreshed;
    };
    // Refreshes fall at 0, 66 and 132 ms of the fake clock. A gap of exactly 66 ms is enough (50 +
    // 16), 65 ms is not, and a tick that skips the refresh does not restart the wait (65 + 1).
    const Step steps[] = {{0, 1.0, true}, {50, 1.05, false}, {16, 1.066, true}, {65, 1.13, false}, {1, 1.2, true}};
    for (const auto& step : steps) {
        f.clock += std::chrono::milliseconds(step.advance_ms);
        f.player().pos = step.position;
        // A refresh is recognised by the overlays' time changing, so every step needs a position
        // of its own; a repeated one would look like no refresh.
        const double before = f.s.overlay_canvas.current_time;
        handle_playback_message(f.s, PlaybackMessage::VideoFrameTick{});
        EXPECT_DOUBLE_EQ(f.s.playhead_time, step.position);  // the playhead moves on every tick
        EXPECT_EQ(f.s.overlay_canvas.current_time != before, step.refreshed) << step.position;
    }
}

TEST(PlaybackTick, WaitsForASeekTheSlowPlayerHasNotStarted) {
    TwoClips f;
    // The seek to 5 is sent but never arrives, and the player goes on reporting 0. A tick that
    // trusted that position would throw the playhead back to the start.
    f.player().seek_moves_position = false;
    handlers::timeline_scrub::scrub_to(f.s, 5);
    f.player().pos = 0;
    handlers::timeline_scrub::end_scrub(f.s, std::nullopt);
    handle_playback_message(f.s, PlaybackMessage::VideoFrameTick{});
    EXPECT_DOUBLE_EQ(f.s.playhead_time, 5);  // not pulled back to the stale 0
    EXPECT_TRUE(f.s.playback.seek.in_flight);
}

TEST(Scrubbing, OneSeekPerCompletedSeekToTheLatestPosition) {
    TwoClips f;
    f.player().seek_moves_position = false;  // seeks arrive only when the test says so
    // Only the first call reaches the player. While that seek is under way the later ones just
    // replace the waiting target, though the playhead follows each of them at once.
    for (double t : {1.0, 1.5, 2.0, 2.5, 3.0}) handlers::timeline_scrub::scrub_to(f.s, t);
    EXPECT_EQ(f.opener->log->seeks, (std::vector<double>{1.0}));
    EXPECT_DOUBLE_EQ(f.s.playhead_time, 3.0);

    f.player().pos = 1.0;  // the first seek arrives; the latest position goes next
    handle_playback_message(f.s, PlaybackMessage::VideoFrameTick{});
    // 1.5, 2.0 and 2.5 are never sought, as 3.0 had replaced them before the first seek was done.
    EXPECT_EQ(f.opener->log->seeks, (std::vector<double>{1.0, 3.0}));

    handlers::timeline_scrub::scrub_to(f.s, 3.02);  // within 50 ms of the target: nothing more
    f.player().pos = 3.0;
    handle_playback_message(f.s, PlaybackMessage::VideoFrameTick{});
    EXPECT_EQ(f.opener->log->seeks.size(), 2u);
    handlers::timeline_scrub::scrub_to(f.s, 99);
    EXPECT_DOUBLE_EQ(f.s.playhead_time, 19.99);  // limited to the timeline, inside its last clip
}

TEST(PlaybackMessages, TypedTimecodes) {
    struct Case {
        const char* text;
        std::optional<double> playhead;  // none: invalid, the playhead stays at 2
    };
    // The end of the timeline lands inside the last clip, 10 ms before its end.
    const Case cases[] = {{"7", 7},    {"0:12.5", 12.5}, {"1:00:05", 19.99}, {" 3 ", 3}, {"-4", 0},   {"inf", 19.99},
                          {"nan", {}}, {"1:2:3:4", {}},  {"", {}},           {"1:", {}}, {"1e1", 10}, {"a", {}}};
    // Texts that parse are limited to the timeline: "1:00:05" is 3605 s and ends at 19.99, as does
    // "inf", while "-4" gives 0. "nan", an empty part and a fourth part are refused.
    for (const auto& c : cases) {
        TwoClips f;
        f.s.playhead_time = 2;
        handle_playback_message(f.s, PlaybackMessage::StartTimecodeEdit{});
        EXPECT_EQ(f.s.editor.timecode_input, "0:02");
        handle_playback_message(f.s, PlaybackMessage::TimecodeInputChanged{c.text});
        handle_playback_message(f.s, PlaybackMessage::SubmitTimecode{});
        // Editing closes for a refused text too; only the playhead tells the two outcomes apart.
        EXPECT_FALSE(f.s.editor.timecode_editing);
        EXPECT_DOUBLE_EQ(f.s.playhead_time, c.playhead.value_or(2)) << c.text;
    }
}

TEST(PlaybackMessages, TimecodeTexts) {
    // Fractions are cut, not rounded, so 3599.9 does not become an hour. The hours part appears
    // from 3600 s, and negative or NaN times read as zero.
    const std::pair<double, const char*> cases[] = {{3599.9, "59:59"},      {3600, "1:00:00"}, {-1, "0:00"},
                                                    {std::nan(""), "0:00"}, {125, "2:05"},     {3725, "1:02:05"}};
    for (const auto& [s, want] : cases) EXPECT_EQ(handlers::playback::timecode_text(s), want) << s;
}

TEST(PlaybackMessages, InAndOutPoints) {
    struct Case {
        std::vector<std::pair<double, PlaybackMessage>> steps;  // playhead, message
        double in, out;
        const char* label;
    };
    using P = PlaybackMessage;
    // Unset points show as the whole timeline, 0 to 20. In and Out stay at least 0.1 s apart, the
    // point just set deciding: In 12 with Out asked for at 8 gives 12.1. Near the end the duration
    // wins, as 19.95 + 0.1 would pass 20.
    const Case cases[] = {
        {{{5, P::SetInPoint{}}}, 5, 20, "Set In Point"},
        {{{5, P::SetOutPoint{}}}, 0, 5, "Set Out Point"},
        {{{12, P::SetInPoint{}}, {8, P::SetOutPoint{}}}, 12, 12.1, "Set Out Point"},  // Out never before In
        {{{6, P::SetOutPoint{}}, {9, P::SetInPoint{}}}, 9, 9.1, "Set In Point"},      // In past Out pushes Out
        {{{19.95, P::SetInPoint{}}}, 19.95, 20, "Set In Point"},                      // limited by the duration
        {{{4, P::SetInPoint{}}, {8, P::SetOutPoint{}}, {0, P::ClearInPoint{}}}, 0, 8, "Clear In Point"},
        {{{4, P::SetInPoint{}}, {8, P::SetOutPoint{}}, {0, P::ClearOutPoint{}}}, 4, 20, "Clear Out Point"},
        {{{4, P::SetInPoint{}}, {8, P::SetOutPoint{}}, {0, P::ClearInOutPoints{}}}, 0, 20, "Clear In/Out Points"},
    };
    for (const auto& c : cases) {
        TwoClips f;
        for (const auto& [playhead, message] : c.steps) {
            // Set In and Set Out take their time from the playhead, so it is placed before each
            // message.
            f.s.playhead_time = playhead;
            handle_playback_message(f.s, message);
        }
        handlers::show_document(f.s);  // as the end of the message does
        EXPECT_NEAR(f.s.editor.timeline_canvas.export_start, c.in, 1e-9) << c.label;
        EXPECT_NEAR(f.s.editor.timeline_canvas.export_end, c.out, 1e-9) << c.label;
        // The label is that of the last step, so the clears and the pushed points each count as
        // one named edit.
        EXPECT_EQ(f.s.lifecycle.undo_manager.undo_label(), c.label);
    }
}

TEST(PlaybackMessages, SkipsAndJumpsSeekTheActiveClip) {
    TwoClips f;
    // Lands exactly on the boundary at 10, which belongs to the second clip because a clip
    // includes its start and not its end.
    handle_playback_message(f.s, PlaybackMessage::SkipForward{});
    EXPECT_DOUBLE_EQ(f.s.playhead_time, 10);
    EXPECT_EQ(f.s.document.active_clip, f.s.document.timeline.clips[1].id);  // the clip under the playhead plays
    handle_playback_message(f.s, PlaybackMessage::SkipForward{});
    EXPECT_DOUBLE_EQ(f.s.playhead_time, 19.99);
    handle_playback_message(f.s, PlaybackMessage::SkipBackward{});
    handle_playback_message(f.s, PlaybackMessage::SkipBackward{});
    handle_playback_message(f.s, PlaybackMessage::SkipBackward{});
    EXPECT_DOUBLE_EQ(f.s.playhead_time, 0);
    EXPECT_EQ(f.s.document.active_clip, f.s.document.timeline.clips[0].id);
    // The player is looked up after the return to the first clip, so this checks that the seek
    // reached the clip now active.
    EXPECT_EQ(f.player().pos, 0.0);
}

TEST(ActiveClip, ClipUnderThePlayhead) {
    // Clips at [0, 10) and [15, 20), one of no length between them at 10.
    struct Case {
        double playhead;
        double moved_to;
        int active;  // index into the clips; -1 none
    };
    // 12 lies in the gap and moves on to the next clip's start. 25 is past the end and moves back
    // to 10 ms inside the last clip. 10 touches only the clip of no length, which cannot be
    // active, so it also goes to 15.
    const Case cases[] = {{12, 15, 2}, {25, 19.99, 2}, {3, 3, 0}, {10, 15, 2}, {15, 15, 2}};
    for (const auto& c : cases) {
        TwoClips f;
        // The insertion moves the second imported clip to index 2, which the lines below and the
        // expected indexes rely on.
        f.s.document.timeline.clips.insert(f.s.document.timeline.clips.begin() + 1,
                                           timeline::Clip{.id = 77, .path = "zero.mp4", .duration = 0, .timeline_start = 10});
        // The clips are edited directly, so the gap and the start must be kept in agreement by
        // hand: 10 + 5 = 15.
        f.s.document.timeline.clips[2].gap_before = 5;
        f.s.document.timeline.clips[2].timeline_start = 15;
        f.s.document.timeline.clips[2].duration = 5;
        f.s.playhead_time = c.playhead;
        handlers::overlay::select_clip_at_playhead(f.s);
        EXPECT_NEAR(f.s.playhead_time, c.moved_to, 1e-9) << c.playhead;
        EXPECT_EQ(f.s.document.active_clip, f.s.document.timeline.clips[c.active].id) << c.playhead;
    }
}

TEST(ActiveClip, OnlyClipsOfNoLengthNeverBecomeActive) {
    AppState s = editor_state();
    s.document.timeline.clips.push_back(timeline::Clip{.id = 1, .path = "a.mp4", .duration = 0, .timeline_start = 0});
    s.document.timeline.clips.push_back(timeline::Clip{.id = 2, .path = "b.mp4", .duration = 0, .timeline_start = 0});
    // Past both clips, with none of any length to move back to, so the search has to end without a
    // result.
    s.playhead_time = 4;
    handlers::overlay::select_clip_at_playhead(s);  // must come back
    EXPECT_FALSE(s.document.active_clip);
}

TEST(PlaybackWithoutVideo, TelemetryClockPlaysAndStopsAtTheEnd) {
    AppState s = editor_state();
    MonoClock::time_point clock = MonoClock::now() + std::chrono::seconds(1);
    s.now = [&] { return clock; };
    corvanta::testing::import_ride(s, make_gpx("clock.gpx", 3));
    s.playhead_time = 1.95;  // within 0.1 s of the 2 s end: play starts over
    handle_playback_message(s, PlaybackMessage::TogglePlayback{});
    EXPECT_EQ(s.playback.state, PlaybackState::Playing);
    EXPECT_DOUBLE_EQ(s.playhead_time, 0);
    // At 33 ms a tick the 2 s ride takes about 61 ticks. The bound of 100 keeps a clock that never
    // stops from hanging the test; the state check then fails instead.
    for (int i = 0; i < 100 && s.is_playing(); ++i) {
        clock += std::chrono::milliseconds(33);
        handle_playback_message(s, PlaybackMessage::TelemetryPlaybackTick{});
    }
    EXPECT_EQ(s.playback.state, PlaybackState::Paused);
    // 61 ticks make 2.013 s, so the playhead has to be held to the duration. Unlike video running
    // out, this ends as Paused.
    EXPECT_DOUBLE_EQ(s.playhead_time, s.duration_seconds);
}

TEST(PlaybackWithoutVideo, NothingToPlayIsANoOp) {
    AppState s = editor_state();
    handle_playback_message(s, PlaybackMessage::TogglePlayback{});
    EXPECT_EQ(s.playback.state, PlaybackState::Stopped);
}

TEST(Seek, NonFiniteMediaTimesAreSkipped) {
    TwoClips f;
    // An infinite source start makes the clip's media time infinite for any playhead, here 1.
    f.s.document.timeline.clips[0].source_in = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(controls::seek_active_clip(f.s.playback, f.s.document, 1, false, true));
    // The log has been kept since the clips were imported, so an empty one also shows that
    // importing sends no seek.
    EXPECT_TRUE(f.opener->log->seeks.empty());
    EXPECT_TRUE(f.s.playback.seek.coarse);
}

}  // namespace
}  // namespace corvanta::app
