// Clips placed on the ride's clock by turns, speed, position, recording time or an anchor clip.
#include <gtest/gtest.h>

#include "app/handlers/document_views.h"
#include "app/handlers/notices.h"
#include "app/handlers/sync.h"
#include "app/handlers/undo.h"
#include "app/state/auto_sync_runs.h"
#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/update.h"
#include "common/finish_tasks.h"
#include "sync_fixtures.h"

namespace corvanta::app {
namespace {

using namespace sync_testing;
using editor_testing::editor_state;
using handlers::sync::AutoSyncCounts;
using timeline::SyncConfidence;
namespace xc = video::embedded_gps::cross_correlation;

// Puts the program's matchers back after a test replaced one.
struct MatcherGuard {
    // Copied when the guard is built, so the guard has to stand before the first assignment to a
    // matcher. The destructor then restores the shared set even when an ASSERT leaves the test
    // early.
    handlers::sync::AutoSyncMatchers saved = handlers::sync::auto_sync_matchers();
    ~MatcherGuard() { handlers::sync::auto_sync_matchers() = saved; }
};

// Second 0 of the ride in these tests: recording times are written as offsets from it, and the
// sync times expected back are seconds since it.
const UtcTime kRideStart = utc(1'700'000'000);

// Runs the auto-sync asked for as the runtime would: matched as a task, answered through the update.
void finish_auto_sync(AppState& s) { (void)corvanta::testing::finish_tasks(s, handlers::sync::start_waiting_auto_sync(s)); }

// One run over every clip through the steps the program's run takes: the inputs copied as the
// run starts, the matching its task does, the placing its answer applies; what it placed counted.
AutoSyncCounts match_and_place(AppState& s) {
    // No clip is named, so the run is over the whole timeline. match_clips works on this copy and
    // not on the state, which is what lets the program match on a worker while the editor goes on.
    const auto inputs = handlers::sync::take_auto_sync_inputs(s, std::nullopt);
    // Without inputs there is nothing to match, and the counts come back all zero.
    if (!inputs) return {};
    return handlers::sync::apply_auto_sync(s, handlers::sync::match_clips(*inputs, handlers::sync::auto_sync_matchers()));
}

// The default of 601 gives a ride from second 0 to second 600; the cases below that speak of the
// ride's end count from 600.
AppState ride_state(int ride_seconds = 601) {
    AppState s = editor_state();
    add_ride_track(s, ride(kRideStart, ride_seconds));
    return s;
}

// Sets the recording time alone and leaves the clip's other metadata as it is. Clips this is not
// called for have no recording time to be placed by.
void set_recording(AppState& s, ClipId clip, UtcTime t) { s.document.clip_metadata[clip].recording_time = t; }

TEST(AutoSyncCascade, CrossCorrelationScoreThresholds) {
    MatcherGuard guard;
    struct Case {
        double score;
        std::optional<SyncConfidence> want;
    };
    // Both limits are exclusive: a score of exactly 5 is still refused, and exactly 10 is still
    // Medium.
    const Case cases[] = {
        {5.0, std::nullopt}, {5.01, SyncConfidence::Medium}, {10.0, SyncConfidence::Medium}, {10.01, SyncConfidence::High}};
    for (const auto& c : cases) {
        handlers::sync::auto_sync_matchers().align_speed = [&](const auto&, const auto&, double max_lag) {
            // Checked inside the matcher, because the largest lag to search is chosen by the
            // cascade and can't be seen from the result.
            EXPECT_DOUBLE_EQ(max_lag, 120.0);
            return std::optional<xc::Alignment>(xc::Alignment{42.0, c.score});
        };
        AppState s = ride_state();
        const ClipId clip = add_clip(s, "a.mp4", 30);
        // The GPS track is what brings the clip to the speed step. It gets no recording time or
        // position, so no later step can place it once the score is refused.
        s.document.embedded_gps_tracks[clip] = ride(kRideStart, 60);
        const AutoSyncCounts counts = match_and_place(s);
        const timeline::Clip* placed = s.find_clip(clip);
        if (c.want) {
            // The first count is of clips placed, the second of clips left without a ride time.
            EXPECT_EQ(counts, (AutoSyncCounts{1, 0, 0})) << c.score;
            EXPECT_EQ(s.document.clip_sync_status[clip], *c.want) << c.score;
            EXPECT_DOUBLE_EQ(placed->telemetry_sync_time.value_or(-1), 42.0);
            // Placing does two things: it stores the ride time on the clip and moves the clip to
            // that same second of the timeline.
            EXPECT_DOUBLE_EQ(placed->timeline_start, 42.0);
        } else {
            EXPECT_EQ(counts, (AutoSyncCounts{0, 1, 0})) << c.score;
            EXPECT_EQ(s.document.clip_sync_status[clip], SyncConfidence::Unsynced);
            EXPECT_FALSE(placed->telemetry_sync_time);
        }
    }
}

// The real speed alignment, on a clip whose GPS is the ride from second 90 with its first fix 4 s
// into the clip: the clip's first frame is ride time 86, never -86 or 94.
TEST(AutoSyncCascade, SpeedAlignmentGivesTheRideTimeAtTheClipsFirstFrame) {
    AppState s = ride_state(601);
    const ClipId clip = add_clip(s, "a.mp4", 300);
    auto video = telemetry::TelemetryTrack::from_points(ride_points(kRideStart, 300, 90));
    // Puts the clip's first frame 4 s ahead of its first fix. That fix is ride second 90, so the
    // frame is 90 - 4 = 86; adding the 4 s would give 94, and a lag of the wrong sign -86.
    video.recording_start = kRideStart + std::chrono::seconds(86);
    s.document.embedded_gps_tracks[clip] = video;
    match_and_place(s);
    ASSERT_TRUE(s.find_clip(clip)->telemetry_sync_time);
    // The lag is measured from the two speed curves, not summed from clock times, hence the
    // tolerance.
    EXPECT_NEAR(*s.find_clip(clip)->telemetry_sync_time, 86.0, 0.2);
    EXPECT_NE(s.document.clip_sync_status[clip], SyncConfidence::Unsynced);
}

TEST(AutoSyncCascade, TimestampAndAnchorCases) {
    struct Case {
        const char* name;
        std::vector<double> recorded_after_start;  // per clip, in timeline order
        std::optional<double> anchor_sync;         // the first clip is already synced at this time
        std::vector<std::optional<double>> want;   // sync time per clip, none: Unsynced
    };
    // A recording time slightly off the ride is pulled to its nearest end: -4 becomes 0 and 603
    // becomes 600, while -5.001 is refused. With an anchor, a clip's time is the anchor's ride
    // time plus the difference of the two recordings: 40 + (470 - 500) = 10. From an anchor at 20
    // the same sum gives -10 and the clip stays unsynced, although its own clock, 470, lies within
    // the ride. An anchored clip may also start past the ride's end: 40 + 3000 = 3040.
    const Case cases[] = {
        {"4 s before the ride", {-4.0}, std::nullopt, {0.0}},
        {"just out of range", {-5.001}, std::nullopt, {std::nullopt}},
        {"3 s after the end", {603.0}, std::nullopt, {600.0}},
        {"second clip by the first's clock", {100.0, 430.25}, std::nullopt, {100.0, 430.25}},
        {"anchor puts it before the ride", {500.0, 470.0}, 20.0, {20.0, std::nullopt}},
        {"anchor places it", {500.0, 470.0}, 40.0, {40.0, 10.0}},
        // A clip of another day: the anchor's clock puts it years after the ride.
        {"anchor puts it years away", {500.0, 500.0 + 144'346'468.0}, 40.0, {40.0, std::nullopt}},
        {"anchor puts it within the hour after the ride", {500.0, 500.0 + 3000.0}, 40.0, {40.0, 3040.0}},
    };
    for (const auto& c : cases) {
        AppState s = ride_state(601);
        std::vector<ClipId> clips;
        for (std::size_t i = 0; i < c.recorded_after_start.size(); ++i) {
            clips.push_back(add_clip(s, "c" + std::to_string(i) + ".mp4", 5));
            // Rounded, not cut: -5.001 * 1000 may come out a hair above -5001, and cutting it to
            // -5000 would move the case onto the edge it is meant to lie beyond.
            const auto ms = static_cast<std::int64_t>(std::llround(c.recorded_after_start[i] * 1000));
            set_recording(s, clips.back(), kRideStart + std::chrono::milliseconds(ms));
        }
        // Goes through the document's timeline because the clip is to be changed. The time must be
        // there before the run, so that the first clip enters it as an anchor and is not placed by
        // its own clock.
        if (c.anchor_sync) timeline::find_clip(s.document.timeline, clips[0])->telemetry_sync_time = *c.anchor_sync;
        match_and_place(s);
        for (std::size_t i = 0; i < clips.size(); ++i) {
            const auto got = s.find_clip(clips[i])->telemetry_sync_time;
            if (c.want[i]) {
                ASSERT_TRUE(got) << c.name << " clip " << i;
                EXPECT_NEAR(*got, *c.want[i], 1e-9) << c.name << " clip " << i;
            } else {
                EXPECT_FALSE(got) << c.name << " clip " << i;
                // A clip the run could not place is marked Unsynced, not merely left without a
                // time.
                EXPECT_EQ(s.document.clip_sync_status[clips[i]], SyncConfidence::Unsynced) << c.name;
            }
        }
    }
}

TEST(AutoSyncCascade, FarAwayPositionStillSyncsAtTheNearestPoint) {
    AppState s = ride_state(601);
    const ClipId clip = add_clip(s, "a.mp4", 5);
    // Nearest to the fix of second 200, but 770 m to the east.
    s.document.clip_metadata[clip].location = std::pair{46.0 + 200 * 0.00009, 7.01};
    // The clip has neither GPS nor a recording time, so its position decides. The ride moves
    // 0.00009 degrees north a second from 46.0, which makes latitude 46.018 second 200.
    match_and_place(s);
    EXPECT_DOUBLE_EQ(s.find_clip(clip)->telemetry_sync_time.value_or(-1), 200.0);
    // The distance to the ride does not lower the confidence: 770 m away still counts as High.
    EXPECT_EQ(s.document.clip_sync_status[clip], SyncConfidence::High);
}

TEST(AutoSyncCascade, RepositionMovesInRideOrderAndResetsInAndOut) {
    AppState s = ride_state(601);
    // Out of ride order on purpose: sorted, the clips come as the second, the third and then the
    // first one added.
    const double times[] = {300, 100, 200};
    std::vector<ClipId> clips;
    for (double t : times) {
        clips.push_back(add_clip(s, "c" + std::to_string(clips.size()) + ".mp4", 20));
        timeline::find_clip(s.document.timeline, clips.back())->telemetry_sync_time = t;
    }
    handlers::sync::reposition_synced_clips(s);
    handlers::show_document(s);  // as the end of the message does
    ASSERT_EQ(s.document.timeline.clips.size(), 3u);
    EXPECT_EQ(s.document.timeline.clips[0].id, clips[1]);
    EXPECT_EQ(s.document.timeline.clips[1].id, clips[2]);
    EXPECT_EQ(s.document.timeline.clips[2].id, clips[0]);
    // Clips are not packed together: each starts at its own ride time, with gaps of 80 s left
    // between these 20 s clips.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(s.find_clip(clips[i])->timeline_start, times[i]);
    EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.export_start, 0.0);
    // The last clip starts at 300 and runs 20 s. The export range and the duration follow the
    // clips, not the 600 s ride.
    EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.export_end, 320.0);
    EXPECT_DOUBLE_EQ(s.duration_seconds, 320.0);
}

TEST(AutoSyncOnImport, NoticesAndHints) {
    struct Case {
        std::vector<std::optional<double>> recorded_after_start;  // none: no metadata
        const char* text;                                         // nullptr: no notice
        NoticeKind kind;
        bool hint, failure_hint;
    };
    // The notice depends on how many clips got a time: all, some or none. Partial success still
    // shows the normal hint; the failure hint is kept for when nothing was placed.
    const Case cases[] = {
        {{100.0, 250.0}, "Synced to telemetry \u2014 nudge with [ ] if needed", NoticeKind::Success, true, false},
        {{100.0, std::nullopt}, "1 of 2 clips synced \u2014 use Sync to Map for the rest", NoticeKind::Warning, true, false},
        {{std::nullopt}, "Could not auto-sync \u2014 use Sync to Map", NoticeKind::Warning, false, true},
    };
    for (const auto& c : cases) {
        AppState s = ride_state(601);
        s.preferences.ui.auto_sync_on_import = true;
        for (std::size_t i = 0; i < c.recorded_after_start.size(); ++i) {
            const ClipId id = add_clip(s, "c" + std::to_string(i) + ".mp4", 10);
            if (c.recorded_after_start[i])
                set_recording(s, id, kRideStart + std::chrono::seconds(static_cast<int>(*c.recorded_after_start[i])));
        }
        // This only leaves a request waiting. The matching starts with start_waiting_auto_sync,
        // which finish_auto_sync calls, so the notice can't be checked before that.
        handlers::sync::auto_sync_on_import(s);
        finish_auto_sync(s);
        ASSERT_TRUE(s.editor.status_notice) << c.text;
        EXPECT_EQ(s.editor.status_notice->text, c.text);
        EXPECT_EQ(s.editor.status_notice->kind, c.kind);
        EXPECT_EQ(s.editor.show_auto_sync_hint, c.hint) << c.text;
        EXPECT_EQ(s.editor.show_auto_sync_failure_hint, c.failure_hint) << c.text;
    }
}

// The placements of one import are one undo step; a clip of another day stays where it was.
TEST(AutoSyncOnImport, PlacementsAreOneUndoStep) {
    AppState s = ride_state(601);
    s.preferences.ui.auto_sync_on_import = true;
    const ClipId near = add_clip(s, "near.mp4", 10);
    const ClipId far = add_clip(s, "far.mp4", 10);
    set_recording(s, near, kRideStart + std::chrono::seconds(100));
    // Over four and a half years after the ride's start, so neither its own clock nor the near
    // clip as an anchor can place it.
    set_recording(s, far, kRideStart + std::chrono::seconds(144'346'468));
    const double far_start = s.find_clip(far)->timeline_start;
    // Taken before the request, so the check below counts what the whole import adds, however many
    // clips it places.
    const std::size_t depth = s.lifecycle.undo_manager.undo_depth();
    handlers::sync::auto_sync_on_import(s);
    finish_auto_sync(s);
    EXPECT_DOUBLE_EQ(s.find_clip(near)->telemetry_sync_time.value_or(-1), 100.0);
    EXPECT_FALSE(s.find_clip(far)->telemetry_sync_time);
    EXPECT_EQ(s.document.clip_sync_status[far], SyncConfidence::Unsynced);
    ASSERT_TRUE(s.editor.status_notice);
    EXPECT_EQ(s.editor.status_notice->text, "1 of 2 clips synced \u2014 use Sync to Map for the rest");
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), depth + 1);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Auto sync");
    // A single undo has to take back all that the run did, to the near clip and to the far one
    // alike.
    handlers::undo::undo(s);
    EXPECT_FALSE(s.find_clip(near)->telemetry_sync_time);
    EXPECT_DOUBLE_EQ(s.find_clip(far)->timeline_start, far_start);

    // Nothing placed: no step.
    AppState none = ride_state(601);
    none.preferences.ui.auto_sync_on_import = true;
    set_recording(none, add_clip(none, "far.mp4", 10), kRideStart + std::chrono::hours(24 * 400));
    handlers::sync::auto_sync_on_import(none);
    finish_auto_sync(none);
    // A run that places nothing still gives its notice, but leaves the user no empty step to undo.
    EXPECT_EQ(none.lifecycle.undo_manager.undo_depth(), 0u);
    EXPECT_EQ(none.editor.status_notice->text, "Could not auto-sync \u2014 use Sync to Map");
}

