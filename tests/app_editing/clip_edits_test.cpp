// Clip edits on the timeline: each is one undo step and keeps the user's In/Out range.
#include <fmt/format.h>

#include "app/handlers/refresh.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/timeline_edits.h"
#include "app/handlers/undo.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "app/views/drawers/drawers.h"
#include "common/import_ride.h"
#include "editing_fixture.h"
#include "ui/testing/harness.h"

namespace corvanta::app {
namespace {

using namespace editing_testing;
using T = TimelineMessage;
using ClipEdits = ThreeClips;

// The fixture's timeline holds three clips of 10 s, so it is 30 s long before each edit. A case
// names the range set before the edit, the range expected after it and the new length. Ranges are
// plain timeline seconds and do not travel with a clip: 5..8 lies in the first clip, yet stays
// 5..8 when that clip moves to the end.
TEST_F(ClipEdits, EveryClipEditKeepsTheUsersInOut) {
    struct Case {
        const char* label;
        std::function<void(ClipEdits&)> edit;
        double duration;
        std::pair<double, double> range, kept;
    };
    // The second clip spans 10 to 20, so 15 cuts it in half and the total stays 30.
    const auto split = [](ClipEdits& t) {
        t.s.playhead_time = 15;
        send(t.s, T::SplitAtPlayhead{});
    };
    // A drop with false as its first value goes by time. The third clip lands at 40 and ends at
    // 50, and the gap before it counts towards the length.
    const auto move_later = [](ClipEdits& t) { send(t.s, T::ClipDropped{false, 0, t.id(2), 40}); };
    // Removing the middle clip closes the gap, which gives 20 s and not 30 with a hole.
    const auto remove_middle = [](ClipEdits& t) { send(t.s, T::RemoveClip{t.id(1)}); };
    const std::vector<Case> cases = {
        {"Split Clip", split, 30, {5, 8}, {5, 8}},
        {"Move Clip",
         [](ClipEdits& t) {
             // With true as its first value the drop goes by position: the first clip takes index
             // 2 and the others close up, so the time of 0 plays no part and the length stays 30.
             send(t.s, T::ClipDropped{true, 2, t.id(0), 0});
         },
         30,
         {5, 8},
         {5, 8}},
        {"Move Clip", move_later, 50, {5, 8}, {5, 8}},
        {"Remove Clip", remove_middle, 20, {5, 8}, {5, 8}},
        // A range over the whole timeline spans the new one.
        {"Move Clip", move_later, 50, {0, 30}, {0, 50}},
        {"Remove Clip", remove_middle, 20, {0, 30}, {0, 20}},
        // The part of the range past the new end goes; nothing left of it gives the whole timeline.
        {"Remove Clip", remove_middle, 20, {5, 28}, {5, 20}},
        {"Remove Clip", remove_middle, 20, {22, 28}, {0, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}..{}", c.label, c.range.first, c.range.second));
        // Every case starts from a new state with the three clips loaded again, otherwise a
        // removal would shorten the timeline of the next case. The history is cleared after that,
        // so the depth checked below counts from the edit alone.
        s = editor_state(opener);
        SetUp();
        s.lifecycle.undo_manager.clear();
        // Setting the range must leave no undo step of its own, or the depth below would be 2.
        handlers::set_in_out(s, c.range.first, c.range.second);
        c.edit(*this);
        EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), c.label);
        EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), 1u);
        EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.export_start, c.kept.first);
        EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.export_end, c.kept.second);
        EXPECT_DOUBLE_EQ(s.duration_seconds, c.duration);
        // The canvas keeps its own rows, which have to be rebuilt with the clips: four after a
        // split, two after a removal.
        EXPECT_EQ(s.editor.timeline_canvas.clip_rows.size(), s.document.timeline.clips.size());
    }
}

