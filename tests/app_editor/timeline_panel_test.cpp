// The timeline panel's toolbar and notice cards: what each control sends, and, where the program
// can be driven to it, what the program it boots then does (dialogs answered by a stand-in zenity,
// keys through the installed menu bar).
#include <cmath>
#include <gtest/gtest.h>

#include "app/state/auto_sync_runs.h"
#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/views/editor_views.h"
#include "camera_recording.h"
#include "editor_fixtures.h"
#include "menu_driving.h"
#include "preferences/preferences_file.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using ui::testing::ViewHarness;

// The two colours the offset readout is expected to take: muted while it reads as zero, accent
// once it reads as anything else.
constexpr ui::Color kMutedText{0.65f, 0.65f, 0.68f, 1};
constexpr ui::Color kAccent{1.0f, 0.42f, 0.21f, 1};

// Compares red, green and blue to within a millionth and leaves alpha out. A missing colour ends
// only this helper, before the pointer-like reads below it, and the calling test goes on with its
// next check.
void expect_colour(const std::optional<ui::Color>& c, ui::Color want, const std::string& what) {
    ASSERT_TRUE(c) << what;
    EXPECT_NEAR(c->r, want.r, 1e-6) << what;
    EXPECT_NEAR(c->g, want.g, 1e-6) << what;
    EXPECT_NEAR(c->b, want.b, 1e-6) << what;
}

// Gives null unless exactly one message was sent and it is a timeline message. A press that sends
// nothing, one that sends two messages and one that sends another kind all read the same to the
// callers.
const TimelineMessage* timeline_of(const std::vector<Message>& sent) {
    if (sent.size() != 1) return nullptr;
    const auto* t = get_if<Message::Timeline>(&sent[0]);
    return t ? &t->message : nullptr;
}

// Leaving `sync` out makes a clip without a sync time of its own, the kind that follows the shared
// offset. Fields not set here keep their defaults.
timeline::Clip clip_at(ClipId id, double start, double duration, std::optional<double> sync = std::nullopt) {
    timeline::Clip c;
    c.id = id;
    c.timeline_start = start;
    c.duration = duration;
    c.telemetry_sync_time = sync;
    return c;
}

// Open Video answered with `clip` by the stand-in.
void open_clip(Driver& d, FakeZenity& zenity, const fs::path& clip) {
    // The answer has to be in place before the press, since the press is what opens the dialog.
    zenity.answer_video(clip);
    ASSERT_TRUE(d.click("Open Video"));
    // Both conditions are waited for, because callers go on to read the first clip and to press
    // controls of the editor screen.
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor && !s.document.timeline.clips.empty(); }));
}

TEST(TimelineSplit, ButtonSplitsTheClipUnderThePlayheadAsOneUndoStep) {
    const fs::path clip = make_clip("panel_split.mp4", 4);
    ASSERT_FALSE(clip.empty());
    FakeZenity zenity;
    JourneyDriver d(menu_application(std::make_shared<ScriptedOpener>(), [](AppState&) {}));
    open_clip(d, zenity, clip);
    ASSERT_EQ(d.state().document.timeline.clips.size(), 1u);
    // The length is read back instead of taken to be 4, so that the undo below can be compared
    // with what was really imported. More than 3 s keeps the split at 2 s well inside the clip.
    const double length = d.state().document.timeline.clips[0].duration;
    ASSERT_GT(length, 3.0);

    // Type 0:02 into the header's time readout.
    ASSERT_TRUE(d.click("header.playhead"));
    // The input is found only after the readout has been pressed, so the two clicks must keep this
    // order.
    ASSERT_TRUE(d.click("header.timecode_input"));
    d.type("0:02");
    d.key(ui::keys::Return);
    ASSERT_NEAR(d.state().playhead_time, 2.0, 1e-9);
    // A control that can be pressed has `on_press` set; here that means the split is on offer at 2
    // s.
    ASSERT_TRUE(d.find("timeline.split")->on_press);
    // Taken after the playhead was moved, so that the one step counted below can only come from
    // the split.
    const auto depth = d.state().lifecycle.undo_manager.undo_depth();

    ASSERT_TRUE(d.click("timeline.split"));
    ASSERT_EQ(d.state().document.timeline.clips.size(), 2u);
    // The first piece lasts 2 s from 0 and the second starts at 2 s, so the pieces meet with
    // neither a gap nor an overlap.
    EXPECT_NEAR(d.state().document.timeline.clips[0].duration, 2.0, 1e-6);
    EXPECT_NEAR(d.state().document.timeline.clips[1].timeline_start, 2.0, 1e-6);
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_label(), "Split Clip");
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_depth(), depth + 1);
    // One undo has to bring back both the single clip at its full length and the earlier undo
    // depth. A split recorded as two steps would fail here.
    press(d, 'z', true);
    ASSERT_EQ(d.state().document.timeline.clips.size(), 1u);
    EXPECT_NEAR(d.state().document.timeline.clips[0].duration, length, 1e-6);
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_depth(), depth);
}