// The import that asked may warn about its file after asking: the answer, arriving later, keeps
// that warning on screen (the hint card still shows); a plain notice gives way.
TEST(AutoSyncOnImport, AWarningOfTheImportOutweighsHowTheClipsSynced) {
    const struct {
        std::optional<NoticeKind> after_ask;  // the import's own notice, given after it asked
        bool kept;
    } cases[] = {{NoticeKind::Warning, true}, {NoticeKind::Error, true}, {NoticeKind::Success, false}, {std::nullopt, false}};
    for (const auto& c : cases) {
        AppState s = ride_state(601);
        s.preferences.ui.auto_sync_on_import = true;
        set_recording(s, add_clip(s, "a.mp4", 10), kRideStart + std::chrono::seconds(100));
        handlers::notices::set_notice(s, "older", NoticeKind::Warning);  // before the ask: replaced
        handlers::sync::auto_sync_on_import(s);
        // Set between the request and the answer. The older notice is a warning too and is still
        // replaced: what counts is that a warning or error came after the request.
        if (c.after_ask) handlers::notices::set_notice(s, "the import's own", *c.after_ask);
        finish_auto_sync(s);
        ASSERT_TRUE(s.editor.status_notice);
        EXPECT_EQ(s.editor.status_notice->text,
                  c.kept ? "the import's own" : "Synced to telemetry \u2014 nudge with [ ] if needed");
        // Holds in all four cases: a kept warning holds back the text of the sync notice, not the
        // placement or its hint.
        EXPECT_TRUE(s.editor.show_auto_sync_hint);
    }
}

