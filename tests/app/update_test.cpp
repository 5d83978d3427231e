/*
 * Checks what update_dispatch does around the handler of a message: which messages leave a
 * continuous edit open, what the first message to a state sets up, which task comes back at the
 * end and how a close request is answered. The tests build a state from preferences, send messages
 * through update_dispatch and read the fields it changed; the keep table is checked directly
 * through keeps_continuous_edit. settled_state marks the menu as installed so that the
 * first-message set-up is skipped, while the FirstMessage fixture leaves that flag off to exercise
 * it. That set-up touches shared menu slots and the preferences file, so the fixture clears both
 * before a test.
 */
#include "app/update.h"

#include <fstream>
#include <gtest/gtest.h>
#include <utility>

#include "app/message/style_message.h"
#include "app/state/app_shell_state.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "every_message.h"
#include "menu/native_menu.h"
#include "preferences/preferences_file.h"
#include "test_env.h"

namespace corvanta::app {
namespace {

// A state as boot makes it from `prefs`, with the first-message set-up already done.
AppState settled_state(preferences::AppPreferences prefs = {}) {
    AppState s = state::defaults::build_initial_state_from(std::move(prefs), false);
    // update_dispatch takes this flag as the sign that its set-up has run. Left false, the next
    // message would run it and could open the legal or what's-new dialog, start the welcome tour
    // or write preferences in the middle of an unrelated check.
    s.shell.native_menu_installed = true;
    return s;
}

// The decision depends on the payload as well as the message type, so a new message or shot edit
// needs a row of its own. Within EditSelectedShot, for example, Rename, Zoom and Tilt keep the
// flag while ChangeLens and DeleteShot clear it.
TEST(ContinuousEdit, KeepTableKeepsTheFlagEverythingElseClearsIt) {
    const std::pair<const char*, Message> keep[] = {
        {"Noop", Message::Noop{}},
        {"video frame tick", Message::Playback{PlaybackMessage::VideoFrameTick{}}},
        {"export poll", Message::Export{ExportMessage::PollProgress{}}},
        {"strava tick", Message::Strava{StravaMessage::Tick{}}},
        {"autosave tick", Message::Project{ProjectMessage::AutosaveTick{}}},
        {"list drag", Message::Sidebar{SidebarMessage::UpdateListDrag{1, 2}}},
        {"list viewport", Message::Sidebar{SidebarMessage::ListViewportChanged{}}},
        {"list autoscroll", Message::Sidebar{SidebarMessage::ListAutoscrollTick{}}},
        {"tile tick", Message::TileMapTick{}},
        {"updater poll", Message::Updater{UpdaterMessage::Poll{}}},
        {"camera pointer", Message::Camera{CameraMessage::PointerMoved{}}},
        {"camera wheel", Message::Camera{CameraMessage::Wheel{}}},
        {"camera base zoom", Message::Camera{CameraMessage::SetBaseZoom{}}},
        {"shot rename", Message::Camera{CameraMessage::EditSelectedShot{ShotEdit::Rename{"a"}}}},
        {"shot zoom", Message::Camera{CameraMessage::EditSelectedShot{ShotEdit::Zoom{}}}},
        {"shot tilt", Message::Camera{CameraMessage::EditSelectedShot{ShotEdit::Tilt{}}}},
        {"animation tick", Message::AnimationTick{}},
        {"canvas move", Message::Canvas{CanvasMessage::MoveOverlay{}}},
        {"canvas resize", Message::Canvas{CanvasMessage::ResizeOverlay{}}},
        {"canvas clip move", Message::Canvas{CanvasMessage::MoveAnimationClip{}}},
        {"canvas clip resize", Message::Canvas{CanvasMessage::ResizeAnimationClip{}}},
        {"timeline offset", Message::Timeline{TimelineMessage::SetLegacyTelemetryOffset{}}},
        {"timeline export range", Message::Timeline{TimelineMessage::SetExportRange{}}},
        {"timeline telemetry trim", Message::Timeline{TimelineMessage::SetTelemetryTrim{}}},
        {"timeline clip dragged", Message::Timeline{TimelineMessage::ClipDragged{}}},
        {"timeline clip dropped", Message::Timeline{TimelineMessage::ClipDropped{}}},
        {"timeline bar dragged", Message::Timeline{TimelineMessage::OverlayBarDragged{}}},
        {"timeline timing", Message::Timeline{TimelineMessage::SetOverlayTiming{}}},
        {"timeline bar resized", Message::Timeline{TimelineMessage::OverlayBarResized{}}},
        {"timeline animation dragged", Message::Timeline{TimelineMessage::AnimationClipDragged{}}},
        {"timeline animation moved", Message::Timeline{TimelineMessage::MoveAnimationClip{}}},
        {"timeline track offset", Message::Timeline{TimelineMessage::SetTrackOffset{}}},
        {"timeline trim track", Message::Timeline{TimelineMessage::TrimTrack{}}},
        {"fill opacity settled", StyleMessage::GaugeFillOpacitySettled{}},
        {"effect intensity settled", StyleMessage::GaugeEffectIntensitySettled{}},
        {"menu event", Message::MenuEvent{"edit.undo"}},
        {"close request", Message::CloseRequested{1}},
        {"notice expired", Message::NoticeExpired{}},
        {"window resized", Message::WindowResized{800, 600}},
    };
    for (const auto& [name, m] : keep) EXPECT_TRUE(keeps_continuous_edit(m)) << name;

    // Several rows are close relatives of kept ones: SetLegacyTelemetryOffset keeps the flag in
    // its default form but clears it with {1.0, true}, and GaugeFillOpacitySettled keeps it while
    // ChangeGaugeFillOpacity does not.
    const std::pair<const char*, Message> clear[] = {
        {"telemetry-only tick", Message::Playback{PlaybackMessage::TelemetryPlaybackTick{}}},
        {"toggle playback", Message::Playback{PlaybackMessage::TogglePlayback{}}},
        {"export start", Message::Export{ExportMessage::StartExport{}}},
        {"strava connect", Message::Strava{StravaMessage::Connect{}}},
        {"save", Message::Project{ProjectMessage::SaveProject{}}},
        {"list drop", Message::Sidebar{SidebarMessage::DropListDrag{}}},
        {"updater check", Message::Updater{UpdaterMessage::CheckForUpdates{}}},
        {"camera press", Message::Camera{CameraMessage::PointerPressed{}}},
        {"shot lens", Message::Camera{CameraMessage::EditSelectedShot{ShotEdit::ChangeLens{}}}},
        {"shot delete", Message::Camera{CameraMessage::EditSelectedShot{ShotEdit::DeleteShot{}}}},
        {"canvas select", Message::Canvas{CanvasMessage::SelectOverlay{}}},
        {"slider released", Message::Canvas{CanvasMessage::SliderReleased{}}},
        {"offset nudge", Message::Timeline{TimelineMessage::SetLegacyTelemetryOffset{1.0, true}}},
        {"timeline lane key drag", Message::Timeline{TimelineMessage::Camera{CameraLaneMessage::KeyRetimed{}}}},
        {"timeline scrub", Message::Timeline{TimelineMessage::ScrubTo{}}},
        {"refresh tick", Message::RefreshTick{}},
        {"undo", Message::Undo{}},
        {"fill opacity", StyleMessage::ChangeGaugeFillOpacity{}},
        {"dismiss notice", Message::DismissNotice{}},
    };
    // The row name is streamed because a failed expectation inside a loop would otherwise not tell
    // which message was judged wrongly.
    for (const auto& [name, m] : clear) EXPECT_FALSE(keeps_continuous_edit(m)) << name;
}

// Timer ticks arrive while a slider is still being dragged. If one of them cleared the flag, the
// drag would look finished and its next change could count as a new undo step, so three background
// messages are sent before the one that must clear it.
TEST(ContinuousEdit, UpdateClearsTheFlagOnlyForOtherMessages) {
    AppState s = settled_state();
    s.lifecycle.continuous_edit_snapshot_taken = true;  // a slider pushed its one snapshot
    update_dispatch(s, Message::AnimationTick{});
    update_dispatch(s, Message::Noop{});
    update_dispatch(s, Message::Strava{StravaMessage::Tick{}});
    EXPECT_TRUE(s.lifecycle.continuous_edit_snapshot_taken);
    update_dispatch(s, StyleMessage::Toggle{StyleToggle::ToggleClockFormat});  // a click on another control
    EXPECT_FALSE(s.lifecycle.continuous_edit_snapshot_taken);
}

// The menu slots outlive a single test, so they are reset on both sides: a menu left by an earlier
// test cannot satisfy the checks here, and none is left for a later one. Removing the preferences
// file lets a test take its existence afterwards as proof that the message wrote it.
class FirstMessage : public ::testing::Test {
protected:
    void SetUp() override {
        testing::test_home();
        menu::reset_menu_slots_for_test();
        auto path = preferences::preferences_path();
        // A fatal failure returns from SetUp and makes GoogleTest skip the test body, so an empty
        // path is neither dereferenced nor used in the removal below.
        ASSERT_TRUE(path);
        path_ = *path;
        std::filesystem::remove(path_);
    }
    void TearDown() override { menu::reset_menu_slots_for_test(); }
    std::filesystem::path path_;
};

// Agreement version "1.0" counts as the current one; the rows below show that "1.1" opens the
// legal dialog again. last_seen_version stays unset, which the set-up treats as a first run and
// answers by writing the file, so callers that don't want that must fill it in.
preferences::AppPreferences accepted_prefs() {
    preferences::AppPreferences p;
    p.legal.accepted = true;
    p.legal.accepted_version = "1.0";
    return p;
}

TEST_F(FirstMessage, RunsOnceWhateverTheMessageAndInstallsTheMenu) {
    AppState s = state::defaults::build_initial_state_from(accepted_prefs(), false);
    // Equal to the running version, so the set-up has neither news to show nor a version to
    // record. The check below that no preferences file exists depends on this.
    s.preferences.last_seen_version = "1.7.12";
    s.lifecycle.continuous_edit_snapshot_taken = true;
    update_dispatch(s, Message::AnimationTick{});  // a timer tick first
    EXPECT_TRUE(s.shell.native_menu_installed);
    // AnimationTick is in the keep table, so a flag that is still set shows that the set-up itself
    // does not end a continuous edit either.
    EXPECT_TRUE(s.lifecycle.continuous_edit_snapshot_taken);
    ASSERT_NE(menu::menu_record(), nullptr);
    ASSERT_NE(menu::installed_menu(), nullptr);
    EXPECT_NE(s.shell.system_font_families, nullptr);
    EXPECT_FALSE(s.shell.show_legal_dialog);
    EXPECT_FALSE(s.shell.show_whats_new);
    EXPECT_FALSE(std::filesystem::exists(path_));

    // Emptying the font list makes a second run visible: the set-up fills it, so it stays null
    // only if the next message skips that work.
    s.shell.system_font_families.reset();
    update_dispatch(s, Message::Noop{});
    EXPECT_EQ(s.shell.system_font_families, nullptr);  // not a second time
}

// An unset last version is recorded silently and written to disk; a different one opens the
// what's-new dialog and is left as it was; an equal one does nothing. Versions are compared as
// plain text, so "1.7.12 " with its trailing space counts as different. The legal dialog opens
// when the agreement was not accepted or when another version of it was.
TEST_F(FirstMessage, LegalAndVersionRows) {
    struct Row {
        const char* name;
        bool accepted;
        std::string accepted_version;
        std::optional<std::string> last_seen;
        bool legal_dialog, whats_new, file_written;
    };
    const Row rows[] = {
        {"first run ever", true, "1.0", std::nullopt, false, false, true},
        {"older version seen", true, "1.0", "1.7.11", false, true, false},
        {"same version seen", true, "1.0", "1.7.12", false, false, false},
        {"version text differs only in form", true, "1.0", "1.7.12 ", false, true, false},
        {"accepted another agreement", true, "1.1", "1.7.12", true, false, false},
        {"never accepted", false, "1.0", "1.7.12", true, false, false},
    };
    for (const auto& r : rows) {
        // The first row writes the file, so without this removal the rows after it would find it
        // and fail their file_written check.
        std::filesystem::remove(path_);
        preferences::AppPreferences p;
        p.legal.accepted = r.accepted;
        p.legal.accepted_version = r.accepted_version;
        p.last_seen_version = r.last_seen;
        AppState s = state::defaults::build_initial_state_from(p, false);
        update_dispatch(s, Message::Noop{});
        EXPECT_EQ(s.shell.show_legal_dialog, r.legal_dialog) << r.name;
        EXPECT_EQ(s.shell.show_whats_new, r.whats_new) << r.name;
        EXPECT_EQ(s.shell.whats_new_version.has_value(), r.whats_new) << r.name;
        EXPECT_EQ(std::filesystem::exists(path_), r.file_written) << r.name;
        // Only the unset row changes here, from nothing to "1.7.12". The "1.7.11" row must still
        // hold "1.7.11" while its dialog is open, so showing the news does not by itself mark the
        // version as seen.
        EXPECT_EQ(s.preferences.last_seen_version.value_or(""), r.last_seen.value_or("1.7.12")) << r.name;
        if (r.file_written) {
            // Reading the file back proves that the version reached the disk and not just the
            // preferences held in the state.
            auto reread = preferences::load_preferences();
            ASSERT_TRUE(reread) << r.name;
            EXPECT_EQ(reread->last_seen_version, "1.7.12") << r.name;
        }
    }
}

TEST_F(FirstMessage, WelcomeTourStartsOnlyWithoutLegalDialogAndWhenNotCompleted) {
    struct Row {
        const char* name;
        std::string legal_version;
        bool completed;
        bool started;
    };
    const Row rows[] = {
        {"fresh install", "1.0", false, true},
        {"terms to accept first", "1.1", false, false},
        {"already completed", "1.0", true, false},
    };
    for (const auto& r : rows) {
        auto p = accepted_prefs();
        p.legal.accepted_version = r.legal_version;
        p.ui.welcome_tour_completed = r.completed;
        // Matches the running version, so the what's-new dialog stays out of the way and the rows
        // differ only in the agreement version and the completed mark.
        p.last_seen_version = "1.7.12";
        AppState s = state::defaults::build_initial_state_from(p, false);
        // The welcome steps are registered by the onboarding work; one step is enough here.
        s.editor.tour_manager.register_tour("welcome", {ui::TourStep{"Welcome", "text", std::nullopt}});
        update_dispatch(s, Message::Noop{});
        EXPECT_EQ(s.editor.tour_manager.active_tour() == "welcome", r.started) << r.name;
    }
}

// While the current tour step names an anchor whose bounds are unknown, an ordinary message
// returns a task to measure it. Storing the bounds ends that, and a window resize drops them,
// since the layout may have moved, so the next message asks again.
TEST(CommonEnding, AnchorTaskWaitsForTheMeasurementAndUndoSkipsIt) {
    AppState s = settled_state();
    s.editor.tour_manager.register_tour("editor", {ui::TourStep{"Timeline", "text", std::string("tour_timeline")}});
    s.editor.tour_manager.start("editor");
    // Undo is sent while the bounds are still missing. Sent after the measurement it would return
    // no task in any case, and the check would not show that Undo skips this ending.
    EXPECT_TRUE(update_dispatch(s, Message::Undo{}).is_none());
    EXPECT_FALSE(update_dispatch(s, Message::Noop{}).is_none());  // the anchor task
    s.editor.tour_manager.set_anchor_bounds(ui::Rect{1, 2, 3, 4});
    EXPECT_TRUE(update_dispatch(s, Message::Noop{}).is_none());
    update_dispatch(s, Message::WindowResized{1000, 700});  // forgets the measurement
    EXPECT_EQ(s.shell.window_width, 1000);
    EXPECT_FALSE(update_dispatch(s, Message::Noop{}).is_none());
}

// With nothing unsaved the answer is a single CloseWindow action. With unsaved changes no task is
// returned; the dialog opens and window id 7 is kept in pending_close_window, so that the close
// can still be carried out once the user has chosen.
TEST(CloseRequest, ClosesWhenSavedAndAsksWhenNot) {
    testing::test_home();
    AppState s = settled_state();
    Task t = update_dispatch(s, Message::CloseRequested{7});
    ASSERT_EQ(t.actions().size(), 1u);
    EXPECT_EQ(t.actions().front().kind, ui::detail::TaskAction::Kind::CloseWindow);

    // The mark is set by hand and the document is untouched, so the second answer rests on this
    // flag alone.
    s.lifecycle.has_unsaved_changes = true;
    EXPECT_TRUE(update_dispatch(s, Message::CloseRequested{7}).is_none());
    EXPECT_TRUE(s.lifecycle.show_unsaved_dialog);
    EXPECT_EQ(s.lifecycle.pending_close_window, 7u);
}

}  // namespace
}  // namespace corvanta::app