// Where the split cannot be made (the clip's first frame, the one the editor opens at and the one
// a split leaves the playhead on) the button is dim and sends nothing, and the clip stays whole.
TEST(TimelineSplit, TheButtonIsDimAtAClipsFirstFrame) {
    const fs::path clip = make_clip("panel_split_start.mp4", 4);
    ASSERT_FALSE(clip.empty());
    FakeZenity zenity;
    JourneyDriver d(menu_application(std::make_shared<ScriptedOpener>(), [](AppState&) {}));
    open_clip(d, zenity, clip);
    // No seek has been made yet, so the playhead is compared with zero exactly.
    ASSERT_EQ(d.state().playhead_time, 0.0);
    ASSERT_TRUE(d.find("timeline.split"));
    EXPECT_FALSE(d.find("timeline.split")->on_press) << "the split is offered at the clip's first frame";
    // The click succeeds because the button is still there to be hit, dim or not. The clip count
    // on the next line is what shows that nothing was split.
    ASSERT_TRUE(d.click("timeline.split"));
    EXPECT_EQ(d.state().document.timeline.clips.size(), 1u);

    ASSERT_TRUE(d.click("header.playhead"));
    ASSERT_TRUE(d.click("header.timecode_input"));
    d.type("0:02");
    d.key(ui::keys::Return);
    ASSERT_TRUE(d.find("timeline.split")->on_press);
    ASSERT_TRUE(d.click("timeline.split"));
    ASSERT_EQ(d.state().document.timeline.clips.size(), 2u);
    // The playhead now stands on the second piece's first frame.
    ASSERT_NEAR(d.state().document.timeline.clips[1].timeline_start, d.state().playhead_time, 1e-9);
    EXPECT_FALSE(d.find("timeline.split")->on_press) << "the split is offered where the pieces meet";
    // The depth is compared as well as the clip count, since a press that changed no clip could
    // still have pushed an empty undo step.
    const auto depth = d.state().lifecycle.undo_manager.undo_depth();
    ASSERT_TRUE(d.click("timeline.split"));
    EXPECT_EQ(d.state().document.timeline.clips.size(), 2u);
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_depth(), depth);
}

// The split needs a playhead strictly between a clip's start and end, with something left on both
// sides. A millisecond inside either edge is enough, while the edges themselves, the gap between
// clips and times before zero are refused.
TEST(TimelineSplit, EnabledOnlyInsideAClip) {
    struct Case {
        double playhead;
        bool enabled;
    } cases[] = {{0.0, false},
                 {0.001, true},
                 {3.999, true},
                 {4.0, false},
                 {5.0, false},
                 {6.0, false},
                 {6.5, true},
                 {-1.0, false},
                 // Before 8.1 + 16.9 by the clock, yet the piece after it would be empty.
                 {std::nextafter(25.0, 0.0), false}};
    for (const auto& c : cases) {
        AppState s = editor_state();
        // The clips cover 0 to 4, 6 to 8 and 8.1 to 25. So 5.0 falls in a gap, 4.0 is an end and
        // 6.0 a start. Neither 8.1 nor 16.9 is exact as a double, which is what makes the last
        // case differ from a plain comparison with 25.
        s.document.timeline.clips = {clip_at(1, 0, 4), clip_at(2, 6, 2), clip_at(3, 8.1, 16.9)};
        s.playhead_time = c.playhead;
        ViewHarness h(views::timeline_panel(s));
        const auto sent = h.click<Message>("timeline.split");
        const TimelineMessage* t = timeline_of(sent);
        // The result counts as enabled only for a SplitAtPlayhead message; silence or any other
        // message counts as disabled.
        EXPECT_EQ(t && get_if<TimelineMessage::SplitAtPlayhead>(&*t), c.enabled) << c.playhead;
    }
}