TEST(AutoSyncOnImport, QuietWhenOffDroneOrEverythingSynced) {
    {
        AppState s = ride_state();
        const ClipId id = add_clip(s, "a.mp4", 10);
        // Second 10 is well inside the ride, so the clip could be placed; what holds it back is
        // first the setting and then the sport type.
        set_recording(s, id, kRideStart + std::chrono::seconds(10));
        handlers::sync::auto_sync_on_import(s);  // the setting is off
        finish_auto_sync(s);
        EXPECT_FALSE(s.find_clip(id)->telemetry_sync_time);
        s.preferences.ui.auto_sync_on_import = true;
        s.document.project_sport_type = telemetry::SportType::Drone;
        handlers::sync::auto_sync_on_import(s);
        finish_auto_sync(s);
        EXPECT_FALSE(s.find_clip(id)->telemetry_sync_time);
        s.document.project_sport_type.reset();
        // With the setting on and the sport type gone, the remaining reason to stay quiet is that
        // no clip is left to sync.
        timeline::find_clip(s.document.timeline, id)->telemetry_sync_time = 3.0;
        handlers::sync::auto_sync_on_import(s);
        finish_auto_sync(s);
        EXPECT_FALSE(s.editor.status_notice);
        EXPECT_FALSE(s.editor.show_auto_sync_hint);
    }
    {
        AppState s = editor_state();  // no track at all
        s.preferences.ui.auto_sync_on_import = true;
        add_clip(s, "a.mp4", 10);
        handlers::sync::auto_sync_on_import(s);
        finish_auto_sync(s);
        EXPECT_FALSE(s.editor.status_notice);
    }
}