TEST_F(ClipEdits, SplitAtThePlayheadShowsTheNoticeAndUndoes) {
    s.playhead_time = 15;
    send(s, T::SplitAtPlayhead{});
    // The halves sit at indices 1 and 2, covering 10..15 and 15..20, and the old third clip moves
    // on to index 3.
    ASSERT_EQ(s.document.timeline.clips.size(), 4u);
    EXPECT_DOUBLE_EQ(s.document.timeline.clips[1].duration, 5);
    EXPECT_DOUBLE_EQ(s.document.timeline.clips[2].timeline_start, 15);
    ASSERT_TRUE(s.editor.status_notice);
    EXPECT_EQ(s.editor.status_notice->text, "Clip split");
    update_dispatch(s, Message::Undo{});
    EXPECT_EQ(s.document.timeline.clips.size(), 3u);
}

TEST_F(ClipEdits, SplitAtAClipStartOrPastTheEndSplitsNothingAndLeavesNoStep) {
    s.lifecycle.undo_manager.clear();
    // 10 is the border between the first two clips, where a cut would leave a piece without
    // length. 31 is one second past the end, where there is no clip to cut.
    for (double at : {10.0, 31.0}) {
        s.playhead_time = at;
        send(s, T::SplitAtPlayhead{});
        EXPECT_EQ(s.document.timeline.clips.size(), 3u) << at;
        EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), 0u) << at;
        // Another notice may be showing here; only the one that reports success is ruled out.
        EXPECT_FALSE(s.editor.status_notice && s.editor.status_notice->text == "Clip split") << at;
    }
}

TEST_F(ClipEdits, AWholeClipDragIsOneMoveClipStep) {
    s.lifecycle.undo_manager.clear();
    const ClipId a = id(0);
    send(s, T::ClipDragged{false, 0, a, 30.0, false});
    // Five drops follow one drag, at 30, 31, 32, 33 and 34. They all fold into the same undo step,
    // and the last one decides the place.
    for (int i = 0; i < 5; ++i) send(s, T::ClipDropped{false, 0, a, 30.0 + i});
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), 1u);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Move Clip");
    // The list is kept in timeline order, so the clip that was first is now last.
    EXPECT_EQ(s.document.timeline.clips.back().filename, "a.mp4");
    EXPECT_DOUBLE_EQ(s.document.timeline.clips.back().timeline_start, 34);
    update_dispatch(s, Message::Undo{});
    EXPECT_EQ(s.document.timeline.clips.front().filename, "a.mp4");
    // One undo goes back to the layout before the drag, not to the drop at 33.
    EXPECT_DOUBLE_EQ(s.document.timeline.clips.back().end(), 30);
}

TEST_F(ClipEdits, ReorderKeepsThePreviewFrameWhereItWas) {
    // The active clip is the first; its player stands 4 s in.
    ASSERT_EQ(s.document.active_clip, id(0));
    (void)s.playback.player->seek(4);
    // Only the player was moved to 4 s, so the new playhead has to come from the player's
    // position. The clip's start goes from 0 to 20, and the same frame is then at 20 + 4 = 24.
    send(s, T::ClipDropped{true, 2, id(0), 0});
    EXPECT_DOUBLE_EQ(s.document.timeline.clips.back().timeline_start, 20);
    EXPECT_DOUBLE_EQ(s.playhead_time, 24);
}