// The zoom strip over a 100 s timeline whose track area is 1000 px wide (fit zoom 7.5 px/s).
TEST(TimelineZoomStrip, LabelThumbAndButtonsFollowTheView) {
    struct Case {
        const char* name;
        bool viewport;
        float zoom;
        double scroll;
        // The fit zoom as a share of the current zoom, in whole percent: 7.5 / 30 gives 25%, 7.5 /
        // 8 gives 93.75, shown as 94%, and 7.5 / 99.5 gives 7.5, shown as 8%. With the width
        // unknown it reads 100%.
        const char* label;
        // A step out multiplies the zoom by 0.8 and stops at the fit zoom: 30 becomes 24, but 8
        // would become 6.4 and so gives 7.5. At fit already, or with the width unknown, nothing is
        // sent.
        std::optional<std::pair<float, double>> out;  // (zoom, scroll); scroll < 0: SetZoom
        // A step in multiplies the zoom by 1.25 and keeps the middle of the view in place. At zoom
        // 30 and scroll 20 the middle is 20 + 500 / 30 = 36.67 s, so at 37.5 the scroll becomes
        // 36.67 - 13.33 = 23.33. At 9.375 and 10 the whole 100 s fits in the 1000 px, so the
        // scroll stays 0. From 99.5 the step would reach 124.4, and nothing is sent.
        std::optional<std::pair<float, double>> in;
    } cases[] = {
        {"width unknown", false, 10, 0, "100%", std::nullopt, std::pair{12.5f, -1.0}},
        {"at fit", true, 7.5f, 0, "100%", std::nullopt, std::pair{9.375f, 0.0}},
        {"zoomed in", true, 30, 20, "25%", std::pair{24.0f, 36.6666667 - 500.0 / 24}, std::pair{37.5f, 36.6666667 - 400.0 / 30}},
        {"out stops at fit", true, 8.0f, 0, "94%", std::pair{7.5f, 0.0}, std::pair{10.0f, 0.0}},
        {"near the top", true, 99.5f, 50, "8%", std::pair{79.6f, 50 + 500 / 99.5 - 500 / 79.6}, std::nullopt},
    };
    for (const auto& c : cases) {
        AppState s = editor_state();
        auto& tc = s.editor.timeline_canvas;
        tc.set_video_duration(100);
        tc.pixels_per_second = c.zoom;
        tc.scroll_offset = c.scroll;
        // Of the 1112 px, 1000 are track area. Without a viewport the strip can't work out a
        // middle to hold, which is why that case expects a plain SetZoom.
        if (c.viewport) tc.viewport = ui::timeline::Viewport{0, 0, 1112, 200};
        ViewHarness h(views::timeline_panel(s));
        EXPECT_TRUE(h.exists(c.label)) << c.name;

        const auto check = [&](const char* id, const std::optional<std::pair<float, double>>& want) {
            const TimelineMessage* t = timeline_of(h.click<Message>(id));
            // An absent expectation means the button must send no timeline message at all.
            if (!want) {
                EXPECT_FALSE(t) << c.name << " " << id;
                return;
            }
            ASSERT_TRUE(t) << c.name << " " << id;
            // The negative scroll is only a marker in the table for a message that carries no
            // scroll; it is never compared with a sent value.
            if (want->second < 0) {
                const auto* z = get_if<TimelineMessage::SetZoom>(&*t);
                ASSERT_TRUE(z) << c.name << " " << id;
                EXPECT_FLOAT_EQ(z->zoom, want->first) << c.name;
            } else {
                const auto* z = get_if<TimelineMessage::SetZoomAndScroll>(&*t);
                ASSERT_TRUE(z) << c.name << " " << id;
                EXPECT_NEAR(z->zoom, want->first, 1e-4) << c.name << " " << id;
                EXPECT_NEAR(z->scroll, want->second, 1e-3) << c.name << " " << id;
            }
        };
        check("zoom.out", c.out);
        check("zoom.in", c.in);
        // Fit is offered in each case, even at fit and with the width unknown, where zooming out
        // is not.
        const TimelineMessage* fit = timeline_of(h.click<Message>("zoom.fit"));
        ASSERT_TRUE(fit) << c.name;
        EXPECT_TRUE(get_if<TimelineMessage::FitZoom>(&*fit)) << c.name;
    }
}