TEST(AutoSyncClip, SyncsOneClipAgainAndIsUndoable) {
    AppState s = ride_state(601);
    const ClipId id = add_clip(s, "a.mp4", 10);
    set_recording(s, id, kRideStart + std::chrono::seconds(120));
    // An import passes over a clip that already has a ride time. Asking for this one clip matches
    // it afresh, and 120 replaces the 5.
    timeline::find_clip(s.document.timeline, id)->telemetry_sync_time = 5.0;
    handlers::sync::auto_sync_clip(s, id);
    finish_auto_sync(s);
    EXPECT_DOUBLE_EQ(s.find_clip(id)->telemetry_sync_time.value_or(-1), 120.0);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Auto sync clip");
    ASSERT_TRUE(s.editor.status_notice);
    EXPECT_EQ(s.editor.status_notice->text, "Auto-synced via timestamps \u2014 nudge with [ ] if needed");

    // Takes away the recording time, the one thing this clip could be placed by, so the second
    // attempt has to fail.
    s.document.clip_metadata.clear();
    handlers::sync::auto_sync_clip(s, id);
    finish_auto_sync(s);
    EXPECT_EQ(s.editor.status_notice->text, "Couldn't auto-sync this clip \u2014 try Sync to Map for manual alignment");
    EXPECT_EQ(s.editor.status_notice->kind, NoticeKind::Warning);
    // The failed attempt left the timeline as it was: the update keeps no step for it.
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), 1u);
}