TEST_F(ClipEdits, RemovingAsksFirstThenIsOneUndoStep) {
    const ClipId b = id(1);
    send(s, T::AskRemoveClip{b});
    ASSERT_TRUE(s.editor.pending_clip_removal);
    EXPECT_EQ(s.editor.pending_clip_removal->filename, "b.mp4");
    // The question names the clip.
    auto dialog = views::remove_clip_dialog(s);
    ui::testing::ViewHarness harness(dialog, {1400, 900});
    EXPECT_TRUE(harness.exists("Remove \"b.mp4\" from the timeline?"));
    // The harness hands back the messages of the click without applying them, so the question is
    // still open for the cancel that follows.
    const auto confirm = harness.click<Message>("Remove");
    ASSERT_EQ(confirm.size(), 1u);
    EXPECT_TRUE(holds<Message::Timeline>(confirm[0]));

    send(s, T::CancelRemoveClip{});
    EXPECT_FALSE(s.editor.pending_clip_removal);
    EXPECT_EQ(s.document.timeline.clips.size(), 3u);

    // From here the count covers a question that is confirmed. Asking adds no step, so the two
    // messages together leave a depth of 1.
    s.lifecycle.undo_manager.clear();
    const auto active = s.document.active_clip;
    // 3 s lies in the first clip, ahead of the removed one, so closing the gap must not shift it.
    s.playhead_time = 3;
    send(s, T::AskRemoveClip{b});
    send(s, T::RemoveClip{b});
    EXPECT_FALSE(s.editor.pending_clip_removal);
    EXPECT_EQ(s.document.timeline.clips.size(), 2u);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), 1u);
    // Another clip than the active one: the preview stays.
    EXPECT_EQ(s.document.active_clip, active);
    EXPECT_DOUBLE_EQ(s.playhead_time, 3);
    update_dispatch(s, Message::Undo{});
    // Undo puts the clip back in its old place between the other two, not at the end.
    EXPECT_EQ(clip_order(s).at(1), b);
}

TEST_F(ClipEdits, RemovingTheActiveClipOpensTheFirstRemaining) {
    // The opener has already served the fixture's clips, so only the difference from this count
    // matters.
    const int opened = opener->opened;
    s.playhead_time = 4;
    send(s, T::RemoveClip{id(0)});
    ASSERT_EQ(s.document.timeline.clips.size(), 2u);
    // id looks the clip up by its present index, so id(0) now means the clip that was second
    // before the removal.
    EXPECT_EQ(s.document.active_clip, id(0));
    EXPECT_DOUBLE_EQ(s.playhead_time, 0);
    // The first remaining clip, and the one after it ahead of time.
    EXPECT_EQ(opener->opened, opened + 2);
    EXPECT_EQ(s.playback.next_player_clip, id(1));
    // A player is open again, so playback is paused; it counts as stopped only once no clip is
    // left.
    EXPECT_EQ(s.playback.state, PlaybackState::Paused);
}

TEST_F(ClipEdits, RemovingEveryClipKeepsATimelineAsLongAsTheTelemetry) {
    corvanta::testing::import_ride(s, make_gpx("remove.gpx", 90));
    // id(0) is read anew on each pass, so this removes whichever clip is first at that moment
    // until none is left.
    for (int i = 0; i < 3; ++i) send(s, T::RemoveClip{id(0)});
    EXPECT_TRUE(s.document.timeline.clips.empty());
    EXPECT_FALSE(s.document.active_clip);
    EXPECT_FALSE(s.playback.player);
    EXPECT_EQ(s.playback.state, PlaybackState::Stopped);
    // With the clips gone the telemetry alone sets the length, and the export range follows it.
    EXPECT_NEAR(s.duration_seconds, 89, 1e-9);
    EXPECT_NEAR(s.editor.timeline_canvas.export_end, 89, 1e-9);
}

TEST_F(ClipEdits, FlipAllSetsEveryClipThenClearsThem) {
    // Flipping one clip first gives a mixed state. If the command for all merely inverted each
    // clip, this one would come out unflipped.
    send(s, T::FlipHorizontal{id(1)});
    EXPECT_TRUE(s.document.timeline.clips[1].flip_horizontal);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Flip Horizontal");
    send(s, T::FlipAllHorizontal{});
    for (const auto& c : s.document.timeline.clips) EXPECT_TRUE(c.flip_horizontal);
    // Now that every clip is flipped, the same command clears them all.
    send(s, T::FlipAllHorizontal{});
    for (const auto& c : s.document.timeline.clips) EXPECT_FALSE(c.flip_horizontal);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Flip All Horizontal");
    send(s, T::FlipAllVertical{});
    for (const auto& c : s.document.timeline.clips) EXPECT_TRUE(c.flip_vertical);
    // The command is a single step for all three clips, so one undo clears the vertical flip
    // everywhere.
    update_dispatch(s, Message::Undo{});
    for (const auto& c : s.document.timeline.clips) EXPECT_FALSE(c.flip_vertical);
}