TEST(TimelineZoomStrip, ScrollbarPressCentresTheThumbUnderThePointer) {
    AppState s = editor_state();
    auto& tc = s.editor.timeline_canvas;
    tc.set_video_duration(100);
    tc.pixels_per_second = 30;  // a quarter of the fit span visible: thumb 80 of 320 px
    // The fit span is 1000 / 7.5 = 133.3 s and 33.3 s of it is visible, hence the quarter. The
    // scroll can run from 0 to 100 - 33.3 = 66.7 s, so 20 is 0.3 of the way, and 0.3 of the free
    // three quarters is 0.225 of the track.
    tc.scroll_offset = 20;      // thumb start 0.225, at 72..152 px
    tc.viewport = ui::timeline::Viewport{0, 0, 1112, 200};
    ViewHarness h(views::timeline_panel(s));
    const TimelineMessage* t = timeline_of(h.click<Message>("zoom.scrollbar"));  // pressed at 160 px
    ASSERT_TRUE(t);
    const auto* f = get_if<TimelineMessage::ScrollToFraction>(&*t);
    ASSERT_TRUE(f);
    // Centred on 160 px, the 80 px thumb starts at 120 px. It can travel 320 - 80 = 240 px, so the
    // fraction is 0.5. The fraction is of that travel and not of the whole track, so 1 stands for
    // the thumb at the far end.
    EXPECT_NEAR(f->fraction, (160.0 - 40.0) / 240.0, 1e-5);

    // At 5 px/s the view spans 200 s, beyond the 133.3 s of the fit span. The thumb has no travel
    // left to take a fraction of, so a press sends nothing. A second harness is built because the
    // first one's view was made at the earlier zoom.
    tc.pixels_per_second = 5;  // more than the whole timeline visible: the thumb fills the track
    ViewHarness full(views::timeline_panel(s));
    EXPECT_TRUE(full.click<Message>("zoom.scrollbar").empty());
}

TEST(TimelineSyncOffset, ValueSignSizeAndColour) {
    struct Case {
        double offset;
        const char* text;
        ui::Color colour;
    } cases[] = {
        {0.0, "+0.0s", kMutedText}, {-0.04, "-0.0s", kMutedText}, {0.049, "+0.0s", kMutedText},
        {0.05, "+0.1s", kAccent},   {-2.3, "-2.3s", kAccent},     {12.0, "+12.0s", kAccent},
    };
    for (const auto& c : cases) {
        AppState s = editor_state();
        // The project offset mirrors the primary track's, which is what a nudge moves.
        telemetry::TelemetryTrackEntry ride;
        ride.offset_seconds = c.offset;
        s.document.track_manager.add_track(std::move(ride));
        s.document.telemetry_offset = c.offset;
        ViewHarness h(views::timeline_panel(s));
        const ui::Node* value = h.find("timeline.offset");
        ASSERT_TRUE(value) << c.offset;
        EXPECT_EQ(value->text.content, c.text);
        EXPECT_EQ(value->text.size, 12);
        expect_colour(value->text.color, c.colour, c.text);
    }
}