// A 360 recording split into parts: syncing one part by its turns brings the unsynced parts of
// the same recording along by their recording times, never parts of another recording or parts
// that already have a ride time.
TEST(AutoSyncClip, OtherPartsOfA360RecordingFollow) {
    MatcherGuard guard;
    // Answers second 50 without looking at the recording, which is why the null camera rigs below
    // are enough.
    handlers::sync::auto_sync_matchers().match_turns = [](const SharedRecording360&, const auto&, std::optional<double>, double) {
        return std::optional<double>(50.0);
    };
    struct Case {
        int siblings;
        const char* text;
    };
    const Case cases[] = {
        {0, "Synced by matching the camera's turns to your ride"},
        {1, "Synced by matching the camera's turns to your ride, with the recording's other part"},
        {2, "Synced by matching the camera's turns to your ride, with the recording's other 2 parts"},
    };
    for (const auto& c : cases) {
        // An hour of ride, so that each time computed for a part falls inside it and none is
        // refused for its range.
        AppState s = ride_state(3600);
        auto add_360 = [&](const std::string& name, double recorded_after_first) {
            const ClipId id = add_clip(s, name, 300);
            auto* clip = timeline::find_clip(s.document.timeline, id);
            clip->reframe.emplace();
            s.camera.rigs[clip->path] = nullptr;
            // The recordings start at ride second 1000 by their own clocks, while the turns say
            // 50. A part recorded 300 s after the first must therefore land at 50 + 300 = 350;
            // 1300 would mean its own clock was used.
            set_recording(s, id, kRideStart + std::chrono::seconds(1000 + static_cast<int>(recorded_after_first)));
            return id;
        };
        const ClipId first = add_360("VID_20240101_120000_00_001.insv", 0);
        std::vector<ClipId> parts;
        for (int i = 0; i < c.siblings; ++i)
            parts.push_back(add_360("VID_20240101_120000_00_00" + std::to_string(i + 2) + ".insv", 300.0 * (i + 1)));
        // By its recording time it would land at 50 + 900 = 950, inside the ride. It stays
        // unsynced because its name belongs to another recording.
        const ClipId other_recording = add_360("VID_20240101_130000_00_001.insv", 900);
        // A part of the same recording, but with a ride time of its own: it keeps the 7 and is not
        // counted in the notice.
        const ClipId already = add_360("VID_20240101_120000_00_009.insv", 1500);
        timeline::find_clip(s.document.timeline, already)->telemetry_sync_time = 7.0;

        handlers::sync::auto_sync_clip(s, first);
        finish_auto_sync(s);
        EXPECT_DOUBLE_EQ(s.find_clip(first)->telemetry_sync_time.value_or(-1), 50.0) << c.siblings;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const timeline::Clip* part = s.find_clip(parts[i]);
            EXPECT_DOUBLE_EQ(part->telemetry_sync_time.value_or(-1), 50.0 + 300.0 * (i + 1)) << c.siblings;
            EXPECT_DOUBLE_EQ(part->timeline_start, 50.0 + 300.0 * (i + 1)) << c.siblings;
            // A sync time has meaning only against one ride, so the parts that follow must point
            // at the same track as the first.
            EXPECT_EQ(part->telemetry_sync_track_id, s.find_clip(first)->telemetry_sync_track_id);
            EXPECT_EQ(s.document.clip_sync_status[parts[i]], SyncConfidence::High);
        }
        EXPECT_FALSE(s.find_clip(other_recording)->telemetry_sync_time) << c.siblings;
        EXPECT_DOUBLE_EQ(s.find_clip(already)->telemetry_sync_time.value_or(-1), 7.0) << c.siblings;
        ASSERT_TRUE(s.editor.status_notice);
        EXPECT_EQ(s.editor.status_notice->text, c.text);
        EXPECT_EQ(s.editor.status_notice->kind, NoticeKind::Success);
    }
}