TEST_F(ClipEdits, ReplacingKeepsTheStartInsideTheNewFileAndNeverRunsPastItsEnd) {
    struct Case {
        std::optional<double> source_in;
        double new_length;
        // An empty value means the clip plays from the beginning of its file.
        std::optional<double> kept_in;
        double duration;
    };
    // The length is what remains after the start: 6 - 2 = 4 s in the second case, and the full 6 s
    // where no start is kept.
    const Case cases[] = {
        {std::nullopt, 6, std::nullopt, 6},
        {2.0, 6, 2.0, 4},
        {8.0, 6, std::nullopt, 6},  // the old start lies past the new file's end
    };
    for (const auto& c : cases) {
        // All cases replace the same clip in turn, so its start is set again each time and nothing
        // carries over from the case before.
        s.document.timeline.clips[1].source_in = c.source_in;
        s.document.timeline.clips[1].flip_vertical = true;
        opener->duration = c.new_length;
        handlers::timeline::clips::apply_replacement_clip(s, make_clip("new.mp4", 1), id(1));
        const auto& clip = s.document.timeline.clips[1];
        EXPECT_EQ(clip.filename, "new.mp4");
        EXPECT_EQ(clip.source_in, c.kept_in);
        EXPECT_DOUBLE_EQ(clip.duration, c.duration);
        EXPECT_TRUE(clip.flip_vertical);  // the clip's settings stay with the new file
        // The third clip closes up to the shorter one: with a length of 4 s it starts at 14
        // instead of 20.
        EXPECT_DOUBLE_EQ(s.document.timeline.clips[2].timeline_start, 10 + c.duration);
    }
}

TEST_F(ClipEdits, AReplacementThatCannotBeOpenedKeepsTheClipAndSaysSo) {
    // This is a copy, so it still holds the old timeline after the calls below and can be compared
    // with it.
    const auto before = s.document.timeline;
    handlers::timeline::clips::apply_replacement_clip(s, Path("/nowhere/broken.mp4"), id(0));
    EXPECT_EQ(s.document.timeline, before);
    ASSERT_TRUE(s.editor.status_notice);
    EXPECT_EQ(s.editor.status_notice->kind, NoticeKind::Error);
    // A cancelled dialog changes nothing and says nothing.
    s.editor.status_notice.reset();
    handlers::timeline::clips::apply_replacement_clip(s, std::nullopt, id(0));
    EXPECT_EQ(s.document.timeline, before);
    EXPECT_FALSE(s.editor.status_notice);
}

// The step is taken when the chosen file opens: asking, a cancel or a file that is no video
// leaves nothing to undo.
TEST_F(ClipEdits, AReplacementIsOneStepTakenWhenTheFileOpens) {
    s.lifecycle.undo_manager.clear();
    s.playback.state = PlaybackState::Playing;
    // The request pauses playback but takes no step yet. The test does not run the returned task;
    // it passes each possible answer to apply_replacement_clip itself.
    auto task = handlers::timeline::clips::request_replace_clip(s, id(0));
    EXPECT_EQ(s.playback.state, PlaybackState::Paused);
    EXPECT_FALSE(s.lifecycle.undo_manager.can_undo());
    handlers::timeline::clips::apply_replacement_clip(s, std::nullopt, id(0));
    handlers::timeline::clips::apply_replacement_clip(s, Path("/nowhere/broken.mp4"), id(0));
    EXPECT_FALSE(s.lifecycle.undo_manager.can_undo());
    handlers::timeline::clips::apply_replacement_clip(s, make_clip("new.mp4", 1), id(0));
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Replace Clip");
}

}  // namespace
}  // namespace corvanta::app