// The row is hidden only without telemetry or when each of the clips has a sync time of its own,
// as the shared offset would then move nothing. An empty timeline with telemetry still shows it,
// so "all clips synced" must not be taken as true of no clips.
TEST(TimelineSyncOffset, ShownWhileSomeClipFollowsTheSharedOffsetAndEachNudgeSendsItsStep) {
    struct Case {
        const char* name;
        bool track;
        std::vector<timeline::Clip> clips;
        bool shown;
    } cases[] = {
        {"no telemetry", false, {}, false},
        {"telemetry, no clips", true, {}, true},
        {"every clip synced", true, {clip_at(1, 0, 4, 10.0), clip_at(2, 4, 4, 20.0)}, false},
        {"one clip unsynced", true, {clip_at(1, 0, 4, 10.0), clip_at(2, 4, 4)}, true},
    };
    for (const auto& c : cases) {
        AppState s = editor_state();
        if (c.track) s.document.track_manager.add_track(telemetry::TelemetryTrackEntry{});
        s.document.timeline.clips = c.clips;
        ViewHarness h(views::timeline_panel(s));
        EXPECT_EQ(h.exists("Sync Offset:"), c.shown) << c.name;
        EXPECT_EQ(h.exists("timeline.offset"), c.shown) << c.name;
    }

    // A track and no clips is enough to show the row, as the second case above established.
    AppState s = editor_state();
    s.document.track_manager.add_track(telemetry::TelemetryTrackEntry{});
    ViewHarness h(views::timeline_panel(s));
    struct Nudge {
        const char* id;
        const char* label;
        double step;
    } nudges[] = {{"timeline.nudge.-1.0", "-1s", -1.0},
                  {"timeline.nudge.-0.1", "-0.1s", -0.1},
                  {"timeline.nudge.+0.1", "+0.1s", 0.1},
                  {"timeline.nudge.+1.0", "+1s", 1.0}};
    for (const auto& [id, label, step] : nudges) {
        // The label takes the button style's colour.
        const ui::Node* text = h.find(label);
        ASSERT_TRUE(text) << label;
        EXPECT_FALSE(text->text.color) << label;
        EXPECT_EQ(text->text.size, 10) << label;
        const auto sent = h.click<Message>(id);
        ASSERT_EQ(sent.size(), 1u) << id;
        // A nudge is a message of its own and not a timeline message, so `timeline_of` would give
        // null for it.
        const auto* nudge = get_if<Message::NudgeOffset>(&sent[0]);
        ASSERT_TRUE(nudge) << id;
        EXPECT_DOUBLE_EQ(nudge->seconds, step) << id;
    }
}

// Without a 360 recording there is no camera lane and no switch; with one, the switch stores the
// choice in the preferences and the lane follows it.
TEST(TimelineCameraMode, SwitchShowsWithTheCameraLaneAndStoresTheChoice) {
    {
        AppState s = editor_state();
        ViewHarness h(views::timeline_panel(s));
        EXPECT_FALSE(h.exists("Keyframes"));
    }
    JourneyStart start;
    // Starting from Shots makes the first press on Keyframes a real change, so a switch that did
    // nothing would be caught.
    start.preferences = [](preferences::AppPreferences& p) { p.ui.camera_keyframes = false; };
    FakeZenity zenity;
    JourneyDriver d(journey_editor(std::make_shared<ScriptedOpener>(), start));
    const fs::path recording = camera_recording("VID_20240603_090000_00_012.insv", true);
    zenity.answer_video(recording);
    ASSERT_TRUE(d.click("Open Video"));
    // The wait is for this recording's camera rig and not just for a clip, since the lane and its
    // switch are looked for straight afterwards.
    ASSERT_TRUE(run_until(d, [&](const AppState& s) { return s.camera.rigs.count(recording) > 0; }));
    ASSERT_TRUE(d.state().editor.timeline_canvas.has_camera_lane);
    ASSERT_TRUE(d.find("Shots"));

    ASSERT_TRUE(d.click("Keyframes"));
    EXPECT_TRUE(d.state().preferences.ui.camera_keyframes);
    // The canvas holds its own copy of the choice, so the preference and the lane are checked
    // separately after each press.
    EXPECT_TRUE(d.state().editor.timeline_canvas.camera_keyframes);
    ASSERT_TRUE(d.click("Shots"));
    EXPECT_FALSE(d.state().preferences.ui.camera_keyframes);
    EXPECT_FALSE(d.state().editor.timeline_canvas.camera_keyframes);
}

// Both flags are set by hand to have the cards up together. Since y grows downwards, the smaller
// value is the higher one: success, then failure, then the toolbar.
TEST(TimelineHintCards, BothCardsStackAboveTheToolbar) {
    AppState s = editor_state();
    s.editor.show_auto_sync_hint = true;
    s.editor.show_auto_sync_failure_hint = true;
    ViewHarness h(views::timeline_panel(s));
    const auto success = h.rect("timeline.sync_hint");
    const auto failure = h.rect("timeline.sync_failure_hint");
    const auto toolbar = h.rect("timeline.playhead");
    // Each rectangle is missing if its control was not laid out, so all three are checked before
    // being read.
    ASSERT_TRUE(success && failure && toolbar);
    EXPECT_LT(success->y, failure->y);
    EXPECT_LT(failure->y, toolbar->y);
    EXPECT_TRUE(h.exists("Auto-synced to telemetry data"));
    EXPECT_TRUE(h.exists("Couldn't auto-sync to telemetry"));
}