TEST(AutoSyncClip, WithoutTelemetryOnlyExplains) {
    AppState s = editor_state();
    const ClipId id = add_clip(s, "a.mp4", 10);
    handlers::sync::auto_sync_clip(s, id);
    finish_auto_sync(s);
    ASSERT_TRUE(s.editor.status_notice);
    EXPECT_EQ(s.editor.status_notice->text, "Import a GPX or FIT file first to enable auto sync");
    // Explaining what is missing changes nothing in the document, so no undo step may appear.
    EXPECT_FALSE(s.lifecycle.undo_manager.can_undo());
}

// The answer of the one run a task starts, matched here as the worker would.
Message matched(Task t) {
    // Runs the job at once on the test's own thread and returns its message without handing it to
    // the update. That gap is where a test can change the state, as if the edit came while the
    // worker matched.
    for (auto& a : t.actions())
        if (a.kind == ui::detail::TaskAction::Kind::Future)
            if (auto m = a.job()) return std::any_cast<Message>(std::move(*m));
    // A fatal ASSERT can't be used in a function that returns a value, so the failure is recorded
    // and the caller gets a message that does nothing.
    ADD_FAILURE() << "no run started";
    return Message::Noop{};
}

bool starts_a_run(const Task& t) {
    return std::any_of(t.actions().begin(), t.actions().end(),
                       [](const auto& a) { return a.kind == ui::detail::TaskAction::Kind::Future; });
}

