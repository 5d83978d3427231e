/*
 * Sets up AppState values, asks build_subscriptions which event sources they call for, and checks
 * the answer. describe_set() turns the recipes into strings, with a timer's period included, so
 * the tables can look for a single entry with has(). The job tests walk one state through its
 * stages and compare stream keys with each other, not with fixed text. The last tests feed pointer
 * and key events to the mapping functions and the keyboard recipe and check the messages that come
 * out. A set returned by build_subscriptions must stay alive for as long as its recipes are used.
 */
#include "app/subscriptions.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <string>

#include "app/state/app_shell_state.h"
#include "app/state/camera_edit_state.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/strava_session_state.h"
#include "common/scripted_player.h"
#include "menu/native_menu.h"
#include "message_access.h"
#include "panoweld/rig/rig.h"

namespace corvanta::app {
namespace {

using namespace std::chrono_literals;
using Kind = ui::detail::SubRecipe::Kind;

// Each call builds a separate state, so changes made for one table row cannot leak into the next.
AppState fresh() { return state::defaults::build_initial_state_from({}, false); }

// "timer:autosave@30000", "keyboard:shortcuts", "close", ... in the order built.
std::vector<std::string> describe_set(const AppState& s) {
    std::vector<std::string> out;
    // Keep the set alive: recipes() refers into it.
    const auto subs = subscriptions::build_subscriptions(s);
    // The build order is kept, which lets the fresh-state test compare the whole list and not just
    // its members.
    for (const auto& r : subs.recipes()) {
        switch (r.kind) {
            case Kind::Timer:
                // The period is cut to whole milliseconds, so 16.7 ms would read 16. Since it is
                // part of the text, an expected entry pins both the timer's name and its speed.
                out.push_back("timer:" + r.key + "@" +
                              std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(r.period).count()));
                break;
            case Kind::Keyboard: out.push_back("keyboard:" + r.key); break;
            case Kind::Events: out.push_back("events:" + r.key); break;
            case Kind::CloseRequest: out.push_back("close"); break;
            case Kind::Resize: out.push_back("resize"); break;
            case Kind::Frames: out.push_back("frames"); break;
            // Every stream gives the same text, so these entries can be counted but not told
            // apart; job_keys() is there for that.
            case Kind::Stream: out.push_back("job"); break;
        }
    }
    return out;
}

// Compares the whole entry, so a timer with the right name but another period does not match.
bool has(const std::vector<std::string>& set, const std::string& entry) {
    return std::find(set.begin(), set.end(), entry) != set.end();
}

// An exact comparison: a timer, frame source or job that turned up in an untouched state would
// fail here, as would a change of order.
TEST(Subscriptions, FreshStateHasOnlyTheAlwaysOnSources) {
    EXPECT_EQ(describe_set(fresh()), (std::vector<std::string>{"keyboard:shortcuts", "events:dropped_videos",
                                                               "events:dropped_ride", "close", "resize"}));
}

TEST(Subscriptions, MenuPollRunsOnlyWhileMenuEventsWait) {
    // The menu queue is shared by the whole process, so events left by earlier tests are taken out
    // first.
    while (menu::try_next_menu_event()) {}
    const AppState s = fresh();
    menu::post_menu_event("menu.save");
    // Held in a variable because poll below refers to a recipe inside it. The describe_set() call
    // on the next line builds a set of its own and leaves the event queued.
    auto set = subscriptions::build_subscriptions(s);
    ASSERT_TRUE(has(describe_set(s), "timer:menu_poll@100"));
    // Relies on the menu poll being built ahead of the always-on sources.
    const auto& poll = set.recipes().front();
    // Does by hand what a running timer would: tick() yields a value and map, when there is one,
    // converts it. any_cast by value throws if the result is not a Message. This step also takes
    // the posted event off the queue, which is what the last check depends on.
    Message first = std::any_cast<Message>(poll.map ? poll.map(poll.tick()) : poll.tick());
    EXPECT_EQ(get_alt<Message::MenuEvent>(first).item_id, "menu.save");
    EXPECT_FALSE(has(describe_set(s), "timer:menu_poll@100"));  // drained: the idle window sleeps again
}

// Each row changes a fresh state in one way and asks whether a single entry is present; other
// entries in the set are ignored.
TEST(Subscriptions, ConditionalSourcesTable) {
    struct Row {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Several of them
        // join assignments with the comma operator to stay one statement.
        void (*setup)(AppState&);
        const char* entry;
        bool present;
    };
    // Autosave needs unsaved changes and no export that is running or paused; a completed export
    // lets it return. The export poll covers running and paused alike but not a failed run. Rows
    // of the same source with different periods show the rate being chosen: a paused player is
    // polled every 100 ms, an HD one that plays every 16 ms, and the 5760-wide clip every 33 ms.
    const Row rows[] = {
        {"unsaved, no export", [](AppState& s) { s.lifecycle.has_unsaved_changes = true; }, "timer:autosave@30000", true},
        {"unsaved, export running",
         [](AppState& s) { s.lifecycle.has_unsaved_changes = true, s.export_session.status = ExportRunStatus::Running{}; },
         "timer:autosave@30000", false},
        {"unsaved, export paused",
         [](AppState& s) { s.lifecycle.has_unsaved_changes = true, s.export_session.status = ExportRunStatus::Paused{}; },
         "timer:autosave@30000", false},
        {"unsaved, export finished",
         [](AppState& s) { s.lifecycle.has_unsaved_changes = true, s.export_session.status = ExportRunStatus::Completed{}; },
         "timer:autosave@30000", true},
        {"export running", [](AppState& s) { s.export_session.status = ExportRunStatus::Running{}; }, "timer:export_poll@50",
         true},
        {"export paused", [](AppState& s) { s.export_session.status = ExportRunStatus::Paused{}; }, "timer:export_poll@50", true},
        {"export failed", [](AppState& s) { s.export_session.status = ExportRunStatus::Failed{"x"}; }, "timer:export_poll@50",
         false},
        {"strava connecting", [](AppState& s) { s.strava.connection.kind = StravaConnectionKind::Connecting; },
         "timer:strava_poll@50", true},
        {"strava connected, idle", [](AppState& s) { s.strava.connection.kind = StravaConnectionKind::Connected; },
         "timer:strava_poll@50", false},
        {"strava loading a month",
         [](AppState& s) {
             // Loading activities keeps the poll going although the connection is past the
             // Connecting kind; the plain Connected row above has none.
             s.strava.connection.kind = StravaConnectionKind::LoadingActivity, s.strava.connection.loading_activities = true;
         },
         "timer:strava_poll@50", true},
        {"updater checking", [](AppState& s) { s.shell.update_status = update_status::Checking{}; }, "timer:updater_poll@100",
         true},
        {"updater available",
         [](AppState& s) {
             // The check has delivered its answer in this state, so there is nothing left to poll
             // for.
             s.shell.update_status = update_status::Available{"1.8.0", {}};
         },
         "timer:updater_poll@100", false},
        {"notice with an action",
         [](AppState& s) {
             // The last field, 4, becomes part of the timer's key, so notices with different
             // numbers get different timers. A notice with an action gets 8000 ms, while the one
             // without gets 3000 ms.
             s.editor.status_notice = StatusNotice{"Saved", "Undo", std::make_shared<const Message>(Message::Undo{}), {}, 4};
         },
         "timer:notice#4@8000", true},
        {"notice without action",
         [](AppState& s) {
             s.editor.status_notice = StatusNotice{"Saved", {}, {}, {}, 5};
         },
         "timer:notice#5@3000", true},
        {"animations running", [](AppState& s) { s.editor.ui_animations.spring_to("drawer.add_overlay", 1, 0); },
         "timer:ui_animations@16", true},
        {"playing telemetry only",
         [](AppState& s) { s.playback.state = PlaybackState::Playing, s.document.telemetry_track = telemetry::TelemetryTrack{}; },
         "timer:telemetry_clock@33", true},
        {"playing with nothing to play", [](AppState& s) { s.playback.state = PlaybackState::Playing; },
         "timer:telemetry_clock@33", false},
        {"paused player", [](AppState& s) { s.playback.player = testing::scripted_video_player(true, 1920, 1080); },
         "timer:player_poll@100", true},
        {"paused player, playhead dragged",
         [](AppState& s) {
             // Dragging the playhead lifts a paused player from the 100 ms poll to the 16 ms one.
             s.playback.player = testing::scripted_video_player(true, 1920, 1080), s.playback.is_scrubbing = true;
         },
         "timer:player_poll@16", true},
        {"paused player, seek in flight",
         [](AppState& s) {
             // A seek still in flight asks for the fast poll too, even with the player paused and
             // no drag going on.
             s.playback.player = testing::scripted_video_player(true, 1920, 1080), s.playback.seek.in_flight = true;
         },
         "timer:player_poll@16", true},
        {"playing player, HD", [](AppState& s) { s.playback.player = testing::scripted_video_player(false, 1920, 1080); },
         "timer:player_poll@16", true},
        {"playing player, 5.7K flat clip",
         [](AppState& s) { s.playback.player = testing::scripted_video_player(false, 5760, 2880), s.video_width = 5760; },
         "timer:player_poll@33", true},
        {"sidebar resize", [](AppState& s) { s.editor.sidebar_resize = SidebarResize{}; }, "events:sidebar_resize", true},
        {"list drag", [](AppState& s) { s.editor.list_drag = OverlayListDrag{}; }, "events:list_drag", true},
        {"steering take", [](AppState& s) { s.camera.steer_take = timeline::camera_steer::SteerTake{}; }, "frames", true},
    };
    // The row's name is streamed on failure, because the entry text alone is shared by several
    // rows.
    for (const auto& r : rows) {
        AppState s = fresh();
        r.setup(s);
        EXPECT_EQ(has(describe_set(s), r.entry), r.present) << r.name;
    }
}

// Scrolling needs both a pointer near an edge inside the list's width and content left in that
// direction.
TEST(Subscriptions, ListAutoscrollNearTheEdgesOnly) {
    struct Row {
        const char* name;
        float x, y, offset;
        bool active;
    };
    // List at y 100..300, 200 tall, 500 of content.
    const Row rows[] = {
        {"near the top, scrolled", 50, 110, 40, true},
        {"near the top, at the start", 50, 110, 0, false},
        {"near the bottom, more below", 50, 290, 40, true},
        {"near the bottom, at the end", 50, 290, 300, false},
        {"middle", 50, 200, 40, false},
        {"beside the list", 500, 110, 40, false},
    };
    for (const auto& r : rows) {
        AppState s = fresh();
        s.editor.list_drag = OverlayListDrag{};
        s.editor.list_drag_x = r.x;
        s.editor.list_drag_y = r.y;
        // The list spans x 0 to 240 and y 100 to 300, so y 110 and 290 are each 10 from an edge,
        // and x 500 lies outside. With 500 of content in 200 of height the largest offset is 300,
        // which is why that row has nothing more below.
        s.editor.list_viewport = ListViewport{0, 100, 240, 200, r.offset, 500};
        EXPECT_EQ(subscriptions::list_autoscroll_active(s), r.active) << r.name;
    }
}

// A flat clip and two 360 clips, the last one active.
AppState with_two_360_clips() {
    AppState s = fresh();
    timeline::Clip flat{.id = 1};
    timeline::Clip a{.id = 2}, b{.id = 3};
    a.reframe = timeline::ClipReframe{.original = "/r/a.insv"};
    b.reframe = timeline::ClipReframe{.original = "/r/b.insv"};
    s.document.timeline.clips = {flat, a, b};
    // Id 3 is clip b, so its recording is the one expected to go first in the job tests.
    s.document.active_clip = 3;
    return s;
}

// The strings are copied out, so the result stays valid after the local set is gone. The key is
// what tells one job from another.
std::vector<std::string> job_keys(const AppState& s) {
    std::vector<std::string> k;
    const auto subs = subscriptions::build_subscriptions(s);
    for (const auto& r : subs.recipes())
        if (r.kind == Kind::Stream) k.push_back(r.key);
    return k;
}

// Follows one state through four jobs: read b, read a, align b, align a. Storing a result finishes
// a stage, and at each point exactly one job is offered until none is left.
TEST(Subscriptions, RecordingJobsOneAtATime) {
    AppState s = with_two_360_clips();
    // Their lenses' checks have answered: the recording jobs are counted alone.
    s.camera.lens_damage["/r/a.insv"] = s.camera.lens_damage["/r/b.insv"] = {};
    // Captures s by reference, so each call rebuilds the set from the state as it is then.
    auto jobs = [&] {
        const auto set = describe_set(s);
        return std::count(set.begin(), set.end(), std::string("job"));
    };
    auto keys = [&] { return job_keys(s); };
    // Both recordings are unread here, yet only one job appears.
    EXPECT_EQ(jobs(), 1);
    const auto read_b = keys();
    // The active clip's recording is read; another clip's unread recording still gets its read job.
    s.camera.rigs["/r/b.insv"] = std::make_shared<const panoweld::rig::Rig>();
    EXPECT_EQ(jobs(), 1);
    // The count is still one, so the changed key is the proof that the work moved on to the other
    // recording.
    EXPECT_NE(keys(), read_b);
    // Every rig stored: the lens job for the active clip.
    s.camera.rigs["/r/a.insv"] = std::make_shared<const panoweld::rig::Rig>();
    const auto align_b = keys();
    EXPECT_EQ(align_b.size(), 1u);
    // Marking b as aligned must bring up a different job, the one for a, and not repeat the same
    // one.
    s.camera.aligned_recordings.insert("/r/b.insv");
    const auto align_a = keys();
    EXPECT_EQ(align_a.size(), 1u);
    EXPECT_NE(align_a, align_b);
    s.camera.aligned_recordings.insert("/r/a.insv");
    EXPECT_EQ(jobs(), 0);
}

// The lens checks run one at a time, the active clip's recording first, then the places playback
// met a decode error in.
TEST(Subscriptions, LensChecksOneAtATime) {
    AppState s = with_two_360_clips();
    // Rigs and alignment are filled in for both recordings, so the only streams left to appear are
    // lens checks.
    for (const char* p : {"/r/a.insv", "/r/b.insv"}) {
        s.camera.rigs[p] = std::make_shared<const panoweld::rig::Rig>();
        s.camera.aligned_recordings.insert(p);
    }
    auto keys = [&] { return job_keys(s); };
    const auto check_b = keys();
    // ASSERT stops the test here, since comparing keys means little if there is not exactly one
    // job.
    ASSERT_EQ(check_b.size(), 1u);
    // An entry with an empty result still counts as an answer; the presence of the path in the map
    // ends the check.
    s.camera.lens_damage["/r/b.insv"] = {};
    const auto check_a = keys();
    ASSERT_EQ(check_a.size(), 1u);
    EXPECT_NE(check_a, check_b);
    s.camera.lens_damage["/r/a.insv"] = {};
    EXPECT_TRUE(keys().empty());
    // Asking for a check at a place brings a job back for a recording that already has its answer.
    // Its key must differ from the first check of the same file, as the last line verifies.
    s.camera.lens_checks_asked["/r/a.insv"] = 3.5;
    const auto near = keys();
    ASSERT_EQ(near.size(), 1u);
    EXPECT_NE(near, check_a);
}

// Other buttons still produce a message, but a Noop, so a right-button release leaves the resize
// going.
TEST(SubscriptionMaps, SidebarResizeEndsOnlyOnTheLeftButton) {
    using subscriptions::map_sidebar_resize_input;
    auto right = map_sidebar_resize_input(ui::PointerReleased{{10, 10}, ui::MouseButton::Right});
    ASSERT_TRUE(right);
    EXPECT_TRUE(holds<Message::Noop>(*right));
    auto left = map_sidebar_resize_input(ui::PointerReleased{{10, 10}, ui::MouseButton::Left});
    ASSERT_TRUE(left);
    EXPECT_EQ(describe(*left), "Sidebar(SidebarResizeEnd)");
    auto move = map_sidebar_resize_input(ui::PointerMoved{{42, 10}});
    ASSERT_TRUE(move);
    // Two layers are unwrapped, the sidebar message and then the drag inside it, to see that the
    // pointer's x of 42 is passed on unchanged.
    EXPECT_EQ(get_alt<SidebarMessage::SidebarResizeDrag>(get_alt<Message::Sidebar>(*move).message).x, 42);
}

TEST(SubscriptionMaps, ShortcutsAreQuietWhileATextInputHasFocus) {
    ui::KeyEvent undo{.pressed = true, .key = 'z', .modifiers = {.ctrl = true}};
    auto m = subscriptions::keyboard_message(undo, {});
    ASSERT_TRUE(m);
    EXPECT_TRUE(holds<Message::Undo>(*m));
    // Nothing but the focus flag changes between the two calls, so it alone silences the shortcut.
    undo.text_input_focused = true;
    EXPECT_FALSE(subscriptions::keyboard_message(undo, {}));
}

// Delete and Backspace reach the timeline through the running keyboard listener.
TEST(SubscriptionMaps, DeleteKeysReachTheTimelineSelection) {
    // The flags are set one at a time against a case that works, so each empty result has a single
    // cause. With both a bar and a Shot selected, the camera message wins.
    struct Case {
        const char* name;
        std::int32_t key;
        bool bar_selected, shot_selected, text_focus, pointer_held, list_drag;
        const char* expected;  // describe() of the message, "" for none
    };
    const Case cases[] = {
        {"delete with a bar", ui::keys::Delete, true, false, false, false, false, "Timeline(DeleteOverlayBar)"},
        {"backspace with a bar", ui::keys::Backspace, true, false, false, false, false, "Timeline(DeleteOverlayBar)"},
        {"a Shot wins over a bar", ui::keys::Delete, true, true, false, false, false, "Timeline(Camera)"},
        {"nothing selected", ui::keys::Delete, false, false, false, false, false, ""},
        {"a text field has the keyboard", ui::keys::Backspace, true, false, true, false, false, ""},
        {"a widget holds the pointer", ui::keys::Delete, true, false, false, true, false, ""},
        {"the overlay list is dragged", ui::keys::Delete, true, false, false, false, true, ""},
        {"a key that is no shortcut", 'q', true, false, false, false, false, ""},
    };
    for (const auto& c : cases) {
        // Adds the case name to every failure in this iteration, including those from the
        // assertions without a message of their own.
        SCOPED_TRACE(c.name);
        AppState s = fresh();
        ui::timeline::OverlayBarRow bar;
        bar.element = 3;
        bar.selected = c.bar_selected;
        // The bar is handed over even when it is not selected, so the "nothing selected" case has
        // a bar that must be left alone.
        s.editor.timeline_canvas.set_overlay_bars({bar});
        if (c.shot_selected)
            s.editor.timeline_canvas.set_camera_selection(std::pair{ui::timeline::ShotRef{7, 1}, std::nullopt}, std::nullopt);
        if (c.list_drag) s.editor.list_drag = OverlayListDrag{};
        // Must outlive the keyboard pointer, which refers to a recipe inside this set.
        const auto subs = subscriptions::build_subscriptions(s);
        // The search result is dereferenced directly, which requires a keyboard recipe in the set;
        // even a fresh state has one.
        const auto* keyboard =
            &*std::find_if(subs.recipes().begin(), subs.recipes().end(), [](const auto& r) { return r.kind == Kind::Keyboard; });
        ui::KeyEvent k{.pressed = true, .key = c.key};
        k.text_input_focused = c.text_focus;
        k.pointer_captured = c.pointer_held;
        // Calls the recipe's own handler, so the selection, drag and focus rules are tested
        // together as they are wired up.
        auto sent = keyboard->on_key(k);
        // Cases that expect no message end here, because the code below unwraps the result.
        if (!*c.expected) {
            EXPECT_FALSE(sent);
            continue;
        }
        ASSERT_TRUE(sent);
        // The pointer form of any_cast returns null for another type instead of throwing, and the
        // next line turns that into a test failure.
        const Message* m = std::any_cast<Message>(&*sent);
        ASSERT_TRUE(m);
        EXPECT_EQ(describe(*m), c.expected);
    }
}

}  // namespace
}  // namespace corvanta::app