// Imports that sync, or fail to sync, raise their card; "Got it" hides it until the next import,
// "Don't show again" for good, also across runs.
TEST(TimelineHintCards, ImportRaisesTheCardAndItsButtonsDismissIt) {
    // A user who syncs on import and has dismissed neither card.
    JourneyStart start;
    // With either "seen" flag set its card would stay hidden whatever the sync did, and with
    // syncing on import off there would be no result to report.
    start.preferences = [](preferences::AppPreferences& p) {
        p.ui.auto_sync_on_import = true;
        p.ui.auto_sync_hint_seen = false;
        p.ui.auto_sync_failure_hint_seen = false;
    };
    FakeZenity zenity;
    // File > Import Telemetry... answered with a fresh ride; true once the import has finished.
    const auto import_ride = [&zenity](Driver& d, const char* name) {
        // Each import needs a name of its own. The wait below compares paths, so importing the
        // same file again would satisfy it before the new import had run.
        const fs::path ride = make_gpx(name, 300);
        zenity.answer_telemetry(ride);
        // Read before the menu is used, because it decides whether a question follows: importing
        // over a ride already there has to be confirmed, while a first import asks nothing.
        const bool over_a_ride = !d.state().document.track_manager.entries.empty();
        if (!click_menu(d, "File", "Import Telemetry...")) return false;
        if (over_a_ride && !answer_replace_ride(d)) return false;
        // The import, and the auto-sync it asked for, answered by their tasks.
        return run_until(d, [&](const AppState& s) { return s.document.primary_telemetry_file == ride && s.auto_sync.idle(); });
    };
    {
        // This clip is given no creation time, unlike the timed one further down, and its import
        // is the one that fails to sync.
        const fs::path plain = make_clip("panel_plain.mp4", 1);
        ASSERT_FALSE(plain.empty());
        JourneyDriver d(journey_editor(std::make_shared<ScriptedOpener>(), start));
        open_clip(d, zenity, plain);
        EXPECT_FALSE(d.find("timeline.sync_failure_hint"));
        ASSERT_TRUE(import_ride(d, "panel_plain.gpx"));
        ASSERT_TRUE(d.find("timeline.sync_failure_hint"));
        EXPECT_TRUE(d.find("Couldn't auto-sync to telemetry"));
        ASSERT_TRUE(d.click("timeline.sync_failure_hint.got_it"));
        EXPECT_FALSE(d.find("timeline.sync_failure_hint"));
        // "Got it" must leave the preference alone; that is what lets the next failed sync raise
        // the card again.
        EXPECT_FALSE(d.state().preferences.ui.auto_sync_failure_hint_seen);
        ASSERT_TRUE(import_ride(d, "panel_plain_again.gpx"));
        EXPECT_TRUE(d.find("timeline.sync_failure_hint"));  // back with the next failed sync
    }
    {
        // Recorded 40 s into the ride.
        const fs::path timed = make_clip("panel_timed.mp4", 1, "-metadata creation_time=2023-11-14T22:14:00Z");
        ASSERT_FALSE(timed.empty());
        // A second editor starts from the same preferences, so neither card counts as dismissed
        // when the timed clip comes in.
        JourneyDriver d(journey_editor(std::make_shared<ScriptedOpener>(), start));
        open_clip(d, zenity, timed);
        // The ride starts at 22:13:20, so a clip stamped 22:14:00 falls 40 s into its 300 points,
        // and the sync has a place to put it.
        ASSERT_TRUE(import_ride(d, "panel_timed.gpx"));
        ASSERT_TRUE(d.find("timeline.sync_hint"));
        EXPECT_FALSE(d.find("timeline.sync_failure_hint"));
        ASSERT_TRUE(d.click("timeline.sync_hint.never"));
        EXPECT_FALSE(d.find("timeline.sync_hint"));
        EXPECT_TRUE(d.state().preferences.ui.auto_sync_hint_seen);
        // Read back from the file and not from the running state, since only what was written can
        // keep the card away in a later run.
        auto on_disk = preferences::load_preferences();
        ASSERT_TRUE(on_disk);
        EXPECT_TRUE(on_disk->ui.auto_sync_hint_seen);
        // The same clip is given another ride, so this import too goes through the sync. The card
        // stays down because of the stored choice.
        ASSERT_TRUE(import_ride(d, "panel_timed_again.gpx"));
        EXPECT_FALSE(d.find("timeline.sync_hint"));
    }
}

}  // namespace
}  // namespace corvanta::app