// The timeline or the ride changed while the worker matched: the answer is not applied, the run
// starts again on what the editor holds then, and that answer is. A change the matching does not
// read lets the answer stand.
TEST(AutoSyncRuns, AnAnswerAfterTheClipsChangedMatchesAgain) {
    struct Case {
        const char* name;
        std::function<void(AppState&, ClipId)> edit;
        bool again;
        double want_a;
        std::optional<double> want_b;  // a clip the edit added
    };
    // The first run matches the clip at second 100. The cases that change the matching's inputs
    // must end on the new values; the moved playhead must not cost a second run.
    const Case cases[] = {
        {"camera time corrected", [](AppState& s, ClipId a) { set_recording(s, a, kRideStart + std::chrono::seconds(200)); },
         true, 200.0, std::nullopt},
        {"clip added",
         [](AppState& s, ClipId) { set_recording(s, add_clip(s, "b.mp4", 10), kRideStart + std::chrono::seconds(300)); }, true,
         100.0, 300.0},
        {"ride replaced",
         [](AppState& s, ClipId) {
             // The new ride starts 50 s earlier and the clip's recording time stays, so the same
             // clip is now at 100 + 50 = 150.
             s.document.track_manager.clear();
             add_ride_track(s, ride(kRideStart - std::chrono::seconds(50), 601));
         },
         true, 150.0, std::nullopt},
        {"playhead moved", [](AppState& s, ClipId) { s.playhead_time = 3.0; }, false, 100.0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppState s = ride_state(601);
        s.preferences.ui.auto_sync_on_import = true;
        const ClipId a = add_clip(s, "a.mp4", 10);
        set_recording(s, a, kRideStart + std::chrono::seconds(100));
        handlers::sync::auto_sync_on_import(s);
        // The matching is done here, before the edit, so the answer holds placements made from the
        // state as it was.
        Message answer = matched(handlers::sync::start_waiting_auto_sync(s));
        EXPECT_FALSE(s.find_clip(a)->telemetry_sync_time);                  // placed only when the answer is taken in
        EXPECT_TRUE(handlers::sync::start_waiting_auto_sync(s).is_none());  // one run at a time
        c.edit(s, a);
        // The update compares the answer with the editor's present state and either applies it or
        // returns the task of a new run.
        Task next = update_dispatch(s, std::move(answer));
        ASSERT_EQ(starts_a_run(next), c.again);
        if (c.again) {
            // The outdated answer leaves no trace, neither its placement nor a notice; both come
            // with the second run.
            EXPECT_FALSE(s.find_clip(a)->telemetry_sync_time);
            EXPECT_FALSE(s.editor.status_notice);
            (void)corvanta::testing::finish_tasks(s, std::move(next));
        }
        EXPECT_DOUBLE_EQ(s.find_clip(a)->telemetry_sync_time.value_or(-1), c.want_a);
        if (c.want_b) {
            // The added clip is the last one on the timeline, since second 300 comes after the
            // first clip's 100.
            EXPECT_DOUBLE_EQ(s.document.timeline.clips.back().telemetry_sync_time.value_or(-1), *c.want_b);
        }
        ASSERT_TRUE(s.editor.status_notice);
        EXPECT_EQ(s.editor.status_notice->text, "Synced to telemetry \u2014 nudge with [ ] if needed");
        EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Auto sync");
        EXPECT_TRUE(s.auto_sync.idle());
    }
}

// An answer of a run that is not the current one places nothing; a matcher that fails ends its
// run with nothing placed, and the next run goes ahead.
TEST(AutoSyncRuns, AStrayOrFailedAnswerPlacesNothing) {
    MatcherGuard guard;
    AppState s = ride_state(601);
    s.preferences.ui.auto_sync_on_import = true;
    const ClipId clip = add_clip(s, "a.mp4", 10);
    // Everything in this answer would pass: a real clip, the ride's own track, a time within the
    // ride. Its run number alone, with no run going, marks it as stray.
    AutoSyncResult stray;
    stray.placements.push_back({clip, 50.0, SyncConfidence::High});
    stray.track = s.document.track_manager.entries.front().id;
    (void)update_dispatch(s, Message::AutoSyncMatched{12345, stray});
    EXPECT_FALSE(s.find_clip(clip)->telemetry_sync_time);

    s.document.embedded_gps_tracks[clip] = ride(kRideStart, 60);
    // The return type is written out because the body only throws; it would otherwise be deduced
    // as void and not fit the matcher.
    handlers::sync::auto_sync_matchers().align_speed = [](const auto&, const auto&, double) -> std::optional<xc::Alignment> {
        throw std::runtime_error("no speed");
    };
    handlers::sync::auto_sync_on_import(s);
    finish_auto_sync(s);
    EXPECT_FALSE(s.find_clip(clip)->telemetry_sync_time);
    // Asked with contains because operator[] would add the entry it looks for. A failed run writes
    // no status at all, not even Unsynced.
    EXPECT_FALSE(s.document.clip_sync_status.contains(clip));
    // One run goes at a time, so a failed run that did not end here would block the request below.
    EXPECT_TRUE(s.auto_sync.idle());

    // A score of 20 lies above both limits, so this run places the clip at 42.
    handlers::sync::auto_sync_matchers().align_speed = [](const auto&, const auto&, double) {
        return std::optional<xc::Alignment>(xc::Alignment{42.0, 20.0});
    };
    handlers::sync::auto_sync_on_import(s);
    finish_auto_sync(s);
    EXPECT_DOUBLE_EQ(s.find_clip(clip)->telemetry_sync_time.value_or(-1), 42.0);
}

TEST(PlacePlayheadInClip, KeepsTheSameMomentOfTheClip) {
    AppState s = ride_state(601);
    add_clip(s, "a.mp4", 10);
    const ClipId b = add_clip(s, "b.mp4", 10);
    add_clip(s, "c.mp4", 10);
    const timeline::Clip* clip = s.find_clip(b);
    // The offset is held within the clip, which is 10 s long: 4 stays as it is, -3 goes to the
    // clip's start and 25 to its end, never into a neighbouring clip.
    const struct {
        double offset, want;
    } cases[] = {{4.0, clip->timeline_start + 4.0}, {-3.0, clip->timeline_start}, {25.0, clip->end()}};
    for (const auto& c : cases) {
        handlers::sync::place_playhead_in_clip(s, b, c.offset);
        EXPECT_DOUBLE_EQ(s.playhead_time, c.want) << c.offset;
    }
}

}  // namespace
}  // namespace corvanta::app
